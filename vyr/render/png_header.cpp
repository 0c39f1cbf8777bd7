#include "vyr/render/png_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vyr::render {

namespace {

// The signature, then the first chunk, which must be the header: its length (13), its type, then
// width and height as big-endian 32-bit numbers.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
constexpr size_t kHeaderBytes = 24;

uint32_t BigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

// Opened without blocking, so a named pipe in a picture's place cannot hold the program.
PngHeader ReadPngHeader(const std::string& path) {
  PngHeader header;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    header.result = errno == ENOENT || errno == ENOTDIR ? PngHeader::Missing : PngHeader::Unreadable;
    return header;
  }
  struct stat status;
  uint8_t bytes[kHeaderBytes];
  size_t got = 0;
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
    ssize_t count = 0;
    while (got < kHeaderBytes &&
           ((count = read(file, bytes + got, kHeaderBytes - got)) > 0 || (count < 0 && errno == EINTR))) {
      if (count > 0) got += static_cast<size_t>(count);
    }
    header.result = PngHeader::NotPng;
  }
  close(file);
  if (header.result != PngHeader::NotPng) return header;
  if (got < kHeaderBytes || std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
      std::memcmp(bytes + 8, kHeaderChunk, sizeof kHeaderChunk) != 0) {
    return header;
  }
  header.result = PngHeader::Read;
  header.width = BigEndian32(bytes + 16);
  header.height = BigEndian32(bytes + 20);
  return header;
}

}  // namespace vyr::render
