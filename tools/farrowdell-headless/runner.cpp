#include "tools/farrowdell-headless/runner.h"

#include <SDL2/SDL_hints.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/bus/bus.h"
#include "console/console.h"
#include "console/diagnostics.h"
#include "console/line_loop.h"
#include "console/sound_loop.h"
#include "tools/farrowdell-headless/bench_timer.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/output_file.h"
#include "tools/farrowdell-headless/picture.h"
#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/save_host.h"
#include "tools/farrowdell-headless/sound_capture.h"
#include "tools/farrowdell-headless/strict_check.h"

namespace {

bool WritePicture(const std::string& path, std::string& error) {
  std::string reason;
  if (WritePng(CaptureActiveDisplay(), path, reason)) return true;
  error = "cannot write picture " + Quoted(path) + ": " + reason;
  return false;
}

// Every file the run is to write can be made, before any work is done.
bool CheckOutputs(const HeadlessOptions& options, std::string& error) {
  std::string reason;
  const auto check = [&](const std::string& path, const char* what) {
    if (path.empty() || CheckOutputPath(path, reason)) return true;
    error = std::string("cannot write ") + what + " " + Quoted(path) + ": " + reason;
    return false;
  };
  if (!check(options.pngPath, "picture") || !check(options.wavPath, "sound file")) return false;
  for (const HeadlessOptions::Picture& picture : options.pictures) {
    if (!check(picture.path, "picture")) return false;
  }
  return true;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const CartridgeImage& cartridge, const InputScript& input,
                std::string& error) {
  if (!CheckOutputs(options, error)) return kExitFailure;
  // No sound device: the pipeline's voice opens on SDL's silent driver and is never played, and
  // every block it would have queued goes to the capture instead. SDL is kept from taking SIGINT
  // and SIGTERM, which it would turn into events that nothing here reads.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  BenchTimer bench;
  for (uint32_t frame = 1; frame <= options.frames; ++frame) {
    busSetControllerState(input.ButtonsAt(frame));
    bench.Start();
    emulateM68kFrame(lineLoop);
    bench.Lap(BenchTimer::kM68k);
    emulateSoundFrame(soundClocks, true);
    bench.Lap(BenchTimer::kSound);
    if (saves) saves->Poll();
    if (strict) strict->AfterFrame(frame);
    for (const HeadlessOptions::Picture& picture : options.pictures) {
      if (picture.frame == frame && !WritePicture(picture.path, error)) return kExitFailure;
    }
  }

  if (!options.pngPath.empty() && !WritePicture(options.pngPath, error)) return kExitFailure;
  if (!sound.Finish(error)) return kExitFailure;
  diagnosticFlush();
  const bool obeyed = !strict || strict->Finish(error);
  if (options.bench) bench.Print(options.frames);
  std::printf("frames=%u frame_hash=%s audio_hash=%s\n", options.frames,
              HashText(HashPicture(CaptureActiveDisplay())).c_str(), HashText(sound.GetHash()).c_str());
  if (saves && saves->HasFailedSave()) {
    error = "a save the game asked for could not be written (see above)";
    return kExitFailure;
  }
  return obeyed ? kExitSuccess : kExitStrictBreach;
}
