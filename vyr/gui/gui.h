#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyr/gui/draw_list_renderer.h"
#include "vyr/gui/folder_picker.h"
#include "vyr/gui/font.h"
#include "vyr/gui/window.h"
#include "vyr/input/input_codes.h"
#include "vyr/render/material.h"
#include "vyr/render/renderer.h"
#include "vyr/render/texture_opengl.h"
#include "vyr/render/viewport.h"
#include "vyr/render/window.h"

struct ImGuiContext;

namespace vyr::input {
class Keyboard;
class Mouse;
class Gamepad;
}  // namespace vyr::input

namespace vyr::gui {

class FolderBrowser;

// The one place that drives the widget library (Dear ImGui): a context of its own, fed the
// engine's keyboard, mouse and gamepad once per frame, its windows' widgets submitted, and the
// result drawn through the engine's renderer. Several GUIs may live side by side: every
// operation makes its own context current and puts the previous one back.
//
// Windows are shown two ways at once: every window of the list, and the top of the window stack,
// which a submenu covers until it is popped. Neither list owns its windows. The menus are used
// with the mouse, with the keyboard alone (arrows, Return or Space, Escape) or with the gamepad
// alone (d-pad or left stick, A, B); the library draws the mouse cursor itself while a window is
// shown.
class GUI {
 public:
  // Builds the default font into an atlas texture; the key map of the engine's keys.
  GUI(int32_t displayWidth, int32_t displayHeight);
  virtual ~GUI();
  GUI(const GUI&) = delete;
  GUI& operator=(const GUI&) = delete;

  void SetDisplaySize(int32_t width, int32_t height);
  // A disabled GUI takes no input and builds no frame. Enabled again, it ignores the keys and
  // buttons held at that moment until they are released: the press that opened a menu does not
  // also act in it.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  // Title alignment of every window: (0.5, 0.5) centres titles.
  void SetWindowTitleAlign(float x, float y);
  // The TrueType file at that pixel size, or null when it does not load (the default font stays).
  std::unique_ptr<Font> LoadFont(const std::string& path, int32_t pixelSize);

  // Each showing renews the window's label.
  void AddWindow(Window* window);
  // Every occurrence.
  void RemoveWindow(Window* window);
  void PushWindow(Window* window);
  // Popping an empty stack is fatal.
  void PopWindow();
  const std::vector<Window*>& GetWindows() const { return windows_; }
  const std::vector<Window*>& GetWindowStack() const { return windowStack_; }
  // Destroyed at the end of the next Update that begins after this call, once no frame drawn
  // can refer to it any more: how a callback discards the window it belongs to.
  void DeferDelete(std::unique_ptr<Widget> widget);

  using FolderPicked = std::function<void(const PickedFolder& picked)>;
  // Asks the player for a folder, with the desktop's folder dialog (zenity or kdialog) over the
  // owner window when one is installed, else with a folder browser window of the GUI's own. The
  // program runs on meanwhile; while the desktop's dialog is open the GUI's windows take no
  // input but Escape (or the gamepad's Back or B), which closes the dialog as cancelled. The
  // callback gets the folder's full path, an empty one when the player cancelled or the dialog
  // failed, or what was wrong with the dialog's answer.
  void PickFolder(vyr::render::Window& owner, FolderPicked picked);
  bool IsPickingFolder() const;

  // One frame: input from whichever devices are given (each may be null), the top of the stack,
  // then the windows of the list in order (dialogs over menus). Frame times are kept between a millionth of a
  // second (the library needs time to pass) and a tenth (a stall is not a held key).
  void Update(float seconds, vyr::input::Keyboard* keyboard, vyr::input::Mouse* mouse, vyr::input::Gamepad* gamepad);
  // Draws the last frame over whatever is drawn, in the viewport's pixels from its top-left.
  void Render(vyr::render::Renderer& renderer, const vyr::render::Viewport& viewport);

  // As the last Update began, the player was inside something the GUI's own cancel ends: a list
  // or dialog open, a slider taken, a folder being picked. Escape and Back then belong to the GUI.
  bool IsInteracting() const { return interacting_; }

 private:
  class ContextScope;

  void FeedKeyboard(const vyr::input::Keyboard& keyboard);
  void FeedMouse(const vyr::input::Mouse& mouse);
  void FeedGamepad(const vyr::input::Gamepad& gamepad);
  void FinishFolderPick(const PickedFolder& picked);
  bool CancelPressed(const vyr::input::Keyboard* keyboard, const vyr::input::Gamepad* gamepad) const;
  // Windows the player works with, not notices that only inform.
  bool IsShowingWindows() const;

  ImGuiContext* context_ = nullptr;
  bool enabled_ = true;
  std::vector<Window*> windows_;
  std::vector<Window*> windowStack_;
  // Deferred since the current (or last) Update began.
  std::vector<std::unique_ptr<Widget>> deletionsDeferred_;
  vyr::render::TextureOpenGL atlasTexture_;
  vyr::render::Material atlasMaterial_;
  vyr::render::Material defaultMaterial_;
  DrawListRenderer drawListRenderer_;

  // Keys and buttons held when the GUI was enabled, ignored until released.
  bool ignoreHeld_ = true;
  std::bitset<vyr::input::kKeyCount> ignoredKeys_;
  std::bitset<vyr::input::kGamepadButtonCount> ignoredButtons_;
  bool mouseSeen_ = false;
  int32_t lastWheel_ = 0;
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  // The player's last input was a key or a gamepad button rather than the mouse: a window shown
  // then gets its first item highlighted, ready for Return or A.
  bool navigating_ = true;
  bool revealNavigation_ = false;
  bool interacting_ = false;

  FolderPicker folderPicker_;
  std::unique_ptr<FolderBrowser> folderBrowser_;
  FolderPicked folderPicked_;
};

}  // namespace vyr::gui
