// The size a window opens at, as a table: as asked where it fits, else shrunk to the usable
// height less the title bar with its 9:16 shape kept, and as asked where the screen is unknown.
#include "backends/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace paw {
namespace {

TEST(WindowFitTest, AWindowIsNoTallerThanTheUsableScreenAndKeepsItsShape) {
  struct Case {
    const char* what;
    WindowExtent asked, usable;
    int top, bottom;
    WindowExtent expected;
  };
  const Case cases[] = {
      {"fits a full-HD screen", {540, 960}, {1920, 1040}, 37, 0, {540, 960}},
      {"a 1366x768 laptop with a panel", {540, 960}, {1366, 740}, 37, 0, {395, 703}},
      {"a 768-line screen, no window manager", {540, 960}, {1366, 768}, 0, 0, {432, 768}},
      {"frame at the foot too", {540, 960}, {1366, 768}, 30, 8, {410, 730}},
      {"a narrow screen limits the width", {540, 960}, {400, 2000}, 30, 0, {400, 711}},
      {"unknown screen", {540, 960}, {0, 0}, 30, 0, {540, 960}},
      {"a frame taller than the screen", {540, 960}, {1366, 20}, 30, 0, {540, 960}},
  };
  for (const Case& c : cases) {
    const WindowExtent got = FitWindow(c.asked, c.usable, c.top, c.bottom);
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
    if (got.height != c.asked.height) {
      EXPECT_NEAR(static_cast<double>(got.width) / got.height, 9.0 / 16.0, 0.005) << c.what;
    }
  }
}

}  // namespace
}  // namespace paw
