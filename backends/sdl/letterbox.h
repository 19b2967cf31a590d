// Letterbox: where the game's 9:16 picture goes in a window of any shape. The picture is kept
// whole and as large as fits: a wide window gets bars at its sides, a tall one above and
// below; it is never cropped or stretched. The window's pixels map to the picture's (origin
// at the bottom left for both), so a press lands on the same point of the picture whatever
// the window's shape; presses on a bar land outside it.
#pragma once

#include "platform/math.h"

namespace paw {

struct Letterbox {
  /// The picture's shape, width over height.
  static constexpr int kAspectWidth = 9;
  static constexpr int kAspectHeight = 16;

  /// The picture in the window, pixels from the window's bottom left.
  int x = 0, y = 0, width = 1, height = 1;

  /// The largest 9:16 picture that fits a window of `windowWidth` x `windowHeight` pixels,
  /// centred (at least one pixel each way).
  static Letterbox Fit(int windowWidth, int windowHeight);

  /// A point of the window (pixels from its bottom left) as a point of the picture.
  Vec3 ToPicture(Vec3 window) const {
    return {window.x - static_cast<float>(x), window.y - static_cast<float>(y), window.z};
  }
  /// A point of the picture as a point of the window.
  Vec3 ToWindow(Vec3 picture) const {
    return {picture.x + static_cast<float>(x), picture.y + static_cast<float>(y), picture.z};
  }
  bool operator==(const Letterbox&) const = default;
};

}  // namespace paw
