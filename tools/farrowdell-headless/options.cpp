#include "tools/farrowdell-headless/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/wav_writer.h"

namespace {

// Options whose value is a file or folder name.
struct PathOption {
  std::string_view name;
  std::string HeadlessOptions::*field;
};
constexpr PathOption kPathOptions[] = {
    {"--rom", &HeadlessOptions::romPath}, {"--input", &HeadlessOptions::inputPath},
    {"--save-dir", &HeadlessOptions::saveDir}, {"--png", &HeadlessOptions::pngPath},
    {"--wav", &HeadlessOptions::wavPath},
};

bool ParseCount(std::string_view text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && stop == end;
}

bool ParseFrames(std::string_view text, HeadlessOptions& options, std::string& error) {
  if (ParseCount(text, options.frames) && options.frames >= 1) return true;
  error = "--frames needs a whole number of at least 1, not " + Quoted(text);
  return false;
}

bool ParsePicture(std::string_view text, HeadlessOptions& options, std::string& error) {
  const size_t colon = text.find(':');
  HeadlessOptions::Picture picture;
  if (colon == std::string_view::npos || colon + 1 == text.size() || !ParseCount(text.substr(0, colon), picture.frame) ||
      picture.frame < 1) {
    error = "--png-at needs FRAME:FILE with a frame number of at least 1, not " + Quoted(text);
    return false;
  }
  picture.path = text.substr(colon + 1);
  options.pictures.push_back(std::move(picture));
  return true;
}

// Checks that need every option read first.
bool CheckTogether(const HeadlessOptions& options, std::string& error) {
  for (const HeadlessOptions::Picture& picture : options.pictures) {
    if (picture.frame > options.frames) {
      error = "--png-at asks for frame " + std::to_string(picture.frame) + " of a run of " +
              std::to_string(options.frames) + " frames";
      return false;
    }
  }
  if (!options.wavPath.empty() && options.frames > kWavMaxFrames) {
    error = "--wav holds at most " + std::to_string(kWavMaxFrames) + " frames of sound";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string_view>& arguments, HeadlessOptions& options, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    // Every option but the switches takes a value, after "=" or as the next argument.
    std::optional<std::string_view> value;
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--bench" || name == "--strict" || name == "--help" || name == "-h") {
      if (value) {
        error = "option " + std::string(name) + " takes no value";
        return false;
      }
      (name == "--bench" ? options.bench : name == "--strict" ? options.strict : options.help) = true;
      continue;
    }
    const auto path = std::find_if(std::begin(kPathOptions), std::end(kPathOptions),
                                   [name](const PathOption& option) { return option.name == name; });
    if (path == std::end(kPathOptions) && name != "--frames" && name != "--png-at") {
      error = name.starts_with("-") ? "unknown option " + Quoted(name)
                                    : "unexpected argument " + Quoted(name);
      return false;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      value = arguments[++i];
    }

    if (name == "--frames") {
      if (!ParseFrames(*value, options, error)) return false;
    } else if (name == "--png-at") {
      if (!ParsePicture(*value, options, error)) return false;
    } else if (value->empty()) {
      error = "option " + std::string(name) + " needs a file name";
      return false;
    } else {
      options.*(path->field) = *value;
    }
  }
  return CheckTogether(options, error);
}

std::string_view Usage() {
  return R"(Usage: farrowdell-headless [OPTION]...
Plays a cartridge without window, sound device or pacing: each frame is one 68000 frame followed
by one sound frame. Deterministic for the same cartridge, options and input.

  --rom FILE        the cartridge image to play (default: the one built into the program)
  --frames N        frames to run, at least 1 (default 600)
  --input FILE      controller input: lines "KEY BUTTONS", BUTTONS being "-" or names from
                    UP DOWN LEFT RIGHT A B C START joined by "+"; each line holds from its key
                    until the next line's: FRAME (counted from 1), SCENE:PLAY[+N] (the game's
                    status block shows that scene and frame of play, N frames on) or SCENE+SHOWN
                    (that scene shown for SHOWN frames); "#" starts a comment
  --save-dir DIR    serve the game's save and restore requests with savedata.dat in DIR
  --png FILE        the last frame's 320 x 224 picture
  --png-at N:FILE   the picture once N frames have run (repeatable)
  --wav FILE        all the sound made, 16-bit stereo at 44,100 Hz
  --strict          hold the cartridge to the real console's rules: no word or long access at
                    an odd address, Z80 area only with the Z80 bus requested, memories and
                    registers arbitrary at power-on, no colour write while the beam draws, VRAM
                    within the access slots, each frame's work under 90 % of a real frame; each
                    breach is printed ("strict: ...") and the run ends with exit status 3
  --bench           time the run and print the emulation speed
  --help            this text

The last line printed is "frames=N frame_hash=HEX audio_hash=HEX". Bad input ends the program
with exit status 2.
)";
}
