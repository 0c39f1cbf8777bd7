/*
 * Writes a file's new content to a uniquely named temporary file beside it, and renames that over
 * the final file only once it is complete. Open resolves links, checks the final file and creates
 * the temporary file. Write and WriteAt fill it through the descriptor, and Commit syncs, closes
 * and renames it. Abandon, which the destructor and failing steps also call, closes and deletes
 * it. A descriptor of -1 means no temporary file is open.
 */
#include "vyr/io/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace vyr::io {

namespace {

// The limit the system itself puts on a chain of links.
constexpr int kMaxLinkHops = 40;

// What Open puts after the final file's name: the mark, then mkostemp's six letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
// mkostemp requires the pattern to end in exactly six X characters.
constexpr size_t kTemporaryUniqueLength = 6;

// For the final name a.cfg, the name a.cfg.tmp-Ab12Z9 matches, while a.cfg.tmp-abc and
// a.cfg.tmp-Ab12Z9.bak do not.
bool IsTemporaryNameOf(std::string_view name, std::string_view finalName) {
  if (!name.starts_with(finalName)) return false;
  name.remove_prefix(finalName.size());
  if (!name.starts_with(kTemporaryMark)) return false;
  name.remove_prefix(kTemporaryMark.size());
  return name.size() == kTemporaryUniqueLength &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A bare name such as a.cfg gives ".", so the folder can still be opened.
std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The process's file creation mask, read without changing it (umask() sets as it reads, which
// another thread creating a file at that moment would notice).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // Skips "Umask:"; strtoul then skips the tab and reads the value as octal.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::FollowLinks(const std::string& path, std::string& target, std::string& reason) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    // One byte more than the link's reported length, since readlink adds no terminator; the string
    // is then cut to what readlink returned.
    std::string next(static_cast<size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(target.c_str(), next.data(), next.size());
    if (length < 0) {
      reason = SystemReason();
      return false;
    }
    next.resize(static_cast<size_t>(length));
    // A relative link resolves from the link's own folder: /d/x pointing to y gives /d/y.
    target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
  }
  reason = std::strerror(ELOOP);
  return false;
}

int ReplacementFile::RemoveLeftovers(const std::string& path) {
  std::string target;
  std::string reason;
  if (!FollowLinks(path, target, reason)) return 0;
  const std::string finalName = std::filesystem::path(target).filename().string();
  // Names are read and files removed in the one folder opened here, even if it is moved meanwhile.
  DIR* folder = opendir(FolderOf(target).c_str());
  if (folder == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(folder)) {
    struct stat status;
    // AT_SYMLINK_NOFOLLOW makes a link with a matching name count as a link, not a regular file,
    // so it is skipped.
    if (IsTemporaryNameOf(entry->d_name, finalName) &&
        fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        unlinkat(dirfd(folder), entry->d_name, 0) == 0) {
      ++removed;
    }
  }
  closedir(folder);
  return removed;
}

bool ReplacementFile::Open(const std::string& path, std::string& reason) {
  Abandon();
  if (!FollowLinks(path, final_, reason)) return false;

  // With the usual umask of 022, a new file gets 0644.
  mode_t mode = 0666 & ~CurrentUmask();
  struct stat status;
  if (stat(final_.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
      return false;
    }
    // A rename would replace a read-only file as well; it stays protected as if written in place.
    if (access(final_.c_str(), W_OK) != 0) {
      reason = SystemReason();
      return false;
    }
    // An existing file keeps all its permission bits, including setuid, setgid and sticky.
    mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    reason = SystemReason();
    return false;
  }

  // For /d/a.cfg the pattern is /d/a.cfg.tmp-XXXXXX; mkostemp replaces the Xs and creates the file
  // exclusively.
  std::string pattern = final_ + std::string(kTemporaryMark) + std::string(kTemporaryUniqueLength, 'X');
  descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    reason = SystemReason();
    return false;
  }
  // Recorded only once the file exists, so Abandon deletes only a file this object created.
  temporary_ = pattern;
  if (fchmod(descriptor_, mode) != 0) {
    reason = SystemReason();
    Abandon();
    return false;
  }
  return true;
}

bool ReplacementFile::Write(const void* bytes, uint64_t count, std::string& reason) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // A write may take fewer bytes than asked, so the loop resumes where it stopped; a return of
    // zero counts as an I/O error instead of looping forever.
    const ssize_t written = write(descriptor_, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = written < 0 ? SystemReason() : std::strerror(EIO);
      return false;
    }
    next += written;
    count -= static_cast<uint64_t>(written);
  }
  return true;
}

bool ReplacementFile::WriteAt(uint64_t offset, const void* bytes, uint64_t count, std::string& reason) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // pwrite leaves the file offset alone, so a later Write still continues after the last byte
    // written.
    const ssize_t written = pwrite(descriptor_, next, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = written < 0 ? SystemReason() : std::strerror(EIO);
      return false;
    }
    next += written;
    offset += static_cast<uint64_t>(written);
    count -= static_cast<uint64_t>(written);
  }
  return true;
}

bool ReplacementFile::Commit(std::string& reason) {
  if (descriptor_ < 0) {
    reason = std::strerror(EBADF);
    return false;
  }
  // The data must be on the disk before the rename makes it the final file.
  const bool synced = fsync(descriptor_) == 0;
  if (!synced) reason = SystemReason();
  const bool closed = close(descriptor_) == 0;
  if (synced && !closed) reason = SystemReason();
  // Cleared even when close failed, so Abandon does not close the descriptor again.
  descriptor_ = -1;
  if (!synced || !closed || std::rename(temporary_.c_str(), final_.c_str()) != 0) {
    if (synced && closed) reason = SystemReason();
    Abandon();
    return false;
  }
  // Cleared so that Abandon and the destructor leave the renamed file alone.
  temporary_.clear();
  // The rename itself reaches the disk with the folder.
  const int folder = open(FolderOf(final_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

void ReplacementFile::Abandon() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace vyr::io
