#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/io/test_files.h"
#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/picture.h"

// The headless runner's loading of any cartridge image, and a few frames of it: no crash, no
// hang, no sanitizer report. Each input is written to a file and read back as --rom reads it, and
// plays on a console of its own, as the runner builds it but with no sound kept, so that an input
// plays the same whatever came before it.
namespace {

constexpr uint32_t kFrames = 3;

struct Setting {
  test_files::TempFolder folder;
  const std::string romPath = folder / "rom.bin";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  test_files::WriteFileBytes(setting.romPath, std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> storage;
  CartridgeImage image;
  std::string error;
  if (!LoadCartridgeFile(setting.romPath, storage, image, error)) return 0;

  const std::unique_ptr<Console> console = consoleCreate(image.bytes, image.length);
  for (uint32_t frame = 0; frame < kFrames; ++frame) consoleRunFrame(*console);
  HashPicture(CapturePicture(*console));
  return 0;
}
