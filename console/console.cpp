#include "console/console.h"

#include <cstring>

// The order matters: the bus maps the backup RAM the header declared, and the 68000's reset reads
// its vectors through the bus.
std::unique_ptr<Console> consoleCreate(const uint8_t* image, uint32_t length, const ConsoleHost& host) {
  auto console = std::make_unique<Console>();
  console->host = host;
  console->cartridgeHash = consoleHashImage(image, length);
  console->backupRam = cartridgeReadHeader(image, length);
  busInit(*console, image, length, cartridgeBankCount(length));
  m68kReset(*console);
  z80Reset(console->z80);
  return console;
}

void consoleRunM68kFrame(Console& console) {
  const ConsoleHost& host = console.host;
  if (host.controller != nullptr) busSetControllerState(console, host.controller(host.context));
  emulateM68kFrame(console);
  ++console.m68kFrames;
  if (host.picture != nullptr) host.picture(host.context, vdpPicture(console));
}

void consoleRunSoundFrame(Console& console, bool audible) {
  emulateSoundFrame(console, audible);
  ++console.soundFrames;
}

void consoleRunFrame(Console& console) {
  consoleRunM68kFrame(console);
  consoleRunSoundFrame(console);
}

// Eight bytes at a time, little-endian whatever the machine, each mixed in by a multiply and a
// rotation; the length goes in last, so images that differ only in trailing zeros differ.
uint64_t consoleHashImage(const uint8_t* image, uint32_t length) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  uint64_t hash = 0xCBF29CE484222325;
  const auto mix = [&](uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  };
  uint32_t at = 0;
  for (; at + 8 <= length; at += 8) {
    uint64_t word = 0;
    for (uint32_t i = 0; i < 8; ++i) word |= static_cast<uint64_t>(image[at + i]) << (8 * i);
    mix(word);
  }
  uint64_t tail = 0;
  for (uint32_t i = 0; at + i < length; ++i) tail |= static_cast<uint64_t>(image[at + i]) << (8 * i);
  mix(tail);
  mix(length);
  return hash;
}
