// The headless runner's saved states and run-ahead on the game: a run from a state goes on as the
// run it was saved in, a bad state is bad input, and looking ahead changes only the pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state_file.h"
#include "tests/console/headless_program.h"
#include "tools/farrowdell-headless/options.h"
#include "tests/io/test_files.h"

namespace {

using console_test::LastLineField;
using console_test::ProgramResult;
using console_test::RunHeadlessProgram;
using test_files::ReadFileBytes;
using test_files::TempFolder;
using test_files::WriteFileBytes;

const std::string kLevel1 = std::string(FARROWDELL_CARTRIDGE_SCRIPTS) + "/level1.input";
// A run keyed to frames from power-on, as a run from a state counts them: a new game started on
// the title, then the first level's first steps, jumps and turns on both sides of frames 300 and
// 650 where the states are taken.
constexpr const char* kFrameKeyedPlay =
    "1 -\n220 START\n225 -\n441 RIGHT+A\n465 LEFT\n473 RIGHT\n505 RIGHT+A\n529 RIGHT\n545 LEFT+A\n"
    "553 RIGHT+A\n585 LEFT\n593 RIGHT+A\n657 RIGHT\n697 RIGHT+A\n705 LEFT\n713 RIGHT+A\n753 RIGHT\n";
constexpr size_t kWavHeader = 44;

// The sound data of a WAV file the runner wrote.
std::vector<uint8_t> Samples(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  bytes.erase(bytes.begin(), bytes.begin() + std::min(bytes.size(), kWavHeader));
  return bytes;
}

bool EndsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& tail) {
  return tail.size() <= whole.size() && std::equal(tail.begin(), tail.end(), whole.end() - tail.size());
}

TEST(HeadlessStates, OptionsTakeTheirValuesAndExplainWhatTheyRefuse) {
  HeadlessOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--frames", "20", "--save-state-at", "5:a.state", "--save-state-at=20:b:c.state",
                            "--load-state", "from.state", "--run-ahead", "2"},
                           options, error))
      << error;
  ASSERT_EQ(options.states.size(), 2u);
  EXPECT_EQ(options.states[1].frame, 20u);
  EXPECT_EQ(options.states[1].path, "b:c.state");
  EXPECT_EQ(options.loadStatePath, "from.state");
  EXPECT_EQ(options.runAhead, 2u);
  const struct {
    std::vector<std::string_view> arguments;
    std::string error;
  } refused[] = {
      {{"--save-state-at", "0:a.state"},
       "--save-state-at needs FRAME:FILE with a frame number of at least 1, not '0:a.state'"},
      {{"--frames", "9", "--save-state-at", "10:a.state"}, "--save-state-at asks for frame 10 of a run of 9 frames"},
      {{"--load-state="}, "option --load-state needs a file name"},
      {{"--run-ahead", "9"}, "--run-ahead needs a whole number of frames from 0 to 8, not '9'"},
      {{"--run-ahead", "-1"}, "--run-ahead needs a whole number of frames from 0 to 8, not '-1'"},
      {{"--strict", "--run-ahead", "1"}, "--strict checks the real frames only: it does not go with --run-ahead"},
  };
  for (const auto& bad : refused) {
    HeadlessOptions refusedOptions;
    EXPECT_FALSE(ParseOptions(bad.arguments, refusedOptions, error));
    EXPECT_EQ(error, bad.error);
  }
}

// From a state the run plays on exactly: the last picture is the original's, and the sound is the
// original's from the first block the original had not yet handed out when the state was saved.
TEST(HeadlessStates, ARunFromAStateGoesOnAsTheRunItWasSavedIn) {
  TempFolder folder;
  const std::string play = folder / "play.input";
  WriteFileBytes(play, std::vector<uint8_t>(kFrameKeyedPlay, kFrameKeyedPlay + std::char_traits<char>::length(kFrameKeyedPlay)));
  const ProgramResult original =
      RunHeadlessProgram({"--input", play, "--frames", "1000", "--save-state-at", "300:" + folder / "at300.state",
                          "--save-state-at", "650:" + folder / "at650.state", "--wav", folder / "original.wav"});
  ASSERT_EQ(original.exitStatus, 0) << original.err;
  for (const auto& [state, frames] : {std::pair{"at300.state", "700"}, std::pair{"at650.state", "350"}}) {
    const std::string wav = folder / (std::string(state) + ".wav");
    const ProgramResult resumed =
        RunHeadlessProgram({"--input", play, "--load-state", folder / state, "--frames", frames, "--wav", wav});
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_EQ(LastLineField(resumed.out, "frame_hash"), LastLineField(original.out, "frame_hash")) << state;
    const std::vector<uint8_t> tail = Samples(wav);
    EXPECT_GT(tail.size(), 0u);
    EXPECT_TRUE(EndsWith(Samples(folder / "original.wav"), tail)) << state;
  }
  // The same moment twice gives the same file: the runner's states carry no date.
  const ProgramResult again =
      RunHeadlessProgram({"--input", play, "--frames", "300", "--save-state-at", "300:" + folder / "again.state"});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(folder / "again.state"), ReadFileBytes(folder / "at300.state"));
}

TEST(HeadlessStates, ABadStateIsBadInputAndNothingRuns) {
  TempFolder folder;
  const std::string good = folder / "good.state";
  ASSERT_EQ(RunHeadlessProgram({"--frames", "120", "--save-state-at", "120:" + good}).exitStatus, 0);
  const std::vector<uint8_t> bytes = ReadFileBytes(good);
  std::vector<uint8_t> damaged = bytes;
  damaged[bytes.size() / 3] ^= 0x01;
  WriteFileBytes(folder / "damaged.state", damaged);
  WriteFileBytes(folder / "short.state", {bytes.begin(), bytes.begin() + 1000});
  WriteFileBytes(folder / "text.state", {'h', 'e', 'l', 'l', 'o'});
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {"missing.state", "cannot read state"},
      {"damaged.state", "damaged"},
      {"short.state", "damaged"},
      {"text.state", "not a saved state"},
      {folder.Path().string(), "cannot read state"},
  };
  for (const auto& bad : cases) {
    const std::string path = bad.file.starts_with("/") ? bad.file : folder / bad.file;
    const ProgramResult result = RunHeadlessProgram({"--load-state", path, "--png", folder / "never.png"});
    EXPECT_EQ(result.exitStatus, 2) << bad.file;
    EXPECT_NE(result.err.find(bad.says), std::string::npos) << bad.file << ": " << result.err;
    EXPECT_EQ(result.out, "") << bad.file;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "never.png"));
}

// The game's own lag: the frame that first reads a press from the port, and the picture it
// finishes, is not yet changed by it. With run-ahead N each picture is the one N frames later, so
// the press shows N frames sooner, and the sound is the sound of the run without it.
class HeadlessRunAhead : public testing::Test {
 protected:
  static constexpr uint32_t kPress = 481;  // standing on the ground of level 1 since frame 440
  static constexpr uint32_t kWatched = 4;

  // The first frame from kPress on whose picture differs from that of the run without the press.
  uint32_t FirstChangedFrame(const std::string& button, uint32_t runAhead) {
    const std::vector<std::string> still = Pictures("still", "", runAhead);
    const std::vector<std::string> pressed =
        Pictures("pressed-" + button, std::to_string(kPress) + " " + button + "\n", runAhead);
    for (uint32_t i = 0; i < kWatched; ++i) {
      if (ReadFileBytes(still[i]) != ReadFileBytes(pressed[i])) return kPress + i;
    }
    return 0;
  }

  // The pictures of the frames watched, of a run with the lines given after START on the title
  // (as level1.input); each run once.
  std::vector<std::string> Pictures(const std::string& name, const std::string& lines, uint32_t runAhead) {
    const std::string run = name + "-ahead" + std::to_string(runAhead);
    std::vector<std::string> pictures;
    std::vector<std::string> arguments{"--input", Script(name, lines), "--frames", std::to_string(kPress + kWatched),
                                       "--run-ahead", std::to_string(runAhead)};
    for (uint32_t frame = kPress; frame < kPress + kWatched; ++frame) {
      pictures.push_back(folder_ / (run + "-" + std::to_string(frame) + ".png"));
      arguments.insert(arguments.end(), {"--png-at", std::to_string(frame) + ":" + pictures.back()});
    }
    if (!std::filesystem::exists(pictures.front())) {
      const ProgramResult result = RunHeadlessProgram(arguments);
      EXPECT_EQ(result.exitStatus, 0) << result.err;
    }
    return pictures;
  }

  std::string Script(const std::string& name, const std::string& lines) {
    const std::string text = "1 -\n220 START\n225 -\n" + lines;
    WriteFileBytes(folder_ / name, std::vector<uint8_t>(text.begin(), text.end()));
    return folder_ / name;
  }

  TempFolder folder_;
};

TEST_F(HeadlessRunAhead, APressShowsNFramesSoonerAndTheSoundStaysTheSame) {
  for (const char* button : {"A", "RIGHT"}) {
    const uint32_t changed = FirstChangedFrame(button, 0);
    ASSERT_GT(changed, kPress) << button << ": the game shows a press only after it has read it";
    // The frames whose pictures the press does not change yet, for the README's figure.
    RecordProperty(std::string("lag_frames_") + button, static_cast<int>(changed - kPress));
    for (uint32_t ahead : {1u, 2u}) {
      EXPECT_EQ(FirstChangedFrame(button, ahead), changed - ahead) << button << " with run-ahead " << ahead;
    }
  }
  const std::vector<std::string> run{"--input", kLevel1, "--frames", "900"};
  std::vector<std::string> ahead = run;
  ahead.insert(ahead.end(), {"--run-ahead", "2"});
  const ProgramResult plain = RunHeadlessProgram(run);
  const ProgramResult looked = RunHeadlessProgram(ahead);
  ASSERT_EQ(looked.exitStatus, 0) << looked.err;
  EXPECT_EQ(LastLineField(looked.out, "audio_hash"), LastLineField(plain.out, "audio_hash"));
  EXPECT_NE(LastLineField(looked.out, "frame_hash"), LastLineField(plain.out, "frame_hash"));
}

}  // namespace
