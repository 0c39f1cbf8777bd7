#include "tools/farrowdell-headless/runner.h"

#include <cstdio>
#include <optional>

#include "console/console.h"
#include "tools/farrowdell-headless/bench_timer.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/output_file.h"
#include "tools/farrowdell-headless/picture.h"
#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/save_host.h"
#include "tools/farrowdell-headless/sound_capture.h"
#include "tools/farrowdell-headless/strict_check.h"

namespace {

bool WritePicture(Console& console, const std::string& path, std::string& error) {
  std::string reason;
  if (WritePng(CapturePicture(console), path, reason)) return true;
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
  // Every block of sound goes to the capture; no device, no clock.
  SoundCapture sound;
  if (!sound.Start(options.wavPath, error)) return kExitFailure;
  const std::unique_ptr<Console> console =
      consoleCreate(cartridge.bytes, cartridge.length, ConsoleHost{nullptr, SoundCapture::Sink, nullptr, &sound});
  std::optional<SaveHost> saves;
  if (!options.saveDir.empty() && !saves.emplace().Start(options.saveDir, *console, error)) return kExitBadInput;

  std::optional<StrictCheck> strict;
  if (options.strict) strict.emplace().Start(*console);

  BenchTimer bench;
  GameClockReader clock;
  InputScript::Player player(input);
  for (uint32_t frame = 1; frame <= options.frames; ++frame) {
    busSetControllerState(*console, player.ButtonsFor(clock.Before(*console, frame)));
    bench.Start();
    consoleRunM68kFrame(*console);
    bench.Lap(BenchTimer::kM68k);
    consoleRunSoundFrame(*console);
    bench.Lap(BenchTimer::kSound);
    if (saves) saves->Poll();
    if (strict) strict->AfterFrame(frame);
    for (const HeadlessOptions::Picture& picture : options.pictures) {
      if (picture.frame == frame && !WritePicture(*console, picture.path, error)) return kExitFailure;
    }
  }

  if (!options.pngPath.empty() && !WritePicture(*console, options.pngPath, error)) return kExitFailure;
  if (!sound.Finish(*console, error)) return kExitFailure;
  diagnosticFlush(console->diagnostics);
  const bool obeyed = !strict || strict->Finish(error);
  if (options.bench) bench.Print(options.frames);
  std::printf("frames=%u frame_hash=%s audio_hash=%s\n", options.frames,
              HashText(HashPicture(CapturePicture(*console))).c_str(), HashText(sound.GetHash()).c_str());
  if (saves && saves->HasFailedSave()) {
    error = "a save the game asked for could not be written (see above)";
    return kExitFailure;
  }
  return obeyed ? kExitSuccess : kExitStrictBreach;
}
