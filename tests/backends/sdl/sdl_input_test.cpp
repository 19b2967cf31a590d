// SDL's events as the game's input in a window of another shape than the picture: the pointer
// lands on the picture's pixels, wherever the letterboxed picture lies; and focus changes are
// passed on once each, a window minimised as it loses focus counting once.
#include "backends/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/sdl/letterbox.h"
#include "backends/sdl/sdl_window.h"

namespace paw {
namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    window = std::make_unique<SdlWindow>(
        SdlWindow::Options{"test", 1000, 600, /*hidden=*/true, /*vsync=*/false});
    input = std::make_unique<SdlInput>(*window);
  }
  bool Send(const SDL_Event& e) {
    return input->Handle(e, next, [this](bool focus) { focus_.push_back(focus); });
  }
  bool Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return Send(e);
  }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<SdlInput> input;
  InputFrame next;
  std::vector<bool> focus_;
};

TEST_F(SdlInputTest, APressLandsOnThePictureWhereverItLiesInTheWindow) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  window->WindowSize(ww, wh);
  window->DrawableSize(dw, dh);
  const Letterbox box = Letterbox::Fit(dw, dh);
  ASSERT_GT(box.x, 0) << "a wide window: bars at the sides";
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.which = 0;
  // The middle of the window is the middle of the picture.
  press.button.x = ww / 2;
  press.button.y = wh / 2;
  ASSERT_TRUE(Send(press));
  EXPECT_TRUE(next.pointerDown);
  EXPECT_NEAR(next.pointerPosition.x, box.width / 2.0f, 1);
  EXPECT_NEAR(next.pointerPosition.y, box.height / 2.0f, 1);
  // The picture's top-left corner (pixels count from the bottom left).
  press.button.x = box.x * ww / dw;
  press.button.y = 0;
  Send(press);
  EXPECT_NEAR(next.pointerPosition.x, 0, 1);
  EXPECT_NEAR(next.pointerPosition.y, box.height, 1);
  // On the left bar: off the picture.
  press.button.x = box.x * ww / dw / 2;
  Send(press);
  EXPECT_LT(next.pointerPosition.x, 0);
}

TEST_F(SdlInputTest, EachFocusChangeIsPassedOnOnceAndMinimisingIsLosingIt) {
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // the same going away
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // minimised without a word of the focus
  EXPECT_EQ(focus_, (std::vector<bool>{true, false, true, false}));
  next.keysHeld[0] = true;
  next.pointerHeld = true;
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(next.pointerHeld) << "what is held while away is let go";
  EXPECT_FALSE(next.keysHeld[0]);
}

TEST_F(SdlInputTest, ClosingTheWindowEndsTheGame) {
  EXPECT_TRUE(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(Window(SDL_WINDOWEVENT_CLOSE));
}

}  // namespace
}  // namespace paw
