#include "vyr/gui/gui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "vyr/debug/debug.h"
#include "vyr/gui/folder_browser.h"
#include "vyr/input/gamepad.h"
#include "vyr/input/keyboard.h"
#include "vyr/input/mouse.h"
#include "vyr/io/file.h"

namespace vyr::gui {

using vyr::input::GamepadButton;
using vyr::input::Key;

namespace {

// The library's keys and the engine keys they are read from.
struct KeyMapping {
  ImGuiKey_ library;
  Key engine;
};

constexpr KeyMapping kKeyMap[] = {
    {ImGuiKey_Tab, Key::TAB},           {ImGuiKey_LeftArrow, Key::LEFT},     {ImGuiKey_RightArrow, Key::RIGHT},
    {ImGuiKey_UpArrow, Key::UP},        {ImGuiKey_DownArrow, Key::DOWN},     {ImGuiKey_PageUp, Key::PAGEUP},
    {ImGuiKey_PageDown, Key::PAGEDOWN}, {ImGuiKey_Home, Key::HOME},          {ImGuiKey_End, Key::END},
    {ImGuiKey_Delete, Key::DELETE},     {ImGuiKey_Backspace, Key::BACKSPACE}, {ImGuiKey_Space, Key::SPACE},
    {ImGuiKey_Enter, Key::RETURN},      {ImGuiKey_Escape, Key::ESCAPE},      {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},               {ImGuiKey_V, Key::V},                {ImGuiKey_X, Key::X},
    {ImGuiKey_Y, Key::Y},               {ImGuiKey_Z, Key::Z},
};

// The navigation inputs a gamepad's buttons give.
struct PadMapping {
  ImGuiNavInput_ input;
  GamepadButton button;
};

constexpr PadMapping kPadMap[] = {
    {ImGuiNavInput_Activate, GamepadButton::A},          {ImGuiNavInput_Cancel, GamepadButton::B},
    {ImGuiNavInput_Input, GamepadButton::Y},             {ImGuiNavInput_Menu, GamepadButton::X},
    {ImGuiNavInput_DpadLeft, GamepadButton::DPadLeft},   {ImGuiNavInput_DpadRight, GamepadButton::DPadRight},
    {ImGuiNavInput_DpadUp, GamepadButton::DPadUp},       {ImGuiNavInput_DpadDown, GamepadButton::DPadDown},
    {ImGuiNavInput_FocusPrev, GamepadButton::LeftShoulder}, {ImGuiNavInput_FocusNext, GamepadButton::RightShoulder},
};

// Keys that move about the menus: pressing one means the player navigates with the keyboard.
constexpr Key kNavigationKeys[] = {Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT, Key::RETURN, Key::SPACE, Key::TAB};

// A held key or button repeats after half a second, as a desktop's keyboard does: a tap never
// moves the highlight twice. (The library's own default, a quarter of a second, suits tools.)
constexpr float kKeyRepeatDelay = 0.5f;

constexpr float kShortestFrame = 1.0e-6f;
constexpr float kLongestFrame = 0.1f;

// Far beyond any font a menu needs.
constexpr uint64_t kLargestFontFile = 64 << 20;

uint32_t BigEndian(const std::vector<unsigned char>& data, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = value << 8 | data[at + i];
  return value;
}

// The whole file of a TrueType or OpenType font: its table directory and every table it lists lie
// inside the file. The font reader trusts these offsets, so a file cut short is refused here.
bool IsWholeFont(const std::vector<unsigned char>& data) {
  constexpr size_t kHeader = 12;
  constexpr size_t kTableRecord = 16;
  if (data.size() < kHeader) return false;
  const int start = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (start < 0 || static_cast<size_t>(start) + kHeader > data.size()) return false;
  const size_t tables = BigEndian(data, static_cast<size_t>(start) + 4, 2);
  const size_t directoryEnd = static_cast<size_t>(start) + kHeader + tables * kTableRecord;
  if (directoryEnd > data.size()) return false;
  for (size_t record = static_cast<size_t>(start) + kHeader; record < directoryEnd; record += kTableRecord) {
    const uint64_t offset = BigEndian(data, record + 8, 4);
    const uint64_t length = BigEndian(data, record + 12, 4);
    if (offset + length > data.size()) return false;
  }
  stbtt_fontinfo info;
  return stbtt_InitFont(&info, data.data(), start) != 0;
}

// The file's bytes; empty when it does not open, is not a regular file, or is too large.
std::vector<unsigned char> ReadFontFile(const std::string& path) {
  vyr::io::File file;
  if (!file.Open(path, vyr::io::File::OpenRead) || file.GetSize() > kLargestFontFile) return {};
  std::vector<unsigned char> data(file.GetSize());
  if (file.Read(data.data(), data.size()) != data.size()) return {};
  return data;
}

// The atlas picture as four bytes of red, green, blue and alpha per texel.
bool CreateAtlasTexture(ImFontAtlas& atlas, vyr::render::TextureOpenGL& texture, vyr::render::Material& material) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  if (!texture.Create(width, height, vyr::render::Texture::RGBA, vyr::render::Texture::RGBA, 24, false, false, pixels)) {
    return false;
  }
  material.SetDiffuseColour({0.3f, 0.3f, 0.3f, 1.0f});
  material.AddTexture(&texture);
  atlas.SetTexID(&material);
  return true;
}

}  // namespace

// Makes the GUI's context current for as long as it lives, then puts back the one before.
class GUI::ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

// Creating a context makes it current when none is: the one before is put back by hand.
GUI::GUI(int32_t displayWidth, int32_t displayHeight) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.KeyRepeatDelay = kKeyRepeatDelay;
  io.MouseDrawCursor = true;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::StyleColorsClassic();
  io.DisplaySize = ImVec2(static_cast<float>(displayWidth), static_cast<float>(displayHeight));
  CreateAtlasTexture(*io.Fonts, atlasTexture_, atlasMaterial_);
  for (const KeyMapping& mapping : kKeyMap) io.KeyMap[mapping.library] = Code(mapping.engine);
  ImGui::SetCurrentContext(previous);
}

GUI::~GUI() {
  ContextScope scope(context_);
  ImGui::DestroyContext(context_);
}

void GUI::SetDisplaySize(int32_t width, int32_t height) {
  ContextScope scope(context_);
  ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void GUI::SetEnabled(bool enabled) {
  if (enabled && !enabled_) {
    ignoreHeld_ = true;
    revealNavigation_ = true;
  }
  enabled_ = enabled;
}

void GUI::SetWindowTitleAlign(float x, float y) {
  ContextScope scope(context_);
  ImGui::GetStyle().WindowTitleAlign = ImVec2(x, y);
}

// The atlas is rebuilt with the new font in it and made into a texture of the font's own, which
// becomes the atlas's texture identifier; the textures before it stay as they are, unused. The
// file is read and checked here: the widget library stops the program on a font it cannot read.
std::unique_ptr<Font> GUI::LoadFont(const std::string& path, int32_t pixelSize) {
  const std::vector<unsigned char> data = ReadFontFile(path);
  if (!IsWholeFont(data)) return nullptr;
  ContextScope scope(context_);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // The atlas keeps the bytes and frees them with the library's own allocator.
  void* bytes = IM_ALLOC(data.size());
  std::memcpy(bytes, data.data(), data.size());
  ImFont* font = atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.size()), static_cast<float>(pixelSize));
  if (font == nullptr) return nullptr;
  auto loaded = std::make_unique<Font>();
  loaded->font = font;
  CreateAtlasTexture(atlas, loaded->atlasTexture, loaded->atlasMaterial);
  return loaded;
}

void GUI::AddWindow(Window* window) {
  windows_.push_back(window);
  window->RenewLabel();
  revealNavigation_ = true;
}

void GUI::RemoveWindow(Window* window) { std::erase(windows_, window); }

void GUI::PushWindow(Window* window) {
  windowStack_.push_back(window);
  window->RenewLabel();
  revealNavigation_ = true;
}

void GUI::PopWindow() {
  if (windowStack_.empty()) vyr::debug::ErrorLine("GUI::PopWindow() - Window stack is empty");
  windowStack_.pop_back();
  revealNavigation_ = true;
}

void GUI::DeferDelete(std::unique_ptr<Widget> widget) { deletionsDeferred_.push_back(std::move(widget)); }

void GUI::PickFolder(vyr::render::Window& owner, FolderPicked picked) {
  folderPicked_ = std::move(picked);
  const std::string tool = FolderPicker::FindTool();
  if (!tool.empty() && folderPicker_.Start(tool, owner.GetDesktopWindowId())) return;
  folderBrowser_ =
      std::make_unique<FolderBrowser>([this](const std::string& folder) { FinishFolderPick({folder, {}}); });
  AddWindow(folderBrowser_.get());
}

bool GUI::IsShowingWindows() const {
  return !windowStack_.empty() || std::any_of(windows_.begin(), windows_.end(), [](const Window* window) {
           return window->TakesInput();
         });
}

bool GUI::IsPickingFolder() const { return folderPicker_.IsRunning() || folderBrowser_ != nullptr; }

void GUI::FinishFolderPick(const PickedFolder& chosen) {
  if (folderBrowser_ != nullptr) {
    RemoveWindow(folderBrowser_.get());
    DeferDelete(std::move(folderBrowser_));
  }
  // The callback may start another pick.
  FolderPicked picked = std::move(folderPicked_);
  folderPicked_ = {};
  if (picked) picked(chosen);
}

bool GUI::CancelPressed(const vyr::input::Keyboard* keyboard, const vyr::input::Gamepad* gamepad) const {
  return (keyboard != nullptr && keyboard->KeyPressedThisFrame(Key::ESCAPE)) ||
         (gamepad != nullptr &&
          (gamepad->ButtonPressedThisFrame(GamepadButton::Back) || gamepad->ButtonPressedThisFrame(GamepadButton::B)));
}

// Keys held when the GUI was enabled read as up until they are released. Return activates the
// item under the highlight as Space does.
void GUI::FeedKeyboard(const vyr::input::Keyboard& keyboard) {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  for (int32_t key = 0; key < vyr::input::kKeyCount; ++key) {
    const bool down = keyboard.KeyDown(key);
    if (ignoreHeld_) ignoredKeys_[key] = down;
    if (!down) ignoredKeys_[key] = false;
    io.KeysDown[key] = down && !ignoredKeys_[key];
  }
  if (io.KeysDown[Code(Key::RETURN)]) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
  for (const Key key : kNavigationKeys) {
    if (io.KeysDown[Code(key)]) navigating_ = true;
  }
}

void GUI::FeedMouse(const vyr::input::Mouse& mouse) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY()));
  for (int button = 0; button < 3; ++button) io.MouseDown[button] = mouse.ButtonDown(button);
  const bool moved = mouseSeen_ && (mouse.GetX() != lastMouseX_ || mouse.GetY() != lastMouseY_);
  io.MouseWheel = mouseSeen_ ? static_cast<float>(mouse.GetWheel() - lastWheel_) : 0.0f;
  if (moved || io.MouseDown[0] || io.MouseWheel != 0.0f) navigating_ = false;
  mouseSeen_ = true;
  lastWheel_ = mouse.GetWheel();
  lastMouseX_ = mouse.GetX();
  lastMouseY_ = mouse.GetY();
}

// Buttons held when the GUI was enabled count as released until they are; the stick is read with
// the gamepad's dead zone, each direction as far as it is pushed.
void GUI::FeedGamepad(const vyr::input::Gamepad& gamepad) {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  if (gamepad.HasDevice()) {
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  } else {
    io.BackendFlags &= ~ImGuiBackendFlags_HasGamepad;
  }
  for (int32_t button = 0; button < vyr::input::kGamepadButtonCount; ++button) {
    const bool down = gamepad.ButtonDown(button);
    if (ignoreHeld_) ignoredButtons_[button] = down;
    if (!down) ignoredButtons_[button] = false;
  }
  for (const PadMapping& mapping : kPadMap) {
    const int32_t button = Code(mapping.button);
    if (gamepad.ButtonDown(button) && !ignoredButtons_[button]) {
      io.NavInputs[mapping.input] = 1.0f;
      navigating_ = true;
    }
  }
  const vyr::input::Stick stick = gamepad.GetLeftStick();
  io.NavInputs[ImGuiNavInput_LStickLeft] = std::max(-stick.x, 0.0f);
  io.NavInputs[ImGuiNavInput_LStickRight] = std::max(stick.x, 0.0f);
  io.NavInputs[ImGuiNavInput_LStickUp] = std::max(stick.y, 0.0f);
  io.NavInputs[ImGuiNavInput_LStickDown] = std::max(-stick.y, 0.0f);
  if (stick.x != 0.0f || stick.y != 0.0f) navigating_ = true;
}

void GUI::Update(float seconds, vyr::input::Keyboard* keyboard, vyr::input::Mouse* mouse,
                 vyr::input::Gamepad* gamepad) {
  std::vector<std::unique_ptr<Widget>> due = std::move(deletionsDeferred_);
  deletionsDeferred_.clear();
  {
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = std::clamp(seconds, kShortestFrame, kLongestFrame);
    if (enabled_) {
      PickedFolder picked;
      if (folderPicker_.Poll(picked)) FinishFolderPick(picked);
      ImGuiContext& context = *ImGui::GetCurrentContext();
      interacting_ = context.OpenPopupStack.Size > 0 || context.ActiveId != 0 || IsPickingFolder();
      // A dialog that never answers (hung, or open on another screen) must not hold the game:
      // the cancel the player gives the game closes it. The key belongs to the dialog this frame,
      // so it does not also close the menu under it.
      if (folderPicker_.IsRunning() && CancelPressed(keyboard, gamepad)) {
        folderPicker_.Stop();
        ignoreHeld_ = true;
        FinishFolderPick({});
      }

      // While the desktop's dialog is open it has the player's attention: the GUI's windows are
      // drawn but take no input, and the desktop draws the cursor.
      const bool waiting = folderPicker_.IsRunning();
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
      std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
      io.MouseWheel = 0.0f;
      if (keyboard != nullptr && !waiting) FeedKeyboard(*keyboard);
      if (mouse != nullptr && !waiting) FeedMouse(*mouse);
      if (gamepad != nullptr && !waiting) FeedGamepad(*gamepad);
      ignoreHeld_ = false;
      io.MouseDrawCursor = IsShowingWindows() && !waiting;
      if (revealNavigation_ && navigating_) context.NavDisableHighlight = false;
      revealNavigation_ = false;

      // The top of the stack first, then the list, where dialogs are: a window that appears after
      // a dialog opened in the same frame is one the library cannot place behind the dialog.
      // A copy of the list, as a callback may add or remove windows while they are updated.
      ImGui::NewFrame();
      if (!windowStack_.empty()) windowStack_.back()->Update(seconds);
      for (Window* window : std::vector<Window*>(windows_)) window->Update(seconds);
      ImGui::Render();
    }
  }
  due.clear();
}

void GUI::Render(vyr::render::Renderer& renderer, const vyr::render::Viewport& viewport) {
  ContextScope scope(context_);
  const ImDrawData* drawData = ImGui::GetDrawData();
  if (drawData != nullptr) drawListRenderer_.Render(*drawData, renderer, viewport, defaultMaterial_);
}

}  // namespace vyr::gui
