#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "vyr/io/stream.h"

namespace vyr::io {

// A disk file. Reads go through a 256 KiB cache inside the object, so the many small reads of an
// archive cost one system read; the object is therefore large and best kept as a local variable.
// Positions never reach the end of a non-empty file: a seek past it lands on the last byte.
class File : public Stream {
 public:
  enum OpenMode : int32_t { OpenRead = 0, OpenWrite = 1 };
  static constexpr uint64_t kCacheSize = 262144;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File();

  uint64_t GetSize() override { return size_; }
  uint64_t GetPosition() override { return position_; }
  uint64_t Read(void* destination, uint64_t count) override;
  uint64_t Write(const void* source, uint64_t count) override;
  uint64_t Seek(uint64_t position, SeekOrigin origin) override;

  // OpenWrite creates the file or empties an existing one. OpenRead opens regular files only and
  // never waits: a pipe or device does not open. A directory opens in neither mode.
  virtual bool Open(const std::string& path, OpenMode mode);
  virtual void Close();

  // Pushes everything written so far to the disk itself. False when the file is not open for
  // writing, when a write since Open fell short, or when the system reports a failure.
  bool Flush();

  bool IsOpen() const { return open_; }
  const std::string& GetPath() const { return path_; }
  // Why the last Open failed or the last failed read fell short, as the system words it.
  const std::string& GetError() const { return error_; }
  // A read since Open met an error of the system (not the end of the file).
  bool ReadFailed() const { return readFailed_; }

 private:
  void EmptyCache() { cacheStart_ = cacheEnd_ = 0; }
  uint64_t ReadThroughCache(void* destination, uint64_t count);
  uint64_t ReadDirect(void* destination, uint64_t count);
  std::FILE* OpenForReading(const std::string& path);
  void NoteReadError();

  std::string path_;
  OpenMode mode_ = OpenRead;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  uint64_t cacheStart_ = 0;
  uint64_t cacheEnd_ = 0;
  bool open_ = false;
  bool writeFellShort_ = false;
  bool readFailed_ = false;
  std::string error_;
  std::FILE* stream_ = nullptr;
  uint8_t cache_[kCacheSize];
};

}  // namespace vyr::io
