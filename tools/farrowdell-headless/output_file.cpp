#include "tools/farrowdell-headless/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// The temporary files being written, for the interrupt handler. A run writes at most the sound
// and one picture at a time.
std::atomic<const char*> partialFiles[4];

int RememberPartial(const char* path) {
  for (int slot = 0; slot < static_cast<int>(std::size(partialFiles)); ++slot) {
    const char* empty = nullptr;
    if (partialFiles[slot].compare_exchange_strong(empty, path)) return slot;
  }
  return -1;
}

void ForgetPartial(int& slot) {
  if (slot >= 0) partialFiles[slot].store(nullptr);
  slot = -1;
}

void OnInterrupt(int signalNumber) {
  for (std::atomic<const char*>& partial : partialFiles) {
    if (const char* path = partial.load()) unlink(path);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// A pipe, a device or a socket: something that is written where it is.
bool IsWrittenInPlace(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool WriteAll(int descriptor, const void* bytes, uint64_t count, std::string& reason) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t written = write(descriptor, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = std::strerror(written < 0 ? errno : EIO);
      return false;
    }
    next += written;
    count -= static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::string& reason) {
  Abandon();
  if (IsWrittenInPlace(path)) {
    direct_ = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (direct_ < 0) reason = std::strerror(errno);
    return direct_ >= 0;
  }
  if (!replacement_.Open(path, reason)) return false;
  interruptSlot_ = RememberPartial(replacement_.GetTemporaryPath().c_str());
  return true;
}

bool OutputFile::Write(const void* bytes, uint64_t count, std::string& reason) {
  return direct_ >= 0 ? WriteAll(direct_, bytes, count, reason) : replacement_.Write(bytes, count, reason);
}

bool OutputFile::WriteAt(uint64_t offset, const void* bytes, uint64_t count, std::string& reason) {
  if (direct_ < 0) return replacement_.WriteAt(offset, bytes, count, reason);
  if (lseek(direct_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    reason = std::strerror(errno);
    return false;
  }
  return WriteAll(direct_, bytes, count, reason);
}

bool OutputFile::Close(std::string& reason) {
  if (direct_ >= 0) {
    const bool closed = close(direct_) == 0;
    if (!closed) reason = std::strerror(errno);
    direct_ = -1;
    return closed;
  }
  // Forgotten only once renamed: the handler deleting a name that is gone does no harm.
  const bool committed = replacement_.Commit(reason);
  ForgetPartial(interruptSlot_);
  return committed;
}

void OutputFile::Abandon() {
  replacement_.Abandon();
  ForgetPartial(interruptSlot_);
  if (direct_ >= 0) close(direct_);
  direct_ = -1;
}

bool CheckOutputPath(const std::string& path, std::string& reason) {
  if (IsWrittenInPlace(path)) {
    if (access(path.c_str(), W_OK) == 0) return true;
    reason = std::strerror(errno);
    return false;
  }
  // Made and taken away again: the folder takes a new file, and the path names no folder.
  vyr::io::ReplacementFile probe;
  return probe.Open(path, reason);
}

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
