/*
 * Builds the "Save State" and "Load State" submenus: one row per state slot, a picture beside a
 * button, then "Back". Refresh reads every slot through the StateSlots it is given and remembers
 * that object, so a press can redraw the rows after the action succeeds. Pressing a slot runs the
 * action with the slot's index. On success the rows are refreshed and the done callback runs. On
 * failure a message box shows the action's sentence, and further presses are ignored until it
 * closes.
 */
#include "game/menu_states.h"

#include <ctime>
#include <vector>

#include "game/menu_style.h"
#include "game/moment_names.h"

namespace {

// The pictures at three quarters of their stored half size: four slots fit the smallest window.
constexpr int32_t kPictureWidth = 120;
// An empty slot's picture: dark, of a picture's shape.
constexpr uint32_t kBlankWidth = 160;
// An empty slot's blank picture is 160 × 112 = 17,920 pixels, each of them kBlank.
constexpr uint32_t kBlankLines = 112;
constexpr uint32_t kBlank = 0xFF202020;
constexpr const char* kMessageTitle = "Saved States";
constexpr int32_t kPicturePadding = 6;
constexpr int32_t kButtonWidth = 220;
constexpr int32_t kButtonHeight = 84;

// Formats to local time at minute precision. The 16 characters of "%Y-%m-%d %H:%M" output, plus
// the terminator, fit the 32-byte buffer.
std::string FormatDate(uint64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

// Each Slot lives on the heap and is never moved, because its image holds the address of its own
// texture.
MenuStates::MenuStates(std::string title, vyr::gui::GUI* gui, Action action, std::function<void()> done)
    : Window(std::move(title), {0, 0}, {0, 0}),
      gui_(gui),
      action_(std::move(action)),
      done_(std::move(done)),
      back_("Back", [this](vyr::gui::Button&) { gui_->PopWindow(); }) {
  SetMenuWindowStyle(*this, kSubmenuAlpha);
  for (int32_t slot = 0; slot < StateSlots::kCount; ++slot) {
    slots_[slot] = std::make_unique<Slot>();
    Slot& each = *slots_[slot];
    each.image.SetCentred(false);
    each.image.SetPadding(kPicturePadding, kPicturePadding);
    each.image.SetSize(kPictureWidth + 2 * kPicturePadding, 0);
    each.button.SetCentred(false);
    each.button.SetSameLine(true);
    each.button.SetSize(kButtonWidth, kButtonHeight);
    // The slot is captured by value, so each button reports its own index.
    each.button.SetPressed([this, slot](vyr::gui::Button&) { Pressed(slot); });
    AddWidget(&each.image);
    AddWidget(&each.button);
  }
  back_.SetSize(kMenuButtonWidth, 0);
  AddWidget(&back_);
}

MenuStates::~MenuStates() {
  if (message_ != nullptr) gui_->RemoveWindow(message_.get());
}

void MenuStates::Refresh(const StateSlots& slots) {
  // The StateSlots object must still exist when a button is pressed, because Pressed refreshes
  // from it.
  shownSlots_ = &slots;
  for (int32_t slot = 0; slot < StateSlots::kCount; ++slot) {
    Slot& each = *slots_[slot];
    const std::string name = "Slot " + std::to_string(slot + 1);
    // The id suffix carries the window's title, so slot 0's label in "Save State" differs from
    // slot 0's label in "Load State".
    const std::string id = "##" + GetTitle() + std::to_string(slot);
    SavedState state;
    std::string error;
    // An empty slot is labelled "empty". A slot that fails to read, or that reads but holds no
    // picture, is labelled "cannot be read". Both kinds get the blank picture.
    if (slots.IsEmpty(slot) || !slots.Read(slot, state, error) || state.picture.empty()) {
      each.button.SetLabel(name + "\n" + (slots.IsEmpty(slot) ? "empty" : "cannot be read") + id);
      ShowPicture(each, kBlankWidth, kBlankLines, std::vector<uint32_t>(kBlankWidth * kBlankLines, kBlank));
      continue;
    }
    ShowPicture(each, state.pictureWidth, state.pictureLines, state.picture);
    each.button.SetLabel(name + "\n" + DescribeMoment(state.scene, state.level) + "\n" + FormatDate(state.savedAt) +
                         id);
  }
}

// Opaque: the GUI draws with blending, and the console's pixels leave their fourth byte 0.
void MenuStates::ShowPicture(Slot& slot, uint32_t width, uint32_t lines, const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> opaque(pixels.size());
  // Setting the top byte makes every pixel opaque, e.g. 0x00123456 becomes 0xFF123456.
  for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = pixels[i] | 0xFF000000;
  slot.texture.Create(static_cast<int32_t>(width), static_cast<int32_t>(lines), vyr::render::Texture::BGRA,
                      vyr::render::Texture::BGRA, 24, false, false, opaque.data());
  slot.texture.SetMinifyFilter(vyr::render::Texture::Linear);
  slot.texture.SetMagnifyFilter(vyr::render::Texture::Linear);
}

void MenuStates::Pressed(int32_t slot) {
  // A message box is still open from a failed press.
  if (message_ != nullptr) return;
  std::string error;
  if (action_(slot, error)) {
    // Redrawn after a save, so the slot shows its new moment at once.
    if (shownSlots_ != nullptr) Refresh(*shownSlots_);
    if (done_) done_();
    return;
  }
  // A title of its own: the widget library knows windows by their titles.
  const auto closed = [this](vyr::gui::MessageBox& box, vyr::gui::MessageBox::ButtonType) {
    gui_->RemoveWindow(&box);
    gui_->DeferDelete(std::move(message_));
  };
  // message_ owns the box until its close callback hands it to DeferDelete.
  message_ = std::make_unique<vyr::gui::MessageBox>(kMessageTitle, error, vyr::gui::MessageBox::Ok, closed);
  gui_->AddWindow(message_.get());
}
