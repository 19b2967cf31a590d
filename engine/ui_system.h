// UiSystem: the widget system's side of the runtime, one per runtime. While any canvas exists it is
// hooked into the runtime, turns the pointer into presses at the beginning of each frame, keeps the
// selection, and lists the widgets in the order a backend draws them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "platform/ui.h"

namespace paw {

class UiSystem final : public Subsystem {
 public:
  /// The current runtime's widget system, made with the runtime's first canvas or query and
  /// destroyed with the runtime; it needs a runtime.
  static UiSystem& Instance();
  UiSystem() = default;

  /// A widget to draw: its rectangle in pixels and the pixels per reference unit.
  struct Item {
    Widget* widget;
    Rect rect;
    float scale;
  };
  /// Every active, enabled widget under an active canvas, in drawing order: canvases by
  /// sortingOrder (then creation), each tree parent before children. Later items lie on top.
  /// The list is this system's own, valid until the next call; it allocates nothing once it
  /// has grown to the scene's widgets.
  const std::vector<Item>& Collect() const;

  /// The rectangle of `rt` inside `parent`, at `scale` pixels per reference unit.
  static Rect PlaceRect(const RectTransform& rt, Rect parent, float scale);

  /// The topmost control under `point` that takes presses; with `greyedToo` also a button
  /// that is greyed out.
  Selectable* ControlAt(Vec2 point, bool greyedToo = false) const;
  /// The same among `items`, widgets Collect gave: several points asked in a row, with no
  /// game code between them, share one collection.
  static Selectable* ControlAmong(const std::vector<Item>& items, Vec2 point, bool greyedToo);
  Selectable* selected() const { return selected_.get(); }
  bool Click(std::string_view objectName);
  /// Presses `control` as Click does, if it still takes presses.
  bool Click(Selectable& control);
  /// A click by name to run at the beginning of the next frame (the input script's
  /// "click"). With no canvas in the scene there is no control to press: it is reported
  /// at once.
  void QueueClick(std::string objectName);
  /// A press of `control` to run at the beginning of the next frame (a gamepad's A).
  void QueueClick(Selectable& control);

  /// The control a gamepad's A would press, drawn marked; null for none.
  Selectable* highlighted() const { return highlighted_.get(); }
  void SetHighlighted(Selectable* control) { highlighted_ = control; }

  void BeginFrame() override;

  // The canvases' lease on the runtime hook.
  void Retain();
  void Release();

 private:
  void Press(Selectable& control, Vec2 point);
  void Drag(Vec2 point);
  void Release(Vec2 point);

  Ref<Selectable> selected_;
  bool releasePending_ = false;  // the selection ends at the beginning of the next frame
  std::vector<std::string> queuedClicks_;
  std::vector<Ref<Selectable>> queuedControls_;
  Ref<Selectable> highlighted_;
  // Collect's lists, kept from call to call.
  mutable std::vector<Item> items_;
  mutable std::vector<Canvas*> canvases_;
  Runtime* runtime_ = nullptr;
  int leases_ = 0;
};

}  // namespace paw
