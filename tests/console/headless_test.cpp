#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "console/pad_buttons.h"
#include "game/settings_store.h"
#include "tests/console/headless_program.h"
#include "tests/console/test_console.h"
#include "tests/io/test_files.h"
#include "tools/farrowdell-headless/hash.h"
#include "tools/farrowdell-headless/input_script.h"
#include "tools/farrowdell-headless/options.h"
#include "tools/farrowdell-headless/picture.h"
#include "vyr/io/file_system.h"

namespace {

using console_test::LastLineField;
using console_test::RunHeadlessProgram;
using test_files::ReadFileBytes;
using test_files::TempFolder;
using test_files::WriteFileBytes;

// ---- The command line ----

struct OptionsCase {
  std::vector<std::string_view> arguments;
  std::string error;  // empty: accepted
};

TEST(HeadlessOptions, AcceptEveryOptionAndExplainWhatTheyRefuse) {
  const OptionsCase cases[] = {
      {{}, ""},
      {{"--frames", "30", "--rom", "a.bin", "--input=in.txt", "--save-dir", "saves", "--png", "last.png",
        "--png-at", "10:ten.png", "--png-at=30:end.png", "--wav", "all.wav", "--strict", "--bench"},
       ""},
      {{"--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
      {{"--frames", "12x"}, "--frames needs a whole number of at least 1, not '12x'"},
      {{"--frames", "-3"}, "--frames needs a whole number of at least 1, not '-3'"},
      {{"--frames", "99999999999"}, "--frames needs a whole number of at least 1, not '99999999999'"},
      {{"--rom"}, "option --rom needs a value"},
      {{"--rom="}, "option --rom needs a file name"},
      {{"--png-at", "5"}, "--png-at needs FRAME:FILE with a frame number of at least 1, not '5'"},
      {{"--png-at", "0:a.png"}, "--png-at needs FRAME:FILE with a frame number of at least 1, not '0:a.png'"},
      {{"--png-at", "7:"}, "--png-at needs FRAME:FILE with a frame number of at least 1, not '7:'"},
      {{"--frames", "10", "--png-at", "11:a.png"}, "--png-at asks for frame 11 of a run of 10 frames"},
      {{"--png-at", "11:a.png", "--frames", "10"}, "--png-at asks for frame 11 of a run of 10 frames"},
      {{"--frames", "4000000000", "--wav", "a.wav"}, "--wav holds at most 1458888 frames of sound"},
      {{"--speed"}, "unknown option '--speed'"},
      {{"--bench=1"}, "option --bench takes no value"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"rom.bin"}, "unexpected argument 'rom.bin'"},
  };
  for (const OptionsCase& test : cases) {
    HeadlessOptions options;
    std::string error;
    EXPECT_EQ(ParseOptions(test.arguments, options, error), test.error.empty()) << error;
    EXPECT_EQ(error, test.error);
  }
}

TEST(HeadlessOptions, KeepWhatTheyAreGiven) {
  HeadlessOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--frames", "30", "--rom", "a.bin", "--png-at", "10:x:y.png", "--png-at", "30:end.png",
                            "--bench", "--strict"},
                           options, error));
  EXPECT_EQ(options.frames, 30u);
  EXPECT_EQ(options.romPath, "a.bin");
  ASSERT_EQ(options.pictures.size(), 2u);
  EXPECT_EQ(options.pictures[0].frame, 10u);
  EXPECT_EQ(options.pictures[0].path, "x:y.png");
  EXPECT_TRUE(options.bench);
  EXPECT_TRUE(options.strict);
  EXPECT_TRUE(options.inputPath.empty());
}

// ---- The input script ----

TEST(InputScript, HoldsEachLinesButtonsUntilTheNextLine) {
  InputScript input;
  std::string error;
  ASSERT_TRUE(input.Parse("# a comment\n"
                          "3 A+START\r\n"
                          "\n"
                          "  10\tLEFT+B+UP   # trailing comment\n"
                          "12 -\n"
                          "20 UP+DOWN+LEFT+RIGHT+A+B+C+START",
                          error))
      << error;
  const uint16_t aStart = padButtonBits(PadButton::A) | padButtonBits(PadButton::Start);
  const uint16_t leftBUp = padButtonBits(PadButton::Left) | padButtonBits(PadButton::B) | padButtonBits(PadButton::Up);
  const std::pair<uint32_t, uint16_t> expected[] = {{1, 0},       {2, 0},        {3, aStart}, {9, aStart},
                                                    {10, leftBUp}, {11, leftBUp}, {12, 0},     {19, 0},
                                                    {20, 0x3F33},  {5000, 0x3F33}};
  InputScript::Player player(input);
  for (uint32_t frame = 1, next = 0; next < std::size(expected); ++frame) {
    const uint16_t buttons = player.ButtonsFor({frame});
    if (expected[next].first != frame) continue;
    EXPECT_EQ(buttons, expected[next++].second) << "frame " << frame;
  }

  // A byte-order mark before the first line, as some editors write UTF-8.
  ASSERT_TRUE(input.Parse("\xEF\xBB\xBF" "2 C\n", error)) << error;
  InputScript::Player second(input);
  EXPECT_EQ(second.ButtonsFor({1}), 0);
  EXPECT_EQ(second.ButtonsFor({2}), padButtonBits(PadButton::C));
}

// Keyed to the game's clock, a line waits for its scene and count (and the frames the count has
// stood still, after "+"), whatever the frame; the lines are met in their order, and frame keys
// mix with them.
TEST(InputScript, KeysToTheGamesClockWaitForTheSceneAndItsCount) {
  InputScript input;
  std::string error;
  ASSERT_TRUE(input.Parse("1 START\n2+3 DOWN\n4:10 RIGHT\n4:12 RIGHT+A\n3+0 -\n4:20+2 C\n", error)) << error;
  const uint16_t right = padButtonBits(PadButton::Right), jump = padButtonBits(PadButton::A);
  struct Step {
    GameClock clock;
    uint16_t buttons;
  };
  const Step steps[] = {
      {{1, 0, 0, 0}, padButtonBits(PadButton::Start)},
      {{40, 2, 0, 2}, padButtonBits(PadButton::Start)},  // the title shown for two frames
      {{41, 2, 0, 3}, padButtonBits(PadButton::Down)},
      {{90, 4, 9, 0}, padButtonBits(PadButton::Down)},   // the level, its play not yet at 10
      {{95, 4, 10, 5}, right},
      {{96, 3, 11, 0}, right},                           // scene 3 waits for 4:12 first
      {{99, 4, 12, 8}, right | jump},
      {{100, 3, 12, 0}, 0},
      {{101, 4, 20, 0, 1}, 0},                           // the count at 20 for a frame before this one
      {{102, 4, 20, 0, 2}, padButtonBits(PadButton::C)},
  };
  InputScript::Player player(input);
  for (const Step& step : steps) EXPECT_EQ(player.ButtonsFor(step.clock), step.buttons) << "frame " << step.clock.frame;
  for (const auto& [clock, countsPlay, key] :
       {std::tuple{GameClock{1, 0, 0, 0}, false, "1"}, std::tuple{GameClock{50, 2, 0, 7}, false, "2+7"},
        std::tuple{GameClock{700, 4, 123, 99}, true, "4:123"},
        std::tuple{GameClock{716, 4, 123, 99, 16}, true, "4:123+16"}}) {
    EXPECT_EQ(GameKey(clock, countsPlay), key);
  }
}

TEST(InputScript, RefusesWhatItDoesNotUnderstandWithTheLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 A\n2 X", "line 2: unknown button 'X' (buttons: UP DOWN LEFT RIGHT A B C START, or -)"},
      {"1 a", "line 1: unknown button 'a' (buttons: UP DOWN LEFT RIGHT A B C START, or -)"},
      {"1 A+", "line 1: unknown button '' (buttons: UP DOWN LEFT RIGHT A B C START, or -)"},
      {"\n\n5", "line 3: needs \"KEY BUTTONS\", not '5'"},
      {"4: A", "line 1: '4:' is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN"},
      {"256+1 A", "line 1: '256+1' is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN"},
      {"4:x A", "line 1: '4:x' is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN"},
      {"4:1+ A", "line 1: '4:1+' is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN"},
      {"2+1+1 A", "line 1: '2+1+1' is not FRAME, SCENE:PLAY[+N] or SCENE+SHOWN"},
      {"x A", "line 1: 'x' is not a frame number"},
      {"-1 A", "line 1: '-1' is not a frame number"},
      {"0 A", "line 1: frame 0 does not exist: frames count from 1"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "1 A", "line 1: '\xEF\xBB\xBF" "1' is not a frame number"},
      {"5 A\n5 B", "line 2: frame 5 does not come after frame 5"},
      {"5 A\n4 B", "line 2: frame 4 does not come after frame 5"},
  };
  for (const auto& [text, message] : cases) {
    InputScript input;
    std::string error;
    EXPECT_FALSE(input.Parse(text, error)) << text;
    EXPECT_EQ(error, message);
  }
}

// ---- The program ----

class HeadlessProgram : public ::testing::Test {
 protected:
  std::string WriteText(const std::string& name, const std::string& text) {
    const std::string path = folder_ / name;
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
  }

  TempFolder folder_;
  const std::string rom_ = console_test::TestRomPath();
};

// Bad input of every kind ends the run before it starts: one line on the error stream, status 2.
TEST_F(HeadlessProgram, BadInputGetsOneMessageAndStatus2) {
  const std::string shortRom = WriteText("short.bin", std::string(100, 'x'));
  const std::string badScript = WriteText("bad.txt", "1 JUMP\n");
  const std::vector<std::string> cases[] = {
      {"--rom", folder_ / "missing.bin"},
      {"--rom", shortRom},
      {"--rom", folder_.Path().string()},
      {"--rom", rom_, "--input", folder_ / "missing.txt"},
      {"--rom", rom_, "--input", badScript},
      {"--rom", rom_, "--frames", "many"},
      {"--rom", rom_, "--fast"},
      {"--rom", rom_, "--save-dir", shortRom},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const console_test::ProgramResult result = RunHeadlessProgram(arguments);
    EXPECT_EQ(result.exitStatus, 2) << arguments.back();
    EXPECT_TRUE(std::regex_match(result.err, std::regex("farrowdell-headless: [^\n]+\n"))) << result.err;
    EXPECT_EQ(result.out.find("frames="), std::string::npos) << result.out;
  }
}

// The PNG and WAV files hold exactly what the hashes of the last line are taken over.
TEST_F(HeadlessProgram, WritesThePicturesAndTheSoundTheLastLineHashes) {
  const std::string last = folder_ / "last.png";
  const std::string atEnd = folder_ / "at-end.png";
  const std::string atTen = folder_ / "at-ten.png";
  const std::string sound = folder_ / "sound.wav";
  const console_test::ProgramResult result = RunHeadlessProgram(
      {"--rom", rom_, "--frames", "40", "--png", last, "--png-at", "40:" + atEnd, "--png-at", "10:" + atTen, "--wav",
       sound, "--bench"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::smatch bench;
  ASSERT_TRUE(std::regex_search(result.out, bench,
                                std::regex("(^|\n)bench: frames=40 m68k_ms_per_frame=([0-9.]+) "
                                           "sound_ms_per_frame=([0-9.]+) speed_m68k=[0-9.]+x speed_sound=[0-9.]+x "
                                           "cpu_ms_per_frame=([0-9.]+) wall_ms_per_frame=[0-9.]+\n"
                                           "frames=40 frame_hash=[0-9a-f]{16} audio_hash=[0-9a-f]{16}\n$")))
      << result.out;
  // The CPU time of the whole frame is that of its two sides (each printed rounded).
  EXPECT_NEAR(std::stod(bench[4]), std::stod(bench[2]) + std::stod(bench[3]), 0.00015) << result.out;

  SDL_Surface* picture = IMG_Load(last.c_str());
  ASSERT_NE(picture, nullptr) << SDL_GetError();
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB888, 0);
  ASSERT_EQ(pixels->w, 320);
  ASSERT_EQ(pixels->h, 224);
  Picture display(kPictureMaxWidth * kPictureShownLines);
  for (uint32_t y = 0; y < kPictureShownLines; ++y) {
    std::memcpy(&display[y * kPictureMaxWidth], static_cast<uint8_t*>(pixels->pixels) + y * pixels->pitch,
                kPictureMaxWidth * sizeof(uint32_t));
  }
  SDL_FreeSurface(pixels);
  SDL_FreeSurface(picture);
  EXPECT_EQ(HashText(HashPicture(display)), LastLineField(result.out, "frame_hash"));
  EXPECT_EQ(ReadFileBytes(atEnd), ReadFileBytes(last));
  EXPECT_NE(ReadFileBytes(atTen), ReadFileBytes(last));  // the sprite has moved

  const std::vector<uint8_t> wav = ReadFileBytes(sound);
  ASSERT_GT(wav.size(), 44u);
  const auto little32 = [&](size_t at) { return uint32_t(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(little32(4), wav.size() - 8);
  EXPECT_EQ(little32(24), 44100u);
  EXPECT_EQ(little32(40), wav.size() - 44);
  EXPECT_EQ(wav.size() - 44, 40u * 735 * 4);
  Fnv1a64 soundHash;
  soundHash.Add(wav.data() + 44, wav.size() - 44);
  EXPECT_EQ(HashText(soundHash.Get()), LastLineField(result.out, "audio_hash"));
}

TEST_F(HeadlessProgram, GivesTheSameRunForTheSameInputAndFollowsTheInput) {
  const std::string held = WriteText("held.txt", "1 B+RIGHT\n");
  const std::vector<std::string> plain{"--rom", rom_, "--frames", "20"};
  std::vector<std::string> withInput = plain;
  withInput.insert(withInput.end(), {"--input", held});
  const console_test::ProgramResult first = RunHeadlessProgram(plain);
  const console_test::ProgramResult second = RunHeadlessProgram(plain);
  const console_test::ProgramResult input = RunHeadlessProgram(withInput);
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_NE(LastLineField(input.out, "frame_hash"), LastLineField(first.out, "frame_hash"));
  EXPECT_EQ(LastLineField(input.out, "audio_hash"), LastLineField(first.out, "audio_hash"));
}

// The test cartridge counts the frames B is held in the first word of the block a save copies,
// asks for a save while START is held and for a restore while A is held.
TEST_F(HeadlessProgram, ServesSavesAndRestoresInTheSaveFolderOnly) {
  const std::string saves = folder_ / "saves";
  const auto savedProgress = [&] {
    vyr::io::FileSystem fileSystem;
    std::vector<SaveSlot> slots;
    EXPECT_TRUE(SettingsStore(&fileSystem, saves).LoadSaveData(slots));
    return slots.empty() || slots[0].serialiseData.size() < 2 ? -1 : slots[0].serialiseData[0] << 8 | slots[0].serialiseData[1];
  };

  const std::string play = WriteText("play.txt", "1 B\n20 START\n21 -\n");
  const console_test::ProgramResult saved =
      RunHeadlessProgram({"--rom", rom_, "--frames", "30", "--input", play, "--save-dir", saves});
  ASSERT_EQ(saved.exitStatus, 0) << saved.err;
  EXPECT_EQ(savedProgress(), 19);

  // A restore brings the progress back, which the next save shows.
  const std::string restore = WriteText("restore.txt", "1 A\n2 -\n5 START\n6 -\n");
  ASSERT_EQ(RunHeadlessProgram({"--rom", rom_, "--frames", "10", "--input", restore, "--save-dir", saves}).exitStatus, 0);
  EXPECT_EQ(savedProgress(), 19);

  // Without a save folder the requests go unserved and nothing is written anywhere.
  const std::string dataHome = folder_ / "data-home";
  std::filesystem::create_directory(dataHome);
  ASSERT_EQ(RunHeadlessProgram({"--rom", rom_, "--frames", "30", "--input", play}, {"XDG_DATA_HOME=" + dataHome}).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dataHome));
}

// The strict test cartridge breaks every rule --strict holds a program to (see strict_rom.s): each
// breach is reported with the instruction that made it, sixteen of a kind in full and then only
// counted, and the run ends with status 3. The same cartridge runs as ever without the option.
TEST_F(HeadlessProgram, StrictReportsEachBreachOfTheRealConsolesRulesAndFails) {
  const std::vector<std::string> plain{"--rom", FARROWDELL_STRICT_ROM, "--frames", "3"};
  std::vector<std::string> checked = plain;
  checked.push_back("--strict");
  const console_test::ProgramResult result = RunHeadlessProgram(checked);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.err,
            "farrowdell-headless: broke the real console's rules: 22 word or long accesses at odd addresses, 1 Z80 "
            "area accesses without the Z80 bus, 1 DMA transfers across a 128 KiB boundary, 0 CRAM or VSRAM writes "
            "while the beam draws, 0 VRAM writes beyond a displayed line's access slots, 0 frames over 90 % of the "
            "real frame\n");
  const std::string odd =
      "strict: frame 1: word read at 0xFF0001 by the instruction at 0x000204 (opcode 0x3039)\n"
      "strict: frame 1: long write at 0xFF0003 by the instruction at 0x00020A (opcode 0x23C0)\n";
  std::string loop;
  for (int i = 0; i < 14; ++i) {
    loop += "strict: frame 1: word read at 0xFF0101 by the instruction at 0x000218 (opcode 0x3210)\n";
  }
  EXPECT_TRUE(result.out.starts_with(odd + loop + "strict: frame 1: Z80 area read at 0xA00000 without the Z80 bus, by "
                                                   "the instruction at 0x00021E\n"
                                                   "strict: frame 1: DMA of 256 words from 0x01FF00 across a 128 KiB "
                                                   "boundary, by "))
      << result.out;
  EXPECT_NE(LastLineField(result.out, "frame_hash"), "");

  const console_test::ProgramResult lenient = RunHeadlessProgram(plain);
  EXPECT_EQ(lenient.exitStatus, 0) << lenient.err;
  EXPECT_EQ(lenient.out.find("strict:"), std::string::npos) << lenient.out;
}

// The timing test cartridge breaks each timing rule in every frame (see timing_rom.s): a colour
// written while the beam draws and VRAM flooded in a displayed line by the 68000 and by a
// transfer, each with its line, its 68000 clock in the line and the instruction, and the frame's
// work over 90 % of a real frame;
// the run ends with status 3. Mended, the same cartridge passes and reports its worst frame, and
// its first frame's long work with the display off apart.
TEST_F(HeadlessProgram, StrictHoldsAProgramToTheRealConsolesTiming) {
  const console_test::ProgramResult broken =
      RunHeadlessProgram({"--rom", FARROWDELL_TIMING_ROM, "--frames", "3", "--strict"});
  EXPECT_EQ(broken.exitStatus, 3);
  EXPECT_EQ(broken.err,
            "farrowdell-headless: broke the real console's rules: 0 word or long accesses at odd addresses, 0 Z80 "
            "area accesses without the Z80 bus, 0 DMA transfers across a 128 KiB boundary, 6 CRAM or VSRAM writes "
            "while the beam draws, 12 VRAM writes beyond a displayed line's access slots, 2 frames over 90 % of the "
            "real frame\n");
  // The interrupt's transfer starts as its own words leave the line, or in the next.
  for (const uint32_t line : {64, 128, 192}) {
    const std::string at = std::to_string(line), near = "(" + at + "|" + std::to_string(line + 1) + ")";
    const std::string clock = ", 68000 clock [0-9]+ of the line, by the instruction at ";
    for (const std::string& breach :
         {"CRAM written while the beam draws at line " + at + clock + "0x000272\n",
          "VRAM written by the 68000 beyond the displayed line's access slots at line " + at + clock + "0x00029C\n",
          "VRAM transfer of 1024 bytes through displayed lines, beyond their access slots at line " + near + clock +
              "0x0002DC\n"}) {
      EXPECT_TRUE(std::regex_search(broken.out, std::regex("strict: frame 2: " + breach))) << breach << broken.out;
    }
  }
  EXPECT_TRUE(std::regex_search(broken.out, std::regex("strict: frame 2: the work since the last vertical interrupt "
                                                       "took [0-9.]+ of the frame's 262 lines, over 90 %")))
      << broken.out;

  const console_test::ProgramResult fixed =
      RunHeadlessProgram({"--rom", FARROWDELL_TIMING_ROM_FIXED, "--frames", "3", "--strict"});
  EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
  EXPECT_TRUE(std::regex_search(fixed.out, std::regex("^strict: worst frame: frame 3 \\(scene [0-9]+\\): "
                                                      "1[0-9][0-9]\\.[0-9] "
                                                      "of 262 real lines \\([3-5][0-9] %\\); longest work with the "
                                                      "display off: frame 2 \\(scene [0-9]+\\): [0-9.]+ of 262 real "
                                                      "lines \\(1[0-9][0-9] %\\)\n")))
      << fixed.out;
}

// A cartridge that reads unmapped memory on every fetch: the message of each read is printed a few
// times, then only counted, so the run's output stays small whatever it runs into.
TEST_F(HeadlessProgram, RepeatedDiagnosticsAreCountedNotPrintedEachTime) {
  std::vector<uint8_t> image(512, 0);
  const uint8_t vectors[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x00};  // SSP, then PC 0x010000
  std::copy(std::begin(vectors), std::end(vectors), image.begin());
  const std::string rom = folder_ / "unmapped.bin";
  WriteFileBytes(rom, image);
  const console_test::ProgramResult result = RunHeadlessProgram({"--rom", rom, "--frames", "120"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_LT(result.out.size(), 4096u);
  EXPECT_TRUE(std::regex_search(result.out, std::regex("^(Byte read from unmapped address 0x000100[0-9A-F]{2}\n){8}")))
      << result.out;
  EXPECT_TRUE(std::regex_search(result.out, std::regex("\nByte read from unmapped address: [0-9]{5,} more not shown\n"
                                                       "frames=120 [^\n]+\n$")))
      << result.out;
}

// Outputs that cannot be made end the run before it starts; writes that fail end it with the
// system's reason; standard output counts as an output.
TEST_F(HeadlessProgram, OutputsAreCheckedFirstAndEveryWriteFailureFailsTheRun) {
  std::filesystem::create_directory(folder_ / "a-folder");
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{"--png", folder_ / "missing/last.png"},
       "cannot write picture '%/missing/last.png': No such file or directory"},
      {{"--png-at", "5:" + folder_ / "a-folder"}, "cannot write picture '%/a-folder': Is a directory"},
      {{"--wav", folder_ / "missing/all.wav"},
       "cannot write sound file '%/missing/all.wav': No such file or directory"},
      {{"--png", "/dev/full"}, "cannot write picture '/dev/full': No space left on device"},
      {{"--wav", "/dev/full"}, "cannot write sound file '/dev/full': No space left on device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--rom", rom_, "--frames", "1000000"};
    if (std::string(c.error).find("/dev/full") != std::string::npos) arguments[3] = "10";
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const console_test::ProgramResult result = RunHeadlessProgram(arguments);
    std::string error = c.error;
    if (const size_t at = error.find('%'); at != std::string::npos) error.replace(at, 1, folder_.Path().string());
    EXPECT_EQ(result.exitStatus, 1) << c.arguments.back();
    EXPECT_EQ(result.err, "farrowdell-headless: " + error + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);  // nothing left behind

  const console_test::ProgramResult full = RunHeadlessProgram({"--rom", rom_, "--frames", "2"}, {}, "/dev/full");
  EXPECT_EQ(full.exitStatus, 1);
  EXPECT_EQ(full.err, "farrowdell-headless: cannot write standard output: No space left on device\n");
  EXPECT_EQ(RunHeadlessProgram({"--help"}, {}, "/dev/full").exitStatus, 1);
}

// SIGINT and SIGTERM end a run at once, with the signal's own status, and the files it was
// writing are not left behind, finished or not.
TEST_F(HeadlessProgram, InterruptsEndTheRunAtOnceLeavingNoPartFile) {
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    const std::string sound = folder_ / "sound.wav";
    const pid_t child = console_test::StartHeadlessProgram(
        {"--rom", rom_, "--frames", "1000000", "--wav", sound, "--png", folder_ / "last.png"});
    // Once the sound is being written, the run is under way.
    bool started = false;
    for (int wait = 0; wait < 1000 && !started; ++wait) {
      for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        started = started || (entry.path().filename().string().starts_with("sound.wav.tmp-") &&
                              std::filesystem::file_size(entry.path()) > 44);
      }
      if (!started) usleep(10000);
    }
    ASSERT_TRUE(started);
    kill(child, signalNumber);
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 500 && ended == 0; ++wait) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) usleep(10000);
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the run went on after the signal";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
  }
}

// A save the game asked for that could not be written makes the run a failure.
TEST_F(HeadlessProgram, AFailedSaveFailsTheRun) {
  // Nothing can be created in /proc: the new slots written at the start fail.
  const console_test::ProgramResult result =
      RunHeadlessProgram({"--rom", rom_, "--frames", "2", "--save-dir", "/proc/self"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("Could not save the game to /proc/self/savedata.dat: "), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.ends_with("farrowdell-headless: a save the game asked for could not be written (see above)\n"))
      << result.err;
  EXPECT_NE(result.out.find("frames=2 "), std::string::npos);
}

// A save folder that another program holds is not played on: its saves would be lost.
TEST_F(HeadlessProgram, ASaveFolderHeldByAnotherProgramIsRefused) {
  vyr::io::FileSystem fileSystem;
  SettingsStore holder(&fileSystem, folder_ / "saves");
  ASSERT_EQ(holder.TakeSaveFolder(), SettingsStore::FolderTaken::Held);
  const console_test::ProgramResult result =
      RunHeadlessProgram({"--rom", rom_, "--frames", "2", "--save-dir", folder_ / "saves"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_TRUE(result.err.ends_with("farrowdell-headless: save folder '" + folder_ / "saves" +
                                   "' is in use by another program\n"))
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "saves/savedata.dat"));
}

}  // namespace
