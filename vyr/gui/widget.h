#pragma once

#include <cstdint>

#include "vyr/render/matrix.h"

namespace vyr::gui {

using vyr::render::Vector2i;

// Something a GUI window shows. Widgets are retained objects: the GUI's Update calls each one's
// Update once per frame, which hands it to the widget library. A widget made without a position
// and size is centred in its window; one given a position is placed there.
//
// Every widget carries 64 random bits as its identity: two widgets are the same one when their
// identities match, which is how a menu tells which of its widgets called back.
class Widget {
 public:
  Widget();
  Widget(Vector2i position, Vector2i size);
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  virtual bool Equals(const Widget& other) const { return identity_ == other.identity_; }
  // Hidden widgets are skipped by their window.
  virtual void Show() { visible_ = true; }
  virtual void Hide() { visible_ = false; }
  // Once per frame, inside the GUI's frame; seconds since the last one.
  virtual void Update(float seconds) = 0;

  // Only the combo box honours it: greyed out and inert while disabled.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Centred horizontally in the window (a window: on the display).
  void SetCentred(bool centred) { centred_ = centred; }
  void SetPosition(int32_t x, int32_t y) { position_ = {x, y}; }
  // 0 on an axis: the widget's natural size on that axis.
  void SetSize(int32_t width, int32_t height) { size_ = {width, height}; }
  // Placed to the right of the widget before it instead of below.
  void SetSameLine(bool sameLine) { sameLine_ = sameLine; }

  bool IsVisible() const { return visible_; }
  bool IsEnabled() const { return enabled_; }
  Vector2i GetSize() const { return size_; }

 protected:
  // The widget library's same-line placement, when asked for.
  void PlaceOnSameLine() const;
  // Places a widget of this width in the middle of its window, but never left of where the line
  // starts: a window fitted to its content then takes its width at once, instead of growing
  // towards it frame by frame as the middle moves with the width.
  static void PlaceCentred(float width);

  uint64_t identity_;
  bool visible_ = true;
  bool enabled_ = true;
  bool centred_;
  Vector2i position_;
  Vector2i size_;
  bool sameLine_ = false;
};

}  // namespace vyr::gui
