/*
 * Wraps a C stdio stream as a Stream that keeps its own position and size. Open clears all state,
 * opens for writing with fopen or for reading through a descriptor checked to be a regular file,
 * and measures the size once by seeking to the end. Reads up to the cache size go through a buffer
 * refilled at the position on a miss, larger ones go straight to the stream, and Seek keeps the
 * position inside the file.
 */
#include "vyr/io/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vyr/debug/debug.h"
#include "vyr/memory/memory.h"

namespace vyr::io {

File::~File() { Close(); }

bool File::Open(const std::string& path, OpenMode mode) {
  Close();
  path_ = path;
  mode_ = mode;
  // A reused object must not serve the previous file's bytes from its cache.
  position_ = 0;
  size_ = 0;
  writeFellShort_ = false;
  readFailed_ = false;
  error_.clear();
  EmptyCache();

  stream_ = mode == OpenWrite ? std::fopen(path.c_str(), "wb") : OpenForReading(path);
  if (stream_ == nullptr) {
    // OpenForReading may already have set a more specific message.
    if (error_.empty()) error_ = std::strerror(errno);
    return false;
  }
  struct stat status;
  const bool known = fstat(fileno(stream_), &status) == 0;
  if (!known || S_ISDIR(status.st_mode)) {
    error_ = std::strerror(known ? EISDIR : errno);
    std::fclose(stream_);
    stream_ = nullptr;
    return false;
  }
  open_ = true;
  // If the size cannot be measured it stays 0, and every Read then returns 0.
  if (fseeko(stream_, 0, SEEK_END) == 0) {
    const off_t end = ftello(stream_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  fseeko(stream_, 0, SEEK_SET);
  return true;
}

// Without O_NONBLOCK, opening a pipe waits for a writer; a file that is not regular is refused
// before anything is read from it.
std::FILE* File::OpenForReading(const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of child processes and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return nullptr;
  struct stat status;
  const bool known = fstat(descriptor, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    error_ = !known ? std::strerror(errno) : S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(descriptor);
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) close(descriptor);
  return stream;
}

void File::NoteReadError() {
  // Only a stream error is recorded; a short read at end of file is not.
  if (std::ferror(stream_) == 0) return;
  readFailed_ = true;
  error_ = std::strerror(errno);
}

void File::Close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  open_ = false;
}

bool File::Flush() {
  if (!open_ || mode_ != OpenWrite) return false;
  // fsync after fflush pushes the bytes past the C library's buffer to the device; an earlier
  // short write still makes this fail.
  const bool flushed = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
  return flushed && !writeFellShort_ && !std::ferror(stream_);
}

uint64_t File::Read(void* destination, uint64_t count) {
  if (!open_) return 0;
  // For example, with size 100 and position 90, a request for 30 bytes becomes 10.
  count = std::min(count, size_ - position_);
  if (count == 0) return 0;
  return count <= kCacheSize ? ReadThroughCache(destination, count) : ReadDirect(destination, count);
}

uint64_t File::ReadThroughCache(void* destination, uint64_t count) {
  // A miss refills from the current position, so a request no larger than the cache is served from
  // one fill unless the file is now shorter.
  if (position_ < cacheStart_ || position_ + count > cacheEnd_) {
    EmptyCache();
    if (fseeko(stream_, static_cast<off_t>(position_), SEEK_SET) != 0) {
      readFailed_ = true;
      error_ = std::strerror(errno);
      return 0;
    }
    const size_t got = std::fread(cache_, 1, kCacheSize, stream_);
    NoteReadError();
    // Cleared so an end-of-file or error flag does not carry into the next read.
    std::clearerr(stream_);
    cacheStart_ = position_;
    cacheEnd_ = position_ + got;
  }
  // Short only when the file shrank since Open; then only the bytes really there are given.
  count = std::min(count, cacheEnd_ - position_);
  vyr::memory::MemCopy(destination, cache_ + (position_ - cacheStart_), count);
  position_ += count;
  return count;
}

uint64_t File::ReadDirect(void* destination, uint64_t count) {
  if (fseeko(stream_, static_cast<off_t>(position_), SEEK_SET) != 0 ||
      ftello(stream_) != static_cast<off_t>(position_)) {
    vyr::debug::ErrorLine("File::Read() - Seek error");
  }
  const size_t got = std::fread(destination, 1, count, stream_);
  NoteReadError();
  std::clearerr(stream_);
  position_ += got;
  // The stream moved without the cache, so the cache is dropped.
  EmptyCache();
  return got;
}

uint64_t File::Write(const void* source, uint64_t count) {
  if (!open_) return 0;
  const size_t written = std::fwrite(source, 1, count, stream_);
  if (written < count) writeFellShort_ = true;
  position_ += written;
  // Writing past the end grows the size that Read and Seek clamp to.
  size_ = std::max(size_, position_);
  return written;
}

uint64_t File::Seek(uint64_t position, SeekOrigin origin) {
  if (!open_) return position_;
  // Every seek stays inside the file: at most onto its last byte, 0 in an empty file.
  const uint64_t last = size_ == 0 ? 0 : size_ - 1;
  if (origin == FromStart) {
    position_ = std::min(position, last);
  } else if (origin == FromCurrent) {
    // Ordered to avoid overflow: a position already at or past last, or a step reaching beyond it,
    // stops on last.
    position_ = (position_ >= last || position > last - position_) ? last : position_ + position;
  }
  if (mode_ == OpenRead) {
    // The next Read moves the system's stream itself.
    if (position_ < cacheStart_ || position_ >= cacheEnd_) EmptyCache();
  } else if (fseeko(stream_, static_cast<off_t>(position_), SEEK_SET) != 0 ||
             ftello(stream_) != static_cast<off_t>(position_)) {
    vyr::debug::ErrorLine("File::Seek() - Seek failed");
  }
  return position_;
}

}  // namespace vyr::io
