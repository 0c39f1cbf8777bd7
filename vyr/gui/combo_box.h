#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vyr/gui/widget.h"

namespace vyr::gui {

// A labelled drop-down list. The selection is an index into the items, -1 for none (the start).
// SetSelection changes it without calling back; the player's choices call back with the item.
class ComboBox : public Widget {
 public:
  struct Item {
    std::string text;
    int32_t value = 0;
  };
  using Changed = std::function<void(ComboBox&, const Item&)>;

  ComboBox(std::string label, Changed changed = {}) : label_(std::move(label)), changed_(std::move(changed)) {}

  void Update(float seconds) override;

  void AddItem(Item item) { items_.push_back(std::move(item)); }
  void SetChanged(Changed changed) { changed_ = std::move(changed); }
  // Keeps the selection index, so a list rebuilt with the same entries keeps its choice.
  void ClearItems() { items_.clear(); }
  // An index below 0 or not below the item count is fatal.
  void SetSelection(int32_t index);
  // No item selected.
  void ClearSelection() { selection_ = -1; }
  int32_t GetSelection() const { return selection_; }
  const std::vector<Item>& GetItems() const { return items_; }

 private:
  static bool ItemText(void* self, int index, const char** text);

  std::string label_;
  std::vector<Item> items_;
  int32_t selection_ = -1;
  Changed changed_;
};

}  // namespace vyr::gui
