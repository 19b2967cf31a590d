// GamepadNavigator: playing with a gamepad. A is the tap (a strike, the tap that starts the
// fight); Start pauses and resumes (it is the space key); the D-pad moves a highlight through
// the buttons of the screen shown, and A then presses the highlighted button instead of
// tapping. The highlight goes when its button is no longer there to press, and a press of
// the pointer clears it too, so mouse and pad mix freely.
#pragma once

#include "engine/runtime.h"
#include "platform/ui.h"

namespace paw {

/// The pad's buttons pressed during one frame.
struct GamepadFrame {
  bool a = false;
  bool start = false;
  bool up = false, down = false, left = false, right = false;
  bool any() const { return a || start || up || down || left || right; }
};

class GamepadNavigator {
 public:
  /// Turns this frame's presses into the next frame's input: keys, a tap at a spot no
  /// control covers, or a queued press of the highlighted button. Needs a runtime.
  void Apply(const GamepadFrame& pad, InputFrame& next);

  /// The button that A presses now, if any.
  static Selectable* highlighted();

 private:
  void Move(Vec2 direction);
  bool tapHeld_ = false;  // the tap goes up in the frame after it went down
};

}  // namespace paw
