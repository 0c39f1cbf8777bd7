#pragma once

#include <cstdint>
#include <string>

namespace vyr::render {

// What the start of a picture file says before anything of it is decoded: a PNG file names its
// size in its first 24 bytes, so a picture too large to hold can be refused for the cost of one
// small read.
struct PngHeader {
  enum Result { Read, Missing, Unreadable, NotPng };
  Result result = Unreadable;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Missing when there is no file of that name; Unreadable when it does not open (or is not a
// regular file); NotPng when it does not begin as a PNG file does.
PngHeader ReadPngHeader(const std::string& path);

}  // namespace vyr::render
