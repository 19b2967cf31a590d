// WindowLoop: how many frames it ran, so a screenshot run that ends early is not taken for
// one that reached its frame, and that an ended loop's steps run nothing more.
#include "app/window_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

class QuitsAtFrame : public Behaviour<QuitsAtFrame> {
 public:
  int frame = 0;
  void Update() override {
    if (Time::frameCount() == frame) Application::Quit();
  }
};

struct LoopCase {
  int quitAt;  // 0: never
  int frames;
  int expectedRun;
  bool pictureWritten;
};

class WindowLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(WindowLoopTest, RunSaysHowFarItGotAndWritesThePictureOnlyThen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  const LoopCase c = GetParam();
  TempDir dir("window-loop");
  const std::filesystem::path picture = dir.path() / "s.png";
  Runtime runtime;
  SceneManager::Register("WindowLoopTest", [quitAt = c.quitAt] {
    GameObject::Create("Quitter").AddComponent<QuitsAtFrame>().frame = quitAt;
  });
  runtime.LoadSceneNow("WindowLoopTest");
  WindowLoop::Options options{1.0 / 60, c.frames, picture};
  WindowLoop loop(runtime, options, nullptr, {});
  EXPECT_EQ(loop.Run(), c.expectedRun);
  EXPECT_EQ(std::filesystem::exists(picture), c.pictureWritten);
  // The browser keeps calling for frames until the page stops it: an ended loop runs none.
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(loop.framesRun(), c.expectedRun);
  EXPECT_EQ(Time::frameCount(), c.expectedRun);
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowLoopTest,
                         ::testing::Values(LoopCase{0, 3, 3, true}, LoopCase{2, 5, 2, false}));

}  // namespace
}  // namespace paw
