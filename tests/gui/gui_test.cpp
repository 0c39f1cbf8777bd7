// The GUI layer: windows shown through the list and the stack with fresh labels, deferred
// deletion, the widgets' callbacks as the player works them with the keyboard alone and the
// gamepad alone, message boxes, the picture on screen, and the folder picker.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"
#include "tests/io/test_files.h"
#include "tests/support/child_process.h"
#include "vyr/gui/button.h"
#include "vyr/gui/check_box.h"
#include "vyr/gui/combo_box.h"
#include "vyr/gui/image.h"
#include "vyr/gui/message_box.h"
#include "vyr/gui/slider.h"
#include "vyr/gui/text_box.h"
#include "vyr/gui/window.h"
#include "vyr/input/gamepad.h"

namespace {

using gui_test::GuiFrames;
using namespace vyr::gui;

// A menu window of three buttons that record their presses.
struct ThreeButtons {
  explicit ThreeButtons(GuiFrames& frames) {
    for (Button* button : {&first, &second, &third}) {
      button->SetSize(200, 0);
      window.AddWidget(button);
    }
    frames.gui.PushWindow(&window);
    frames.Settle();
  }
  std::vector<std::string> presses;
  Window window{"Menu", {0, 0}, {0, 0}};
  Button first{"First", [this](Button& b) { presses.push_back(b.GetLabel()); }};
  Button second{"Second", [this](Button& b) { presses.push_back(b.GetLabel()); }};
  Button third{"Third", [this](Button& b) { presses.push_back(b.GetLabel()); }};
};

bool IsBluish(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, b = rgb & 0xFF;
  return b > 80 && b > r + 30;
}

TEST(Gui, EveryShowingGivesTheWindowANewLabelAndOnlyTheTopOfTheStackIsShown) {
  GuiFrames frames;
  Window settings{"Settings", {0, 0}, {0, 0}};
  Window video{"Video", {0, 0}, {0, 0}};
  frames.gui.PushWindow(&settings);
  EXPECT_EQ(settings.GetLabel(), "Settings##1");
  frames.gui.PushWindow(&video);
  frames.gui.PushWindow(&video);
  EXPECT_EQ(video.GetLabel(), "Video##2");
  frames.gui.AddWindow(&settings);
  EXPECT_EQ(settings.GetLabel(), "Settings##2");
  frames.gui.RemoveWindow(&settings);
  EXPECT_TRUE(frames.gui.GetWindows().empty());
  frames.gui.PopWindow();
  EXPECT_EQ(frames.gui.GetWindowStack().back(), &video);
}

TEST(Gui, MisuseIsFatal) {
  const test_support::ChildResult popped = test_support::RunInChild([] {
    GuiFrames frames;
    frames.gui.PopWindow();
  });
  EXPECT_TRUE(test_support::EndedInFailure(popped.status));
  EXPECT_TRUE(popped.output.ends_with("GUI::PopWindow() - Window stack is empty\n")) << popped.output;

  for (const int32_t index : {-1, 2}) {
    const test_support::ChildResult selected = test_support::RunInChild([index] {
      ComboBox combo("Pick");
      combo.AddItem({"one", 1});
      combo.AddItem({"two", 2});
      combo.SetSelection(1);
      combo.SetSelection(index);
    });
    EXPECT_TRUE(test_support::EndedInFailure(selected.status)) << index;
    EXPECT_TRUE(selected.output.ends_with("ComboBox::SetSelection() - Selection out of bounds\n")) << selected.output;
  }
}

// A widget deferred from a callback lives through the frame that drew it and goes at the end of
// the next update; a disabled GUI still clears what was deferred.
TEST(Gui, DeferredDeletionWaitsForTheFrameThatDrewTheWidget) {
  struct Tracked : Button {
    Tracked(bool& gone) : Button("Go"), gone_(gone) {}
    ~Tracked() override { gone_ = true; }
    bool& gone_;
  };
  GuiFrames frames;
  bool gone = false;
  auto tracked = std::make_unique<Tracked>(gone);
  Window window{"Menu", {0, 0}, {0, 0}};
  window.AddWidget(tracked.get());
  tracked->SetPressed([&](Button&) {
    frames.gui.PopWindow();
    frames.gui.DeferDelete(std::move(tracked));
  });
  frames.gui.PushWindow(&window);
  frames.Settle();
  frames.Step({SDL_SCANCODE_RETURN});
  EXPECT_TRUE(frames.gui.GetWindowStack().empty());
  EXPECT_FALSE(gone);
  frames.Draw();
  frames.Step();
  EXPECT_TRUE(gone);

  bool alsoGone = false;
  frames.gui.DeferDelete(std::make_unique<Tracked>(alsoGone));
  frames.gui.SetEnabled(false);
  frames.Step();
  EXPECT_TRUE(alsoGone);
}

// Return or Space presses the highlighted button, which is the first one when a window opens;
// the arrows move the highlight. A key held when the GUI is enabled is left alone until released.
TEST(Gui, KeyboardAloneWorksTheButtons) {
  GuiFrames frames;
  ThreeButtons menu(frames);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_SPACE);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_UP);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu.presses, (std::vector<std::string>{"First", "Second", "Second"}));

  menu.presses.clear();
  frames.gui.SetEnabled(false);
  frames.Step({SDL_SCANCODE_RETURN});
  frames.gui.SetEnabled(true);
  for (int i = 0; i < 3; ++i) frames.Step({SDL_SCANCODE_RETURN});
  EXPECT_TRUE(menu.presses.empty());
  frames.Step();
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu.presses, (std::vector<std::string>{"Second"}));
}

// On a slow machine a key is often let go before the next frame begins: the press the system
// reported still works the menu.
TEST(Gui, AKeyTappedBetweenTwoFramesWorksTheMenu) {
  GuiFrames frames;
  ThreeButtons menu(frames);
  frames.Settle();
  for (const SDL_Scancode scancode : {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}) {
    for (const SDL_EventType type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.keysym.scancode = scancode;
      SDL_PushEvent(&event);
    }
    frames.Step();
    frames.Step();
  }
  EXPECT_EQ(menu.presses, (std::vector<std::string>{"Second"}));
}

// The video menu's kinds of widget from the keyboard: a tick box toggled, a greyed-out list
// passed over, a list opened and an item chosen, a slider taken, moved a hundredth of its range a
// step and let go. Escape in an open list or a taken slider is the GUI's own; setting a value
// from the program calls nothing back.
TEST(Gui, KeyboardAloneWorksTickBoxesListsAndSliders) {
  GuiFrames frames;
  std::vector<std::string> log;
  Window window{"Video", {0, 0}, {0, 0}};
  CheckBox tick{"Fullscreen", [&](CheckBox&, bool on) { log.push_back(on ? "ticked" : "unticked"); }};
  ComboBox greyed{"Display", [&](ComboBox&, const ComboBox::Item&) { log.push_back("greyed"); }};
  ComboBox sizes{"Window Resolution", [&](ComboBox&, const ComboBox::Item& item) { log.push_back(item.text); }};
  Slider slider{"Scanline %", 0.0f, 1.0f, 0.15f, 0.01f,
                [&](Slider&, float value) { log.push_back(std::to_string(static_cast<int>(value * 100 + 0.5f))); }};
  for (const char* size : {"640x480", "800x600", "1024x768"}) {
    greyed.AddItem({size, 0});
    sizes.AddItem({size, 0});
  }
  greyed.SetEnabled(false);
  sizes.SetSelection(0);
  slider.SetValue(0.15f);
  tick.SetChecked(true);
  for (Widget* widget : std::initializer_list<Widget*>{&tick, &greyed, &sizes, &slider}) window.AddWidget(widget);
  frames.gui.PushWindow(&window);
  frames.Settle();
  EXPECT_TRUE(log.empty());

  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_DOWN);
  EXPECT_TRUE(frames.gui.IsInteracting());
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(sizes.GetSelection(), 1);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Step({SDL_SCANCODE_ESCAPE});
  EXPECT_TRUE(frames.gui.IsInteracting()) << "Escape closes the open list";
  frames.Step();
  EXPECT_FALSE(frames.gui.IsInteracting());

  frames.Press(SDL_SCANCODE_DOWN);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_RIGHT);
  frames.Press(SDL_SCANCODE_RIGHT);
  EXPECT_TRUE(frames.gui.IsInteracting());
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_RIGHT);
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Press(SDL_SCANCODE_LEFT);
  frames.Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(frames.gui.IsInteracting());
  EXPECT_EQ(log, (std::vector<std::string>{"unticked", "800x600", "16", "17", "16"}));
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.16f);
}

// The d-pad moves the highlight and A presses; the button that was held when the GUI was enabled
// does nothing until it has been let go.
TEST(Gui, GamepadAloneWorksTheButtons) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The offscreen window never has the focus, without which SDL drops gamepad input.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  GuiFrames frames;
  vyr::input::Gamepad gamepad;
  const int device =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  auto frame = [&](std::initializer_list<SDL_GameControllerButton> held) {
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) SDL_JoystickSetVirtualButton(joystick, button, 0);
    for (SDL_GameControllerButton button : held) SDL_JoystickSetVirtualButton(joystick, button, 1);
    gamepad.Update();
    frames.Step({}, &gamepad);
  };
  frame({});
  ASSERT_TRUE(gamepad.HasDevice());
  ThreeButtons menu(frames);
  frames.gui.SetEnabled(false);
  frame({SDL_CONTROLLER_BUTTON_A});
  frames.gui.SetEnabled(true);
  frame({SDL_CONTROLLER_BUTTON_A});
  frame({SDL_CONTROLLER_BUTTON_A});
  frame({});
  frame({SDL_CONTROLLER_BUTTON_DPAD_DOWN});
  frame({});
  frame({SDL_CONTROLLER_BUTTON_DPAD_DOWN});
  frame({});
  frame({SDL_CONTROLLER_BUTTON_A});
  frame({});
  EXPECT_EQ(menu.presses, (std::vector<std::string>{"Third"}));
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(device);
}

TEST(Gui, MessageBoxShowsOneButtonPerBitInBitOrderAndAnswersOnceClosed) {
  GuiFrames frames;
  std::vector<MessageBox::ButtonType> answers;
  auto record = [&](MessageBox& box, MessageBox::ButtonType answer) {
    answers.push_back(answer);
    frames.gui.RemoveWindow(&box);
  };
  std::vector<std::string> labels;
  MessageBox all("All", "Every button", 0x7F, record);
  for (const auto& button : all.GetButtons()) labels.push_back(button->GetLabel());
  EXPECT_EQ(labels, (std::vector<std::string>{"Cancel", "Ok", "No", "Yes", "Abort", "Retry", "Ignore"}));

  MessageBox ok("Success", "Done", MessageBox::Ok, record);
  ASSERT_EQ(ok.GetButtons().size(), 1u);
  EXPECT_EQ(ok.GetButtons().front()->GetLabel(), "Ok");
  frames.gui.AddWindow(&ok);
  frames.Settle();
  EXPECT_TRUE(frames.gui.IsInteracting()) << "a dialog is open";
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Settle();
  EXPECT_EQ(answers, (std::vector<MessageBox::ButtonType>{MessageBox::Ok}));
  EXPECT_TRUE(frames.gui.GetWindows().empty());
  EXPECT_FALSE(frames.gui.IsInteracting()) << "no popup is left open behind the box";

  // Closed without a button, a box answers as its first button would.
  MessageBox question("Question", "Sure?", MessageBox::Yes | MessageBox::No, record);
  frames.gui.AddWindow(&question);
  frames.Settle();
  question.Close();
  frames.Settle();
  EXPECT_EQ(answers.back(), MessageBox::No);
  EXPECT_EQ(answers.size(), 2u);
}

// The window lands where the library placed it, the right way up, and what lies outside a
// window's clipping rectangle is not drawn.
TEST(Gui, WindowsAreDrawnInPlaceAndClipped) {
  GuiFrames frames;
  Window window{"Placed", {20, 20}, {300, 200}};
  window.SetMovable(false);
  window.SetResizable(false);
  Button wide{"Wide", {8, 40}, {600, 20}};
  window.AddWidget(&wide);
  frames.gui.PushWindow(&window);
  frames.Settle();
  frames.Draw();
  EXPECT_TRUE(IsBluish(frames.offscreen.PixelAt(150, 28))) << std::hex << frames.offscreen.PixelAt(150, 28);
  EXPECT_EQ(frames.offscreen.PixelAt(150, GuiFrames::kHeight - 28), 0u);
  EXPECT_TRUE(IsBluish(frames.offscreen.PixelAt(300, 70))) << std::hex << frames.offscreen.PixelAt(300, 70);
  EXPECT_EQ(frames.offscreen.PixelAt(400, 70), 0u) << "the button is cut at the window's edge";
}

// A font file that is missing, cut short or not a font leaves the default font and the program
// running; a whole one is added.
TEST(Gui, FontsThatDoNotLoadAreRefused) {
  GuiFrames frames;
  test_files::TempFolder folder;
  const std::vector<uint8_t> whole = test_files::ReadFileBytes(MENU_FONT);
  ASSERT_GT(whole.size(), 10000u);
  test_files::WriteFileBytes(folder / "cut.ttf", std::vector<uint8_t>(whole.begin(), whole.begin() + 10000));
  test_files::WriteFileBytes(folder / "text.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'});
  for (const std::string& file : {folder / "missing.ttf", folder / "cut.ttf", folder / "text.ttf", folder.Path().string()}) {
    EXPECT_EQ(frames.gui.LoadFont(file, 13), nullptr) << file;
  }
  const std::unique_ptr<Font> font = frames.gui.LoadFont(MENU_FONT, 13);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->atlasTexture.GetWidth(), 0);
  ThreeButtons menu(frames);
  menu.window.SetFont(font.get());
  frames.Settle();
  frames.Draw();
}

// A menu fitted to its content has its final shape as soon as it shows: three 200-pixel buttons
// in a window 216 pixels wide (8 of padding a side), centred on the 640 × 480 display.
TEST(Gui, AWindowFittedToItsContentShowsAtItsFinalSize) {
  GuiFrames frames;
  ThreeButtons menu(frames);
  frames.Draw();
  const int row = GuiFrames::kHeight / 2 - 14;
  EXPECT_TRUE(IsBluish(frames.offscreen.PixelAt(222, row))) << std::hex << frames.offscreen.PixelAt(222, row);
  EXPECT_TRUE(IsBluish(frames.offscreen.PixelAt(418, row))) << std::hex << frames.offscreen.PixelAt(418, row);
  EXPECT_EQ(frames.offscreen.PixelAt(205, row), 0u);
  EXPECT_EQ(frames.offscreen.PixelAt(435, row), 0u);
}

// A 320 × 240 picture in a 400-pixel-wide window with the default padding: 380 × 285.
TEST(Gui, ImageKeepsThePictureShapeInsideItsPadding) {
  GuiFrames frames;
  vyr::render::TextureOpenGL texture;
  ASSERT_TRUE(texture.Create(320, 240, vyr::render::Texture::RGBA, vyr::render::Texture::RGBA, 24, false, false, nullptr));
  Image image(&texture);
  EXPECT_EQ(image.DrawnSize(400.0f, 300.0f).x, 380);
  EXPECT_EQ(image.DrawnSize(400.0f, 300.0f).y, 285);
  image.SetSize(200, 0);
  EXPECT_EQ(image.DrawnSize(400.0f, 300.0f).y, 135);
}

// Two GUIs side by side, each with its own context; none is left current between calls.
TEST(Gui, EachGuiKeepsItsOwnContext) {
  GuiFrames frames;
  vyr::gui::GUI second(320, 200);
  ThreeButtons first(frames);
  Window other{"Other", {0, 0}, {0, 0}};
  second.PushWindow(&other);
  for (int i = 0; i < 3; ++i) {
    second.Update(0.016f, nullptr, nullptr, nullptr);
    frames.Step();
  }
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  frames.Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(first.presses, (std::vector<std::string>{"First"}));
}

// A folder dialog program that answers as the test says: the folder printed and status 0, or
// cancelled with status 1; or one that misbehaves.
class FolderPicking : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = getenv("PATH");
    setenv("PATH", (tools_.Path().string() + ":" + path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", path_.c_str(), 1); }

  void InstallZenity(const std::string& body) {
    const std::string script = tools_ / "zenity";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // Updates until the pick has answered, at most ten seconds.
  std::optional<PickedFolder> Pick(GuiFrames& frames) {
    std::optional<PickedFolder> answer;
    vyr::render::WindowSDL& window = *frames.offscreen.window;
    frames.gui.PickFolder(window, [&](const PickedFolder& picked) { answer = picked; });
    for (int i = 0; i < 1000 && !answer; ++i) {
      frames.Step();
      SDL_Delay(10);
    }
    return answer;
  }

  // The number the dialog wrote to "pid" once it had started, at most ten seconds on.
  pid_t WaitForDialogPid(GuiFrames& frames) {
    const std::filesystem::path file = tools_ / "pid";
    for (int i = 0; i < 1000; ++i) {
      const std::vector<uint8_t> bytes = test_files::ReadFileBytes(file);
      if (!bytes.empty() && bytes.back() == '\n') return std::stoi(std::string(bytes.begin(), bytes.end()));
      frames.Step();
      SDL_Delay(10);
    }
    return -1;
  }

  // The dialog, and whatever it started, has gone.
  static bool GroupGone(pid_t group) { return !test_support::ProcessGroupAlive(group); }

  test_files::TempFolder tools_;
  std::string path_;
};

TEST_F(FolderPicking, TheDesktopDialogsAnswerIsTheFolderOrNothing) {
  GuiFrames frames;
  test_files::TempFolder chosenFolder;
  InstallZenity("echo \"" + chosenFolder.Path().string() + "\"\nsleep 0.1");
  const std::optional<PickedFolder> chosen = Pick(frames);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->folder, chosenFolder.Path().string());
  EXPECT_EQ(chosen->problem, "");
  EXPECT_FALSE(frames.gui.IsPickingFolder());

  InstallZenity("exit 1");
  const std::optional<PickedFolder> cancelled = Pick(frames);
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_EQ(cancelled->folder, "");
  EXPECT_EQ(cancelled->problem, "");
  // A tool that refuses the parent window option is asked again without it.
  InstallZenity("case \"$*\" in *--attach*) exit 255;; esac\necho " + chosenFolder.Path().string());
  const std::optional<PickedFolder> unattached = Pick(frames);
  ASSERT_TRUE(unattached.has_value());
  EXPECT_EQ(unattached->folder, chosenFolder.Path().string());
}

// An answer that is not a folder is no folder, and the player is told what the dialog did; what
// it prints is read no further than a folder's name could reach, and a dialog that prints without
// end is stopped.
TEST_F(FolderPicking, AnAnswerThatIsNotAFolderIsAProblemNotAFolder) {
  const struct {
    const char* what;
    std::string body;
    std::string problem;
  } cases[] = {
      {"no such folder", "echo /no/such/folder",
       "the folder dialog (zenity) answered \"/no/such/folder\", which is not a folder"},
      {"a relative name", "echo games", "the folder dialog (zenity) answered \"games\", which is not a folder"},
      {"a file", "echo /etc/passwd", "the folder dialog (zenity) answered \"/etc/passwd\", which is not a folder"},
      {"nothing", "true", "the folder dialog (zenity) gave no folder"},
      {"not UTF-8", "printf '/tmp/\\377\\376\\n'",
       "the folder dialog (zenity) answered with text that is not a folder's name"},
      {"a control character", "printf '/tmp/\\033[2J\\n'",
       "the folder dialog (zenity) answered with text that is not a folder's name"},
      {"a long name, shown cut", "echo /" + std::string(100, 'x'),
       "the folder dialog (zenity) answered \"/" + std::string(79, 'x') + "...\", which is not a folder"},
      {"more than any name", "head -c 200000 /dev/zero | tr '\\0' a",
       "the folder dialog (zenity) printed far more than a folder's name"},
      {"output without end", "echo $$ > '" + (tools_ / "pid") + "'\nexec yes /tmp",
       "the folder dialog (zenity) printed far more than a folder's name"},
  };
  GuiFrames frames;
  for (const auto& c : cases) {
    InstallZenity(c.body);
    const std::optional<PickedFolder> answer = Pick(frames);
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_EQ(answer->folder, "") << c.what;
    EXPECT_EQ(answer->problem, c.problem) << c.what;
    EXPECT_FALSE(frames.gui.IsPickingFolder()) << c.what;
  }
  const std::vector<uint8_t> pid = test_files::ReadFileBytes(tools_ / "pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(GroupGone(std::stoi(std::string(pid.begin(), pid.end()))));
}

// A dialog that never answers holds nothing: Escape cancels it from the game and the GUI takes
// keys again; one that ignores SIGTERM, with a child of its own, is killed with its child when
// the GUI goes (the game quitting).
TEST_F(FolderPicking, ADialogThatNeverEndsIsCancelledWithEscapeAndKilledOnQuit) {
  const std::string hang = "echo $$ > '" + (tools_ / "pid") + ".tmp'; mv '" + (tools_ / "pid") +
                           ".tmp' '" + (tools_ / "pid") + "'\n";
  {
    GuiFrames frames;
    ThreeButtons buttons(frames);
    InstallZenity(hang + "exec sleep 600");
    std::optional<PickedFolder> answer;
    frames.gui.PickFolder(*frames.offscreen.window, [&](const PickedFolder& picked) { answer = picked; });
    const pid_t dialog = WaitForDialogPid(frames);
    ASSERT_GT(dialog, 0);
    frames.Press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(buttons.presses.empty()) << "the menu waits while the dialog is open";
    frames.Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->folder, "");
    EXPECT_EQ(answer->problem, "");
    EXPECT_FALSE(frames.gui.IsPickingFolder());
    EXPECT_TRUE(GroupGone(dialog));
    frames.Settle();
    frames.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(buttons.presses, (std::vector<std::string>{"First"}));
  }
  std::filesystem::remove(tools_ / "pid");
  pid_t dialog = -1;
  {
    GuiFrames frames;
    InstallZenity("trap '' TERM\n" + hang + "sleep 600 &\nwait");
    frames.gui.PickFolder(*frames.offscreen.window, [](const PickedFolder&) {});
    dialog = WaitForDialogPid(frames);
    ASSERT_GT(dialog, 0);
  }
  EXPECT_TRUE(GroupGone(dialog));
}

// Without a desktop dialog the GUI shows a folder browser of its own, which the keyboard works:
// into a folder of the list, then "Choose".
TEST_F(FolderPicking, WithoutADesktopDialogTheGuisOwnBrowser) {
  setenv("PATH", tools_.Path().c_str(), 1);
  test_files::TempFolder home;
  std::filesystem::create_directories(home / "games");
  std::filesystem::create_directories(home / "music");
  const char* previousHome = getenv("HOME");
  const std::string savedHome = previousHome != nullptr ? previousHome : "";
  setenv("HOME", home.Path().c_str(), 1);

  GuiFrames frames;
  std::optional<std::string> answer;
  frames.gui.PickFolder(*frames.offscreen.window, [&](const PickedFolder& picked) { answer = picked.folder; });
  EXPECT_TRUE(frames.gui.IsPickingFolder());
  ASSERT_EQ(frames.gui.GetWindows().size(), 1u);
  EXPECT_EQ(frames.gui.GetWindows().front()->GetTitle(), "Choose a Folder");
  frames.Settle();
  frames.Press(SDL_SCANCODE_RETURN);  // opens the list of folders
  frames.Press(SDL_SCANCODE_RETURN);  // "games"
  frames.Press(SDL_SCANCODE_DOWN);    // "Up"
  frames.Press(SDL_SCANCODE_RIGHT);   // "Choose"
  frames.Press(SDL_SCANCODE_RETURN);
  frames.Settle();
  setenv("HOME", savedHome.c_str(), 1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, home / "games");
  EXPECT_TRUE(frames.gui.GetWindows().empty());
  EXPECT_FALSE(frames.gui.IsPickingFolder());
}

}  // namespace
