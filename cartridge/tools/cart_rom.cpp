// cart-rom: turns the linked program into the cartridge image: pads it to 4 MiB and writes the
// header checksum (the 16-bit sum of every big-endian word from 0x200 to the end) at 0x18E.
//
//   cart-rom PROGRAM.raw IMAGE.bin

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "source_text.h"

namespace {

constexpr size_t kImageSize = 0x400000;
constexpr size_t kChecksumStart = 0x200;
constexpr size_t kChecksumOffset = 0x18E;
constexpr uint8_t kPadding = 0xFF;   // what an erased ROM reads

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cart-rom PROGRAM.raw IMAGE.bin\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) fail(std::string("cannot read ") + argv[1]);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < kChecksumStart || std::memcmp(&image[0x100], "SEGA", 4) != 0)
    fail("the program has no cartridge header at 0x100");
  if (image.size() > kImageSize) fail("the program does not fit in 4 MiB");
  image.resize(kImageSize, kPadding);
  uint16_t sum = 0;
  for (size_t i = kChecksumStart; i < kImageSize; i += 2) sum = static_cast<uint16_t>(sum + (image[i] << 8 | image[i + 1]));
  image[kChecksumOffset] = static_cast<uint8_t>(sum >> 8);
  image[kChecksumOffset + 1] = static_cast<uint8_t>(sum);
  writeBinary(argv[2], image);
  return 0;
}
