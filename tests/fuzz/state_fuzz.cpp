#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "cartridge/host_contract.h"
#include "console/console.h"
#include "game/state_file.h"
#include "tests/fuzz/fingerprinted_mutation.h"

// Reading any saved state and loading it into a console of the game with the save interface's
// watches, and two frames of whatever it loaded: no crash, no hang, no sanitizer report. An input
// whose first byte is odd is the state file itself; an even one changes a real state of the title
// screen at the places it names (a 24-bit offset and a byte, four bytes a change) and fixes its
// fingerprint, so that the checks of its lengths and values are reached, not only the first.
namespace {

constexpr size_t kFingerprintBytes = 8;
constexpr uint32_t kTitleFrames = 200;

struct Setting {
  Setting() {
    for (uint32_t frame = 0; frame < kTitleFrames; ++frame) consoleRunFrame(*source);
    AddWatches(sourceWatches);
    AddWatches(watches);
    SavedState state;
    stateCapture(*source, sourceWatches, 0, state);
    stateEncode(state, title);
  }
  static void AddWatches(MemoryWatchList& list) {
    const auto ignore = [](uint32_t, int32_t, uint32_t) {};
    list.Add(SAVE_TRIGGER_ADDRESS, 2, ignore);
    list.Add(LOAD_TRIGGER_ADDRESS, 1, ignore);
    list.Add(LOAD_TRIGGER_B_ADDRESS, 1, ignore);
  }
  std::unique_ptr<Console> source = consoleCreate(cartridgeImage, kCartridgeImageSize);
  std::unique_ptr<Console> target = consoleCreate(cartridgeImage, kCartridgeImageSize);
  MemoryWatchList sourceWatches;
  MemoryWatchList watches;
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
  // The fingerprint closes the file and covers everything before it.
  const size_t end = setting.title.size() - kFingerprintBytes;
  TakeFuzzedBytes(setting.bytes, setting.title, 0, end, end, data, size);
  SavedState state;
  std::string error;
  if (stateDecode(setting.bytes.data(), setting.bytes.size(), state, error) &&
      stateApply(state, *setting.target, setting.watches, error)) {
    consoleRunFrame(*setting.target);
    consoleRunFrame(*setting.target);
  }
  return 0;
}
