/*
 * Turns the command line into HeadlessOptions one argument at a time. Switches are set at once,
 * path options are found in kPathOptions and stored through their member pointers, and numbers and
 * FRAME:FILE pairs go through their own parsers. Each parser writes the error and stops the whole
 * parse at the first fault. Only after the last argument does CheckTogether test what depends on
 * several options, so --png-at may come before --frames. Usage holds the --help text.
 */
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
  // The member of HeadlessOptions that takes the value, so that one line of ParseOptions stores
  // every path option.
  std::string HeadlessOptions::*field;
};
constexpr PathOption kPathOptions[] = {
    {"--rom", &HeadlessOptions::romPath}, {"--input", &HeadlessOptions::inputPath},
    {"--save-dir", &HeadlessOptions::saveDir}, {"--png", &HeadlessOptions::pngPath},
    {"--wav", &HeadlessOptions::wavPath}, {"--load-state", &HeadlessOptions::loadStatePath},
};

// More than any game's lag; the looked-ahead frames cost as much as the real ones.
constexpr uint32_t kMaxRunAhead = 8;

// Accepts only the whole text as a decimal number that fits in 32 bits: "12x" stops early, "-1",
// "+1", " 5" and "" are refused by from_chars, and "4294967296" is out of range.
bool ParseCount(std::string_view text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && stop == end;
}

bool ParseFrames(std::string_view text, HeadlessOptions& options, std::string& error) {
  // "0" parses but is refused by the bound, as is anything ParseCount rejects.
  if (ParseCount(text, options.frames) && options.frames >= 1) return true;
  error = "--frames needs a whole number of at least 1, not " + Quoted(text);
  return false;
}

// FRAME:FILE, the frame at least 1.
template <typename Entry>
bool ParseFrameFile(std::string_view option, std::string_view text, std::vector<Entry>& entries, std::string& error) {
  // The first colon splits, so "5:a:b" names the file "a:b"; ":x" leaves an empty frame text,
  // which ParseCount refuses, and "5:" is refused for its empty file name.
  const size_t colon = text.find(':');
  Entry entry;
  if (colon == std::string_view::npos || colon + 1 == text.size() || !ParseCount(text.substr(0, colon), entry.frame) ||
      entry.frame < 1) {
    error = std::string(option) + " needs FRAME:FILE with a frame number of at least 1, not " + Quoted(text);
    return false;
  }
  entry.path = text.substr(colon + 1);
  entries.push_back(std::move(entry));
  return true;
}

bool ParseRunAhead(std::string_view text, HeadlessOptions& options, std::string& error) {
  // runAhead is unsigned, so only the upper bound needs checking: 8 passes, 9 is refused.
  if (ParseCount(text, options.runAhead) && options.runAhead <= kMaxRunAhead) return true;
  error = "--run-ahead needs a whole number of frames from 0 to " + std::to_string(kMaxRunAhead) + ", not " +
          Quoted(text);
  return false;
}

// Checks that need every option read first.
bool CheckTogether(const HeadlessOptions& options, std::string& error) {
  const auto beyond = [&](const char* option, uint32_t frame) {
    error = std::string(option) + " asks for frame " + std::to_string(frame) + " of a run of " +
            std::to_string(options.frames) + " frames";
    return false;
  };
  // A picture at frame N is written once N frames have run, so N equal to --frames (the last
  // frame) is allowed; with --frames 600, --png-at 601:x.png is refused.
  for (const HeadlessOptions::Picture& picture : options.pictures) {
    if (picture.frame > options.frames) return beyond("--png-at", picture.frame);
  }
  for (const HeadlessOptions::State& state : options.states) {
    if (state.frame > options.frames) return beyond("--save-state-at", state.frame);
  }
  // The frames looked ahead would be held to the rules as well, and dated as the real ones.
  if (options.strict && options.runAhead > 0) {
    error = "--strict checks the real frames only: it does not go with --run-ahead";
    return false;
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
    // Only arguments starting with "--" are split, at their first "=": "--frames=10" gives the
    // name "--frames" and the value "10", "--rom=a=b" the file "a=b", while "-h=1" stays whole and
    // is reported as an unknown option.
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
    // Anything that is not a switch, a path option or one of the four value options ends the
    // parse; a word without a leading "-" is reported as an argument rather than an option.
    if (path == std::end(kPathOptions) && name != "--frames" && name != "--png-at" && name != "--save-state-at" &&
        name != "--run-ahead") {
      error = name.starts_with("-") ? "unknown option " + Quoted(name)
                                    : "unexpected argument " + Quoted(name);
      return false;
    }
    if (!value) {
      // A value not given after "=" is the next argument, whatever it looks like: "--rom --frames"
      // takes "--frames" as the cartridge's file name.
      if (i + 1 == arguments.size()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      value = arguments[++i];
    }

    if (name == "--frames") {
      if (!ParseFrames(*value, options, error)) return false;
    } else if (name == "--png-at") {
      if (!ParseFrameFile(name, *value, options.pictures, error)) return false;
    } else if (name == "--save-state-at") {
      if (!ParseFrameFile(name, *value, options.states, error)) return false;
    } else if (name == "--run-ahead") {
      if (!ParseRunAhead(*value, options, error)) return false;
    } else if (value->empty()) {
      error = "option " + std::string(name) + " needs a file name";
      return false;
    } else {
      // A path option given twice keeps its last value, while --png-at and --save-state-at add an
      // entry each time.
      options.*(path->field) = *value;
    }
  }
  return CheckTogether(options, error);
}

// A string literal, so data() ends in a NUL and main can hand it straight to fputs.
std::string_view Usage() {
  return R"(Usage: farrowdell-headless [OPTION]...
Plays a cartridge without window, sound device or pacing: each frame is one 68000 frame followed
by one sound frame. Deterministic for the same cartridge, options and input.

  --rom FILE        the cartridge image to play (default: the one built into the program)
  --frames N        frames to run, at least 1 (default 600)
  --input FILE      controller input: lines "KEY BUTTONS", BUTTONS being "-" or names from
                    UP DOWN LEFT RIGHT A B C START joined by "+"; each line holds from its key
                    until the next line's: FRAME (counted from 1 at power-on), SCENE:PLAY[+N]
                    (the game's status block shows that scene and frame of play, N frames on)
                    or SCENE+SHOWN (that scene shown for SHOWN frames); "#" starts a comment
  --load-state FILE start from a saved state instead of power-on: --frames N frames more, the
                    input's frames counting on from the state's (a script keyed to the game's
                    clock is taken from its first line at the state's moment); a damaged state,
                    or one of another cartridge or console format, is bad input
  --save-state-at N:FILE  the saved state once N frames have run (repeatable)
  --run-ahead N     pictures as the program shows them with input lag reduction N (0 to 8):
                    each the one N frames later with the same buttons held; the sound, the
                    states and the saves stay those of the run without it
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
