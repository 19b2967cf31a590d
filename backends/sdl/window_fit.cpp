// FitWindow: one scale for both sides, so a portrait window stays the shape the picture is.
#include "backends/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace paw {

WindowExtent FitWindow(WindowExtent asked, WindowExtent usable, int frameTop, int frameBottom) {
  if (asked.width <= 0 || asked.height <= 0 || usable.width <= 0 || usable.height <= 0)
    return asked;
  const int roomHeight = usable.height - std::max(frameTop, 0) - std::max(frameBottom, 0);
  if (roomHeight <= 0) return asked;
  const double scale = std::min({1.0, static_cast<double>(roomHeight) / asked.height,
                                 static_cast<double>(usable.width) / asked.width});
  if (scale >= 1.0) return asked;
  return {std::max(1, static_cast<int>(std::floor(asked.width * scale))),
          std::max(1, static_cast<int>(std::floor(asked.height * scale)))};
}

}  // namespace paw
