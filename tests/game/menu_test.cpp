// The pause menu's windows as the player works them with the keyboard: the video menu's lists,
// the control maps, the manual's pages, and the copy of the cartridge image through a stand-in
// folder dialog.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/menu_controls.h"
#include "game/menu_manual.h"
#include "game/menu_settings.h"
#include "game/menu_video.h"
#include "game/rom_export.h"
#include "tests/gui/gui_fixture.h"
#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/input/input_codes.h"

namespace {

namespace fs = std::filesystem;
using gui_test::GuiFrames;
using vyr::render::DisplayMode;

// The current folder for the length of a test.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

void PressTimes(GuiFrames& frames, SDL_Scancode key, int times) {
  for (int i = 0; i < times; ++i) frames.Press(key);
}

TEST(VideoMenu, ResolutionListDropsRepeatsAndOrdersByPixelCount) {
  const struct {
    const char* what;
    std::vector<DisplayMode> modes;
    std::vector<DisplayMode> expected;
  } cases[] = {
      {"repeats next to each other go, others stay",
       {{800, 600}, {800, 600}, {640, 480}, {1024, 768}, {800, 600}, {1280, 720}},
       {{640, 480}, {800, 600}, {800, 600}, {1024, 768}, {1280, 720}}},
      {"largest first in the system's list", {{1920, 1080}, {1280, 1024}, {1280, 720}}, {{1280, 720}, {1280, 1024}, {1920, 1080}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<DisplayMode> list = ResolutionList(c.modes);
    ASSERT_EQ(list.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].width, c.expected[i].width) << c.what << " " << i;
      EXPECT_EQ(list[i].height, c.expected[i].height) << c.what << " " << i;
    }
  }
}

TEST(VideoMenu, DisplayNamesKeepOnlyLettersAndDigits) {
  EXPECT_EQ(DisplayItemText("\\\\.\\DISPLAY1"), "DISPLAY1");
  EXPECT_EQ(DisplayItemText("HDMI-1"), "HDMI1");
  EXPECT_EQ(DisplayItemText("Built-in display (2)"), "Builtindisplay2");
  EXPECT_EQ(DisplayItemText("."), "");
}

// Opening the menu again and again keeps one item per size; the current size is selected, a size
// or display the system does not have selects nothing.
TEST(VideoMenu, RefreshRebuildsTheListsFromTheSettings) {
  GuiFrames frames;
  Settings settings;
  std::vector<DisplayMode> modes;
  frames.offscreen.window->EnumerateDisplayModes(modes);
  ASSERT_FALSE(modes.empty());
  settings.resolution = {modes.front().width, modes.front().height};
  MenuVideo menu(&frames.gui, frames.offscreen.window.get(), &settings);
  const size_t items = menu.GetResolutionBox().GetItems().size();
  EXPECT_EQ(items, menu.GetResolutions().size());
  for (int i = 0; i < 3; ++i) menu.Refresh();
  EXPECT_EQ(menu.GetResolutionBox().GetItems().size(), items);
  const int32_t selected = menu.GetResolutionBox().GetSelection();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(menu.GetResolutions()[static_cast<size_t>(selected)].width, modes.front().width);
  EXPECT_EQ(menu.GetDisplayBox().GetSelection(), 0);

  settings.resolution = {123, 45};
  settings.displayIdx = 7;
  menu.Refresh();
  EXPECT_EQ(menu.GetResolutionBox().GetSelection(), -1);
  EXPECT_EQ(menu.GetDisplayBox().GetSelection(), -1);
  settings.displayIdx = -2;
  menu.Refresh();
  EXPECT_EQ(menu.GetDisplayBox().GetSelection(), -1);
}

// Full screen on: the display list takes part and the size list is greyed out; unticking full
// screen (Return on the first item) turns both round and is written into the settings at once.
TEST(VideoMenu, FullScreenDecidesWhichListTakesPart) {
  GuiFrames frames;
  Settings settings;
  settings.fullscreen = true;
  MenuVideo menu(&frames.gui, frames.offscreen.window.get(), &settings);
  EXPECT_TRUE(menu.GetDisplayBox().IsEnabled());
  EXPECT_FALSE(menu.GetResolutionBox().IsEnabled());
  frames.gui.PushWindow(&menu);
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_FALSE(menu.GetDisplayBox().IsEnabled());
  EXPECT_TRUE(menu.GetResolutionBox().IsEnabled());
  EXPECT_FALSE(menu.GetFullscreenBox().IsChecked());
}

// "Start" is the eighth list: SPACE lies four keys after RETURN. "C" is the seventh list on the
// gamepad, and "Left Shoulder" five buttons after "B".
TEST(ControlMenus, ChoosingAnItemWritesTheMapAtOnce) {
  GuiFrames frames;
  Settings settings;
  MenuKeyboard keyboard(&frames.gui, &settings);
  MenuGamepad gamepad(&frames.gui, &settings);
  EXPECT_EQ(keyboard.GetPadButtonBoxes()[7].GetItems().size(), static_cast<size_t>(vyr::input::kKeyCount));
  EXPECT_EQ(keyboard.GetPadButtonBoxes()[7].GetItems()[52].text, "SPACE");
  EXPECT_EQ(gamepad.GetPadButtonBoxes()[6].GetItems()[10].text, "Left Shoulder");

  frames.gui.PushWindow(&keyboard);
  frames.Settle();
  PressTimes(frames, SDL_SCANCODE_DOWN, 7);
  frames.Press(SDL_SCANCODE_RETURN);
  PressTimes(frames, SDL_SCANCODE_DOWN, 4);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(settings.keyboardMap[7], Code(vyr::input::Key::SPACE));

  frames.gui.PushWindow(&gamepad);
  frames.Settle();
  PressTimes(frames, SDL_SCANCODE_DOWN, 6);
  frames.Press(SDL_SCANCODE_RETURN);
  PressTimes(frames, SDL_SCANCODE_DOWN, 5);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(settings.gamepadMap[6], Code(vyr::input::GamepadButton::LeftShoulder));
  EXPECT_EQ(settings.keyboardMap[6], Settings::kDefaultKeyboardMap[6]);

  // Reopened, each list shows its entry; one key for every pad button is allowed.
  settings.keyboardMap.fill(Code(vyr::input::Key::Z));
  keyboard.Refresh();
  for (const auto& box : keyboard.GetPadButtonBoxes()) EXPECT_EQ(box.GetSelection(), Code(vyr::input::Key::Z));
}

// Return on "Prev" from the first page shows the twentieth; "Next" from there the first again.
// Nothing is read before the book is opened.
TEST(ManualViewer, PagesTurnRoundFromFirstToLastAndBack) {
  InFolder installFolder(FARROWDELL_INSTALL_DIR);
  GuiFrames frames;
  MenuManual manual(&frames.gui, frames.offscreen.window.get());
  EXPECT_FALSE(manual.IsPageShown());
  EXPECT_EQ(manual.GetPageTexture().GetName(), 0u);
  manual.Open();
  EXPECT_TRUE(manual.IsPageShown());
  EXPECT_EQ(manual.GetPageTexture().GetFileName(), "textures/manual/1.png");
  frames.gui.PushWindow(&manual);
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(manual.GetPageIndex(), 19);
  EXPECT_EQ(manual.GetPageTexture().GetFileName(), "textures/manual/20.png");
  frames.Press(SDL_SCANCODE_RIGHT);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(manual.GetPageIndex(), 0);
  EXPECT_EQ(manual.GetPageTexture().GetFileName(), "textures/manual/1.png");
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(manual.GetPageTexture().GetFileName(), "textures/manual/2.png");

  // 960 × 1280 pages on the 640 × 480 window: limited by the height, 210 wide, the image 190.
  EXPECT_EQ(manual.GetPageImage().GetSize().x, 190);
}

TEST(ManualViewer, PageSizeFollowsTheScreen) {
  EXPECT_EQ(ManualPageWidth(1280, 720, 1000, 1400), 371);
  EXPECT_EQ(ManualPageWidth(1920, 1080, 2000, 800), 1820);
  EXPECT_EQ(ManualPageWidth(1280, 720, 960, 1280), 390);
}

// A PNG header of the given size and nothing after it: enough to be measured, nothing to decode.
void WritePngHeader(const std::string& path, uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
  test_files::WriteFileBytes(path, bytes);
}

// A page that cannot be shown shows no other page in its place: a line says which page and why,
// in a window as wide as a 3 : 4 page would make it, and the buttons still turn the pages. A
// page far larger than a screen is refused from its header, never decoded.
TEST(ManualViewer, APageThatCannotBeShownSaysSoOnThePage) {
  test_files::TempFolder install;
  InFolder inInstall(install.Path());
  fs::create_directories(install / "textures/manual");
  fs::copy_file(fs::path(FARROWDELL_INSTALL_DIR) / "textures/manual/1.png", install / "textures/manual/1.png");
  WritePngHeader(install / "textures/manual/3.png", 20000, 20000);
  WritePngHeader(install / "textures/manual/4.png", 8000, 8000);
  test_files::WriteFileBytes(install / "textures/manual/5.png", {'G', 'I', 'F', '8', '9', 'a'});
  WritePngHeader(install / "textures/manual/6.png", 200, 300);
  fs::create_directories(install / "textures/manual/7.png");
  const struct {
    int32_t index;
    std::string problem;
  } cases[] = {
      {1, "Page 2 of the manual is missing.\n(textures/manual/2.png)"},
      {2, "Page 3 of the manual is too large to show: 20000 x 20000 pixels.\n(textures/manual/3.png)"},
      {3, "Page 4 of the manual is too large to show: 8000 x 8000 pixels.\n(textures/manual/4.png)"},
      {4, "Page 5 of the manual is not a PNG picture.\n(textures/manual/5.png)"},
      {5, "Page 6 of the manual could not be read.\n(textures/manual/6.png)"},
      {6, "Page 7 of the manual could not be read.\n(textures/manual/7.png)"},
  };
  GuiFrames frames;
  MenuManual manual(&frames.gui, frames.offscreen.window.get());
  manual.Open();
  ASSERT_TRUE(manual.IsPageShown());
  frames.gui.PushWindow(&manual);
  frames.Settle();
  frames.Press(SDL_SCANCODE_RIGHT);
  for (const auto& c : cases) {
    frames.Press(SDL_SCANCODE_RETURN);
    ASSERT_EQ(manual.GetPageIndex(), c.index);
    EXPECT_FALSE(manual.IsPageShown()) << c.index;
    EXPECT_EQ(manual.GetPageProblem(), c.problem);
    EXPECT_FALSE(manual.GetPageImage().IsVisible()) << c.index;
    EXPECT_TRUE(manual.GetChildren().front()->IsVisible()) << c.index;
    EXPECT_EQ(manual.GetSize().x, 2 * 300 + 8 + 2 * 8) << c.index;
  }
  // Back to the first page, "Prev" all the way round: it is shown again.
  frames.Press(SDL_SCANCODE_LEFT);
  for (int i = 0; i < 6; ++i) frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(manual.GetPageIndex(), 0);
  EXPECT_TRUE(manual.IsPageShown());
  EXPECT_TRUE(manual.GetPageImage().IsVisible());
}

// The copy replaces a file of its name and never writes through a link there.
TEST(RomExport, CopiesTheInstalledImageWithoutFollowingLinks) {
  test_files::TempFolder install;
  test_files::TempFolder target;
  InFolder inInstall(install.Path());
  fs::create_directories(install / "bin");
  const std::vector<uint8_t> image{'S', 'E', 'G', 'A', 1, 2, 3};
  test_files::WriteFileBytes(install / "bin/FARROWDL_MD_1_0.BIN", image);
  std::string reason;

  test_files::WriteFileBytes(target / "FARROWDL_MD_1_0.BIN", {9, 9});
  EXPECT_TRUE(ExportRom(target.Path().string(), reason));
  EXPECT_EQ(test_files::ReadFileBytes(target / "FARROWDL_MD_1_0.BIN"), image);

  fs::remove(target / "FARROWDL_MD_1_0.BIN");
  fs::create_symlink(target / "elsewhere.bin", target / "FARROWDL_MD_1_0.BIN");
  EXPECT_TRUE(ExportRom(target.Path().string(), reason));
  EXPECT_FALSE(fs::is_symlink(target / "FARROWDL_MD_1_0.BIN"));
  EXPECT_FALSE(fs::exists(target / "elsewhere.bin"));
  EXPECT_EQ(test_files::ReadFileBytes(target / "FARROWDL_MD_1_0.BIN"), image);
  EXPECT_EQ(fs::status(target / "FARROWDL_MD_1_0.BIN").permissions() & fs::perms::owner_write, fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 1) << "no temporary file";
}

// The game's own image is never its own destination, however the folder is named, and a copy
// that fails says why and leaves what was there as it was.
TEST(RomExport, RefusedOrFailedCopiesSayWhyAndDestroyNothing) {
  test_files::TempFolder install;
  test_files::TempFolder target;
  InFolder inInstall(install.Path());
  fs::create_directories(install / "bin");
  const std::vector<uint8_t> image(100000, 'R');
  test_files::WriteFileBytes(install / "bin/FARROWDL_MD_1_0.BIN", image);
  fs::create_directory_symlink(install / "bin", target / "bin-link");
  fs::create_symlink(install / "bin/FARROWDL_MD_1_0.BIN", target / "link-to-image");
  fs::create_directories(target / "linked");
  fs::create_symlink(install / "bin/FARROWDL_MD_1_0.BIN", target / "linked/FARROWDL_MD_1_0.BIN");
  fs::create_directories(target / "in-the-way/FARROWDL_MD_1_0.BIN");
  const std::string sameFile = "the folder chosen holds the game's own copy (the same file)";
  const struct {
    const char* what;
    std::string folder;
    std::string reason;
  } cases[] = {
      {"the install's bin, by its full path", install / "bin", sameFile},
      {"bin, relative", "bin", sameFile},
      {"bin, spelled otherwise", install / "bin/../bin/.", sameFile},
      {"a link to bin", target / "bin-link", sameFile},
      {"a folder whose copy is a link to the image", target / "linked", sameFile},
      {"no such folder", target / "no such folder", "No such file or directory"},
      {"a file, not a folder", target / "link-to-image", "Not a directory"},
      {"a folder of the copy's name in the way", target / "in-the-way",
       "a folder named FARROWDL_MD_1_0.BIN is in the way"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(ExportRom(c.folder, reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
    EXPECT_EQ(test_files::ReadFileBytes(install / "bin/FARROWDL_MD_1_0.BIN"), image) << c.what;
    EXPECT_TRUE(fs::is_symlink(target / "linked/FARROWDL_MD_1_0.BIN")) << c.what;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(install / "bin"), fs::directory_iterator()), 1) << "no temporary file";

  // A copy cut short (here by a limit on the size of files written, as a full disk would): the
  // file that was there stays whole, and no temporary file is left.
  test_files::WriteFileBytes(target / "FARROWDL_MD_1_0.BIN", {1, 2, 3});
  const test_support::ChildResult child = test_support::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    std::printf("%d %s", ExportRom(target.Path().string(), why), why.c_str());
  });
  EXPECT_EQ(child.output, "0 File too large");
  EXPECT_EQ(test_files::ReadFileBytes(target / "FARROWDL_MD_1_0.BIN"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 5) << "no temporary file";

  fs::remove(install / "bin/FARROWDL_MD_1_0.BIN");
  std::string reason;
  EXPECT_FALSE(ExportRom(target.Path().string(), reason));
  EXPECT_EQ(reason, "the game's own ROM file is missing");
}

// From the settings menu: "Download Mega Drive ROM", the terms agreed to, a folder from the
// desktop's dialog (a stand-in zenity), the copy, and the outcome in a message box; declined, the
// export ends there.
class SettingsMenuExport : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = getenv("PATH");
    setenv("PATH", (tools_.Path().string() + ":" + path_).c_str(), 1);
    const std::string zenity = tools_ / "zenity";
    std::ofstream(zenity) << "#!/bin/sh\necho '" << (target_ / "") << "'\n";
    fs::permissions(zenity, fs::perms::owner_all);
    fs::create_directories(install_ / "bin");
    test_files::WriteFileBytes(install_ / "bin/FARROWDL_MD_1_0.BIN", image_);
  }
  void TearDown() override { setenv("PATH", path_.c_str(), 1); }

  // The settings menu shown from the install folder.
  struct ExportMenu {
    explicit ExportMenu(const test_files::TempFolder& install) : inInstall(install.Path()) {
      frames.gui.PushWindow(&menu);
    }
    InFolder inInstall;
    GuiFrames frames;
    vyr::io::FileSystem fileSystem;
    Settings settings;
    MenuSettings menu{&frames.gui, &fileSystem, &settings, frames.offscreen.window.get(), nullptr};
  };

  // Agrees to the terms, then settles until the outcome's message box has appeared, at most two
  // seconds.
  const vyr::gui::MessageBox* AgreeAndWaitForOutcome(GuiFrames& frames) {
    frames.Press(SDL_SCANCODE_RIGHT);
    frames.Press(SDL_SCANCODE_RETURN);
    for (int i = 0; i < 200; ++i) {
      frames.Step();
      for (vyr::gui::Window* window : frames.gui.GetWindows()) {
        if (auto* box = dynamic_cast<vyr::gui::MessageBox*>(window)) return box;
      }
      SDL_Delay(10);
    }
    return nullptr;
  }

  test_files::TempFolder tools_;
  test_files::TempFolder install_;
  test_files::TempFolder target_;
  std::string path_;
  const std::vector<uint8_t> image_{'S', 'E', 'G', 'A', 7};
};

TEST_F(SettingsMenuExport, AgreedTheImageIsCopiedAndTheOutcomeShown) {
  ExportMenu shown(install_);
  GuiFrames& frames = shown.frames;
  MenuSettings& menu = shown.menu;
  frames.Settle();
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Settle();
  ASSERT_EQ(frames.gui.GetWindows().size(), 1u);
  EXPECT_EQ(frames.gui.GetWindows().front()->GetTitle(), "Mega Drive ROM");
  const vyr::gui::MessageBox* outcome = AgreeAndWaitForOutcome(frames);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->GetTitle(), "Success");
  EXPECT_EQ(outcome->GetMessage(), "ROM downloaded successfully: FARROWDL_MD_1_0.BIN");
  EXPECT_EQ(test_files::ReadFileBytes(target_ / "FARROWDL_MD_1_0.BIN"), image_);
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Settle();
  EXPECT_TRUE(frames.gui.GetWindows().empty());

  // Without an image to copy: the error, the same way.
  fs::remove(install_ / "bin/FARROWDL_MD_1_0.BIN");
  menu.StartRomExport();
  frames.Settle();
  outcome = AgreeAndWaitForOutcome(frames);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->GetTitle(), "Error");
  EXPECT_EQ(outcome->GetMessage(), "Could not copy ROM file: the game's own ROM file is missing");
}

// The outcome says why a copy was not made: the game's own folder chosen (its image stays), or a
// dialog that answered with something that is not a folder.
TEST_F(SettingsMenuExport, AFailedCopySaysWhy) {
  const struct {
    std::string answer;
    std::string message;
  } cases[] = {
      {install_ / "bin", "Could not copy ROM file: the folder chosen holds the game's own copy (the same file)"},
      {"/no/such/folder",
       "Could not copy ROM file: the folder dialog (zenity) answered \"/no/such/folder\", which is not a folder"},
  };
  ExportMenu shown(install_);
  for (const auto& c : cases) {
    std::ofstream(tools_ / "zenity") << "#!/bin/sh\necho '" << c.answer << "'\n";
    shown.menu.StartRomExport();
    shown.frames.Settle();
    const vyr::gui::MessageBox* outcome = AgreeAndWaitForOutcome(shown.frames);
    ASSERT_NE(outcome, nullptr) << c.answer;
    EXPECT_EQ(outcome->GetTitle(), "Error");
    EXPECT_EQ(outcome->GetMessage(), c.message);
    EXPECT_EQ(test_files::ReadFileBytes(install_ / "bin/FARROWDL_MD_1_0.BIN"), image_);
    shown.frames.Settle();
    shown.frames.Press(SDL_SCANCODE_RETURN);
    shown.frames.Settle();
  }
}

TEST_F(SettingsMenuExport, DeclinedNothingMore) {
  ExportMenu shown(install_);
  GuiFrames& frames = shown.frames;
  MenuSettings& menu = shown.menu;
  menu.StartRomExport();
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Settle();
  EXPECT_TRUE(frames.gui.GetWindows().empty());
  EXPECT_FALSE(frames.gui.IsPickingFolder());
  EXPECT_FALSE(fs::exists(target_ / "FARROWDL_MD_1_0.BIN"));
}

}  // namespace
