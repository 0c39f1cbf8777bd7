#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vyr/gui/font.h"
#include "vyr/gui/widget.h"

namespace vyr::gui {

// A window of widgets, shown by a GUI (AddWindow or PushWindow). Its children are its owner's:
// the window only points at them and updates them in the order they were added.
//
// Each showing gives the window a new label, its title with "##" and a count ("Settings##1",
// then "Settings##2"): the widget library remembers a window's place, size and focus by its
// label, so every showing starts fresh. A window the player may not move or resize is put back
// in place and re-sized every frame; a size of 0 on an axis fits the window to its content.
class Window : public Widget {
 public:
  // At (0, 0) with size (0, 0): centred on the display and fitted to its content.
  Window(std::string title, Vector2i position, Vector2i size);

  void Update(float seconds) override;

  void AddWidget(Widget* widget) { children_.push_back(widget); }
  void SetMovable(bool movable) { movable_ = movable; }
  void SetResizable(bool resizable) { resizable_ = resizable; }
  void SetCollapsible(bool collapsible) { collapsible_ = collapsible; }
  void SetBackgroundAlpha(float alpha) { backgroundAlpha_ = alpha; }
  // Not owned; null for the GUI's default font.
  void SetFont(Font* font) { font_ = font; }

  // Called by the GUI each time the window is shown.
  void RenewLabel();
  // A window the player works with: while one is shown, the GUI draws the mouse cursor.
  virtual bool TakesInput() const { return true; }

  const std::string& GetTitle() const { return title_; }
  const std::string& GetLabel() const { return label_; }
  const std::vector<Widget*>& GetChildren() const { return children_; }

 protected:
  void UpdateChildren(float seconds);
  void PushFont() const;
  void PopFont() const;

  std::string title_;
  std::string label_;
  int32_t showCount_ = 0;
  bool resizable_ = true;
  bool movable_ = true;
  bool collapsible_ = true;
  bool collapsed_ = false;
  Font* font_ = nullptr;
  float backgroundAlpha_ = 1.0f;
  std::vector<Widget*> children_;
};

}  // namespace vyr::gui
