// Input as the game reads it: the pointer (mouse or first touch) and keys, as a snapshot
// taken at the beginning of each frame.
#pragma once

#include "platform/math.h"

namespace paw {

enum class KeyCode {
  Space,
  Escape,
  Return,
  Left,
  Right,
  Up,
  Down,
  F11,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Count
};

class Input {
 public:
  /// Button 0 is the primary pointer (left mouse button or the first touch). A press that
  /// landed on a control or an overlay is the interface's and never shows here. Inside a
  /// physics step it is the press kept for the first step after it, so a frame that runs no
  /// step loses no press and a frame that runs several sees it once.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in window pixels, origin at the bottom left, z = 0.
  static Vec3 mousePosition();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
};

}  // namespace paw
