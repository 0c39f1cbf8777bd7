#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/picture.h"

struct Console;

// The lines a screen shows of the console's picture: kPictureMaxWidth x kPictureShownLines pixels
// of 0x00RRGGBB, rows top to bottom.
using Picture = std::vector<uint32_t>;

// The picture the console's last 68000 frame finished.
Picture CapturePicture(Console& console);

// Over the pixels as little-endian 32-bit values, in row order.
uint64_t HashPicture(const Picture& picture);

// False with the reason when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path, std::string& reason);
