#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/state_slots.h"
#include "vyr/gui/button.h"
#include "vyr/gui/gui.h"
#include "vyr/gui/image.h"
#include "vyr/gui/message_box.h"
#include "vyr/gui/window.h"
#include "vyr/render/texture_opengl.h"

// A pause submenu of the four state slots, "Save State" or "Load State": each slot's picture of
// its moment beside a button naming the slot, the level (or the part of the game) and the date;
// pressing it saves there or loads it. A slot that could not be saved or loaded is said in a
// message box; a save shows the slot's new moment at once.
class MenuStates : public vyr::gui::Window {
 public:
  // False with a sentence for the player.
  using Action = std::function<bool(int32_t slot, std::string& error)>;

  // `done` runs after an action that worked (the pause menu closes after a load).
  MenuStates(std::string title, vyr::gui::GUI* gui, Action action, std::function<void()> done = {});
  ~MenuStates() override;

  // Every time the pause menu opens and after each save: the slots as their files hold them.
  void Refresh(const StateSlots& slots);

  const std::string& GetSlotLabel(int32_t slot) const { return slots_[slot]->button.GetLabel(); }

 private:
  struct Slot {
    Slot() : image(&texture) {}
    vyr::render::TextureOpenGL texture;
    vyr::gui::Image image;
    vyr::gui::Button button{""};
  };

  void Pressed(int32_t slot);
  // A slot's picture, or the blank of an empty one.
  void ShowPicture(Slot& slot, uint32_t width, uint32_t lines, const std::vector<uint32_t>& pixels);

  vyr::gui::GUI* gui_;
  Action action_;
  std::function<void()> done_;
  const StateSlots* shownSlots_ = nullptr;
  std::array<std::unique_ptr<Slot>, StateSlots::kCount> slots_;
  vyr::gui::Button back_;
  std::unique_ptr<vyr::gui::MessageBox> message_;
};
