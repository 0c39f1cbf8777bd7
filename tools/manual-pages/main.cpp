// manual-pages: lays out and paints the game's printed manual, one PNG a page, from its text,
// the game facts it quotes and pictures of the game.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/manual-pages/manual.h"

namespace {

// Printed for --help and appended to every argument error.
constexpr const char* kUsage =
    "Usage: manual-pages --source MANUAL --facts FACTS --pictures DIR --output DIR --font ROLE=FILE...\n"
    "Writes the pages 1.png to 20.png into the output folder. Font roles: body, body-italic, body-bold,\n"
    "body-bold-italic, display, display-italic, label, keys, menu.\n";

// Prints the reason on stderr after the tool's name and gives 1 as the exit status.
int Fail(const std::string& error) {
  std::fprintf(stderr, "manual-pages: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ManualFiles files;
  // Each option consumes the next argument as its value, so --help is recognised only where an
  // option is expected.
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A final option with no value fails here, before it is read.
    if (i + 1 == argc) return Fail("option " + std::string(name) + " needs a value\n" + kUsage);
    const std::string value = argv[++i];
    if (name == "--source") {
      files.source = value;
    } else if (name == "--facts") {
      files.facts = value;
    } else if (name == "--pictures") {
      files.pictures = value;
    } else if (name == "--output") {
      files.output = value;
    } else if (name == "--font" && value.find('=') != std::string::npos) {
      // ROLE=FILE splits at the first "=", and a repeated role keeps the last file; a --font value
      // without "=" is reported as an unknown option.
      files.fonts[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
    } else {
      return Fail("unknown option " + std::string(name) + "\n" + kUsage);
    }
  }
  // Fonts are not checked here; a missing role is reported when the fonts load.
  if (files.source.empty() || files.facts.empty() || files.pictures.empty() || files.output.empty())
    return Fail(std::string("--source, --facts, --pictures and --output are all needed\n") + kUsage);
  std::string error;
  return RenderManual(files, error) ? 0 : Fail(error);
}
