/*
 * Plays a cartridge with no window or sound device. It checks every output path first, then builds
 * the console with a sound capture as its audio sink. Save requests go to a SaveHost, or with no
 * save folder the save interface's locations are only watched, and a state may then be loaded.
 * Each frame sets the buttons, runs one 68000 frame and one sound frame, then polls the watches,
 * runs the strict check and the run-ahead look, and writes any pictures and states due on that
 * frame.
 */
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
#include "tools/farrowdell-headless/run_ahead.h"
#include "tools/farrowdell-headless/save_host.h"
#include "tools/farrowdell-headless/sound_capture.h"
#include "tools/farrowdell-headless/state_files.h"
#include "tools/farrowdell-headless/strict_check.h"

namespace {

// WritePng's reason gets the path put in front, so the caller's error names which picture failed.
bool WritePicture(const Picture& picture, const std::string& path, std::string& error) {
  std::string reason;
  if (WritePng(picture, path, reason)) return true;
  error = "cannot write picture " + Quoted(path) + ": " + reason;
  return false;
}

// Every file the run is to write can be made, before any work is done.
bool CheckOutputs(const HeadlessOptions& options, std::string& error) {
  std::string reason;
  // An empty path means that output was not asked for and passes; the first path that fails fills
  // error and stops the checks.
  const auto check = [&](const std::string& path, const char* what) {
    if (path.empty() || CheckOutputPath(path, reason)) return true;
    error = std::string("cannot write ") + what + " " + Quoted(path) + ": " + reason;
    return false;
  };
  // The main picture, then the sound file, then the frame pictures, then the states: only the
  // first path in that order that cannot be made is reported.
  if (!check(options.pngPath, "picture") || !check(options.wavPath, "sound file")) return false;
  for (const HeadlessOptions::Picture& picture : options.pictures) {
    if (!check(picture.path, "picture")) return false;
  }
  for (const HeadlessOptions::State& state : options.states) {
    if (!check(state.path, "state")) return false;
  }
  return true;
}

// Without a save folder the game's requests go unserved, but a state still carries what the
// program's save interface would have seen of them, so that the program can take it.
void WatchSaveTriggers(MemoryWatchList& watches) {
  // The callbacks do nothing; the watches are there only so stateApply and stateCapture have the
  // save interface's locations to carry.
  const auto ignore = [](uint32_t, int32_t, uint32_t) {};
  watches.Add(SaveInterface::kSaveTrigger, 2, ignore);
  watches.Add(SaveInterface::kRestoreTriggerA, 1, ignore);
  watches.Add(SaveInterface::kRestoreTriggerB, 1, ignore);
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const CartridgeImage& cartridge, const InputScript& input,
                std::string& error) {
  if (!CheckOutputs(options, error)) return kExitFailure;
  // Every block of sound goes to the capture; no device, no clock.
  SoundCapture sound;
  // Opened before the console is built, so a sound file that cannot be made stops the run before
  // any frame is played.
  if (!sound.Start(options.wavPath, error)) return kExitFailure;
  const std::unique_ptr<Console> console =
      consoleCreate(cartridge.bytes, cartridge.length, ConsoleHost{nullptr, SoundCapture::Sink, nullptr, &sound});
  std::optional<SaveHost> saves;
  // A save folder that cannot be used is bad input, exit 2, not a failed output.
  if (!options.saveDir.empty() && !saves.emplace().Start(options.saveDir, *console, error)) return kExitBadInput;
  MemoryWatchList triggers;
  if (!saves) WatchSaveTriggers(triggers);
  // The same list serves the state load, the polling after each frame and every state capture.
  MemoryWatchList& watches = saves ? saves->GetWatches() : triggers;
  // Used only by triggers.Poll; the save host polls under its own lock.
  vyr::thread::CriticalSection frameLock;
  if (!options.loadStatePath.empty()) {
    SavedState state;
    std::string reason;
    // ReadStateFile fills error itself, while stateApply's reason still needs the path put in
    // front.
    if (!ReadStateFile(options.loadStatePath, state, error)) return kExitBadInput;
    if (!stateApply(state, *console, watches, reason)) {
      error = "state " + Quoted(options.loadStatePath) + ": " + reason;
      return kExitBadInput;
    }
  }

  std::optional<StrictCheck> strict;
  // Started after any state has been applied, so the check begins from the console the run plays
  // on.
  if (options.strict) strict.emplace().Start(*console);

  std::optional<RunAhead> ahead;
  if (options.runAhead > 0) ahead.emplace(options.runAhead);
  // The picture the program would show after the frame: the console's own, or the looked-ahead one.
  const auto shown = [&] { return ahead ? ahead->Latest() : CapturePicture(*console); };
  BenchTimer bench;
  GameClockReader clock;
  InputScript::Player player(input);
  // Frames count from 1, so a picture or state asked for at frame 1 is taken after the first frame
  // played.
  for (uint32_t frame = 1; frame <= options.frames; ++frame) {
    // The input's frames count from power-on, so a run from a state plays on where it was.
    busSetControllerState(*console, player.ButtonsFor(clock.Before(*console, console->m68kFrames + 1)));
    // Only the 68000 frame and the sound frame are timed; polling, looking ahead and outputs fall
    // outside both laps.
    bench.Start();
    consoleRunM68kFrame(*console);
    bench.Lap(BenchTimer::kM68k);
    consoleRunSoundFrame(*console);
    bench.Lap(BenchTimer::kSound);
    if (saves) {
      saves->Poll();
    } else {
      triggers.Poll(*console, frameLock);
    }
    if (strict) strict->AfterFrame(frame);
    // Look comes after the strict check and puts the console back, so the check sees only real
    // frames and the next frame starts from the real state.
    if (ahead) ahead->Look(*console);
    for (const HeadlessOptions::Picture& picture : options.pictures) {
      // Several pictures may share a frame; the first that cannot be written ends the run with
      // exit 1, and later outputs are never written.
      if (picture.frame == frame && !WritePicture(shown(), picture.path, error)) return kExitFailure;
    }
    for (const HeadlessOptions::State& wanted : options.states) {
      if (wanted.frame != frame) continue;
      SavedState state;
      stateCapture(*console, watches, 0, state);
      if (!WriteStateFile(wanted.path, state, error)) return kExitFailure;
    }
  }

  if (!options.pngPath.empty() && !WritePicture(shown(), options.pngPath, error)) return kExitFailure;
  // Finish adds the part-filled last block, so the hash printed below covers all the sound made.
  if (!sound.Finish(*console, error)) return kExitFailure;
  diagnosticFlush(console->diagnostics);
  const bool obeyed = !strict || strict->Finish(error);
  if (options.bench) bench.Print(options.frames);
  std::printf("frames=%u frame_hash=%s audio_hash=%s\n", options.frames,
              HashText(HashPicture(shown())).c_str(), HashText(sound.GetHash()).c_str());
  // A failed save is checked before the strict result, so it gives exit 1 even when the strict
  // check was also broken.
  if (saves && saves->HasFailedSave()) {
    error = "a save the game asked for could not be written (see above)";
    return kExitFailure;
  }
  return obeyed ? kExitSuccess : kExitStrictBreach;
}
