/*
 * Maps the four slots to files in the states folder and moves saved states between those files and
 * memory. Write makes the folders, refuses a slot that is a link or not a plain file, encodes the
 * state and hands it to a replacement file. Read turns an absent slot into a message, and
 * otherwise reads the whole file without following links before decoding it. Every failure becomes
 * one sentence naming the slot, counted from 1, and its path.
 */
#include "game/state_slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vyr/io/replacement_file.h"

namespace {

std::string SlotName(int32_t slot) { return "slot " + std::to_string(slot + 1); }

// Where nothing is to be followed or waited on: a link, a pipe, a device.
bool IsPlainFileOrMissing(const std::string& path, std::string& reason) {
  struct stat status;
  // A missing slot may be written; any other lstat failure refuses it.
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (S_ISREG(status.st_mode)) return true;
  reason = S_ISLNK(status.st_mode) ? "it is a symbolic link, which saved states are never written through"
                                   : "it is not a plain file";
  return false;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from waiting on a pipe
  // with no writer. The fstat below then refuses anything but a plain file.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat status;
  bool read = fstat(descriptor, &status) == 0;
  if (!read) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "it is not a plain file";
    read = false;
  } else if (static_cast<uint64_t>(status.st_size) > kStateMaxBytes) {
    reason = "it is far larger than a saved state";
    read = false;
  }
  if (read) {
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      // A signal retries the read. An error, or an early end such as a file that shrank after
      // fstat, stops it, and the shortfall is reported below.
      if (count <= 0) break;
      done += static_cast<size_t>(count);
    }
    if (done < bytes.size()) {
      reason = "it could not be read whole";
      read = false;
    }
  }
  close(descriptor);
  return read;
}

}  // namespace

std::string StateSlots::GetPath(int32_t slot) const {
  return GetFolder() + "/slot" + std::to_string(slot + 1) + ".state";
}

bool StateSlots::IsEmpty(int32_t slot) const {
  struct stat status;
  // A slot is empty only when nothing at all is at its path. A link or a pipe there counts as
  // full, so Read goes on to ReadWhole, which refuses it.
  return lstat(GetPath(slot).c_str(), &status) != 0;
}

// The save folder may be a link the player made (to another disk, say), as for the settings; the
// states' own folder is the program's, and a link in its place is refused.
bool StateSlots::EnsureFolder(std::string& reason) const {
  for (const std::string& folder : {saveDirectory_, GetFolder()}) {
    struct stat status;
    // The save folder is made first, so that the states folder can be made inside it. EEXIST is
    // let through for a folder made between the check and mkdir.
    const int found = folder == saveDirectory_ ? stat(folder.c_str(), &status) : lstat(folder.c_str(), &status);
    if (found == 0) {
      if (S_ISDIR(status.st_mode)) continue;
      reason = folder + " is not a folder" + (S_ISLNK(status.st_mode) ? " but a symbolic link" : "");
      return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = "the folder " + folder + " could not be made: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool StateSlots::Write(int32_t slot, const SavedState& state, std::string& error) const {
  const std::string path = GetPath(slot);
  std::string reason;
  if (EnsureFolder(reason) && IsPlainFileOrMissing(path, reason)) {
    std::vector<uint8_t> bytes;
    stateEncode(state, bytes);
    vyr::io::ReplacementFile file;
    if (file.Open(path, reason) && file.Write(bytes.data(), bytes.size(), reason) && file.Commit(reason)) return true;
  }
  error = "The state could not be saved in " + SlotName(slot) + " (" + path + "): " + reason + ".";
  return false;
}

bool StateSlots::Read(int32_t slot, SavedState& state, std::string& error) const {
  const std::string path = GetPath(slot);
  std::vector<uint8_t> bytes;
  std::string reason;
  if (IsEmpty(slot)) {
    reason = "nothing is saved there";
  } else if (ReadWhole(path, bytes, reason) && stateDecode(bytes.data(), bytes.size(), state, reason)) {
    return true;
  }
  error = "The state in " + SlotName(slot) + " (" + path + ") could not be loaded: " + reason + ".";
  return false;
}
