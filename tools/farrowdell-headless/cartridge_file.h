#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The cartridge a run plays: a file's bytes, or the image built into the program.
struct CartridgeImage {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

// The shortest image with a whole header, and the longest the 68000's cartridge area holds.
inline constexpr uint32_t kMinCartridgeBytes = 0x200;
inline constexpr uint32_t kMaxCartridgeBytes = 0x400000;

// Reads the file into storage, which must outlive the console. False with a one-line reason when
// it cannot be read or is not the size of a cartridge.
bool LoadCartridgeFile(const std::string& path, std::vector<uint8_t>& storage, CartridgeImage& image,
                       std::string& error);

// False when the program was built without its cartridge.
bool BuiltInCartridge(CartridgeImage& image);
