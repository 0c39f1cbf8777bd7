/*
 * Reads an input script whose lines are "KEY BUTTONS": a frame number, SCENE:PLAY[+N] or
 * SCENE+SHOWN, then button names joined by '+', or "-". Parse turns them into Changes in file
 * order, with frame keys strictly increasing. A Player walks those Changes against each frame's
 * GameClock and holds the buttons of the last one met. ButtonsText and GameKey write buttons and
 * clocks back in the same syntax, so a recorded run can be read in again.
 */
#include "tools/farrowdell-headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "console/pad_buttons.h"
#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/read_file.h"

namespace {

// The names are in the order of kPadButtonBits, so a name's index picks its bit.
constexpr std::string_view kButtonNames[kPadButtonCount] = {"UP", "DOWN", "LEFT", "RIGHT", "A", "B", "C", "START"};
constexpr std::string_view kWhitespace = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Far more than any run needs; keeps a wrong file name from filling the memory.
constexpr size_t kMaxScriptBytes = 64 << 20;

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  // A line of only whitespace trims to empty.
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

bool ParseButtons(std::string_view text, uint16_t& buttons, std::string& error) {
  buttons = 0;
  if (text == "-") return true;
  // The <= lets a trailing '+' or empty text yield an empty name, which is refused as an unknown
  // button; "A+B" gives "A" and "B".
  for (size_t start = 0; start <= text.size();) {
    const size_t plus = std::min(text.find('+', start), text.size());
    const std::string_view name = text.substr(start, plus - start);
    const auto* found = std::find(std::begin(kButtonNames), std::end(kButtonNames), name);
    if (found == std::end(kButtonNames)) {
      error = "unknown button " + Quoted(name) + " (buttons: UP DOWN LEFT RIGHT A B C START, or -)";
      return false;
    }
    buttons |= kPadButtonBits[found - std::begin(kButtonNames)];
    start = plus + 1;
  }
  return true;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFile(path, kMaxScriptBytes, bytes, reason)) {
    error = "cannot read input script " + Quoted(path) + ": " + reason;
    return false;
  }
  if (bytes.size() > kMaxScriptBytes) {
    error = "input script " + Quoted(path) + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    return false;
  }
  // A parse error gets the path put before its line number.
  if (Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error)) return true;
  error = "input script " + Quoted(path) + " " + error;
  return false;
}

namespace {

bool ParseNumber(std::string_view text, uint32_t& number) {
  const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be digits that fit 32 bits; an empty text, a sign or anything after the
  // digits fails.
  return failure == std::errc() && stop == text.data() + text.size() && !text.empty();
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string& error) {
  changes_.clear();
  // Editors that save UTF-8 with a byte-order mark put it before the first line.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  uint32_t lineNumber = 0;
  uint32_t lastFrame = 0;
  // lineNumber counts blank and comment lines too, so errors name the line as an editor shows it.
  for (size_t start = 0; start < text.size(); ++lineNumber) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Everything after '#' is a comment.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;

    const auto fail = [&](const std::string& reason) {
      error = "line " + std::to_string(lineNumber + 1) + ": " + reason;
      return false;
    };
    const size_t gap = line.find_first_of(kWhitespace);
    if (gap == std::string_view::npos) return fail("needs \"KEY BUTTONS\", not " + Quoted(line));
    const std::string_view keyText = line.substr(0, gap);
    const std::string_view buttonText = Trim(line.substr(gap));
    Change change{};
    // The first ':' or '+' picks the key's kind, e.g. "3:120+5" is scene 3 at play frame 120 held
    // 5 frames, and "3+40" is scene 3's 40th shown frame.
    const size_t mark = keyText.find_first_of(":+");
    uint32_t scene = 0;
    if (mark == std::string_view::npos) {
      change.key = Key::kFrame;
      if (!ParseNumber(keyText, change.count)) return fail(Quoted(keyText) + " is not a frame number");
      if (change.count == 0) return fail("frame 0 does not exist: frames count from 1");
      // Frame keys must strictly increase; scene keys are taken in file order with no such check.
      if (change.count <= lastFrame) {
        return fail("frame " + std::string(keyText) + " does not come after frame " + std::to_string(lastFrame));
      }
      lastFrame = change.count;
    } else {
      change.key = keyText[mark] == ':' ? Key::kPlay : Key::kShown;
      std::string_view count = keyText.substr(mark + 1);
      const size_t later = change.key == Key::kPlay ? count.find('+') : std::string_view::npos;
      const bool counted = ParseNumber(count.substr(0, later), change.count) &&
                           (later == std::string_view::npos || ParseNumber(count.substr(later + 1), change.steady));
      // The scene has to fit the status block's byte.
      if (!ParseNumber(keyText.substr(0, mark), scene) || scene > 0xFF || !counted) {
        return fail(Quoted(keyText) + " is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN");
      }
      change.scene = static_cast<uint8_t>(scene);
    }
    std::string reason;
    if (!ParseButtons(buttonText, change.buttons, reason)) return fail(reason);
    changes_.push_back(change);
  }
  return true;
}

bool InputScript::Change::MetBy(const GameClock& clock) const {
  switch (key) {
    case Key::kFrame: return clock.frame >= count;
    // A play key is met once the play count has passed it, or reached it and held steady for at
    // least `steady` frames.
    case Key::kPlay:
      return clock.scene == scene &&
             (clock.playFrames > count || (clock.playFrames == count && clock.steadyFrames >= steady));
    case Key::kShown: return clock.scene == scene && clock.sceneFrames >= count;
  }
  return false;
}

uint16_t InputScript::Player::ButtonsFor(const GameClock& clock) {
  const std::vector<Change>& changes = script_->changes_;
  // Changes are taken only in order: one not yet met holds back every later change, even ones
  // already met.
  for (; next_ < changes.size() && changes[next_].MetBy(clock); ++next_) held_ = changes[next_].buttons;
  return held_;
}

std::string ButtonsText(uint16_t buttons) {
  std::string text;
  for (size_t i = 0; i < kPadButtonCount; ++i) {
    if (!(buttons & kPadButtonBits[i])) continue;
    if (!text.empty()) text += '+';
    text += kButtonNames[i];
  }
  // No buttons give "-", as ParseButtons reads it.
  return text.empty() ? "-" : text;
}

std::string GameKey(const GameClock& clock, bool countsPlay) {
  // Before any scene is known (scene 0) the key is the frame number.
  if (clock.scene == 0) return std::to_string(clock.frame);
  if (!countsPlay) return std::to_string(clock.scene) + "+" + std::to_string(clock.sceneFrames);
  const std::string key = std::to_string(clock.scene) + ":" + std::to_string(clock.playFrames);
  // The "+N" steady suffix is added only when the count has stood still.
  return clock.steadyFrames == 0 ? key : key + "+" + std::to_string(clock.steadyFrames);
}
