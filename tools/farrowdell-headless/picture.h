#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The console's active display at its own resolution: 320 x 224 pixels of 0x00RRGGBB, rows top
// to bottom, taken from the frame buffer's 2 x 2 pixel blocks.
inline constexpr uint32_t kPictureWidth = 320;
inline constexpr uint32_t kPictureHeight = 224;
using Picture = std::vector<uint32_t>;

// From the VDP's frame buffer; read it where the frame lock is held or no frame is running.
Picture CaptureActiveDisplay();

// Over the pixels as little-endian 32-bit values, in row order.
uint64_t HashPicture(const Picture& picture);

// False with the reason when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path, std::string& reason);
