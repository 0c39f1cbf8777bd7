#include "tools/farrowdell-headless/runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/line_loop.h"
#include "console/sound_loop.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/picture.h"
#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/save_host.h"
#include "tools/farrowdell-headless/sound_capture.h"
#include "tools/farrowdell-headless/strict_check.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRealTimeFrameMs = 1000.0 / 60.0;

bool WritePicture(const std::string& path, std::string& error) {
  std::string reason;
  if (WritePng(CaptureActiveDisplay(), path, reason)) return true;
  error = "cannot write picture " + Quoted(path) + ": " + reason;
  return false;
}

void PrintBench(uint32_t frames, Clock::duration m68kTime, Clock::duration soundTime) {
  const auto msPerFrame = [frames](Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count() / frames;
  };
  const double m68kMs = msPerFrame(m68kTime);
  const double soundMs = msPerFrame(soundTime);
  std::printf("bench: frames=%u m68k_ms_per_frame=%.4f sound_ms_per_frame=%.4f speed_m68k=%.1fx speed_sound=%.1fx\n",
              frames, m68kMs, soundMs, kRealTimeFrameMs / m68kMs, kRealTimeFrameMs / soundMs);
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const CartridgeImage& cartridge, const InputScript& input,
                std::string& error) {
  // No sound device: the pipeline's voice opens on SDL's silent driver and is never played, and
  // every block it would have queued goes to the capture instead.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!consoleInit(cartridge.bytes, cartridge.length)) {
    error = "Unable to initialise emulator";
    return kExitFailure;
  }
  SoundCapture sound;
  if (!sound.Start(options.wavPath, error)) return kExitFailure;
  std::optional<SaveHost> saves;
  if (!options.saveDir.empty() && !saves.emplace().Start(options.saveDir, error)) return kExitBadInput;

  std::optional<StrictCheck> strict;
  if (options.strict) strict.emplace().Start();

  LineLoop lineLoop;
  SoundClocks soundClocks;
  Clock::duration m68kTime{};
  Clock::duration soundTime{};
  for (uint32_t frame = 1; frame <= options.frames; ++frame) {
    busSetControllerState(input.ButtonsAt(frame));
    const Clock::time_point start = Clock::now();
    emulateM68kFrame(lineLoop);
    const Clock::time_point middle = Clock::now();
    emulateSoundFrame(soundClocks, true);
    m68kTime += middle - start;
    soundTime += Clock::now() - middle;
    if (saves) saves->Poll();
    if (strict) strict->AfterFrame(frame);
    for (const HeadlessOptions::Picture& picture : options.pictures) {
      if (picture.frame == frame && !WritePicture(picture.path, error)) return kExitFailure;
    }
  }

  if (!options.pngPath.empty() && !WritePicture(options.pngPath, error)) return kExitFailure;
  if (!sound.Finish(error)) return kExitFailure;
  const bool obeyed = !strict || strict->Finish(error);
  if (options.bench) PrintBench(options.frames, m68kTime, soundTime);
  std::printf("frames=%u frame_hash=%s audio_hash=%s\n", options.frames,
              HashText(HashPicture(CaptureActiveDisplay())).c_str(), HashText(sound.GetHash()).c_str());
  return obeyed ? kExitSuccess : kExitStrictBreach;
}
