/*
 * Gives a run its cartridge image, either read from a file whose size must lie between a whole
 * header and the 68000's cartridge area, or the image built into the program when
 * FARROWDELL_HAS_CARTRIDGE is defined. Failures return false with a one-line reason naming the
 * file.
 */
#include "tools/farrowdell-headless/cartridge_file.h"

#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/read_file.h"

#ifdef FARROWDELL_HAS_CARTRIDGE
#include "cartridge/cartridge_image.h"
#endif

bool LoadCartridgeFile(const std::string& path, std::vector<uint8_t>& storage, CartridgeImage& image,
                       std::string& error) {
  std::string reason;
  if (!ReadFile(path, kMaxCartridgeBytes, storage, reason)) {
    error = "cannot read ROM file " + Quoted(path) + ": " + reason;
    return false;
  }
  if (storage.size() < kMinCartridgeBytes) {
    error = "ROM file " + Quoted(path) + " is too short for a cartridge: " + std::to_string(storage.size()) +
            " bytes, not even the " + std::to_string(kMinCartridgeBytes) + " of its header";
    return false;
  }
  if (storage.size() > kMaxCartridgeBytes) {
    error = "ROM file " + Quoted(path) + " is larger than a cartridge's " + std::to_string(kMaxCartridgeBytes) + " bytes";
    return false;
  }
  // The image points into storage and holds no copy, so storage must stay unchanged while the
  // console runs.
  image = {storage.data(), static_cast<uint32_t>(storage.size())};
  return true;
}

bool BuiltInCartridge(CartridgeImage& image) {
#ifdef FARROWDELL_HAS_CARTRIDGE
  image = {cartridgeImage, kCartridgeImageSize};
  return true;
#else
  (void)image;
  return false;
#endif
}
