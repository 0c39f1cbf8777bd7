#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "console/snapshot.h"

// Loading any snapshot into a console of the game, and two frames of whatever it loaded: no
// crash, no hang, no sanitizer report. An input whose first byte is odd is the snapshot file
// itself; an even one changes a real snapshot of the title screen at the places it names (a
// 24-bit offset into what follows the header and a byte, four bytes a change) and fixes its
// fingerprint, so that the checks of every unit's values are reached, not only the header's.
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFingerprintAt = 24;
constexpr uint32_t kTitleFrames = 200;

struct Setting {
  Setting() {
    for (uint32_t frame = 0; frame < kTitleFrames; ++frame) consoleRunFrame(*source);
    consoleSave(*source, title);
  }
  std::unique_ptr<Console> source = consoleCreate(cartridgeImage, kCartridgeImageSize);
  std::unique_ptr<Console> target = consoleCreate(cartridgeImage, kCartridgeImageSize);
  std::vector<uint8_t> title;
  std::vector<uint8_t> bytes;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

void Mutate(std::vector<uint8_t>& bytes, const uint8_t* changes, size_t size) {
  const size_t payload = bytes.size() - kHeaderSize;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const size_t offset = (changes[at] | changes[at + 1] << 8 | changes[at + 2] << 16) % payload;
    bytes[kHeaderSize + offset] = changes[at + 3];
  }
  const uint64_t fingerprint = consoleHashImage(bytes.data() + kHeaderSize, payload);
  for (size_t i = 0; i < 8; ++i) bytes[kFingerprintAt + i] = static_cast<uint8_t>(fingerprint >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Setting& setting = TheSetting();
  if (data[0] & 1) {
    setting.bytes.assign(data + 1, data + size);
  } else {
    setting.bytes = setting.title;
    Mutate(setting.bytes, data + 1, size - 1);
  }
  std::string error;
  if (consoleLoad(*setting.target, setting.bytes.data(), setting.bytes.size(), error)) {
    consoleRunFrame(*setting.target);
    consoleRunFrame(*setting.target);
  }
  return 0;
}
