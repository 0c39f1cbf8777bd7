#include "tests/cartridge/game_run.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "cartridge/cartridge_image.h"
#include "console/bus/bus.h"
#include "game/settings_store.h"
#include "tests/support/child_process.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"
#include "tools/farrowdell-headless/runner.h"
#include "vyr/io/file_system.h"

namespace cartridge_test {

namespace {

// Between the runner's own output and the work RAM, which follows it raw.
constexpr std::string_view kWorkRamMark = "\n--- work RAM ---\n";

void PlayInChild(const std::vector<std::string>& arguments, std::string_view inputText, const CartridgeImage& cartridge) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  HeadlessOptions options;
  InputScript input;
  std::string error;
  int status = kExitBadInput;
  if (ParseOptions(views, options, error) && input.Parse(inputText, error)) {
    status = RunHeadless(options, cartridge, input, error);
  }
  if (status != kExitSuccess) {
    std::printf("runner: %s\n", error.c_str());
    std::fflush(stdout);
    _exit(status);
  }
  std::fwrite(kWorkRamMark.data(), 1, kWorkRamMark.size(), stdout);
  std::fwrite(busWorkRam(), 1, kWorkRamSize, stdout);
}

}  // namespace

GameRun PlayCartridge(std::vector<std::string> arguments, std::string_view input, const CartridgeImage& cartridge,
                      bool strict) {
  if (strict) arguments.push_back("--strict");
  const test_support::ChildResult child =
      test_support::RunInChild([&] { PlayInChild(arguments, input, cartridge); });
  GameRun run;
  const size_t mark = child.output.find(kWorkRamMark);
  run.output = child.output.substr(0, mark);
  if (test_support::EndedInFailure(child.status) || mark == std::string::npos ||
      child.output.size() - mark - kWorkRamMark.size() != kWorkRamSize) {
    return run;
  }
  run.completed = true;
  const auto ram = child.output.begin() + static_cast<std::ptrdiff_t>(mark + kWorkRamMark.size());
  run.workRam.assign(ram, child.output.end());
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
  std::string text{std::istreambuf_iterator<char>(file), {}};
  std::ofstream(Snapshot(name)) << text;
  return text;
}

uint32_t LastScriptFrame(std::string_view script) {
  uint32_t last = 0;
  for (size_t start = 0; start < script.size();) {
    const size_t end = std::min(script.find('\n', start), script.size());
    const std::string line(script.substr(start, end - start));
    if (!line.empty() && line[0] != '#') last = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
    start = end + 1;
  }
  return last;
}

std::string PasswordInput(std::string_view word, uint32_t& start) {
  std::string text = "1 -\n200 DOWN\n204 -\n208 DOWN\n212 -\n220 START\n224 -\n";
  uint32_t frame = 300;
  const auto press = [&](const char* button) {
    text += std::to_string(frame) + " " + button + "\n" + std::to_string(frame + 2) + " -\n";
    frame += 4;
  };
  for (size_t slot = 0; slot < word.size(); ++slot) {
    const int steps = word[slot] - 'A';
    for (int i = 0; i < (steps <= 13 ? steps : 26 - steps); ++i) press(steps <= 13 ? "UP" : "DOWN");
    if (slot + 1 < word.size()) press("RIGHT");
  }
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
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  for (int y = 0; y < pixels->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
    colours.insert(row, row + pixels->w);
  }
  SDL_FreeSurface(pixels);
  return colours.size();
}

void ExpectNoFault(const GameRun& run) {
  EXPECT_NE(run.Long(kFaultReport), kFaultMark)
      << std::hex << "fault through vector 0x" << run.Word(kFaultReport + 4) << " at 0x" << run.Long(kFaultReport + 8);
}

}  // namespace cartridge_test
