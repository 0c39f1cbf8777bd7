#include "tests/cartridge/game_run.h"

#include <unistd.h>

#include <cstdio>

#include "console/bus/bus.h"
#include "tests/support/child_process.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"
#include "tools/farrowdell-headless/runner.h"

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

}  // namespace cartridge_test
