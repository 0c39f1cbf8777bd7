#include "game/rom_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What went wrong, as the player can act on it.
std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "the folder is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "no space left on the disk";
    default:
      return std::strerror(error);
  }
}

// Closes the descriptor it holds, and removes the temporary file unless it was put in place.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(const std::string& destination) : path_(destination + ".tmp-XXXXXX") {
    descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) path_.clear();
  }
  ~TemporaryCopy() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  int Descriptor() const { return descriptor_; }

  // Given its permission bits, synced to the disk, closed, then named: the name never shows
  // part of a copy.
  bool PutInPlace(const std::string& destination, mode_t mode) {
    const bool closed = fchmod(descriptor_, mode) == 0 && fsync(descriptor_) == 0 && close(descriptor_) == 0;
    descriptor_ = -1;
    if (!closed || std::rename(path_.c_str(), destination.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
  int descriptor_ = -1;
};

bool CopyAll(int from, int to) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = write(to, chunk + done, static_cast<size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (written == 0) errno = EIO;
        return false;
      }
      done += written;
    }
  }
}

// The copy is the player's: readable as the installed file is, and theirs to change or delete.
mode_t CopyMode(mode_t sourceMode) { return (sourceMode & 0644) | S_IRUSR | S_IWUSR; }

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

// The source is compared with what the destination's name leads to, links followed, by device
// and inode: that is the one test no spelling of the folder's path can get past.
bool ExportRom(const std::string& folder, std::string& reason) {
  const std::string destination = folder + "/" + kRomFileName;
  const Descriptor source(open(kRomSource, O_RDONLY | O_CLOEXEC));
  struct stat sourceStatus;
  if (source.Get() < 0 || fstat(source.Get(), &sourceStatus) != 0) {
    reason = errno == ENOENT ? "the game's own ROM file is missing" : Reason(errno);
    return false;
  }
  struct stat destinationStatus;
  if (stat(destination.c_str(), &destinationStatus) == 0 && destinationStatus.st_dev == sourceStatus.st_dev &&
      destinationStatus.st_ino == sourceStatus.st_ino) {
    reason = "the folder chosen holds the game's own copy (the same file)";
    return false;
  }
  if (lstat(destination.c_str(), &destinationStatus) == 0 && S_ISDIR(destinationStatus.st_mode)) {
    reason = std::string("a folder named ") + kRomFileName + " is in the way";
    return false;
  }
  TemporaryCopy copy(destination);
  if (copy.Descriptor() < 0 || !CopyAll(source.Get(), copy.Descriptor()) ||
      !copy.PutInPlace(destination, CopyMode(sourceStatus.st_mode))) {
    reason = Reason(errno);
    return false;
  }
  return true;
}
