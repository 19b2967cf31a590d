// Letterbox: sizes are rounded to whole pixels, the bars split what is left (an odd pixel
// goes to the right or the top).
#include "backends/sdl/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace paw {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight) {
  const std::int64_t w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  Letterbox box;
  if (w * kAspectHeight > h * kAspectWidth) {
    // Wider than the picture: full height, bars at the sides.
    box.height = static_cast<int>(h);
    box.width = static_cast<int>(
        std::max<std::int64_t>((h * kAspectWidth * 2 + kAspectHeight) / (2 * kAspectHeight), 1));
  } else {
    box.width = static_cast<int>(w);
    box.height = static_cast<int>(
        std::max<std::int64_t>((w * kAspectHeight * 2 + kAspectWidth) / (2 * kAspectWidth), 1));
  }
  box.width = std::min(box.width, static_cast<int>(w));
  box.height = std::min(box.height, static_cast<int>(h));
  box.x = static_cast<int>((w - box.width) / 2);
  box.y = static_cast<int>((h - box.height) / 2);
  return box;
}

}  // namespace paw
