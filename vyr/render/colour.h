#pragma once

#include <cstdint>

namespace vyr::render {

// A colour as four floats from 0.0 to 1.0.
struct Colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Colour FromBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
  }

  // Pixel data: alpha in bits 31..24, red 23..16, green 15..8, blue 7..0, each channel × 255
  // truncated; in memory that is the byte order blue, green, red, alpha.
  constexpr uint32_t Pack() const {
    return static_cast<uint32_t>(a * 255.0f) << 24 | static_cast<uint32_t>(r * 255.0f) << 16 |
           static_cast<uint32_t>(g * 255.0f) << 8 | static_cast<uint32_t>(b * 255.0f);
  }
};

}  // namespace vyr::render
