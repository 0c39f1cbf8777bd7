/*
 * Plays a cartridge through the headless runner's parts on a console of its own, and gives tests
 * helpers for what such runs leave behind. PlayCartridge parses the options and the input script,
 * then Play runs the frames. Everything printed is captured into GameRun::output, with the failure
 * reason appended, and the work RAM is copied out after the last frame. The other functions read
 * scripts, name snapshot paths, build password input, load a saved slot, count colours, and check
 * the fault report and the strict worst frame.
 */
#include "tests/cartridge/game_run.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "cartridge/cartridge_image.h"
#include "console/console.h"
#include "game/settings_store.h"
#include "tools/farrowdell-headless/game_clock.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"
#include "tools/farrowdell-headless/picture.h"
#include "tools/farrowdell-headless/save_host.h"
#include "tools/farrowdell-headless/sound_capture.h"
#include "tools/farrowdell-headless/strict_check.h"
#include "vyr/io/file_system.h"

namespace cartridge_test {

namespace {

bool WritePicture(Console& console, const std::string& path, std::string& error) {
  if (WritePng(CapturePicture(console), path, error)) return true;
  error = "cannot write picture " + path + ": " + error;
  return false;
}

// What the runner does with the options, on a console of its own that is kept to the end for the
// work RAM it left; the same line at the end. False with the reason when the run failed.
bool Play(const HeadlessOptions& options, const CartridgeImage& cartridge, const InputScript& input, GameRun& run,
          std::string& error) {
  // Sound capture starts before the console is created, since the console's sound sink is given a
  // pointer to it.
  SoundCapture sound;
  if (!sound.Start(options.wavPath, error)) return false;
  const std::unique_ptr<Console> console =
      consoleCreate(cartridge.bytes, cartridge.length, {nullptr, SoundCapture::Sink, nullptr, &sound});
  std::optional<SaveHost> saves;
  // The save host needs the console, so it starts afterwards; a failed start ends the run before
  // any frame.
  if (!options.saveDir.empty() && !saves.emplace().Start(options.saveDir, *console, error)) return false;
  std::optional<StrictCheck> strict;
  if (options.strict) strict.emplace().Start(*console);
  GameClockReader clock;
  InputScript::Player player(input);
  for (uint32_t frame = 1; frame <= options.frames; ++frame) {
    // Buttons are set before each frame runs, looked up in the script by what the clock reader
    // returns for this frame.
    busSetControllerState(*console, player.ButtonsFor(clock.Before(*console, frame)));
    consoleRunFrame(*console);
    if (saves) saves->Poll();
    if (strict) strict->AfterFrame(frame);
    // A picture is written after its frame has run, and a failed write stops the run.
    for (const HeadlessOptions::Picture& picture : options.pictures) {
      if (picture.frame == frame && !WritePicture(*console, picture.path, error)) return false;
    }
  }
  if (!options.pngPath.empty() && !WritePicture(*console, options.pngPath, error)) return false;
  if (!sound.Finish(*console, error)) return false;
  diagnosticFlush(console->diagnostics);
  // The strict result is only recorded here; the summary line and the work RAM copy are still
  // produced when it fails.
  const bool obeyed = !strict || strict->Finish(error);
  std::printf("frames=%u frame_hash=%s audio_hash=%s\n", options.frames,
              HashText(HashPicture(CapturePicture(*console))).c_str(), HashText(sound.GetHash()).c_str());
  run.workRam.assign(console->bus.workRam, console->bus.workRam + kWorkRamSize);
  const bool saved = !saves || !saves->HasFailedSave();
  if (!saved) error = "a save the game asked for could not be written";
  return obeyed && saved;
}

}  // namespace

GameRun PlayCartridge(std::vector<std::string> arguments, std::string_view inputText, const CartridgeImage& cartridge,
                      bool strict) {
  if (strict) arguments.push_back("--strict");
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  HeadlessOptions options;
  InputScript input;
  std::string error;
  GameRun run;
  // stdout is flushed before the capture ends, so the printf line from Play lands in output.
  testing::internal::CaptureStdout();
  // Short-circuiting means Play runs only when both the options and the script parsed, and error
  // holds the first failure.
  run.completed = ParseOptions(views, options, error) && input.Parse(inputText, error) &&
                  Play(options, cartridge, input, run, error);
  std::fflush(stdout);
  run.output = testing::internal::GetCapturedStdout();
  if (!run.completed) run.output += "runner: " + error + "\n";
  return run;
}

GameRun PlayCartridge(const std::vector<std::string>& arguments, std::string_view input) {
  CartridgeImage cartridge;
  if (!BuiltInCartridge(cartridge)) return {false, "no cartridge is built in", {}};
  return PlayCartridge(arguments, input, cartridge);
}

uint32_t ImageLong(uint32_t address) {
  const uint8_t* bytes = cartridgeImage + address;
  return uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

std::string Snapshot(const std::string& name) {
  std::filesystem::create_directories(FARROWDELL_CARTRIDGE_SNAPSHOTS);
  return std::string(FARROWDELL_CARTRIDGE_SNAPSHOTS) + "/" + name;
}

std::string Script(const std::string& name) {
  std::ifstream file(std::string(FARROWDELL_CARTRIDGE_SCRIPTS) + "/" + name);
  // A missing script reads as empty text, and that empty text is still copied to the snapshots
  // folder.
  std::string text{std::istreambuf_iterator<char>(file), {}};
  std::ofstream(Snapshot(name)) << text;
  return text;
}

std::string PasswordInput(std::string_view word, uint32_t& start) {
  std::string text = "1 -\n200 DOWN\n204 -\n208 DOWN\n212 -\n220 START\n224 -\n";
  uint32_t frame = 300;
  // Each press holds the button for two frames and releases it for two, so presses start four
  // frames apart from frame 300.
  const auto press = [&](const char* button) {
    text += std::to_string(frame) + " " + button + "\n" + std::to_string(frame + 2) + " -\n";
    frame += 4;
  };
  for (size_t slot = 0; slot < word.size(); ++slot) {
    const int steps = word[slot] - 'A';
    // Each letter turns the shorter way from A: 'C' is 2 steps, so two UPs; 'Z' is 25, so 26 - 25
    // = 1 DOWN; 'N' at 13 goes UP.
    for (int i = 0; i < (steps <= 13 ? steps : 26 - steps); ++i) press(steps <= 13 ? "UP" : "DOWN");
    if (slot + 1 < word.size()) press("RIGHT");
  }
  // For "AB", RIGHT comes at 300 and UP at 304, so start is 308, where START is pressed.
  start = frame;
  press("START");
  return text;
}

SaveSlot SavedSlot(const std::string& folder) {
  vyr::io::FileSystem fileSystem;
  std::vector<SaveSlot> slots;
  EXPECT_TRUE(SettingsStore(&fileSystem, folder).LoadSaveData(slots));
  EXPECT_FALSE(slots.empty());
  return slots.empty() ? SaveSlot{} : slots.front();
}

size_t ColourCount(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return 0;
  // Converting to RGB888 makes each pixel one 32-bit value whatever the file's format, so colours
  // compare as integers.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  for (int y = 0; y < pixels->h; ++y) {
    // Rows are stepped by pitch rather than width, since a surface's rows can be padded.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
    colours.insert(row, row + pixels->w);
  }
  SDL_FreeSurface(pixels);
  return colours.size();
}

void ExpectNoFault(const GameRun& run) {
  EXPECT_NE(run.Long(kFaultReport), kFaultMark)
      << std::hex << "fault through vector 0x" << run.Word(kFaultReport + FAULT_VECTOR) << " at 0x"
      << run.Long(kFaultReport + FAULT_PC);
}

void ReportWorstFrame(const GameRun& run) {
  constexpr std::string_view kWorst = "strict: worst frame: ";
  const size_t at = run.output.find(kWorst);
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string line = run.output.substr(at + kWorst.size(), run.output.find('\n', at) - at - kWorst.size());
  testing::Test::RecordProperty("worst_frame", line);
  std::printf("worst frame: %s\n", line.c_str());
}

}  // namespace cartridge_test
