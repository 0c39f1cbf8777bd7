/*
 * Copies the console's finished picture out of the console, hashes its pixels with FNV-1a, and
 * writes it as a PNG. The PNG is built in memory as the signature followed by IHDR, IDAT and IEND
 * chunks, then handed to OutputFile in one write.
 */
#include "tools/farrowdell-headless/picture.h"

#include <zlib.h>

#include <bit>

#include "console/console.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/output_file.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kNoFilter = 0;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  // Most significant byte first: 320 becomes 00 00 01 40.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and data but not the length, so the type's offset is noted before it
  // is appended; IEND's CRC covers only its four letters.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

Picture CapturePicture(Console& console) {
  const ConsolePicture picture = vdpPicture(console);
  // The pixels are copied into the vector, so the picture stays as it was while the console runs
  // on.
  return Picture(picture.pixels, picture.pixels + kPictureMaxWidth * kPictureShownLines);
}

uint64_t HashPicture(const Picture& picture) {
  // The bytes of the uint32_t pixels are hashed as they lie in memory, which gives the
  // little-endian order picture.h promises only on such a machine.
  static_assert(std::endian::native == std::endian::little, "pixels are hashed as little-endian bytes");
  Fnv1a64 hash;
  hash.Add(picture.data(), picture.size() * sizeof(uint32_t));
  return hash.Get();
}

// An 8-bit RGB image, each row unfiltered, the whole deflated at once. The picture is made in
// memory and then written as a whole, so every failure of the disk has the system's reason.
bool WritePng(const Picture& picture, const std::string& path, std::string& reason) {
  std::vector<uint8_t> rows;
  // Each row is one filter byte and three bytes a pixel: a width of 320 gives 961 bytes a row.
  rows.reserve(static_cast<size_t>(kPictureShownLines) * (1 + 3 * kPictureMaxWidth));
  for (uint32_t y = 0; y < kPictureShownLines; ++y) {
    rows.push_back(kNoFilter);
    for (uint32_t x = 0; x < kPictureMaxWidth; ++x) {
      const uint32_t pixel = picture[y * kPictureMaxWidth + x];
      // The top byte of 0x00RRGGBB is dropped: 0x00336699 gives 0x33, 0x66, 0x99.
      rows.insert(rows.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel)});
    }
  }
  // compressBound is the largest size deflate can produce, so compress2 cannot run out of room;
  // deflatedSize goes in as the room and comes back as the size used.
  std::vector<uint8_t> deflated(compressBound(static_cast<uLong>(rows.size())));
  uLongf deflatedSize = static_cast<uLongf>(deflated.size());
  if (compress2(deflated.data(), &deflatedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    reason = "the picture could not be compressed";
    return false;
  }
  deflated.resize(deflatedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, kPictureMaxWidth);
  PutBigEndian(header, kPictureShownLines);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  std::vector<uint8_t> png(std::begin(kPngSignature), std::end(kPngSignature));
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", deflated);
  PutChunk(png, "IEND", {});
  OutputFile file;
  // If Open or Write fails, Close is skipped and the destructor gives the file up, leaving its
  // place as it was.
  return file.Open(path, reason) && file.Write(png.data(), png.size(), reason) && file.Close(reason);
}
