#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "tests/fuzz/fingerprinted_mutation.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Setting& setting = TheSetting();
  // The header's fingerprint covers what follows the header.
  TakeFuzzedBytes(setting.bytes, setting.title, kHeaderSize, setting.title.size(), kFingerprintAt, data, size);
  std::string error;
  if (consoleLoad(*setting.target, setting.bytes.data(), setting.bytes.size(), error)) {
    consoleRunFrame(*setting.target);
    consoleRunFrame(*setting.target);
  }
  return 0;
}
