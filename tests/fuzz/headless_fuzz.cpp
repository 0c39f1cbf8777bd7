#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/bus/cartridge.h"
#include "console/line_loop.h"
#include "console/m68k/m68k.h"
#include "console/sound/audio.h"
#include "console/sound_loop.h"
#include "console/vdp/vdp_state.h"
#include "console/z80/z80.h"
#include "tests/io/test_files.h"
#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/picture.h"

// The headless runner's loading of any cartridge image, and a few frames of it: no crash, no
// hang, no sanitizer report. Each input is written to a file and read back as --rom reads it. The
// console is then built around it as consoleInit builds it, except that the sound output is made
// once for the whole fuzz run and the VDP is cleared, so that an input plays the same whatever
// came before it (the FM chip and the PSG keep their state: it only shapes the sound).
namespace {

constexpr uint32_t kFrames = 3;

void DiscardBlock(const uint8_t*, uint32_t, void*) {}

struct Setting {
  Setting() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audioInit();
    audioSetBlockSink(DiscardBlock, nullptr);
    m68kInit();
    z80Init();
  }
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

  {
    std::lock_guard lock(vdpLock());
    vdpState() = VdpState{};
  }
  audioMix = AudioMixState{};
  cartridgeReadHeader(image.bytes, image.length);
  busInit(image.bytes, image.length, cartridgeBankCount(image.length));
  m68kReset();
  z80Reset();

  LineLoop lineLoop;
  SoundClocks soundClocks;
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    emulateM68kFrame(lineLoop);
    emulateSoundFrame(soundClocks, true);
  }
  HashPicture(CaptureActiveDisplay());
  return 0;
}
