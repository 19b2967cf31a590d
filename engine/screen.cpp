// Screen: the current run's drawable size, which the window backend keeps up to date.
#include <algorithm>

#include "engine/runtime.h"
#include "platform/render.h"

namespace paw {

int Screen::width() {
  return Runtime::CurrentFor("Screen").screen().width;
}
int Screen::height() {
  return Runtime::CurrentFor("Screen").screen().height;
}
void Screen::SetSize(int width, int height) {
  Runtime::ScreenSize& size = Runtime::CurrentFor("Screen::SetSize").screen();
  size.width = std::max(width, 1);
  size.height = std::max(height, 1);
}

}  // namespace paw
