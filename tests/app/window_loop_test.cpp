// WindowLoop: how many frames it ran, so a screenshot run that ends early is not taken for
// one that reached its frame, and that an ended loop's steps run nothing more; a screenshot
// of a stage's first frames shows the stage, though the player sees the last picture there
// while the new one is built.
#include "app/window_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

// Runs the window loop on a scene with one object that asks to quit at a chosen frame, then checks
// the frame count returned and whether the screenshot exists. The quit frame passes from the case,
// through the scene builder's capture, to the component.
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

// The first case runs all 3 frames and leaves a picture. The second quits at frame 2 of 5, so Run
// returns 2 and no picture is written.
INSTANTIATE_TEST_SUITE_P(Runs, WindowLoopTest,
                         ::testing::Values(LoopCase{0, 3, 3, true}, LoopCase{2, 5, 2, false}));

/// The PNG's pixels as RGBA, top row first; empty when it cannot be read.
std::vector<unsigned char> ReadPng(const std::filesystem::path& file) {
  int width = 0, height = 0, channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!data) return {};
  std::vector<unsigned char> pixels(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return pixels;
}

TEST(WindowLoopOpening, AScreenshotOfTheFirstFramesShowsTheStageWhole) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  TempDir dir("window-opening");
  SceneManager::Register("WindowOpeningTest", [] {
    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.transform().localPosition = {0, 3, -6};
    camera.transform().localRotation = Quat::Euler(25, 0, 0);
    camera.backgroundColor = {0.4f, 0.55f, 0.75f, 1};
    GameObject::Create("Sun").AddComponent<Light>().transform().localRotation =
        Quat::Euler(60, -30, 0);
    auto& ground = GameObject::Create("Ground");
    ground.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Plane(40);
    auto material = std::make_shared<Material>();
    material->color = {0.5f, 0.8f, 0.4f, 1};
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(material);
  });
  std::vector<unsigned char> first;
  for (int frames = 1; frames <= 5; ++frames) {
    const std::filesystem::path picture = dir.path() / ("f" + std::to_string(frames) + ".png");
    {
      Runtime runtime;
      runtime.LoadSceneNow("WindowOpeningTest");
      WindowLoop loop(runtime, WindowLoop::Options{1.0 / 60, frames, picture}, nullptr, {});
      ASSERT_EQ(loop.Run(), frames);
    }
    const std::vector<unsigned char> pixels = ReadPng(picture);
    ASSERT_FALSE(pixels.empty()) << frames;
    // The middle of the picture is the green ground, not a held black one.
    const size_t middle = pixels.size() / 2 / 4 * 4;
    EXPECT_GT(pixels[middle + 1], 100) << "frame " << frames;
    EXPECT_GT(pixels[middle + 1], pixels[middle]) << "frame " << frames;
    if (frames == 1)
      first = pixels;
    else
      EXPECT_EQ(pixels, first) << "frame " << frames << " shows the still stage as frame 1 did";
  }
}

}  // namespace
}  // namespace paw
