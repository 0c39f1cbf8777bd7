// farrowdell-headless: plays a cartridge frame by frame without window, sound device or pacing,
// for tests, recordings and benchmarks.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/farrowdell-headless/cartridge_file.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"
#include "tools/farrowdell-headless/output_file.h"
#include "tools/farrowdell-headless/runner.h"
#include "vyr/debug/crash_handler.h"

namespace {

// Standard output is flushed first so that what was already printed comes before the message on a
// shared terminal or log. The status is returned so that callers can end with return Fail(...).
int Fail(int status, const std::string& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "farrowdell-headless: %s\n", error.c_str());
  return status;
}

// What was printed reached standard output (a full disk, a closed pipe...): the status says so.
int Finish(int status, const std::string& error) {
  const bool flushed = std::fflush(stdout) == 0;
  // errno is taken at once, before ferror or any other call can change it.
  const int flushError = errno;
  // Only a run that would otherwise succeed becomes a failure here; a failing run keeps its own
  // status and message. ferror catches a write that failed before this flush even when the flush
  // itself succeeds.
  if (status == kExitSuccess && (!flushed || std::ferror(stdout) != 0)) {
    return Fail(kExitFailure, std::string("cannot write standard output: ") +
                                  (flushed ? "an earlier write failed" : std::strerror(flushError)));
  }
  return status == kExitSuccess ? status : Fail(status, error);
}

}  // namespace

int main(int argc, char** argv) {
  vyr::debug::InstallCrashHandler(argc, argv);
  InstallInterruptHandlers();
  HeadlessOptions options;
  std::string error;
  if (!ParseOptions(std::vector<std::string_view>(argv + 1, argv + argc), options, error)) {
    return Fail(kExitBadInput, error + " (see --help)");
  }
  // --help is answered before any cartridge or input is read, so it succeeds whatever the other
  // options name.
  if (options.help) {
    std::fputs(Usage().data(), stdout);
    return Finish(kExitSuccess, error);
  }

  std::vector<uint8_t> romFile;
  CartridgeImage cartridge;
  if (options.romPath.empty()) {
    if (!BuiltInCartridge(cartridge)) return Fail(kExitBadInput, "no cartridge is built in: give one with --rom FILE");
  } else if (!LoadCartridgeFile(options.romPath, romFile, cartridge, error)) {
    return Fail(kExitBadInput, error);
  }
  InputScript input;
  // Without --input the script stays empty, and no button is held.
  if (!options.inputPath.empty() && !input.Load(options.inputPath, error)) return Fail(kExitBadInput, error);

  const int status = RunHeadless(options, cartridge, input, error);
  return Finish(status, error);
}
