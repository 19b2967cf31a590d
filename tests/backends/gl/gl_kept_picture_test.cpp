// What the renderer keeps from frame to frame, checked against drawing everything every
// frame: a box moving over still ground and still boxes looks the same either way, its shadow
// falling on the kept ground; a still box that moves again is drawn where it is now; the
// hit flash and the shake show as they should; a new stage's picture built over frames.
// Plus the motion tracker's rules as a table.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_motion_tracker.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

constexpr int kWidth = 180, kHeight = 320;

class KeptPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    window = std::make_unique<SdlWindow>(
        SdlWindow::Options{"test", kWidth, kHeight, /*hidden=*/true, /*vsync=*/false});
    whole = std::make_unique<GlRenderer>();
    whole->SetKeepStill(false);
    kept = std::make_unique<GlRenderer>();
    Screen::SetSize(kWidth, kHeight);

    auto& camera = scene.Spawn<Camera>("Camera");
    camera.transform().localPosition = {0, 3, -6};
    camera.transform().localRotation = Quat::Euler(25, 0, 0);
    camera.backgroundColor = {0.4f, 0.55f, 0.75f, 1};
    auto& sun = scene.Spawn<Light>("Sun");
    sun.transform().localRotation = Quat::Euler(60, -30, 0);
    auto& ground = AddMesh("Ground", MeshBuilder::Plane(20), {0, 0, 0}, {0.5f, 0.8f, 0.4f, 1});
    ground.castShadows = false;
    AddMesh("StillBox", MeshBuilder::Box({1, 2, 1}), {-2, 1, 2}, {0.8f, 0.8f, 0.8f, 1});
    AddMesh("Glass", MeshBuilder::Box({1, 1, 0.2f}), {1.5f, 0.8f, -1}, {0.6f, 0.8f, 1, 0.5f});
    mover = &AddMesh("Mover", MeshBuilder::Icosphere(0.5f, 2), {0, 1, 0}, {0.9f, 0.5f, 0.2f, 1});
  }
  void TearDown() override {
    kept.reset();
    whole.reset();
    window.reset();
    Screen::SetSize(540, 960);
  }

  MeshRenderer& AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh, Vec3 at, Color color) {
    auto& go = GameObject::Create(name);
    go.transform().localPosition = at;
    go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    auto& r = go.AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>();
    material->color = color;
    r.SetSharedMaterial(material);
    return r;
  }

  /// This frame drawn by both renderers: the largest difference of a channel, the share of
  /// channels that differ by more than a few steps, and the mean difference.
  struct Difference {
    int largest = 0;
    double share = 0;
    double mean = 0;
  };
  Difference DrawBoth() {
    whole->DrawScene(kWidth, kHeight);
    a = whole->ReadPixels();
    kept->DrawScene(kWidth, kHeight);
    b = kept->ReadPixels();
    Difference d;
    int off = 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int diff = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
      d.largest = std::max(d.largest, diff);
      sum += diff;
      if (diff > 4) ++off;
    }
    d.share = static_cast<double>(off) / static_cast<double>(a.size());
    d.mean = sum / static_cast<double>(a.size());
    return d;
  }
  int LuminanceAt(const std::vector<std::uint8_t>& pixels, Vec3 world) {
    const Vec3 p = Camera::current()->WorldToScreenPoint(world);
    const size_t i = (static_cast<size_t>(kHeight - 1 - static_cast<int>(p.y)) * kWidth +
                      static_cast<size_t>(p.x)) *
                     4;
    return (pixels[i] * 3 + pixels[i + 1] * 6 + pixels[i + 2]) / 10;
  }

  SceneFixture scene;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> whole, kept;
  MeshRenderer* mover = nullptr;
  std::vector<std::uint8_t> a, b;
};

TEST_F(KeptPictureTest, AFrameFromTheKeptPictureLooksLikeOneDrawnWhole) {
  // The mover circles over the ground while everything else stands still.
  Difference worst;
  for (int frame = 0; frame < 3 * GlMotionTracker::kSettleFrames; ++frame) {
    const float angle = static_cast<float>(frame) * 0.1f;
    mover->transform().localPosition = {std::cos(angle), 1 + 0.3f * std::sin(angle),
                                        std::sin(angle)};
    scene.Step();
    const Difference d = DrawBoth();
    worst.largest = std::max(worst.largest, d.largest);
    worst.share = std::max(worst.share, d.share);
    worst.mean = std::max(worst.mean, d.mean);
  }
  EXPECT_GE(kept->stillRedraws(), 1) << "the kept picture was used";
  // The moving shadow's edge on the kept ground may land a pixel apart: a few pixels along it.
  EXPECT_LE(worst.share, 0.003) << "largest difference " << worst.largest;
  EXPECT_LT(worst.mean, 0.2);
  // The mover's shadow falls on the kept ground: darker under it than beside it.
  const Vec3 mover3 = mover->transform().position();
  const Vec3 light = Vec3{0, 0, 0} - FindObjectOfType<Light>()->transform().forward();
  const Vec3 shadow = mover3 - light * (mover3.y / light.y);
  EXPECT_LT(LuminanceAt(b, shadow) + 30, LuminanceAt(b, shadow + Vec3{1.5f, 0, 0}));
}

TEST_F(KeptPictureTest, AStillBoxThatMovesAgainIsDrawnWhereItIsNow) {
  // Still meshes settle, then the view with their shadows does.
  for (int frame = 0; frame < 3 * GlMotionTracker::kSettleFrames; ++frame) {
    scene.Step();
    DrawBoth();
  }
  const int redraws = kept->stillRedraws();
  ASSERT_GE(redraws, 1);
  GameObject& box = *GameObject::Find("StillBox");
  box.transform().localPosition = {2, 1, 2};
  // From the first frame on it is drawn where it is; once it has settled again (and the view
  // with its shadows), the kept picture is drawn again with it there.
  for (int frame = 0; frame < 3 * GlMotionTracker::kSettleFrames; ++frame) {
    scene.Step();
    const Difference d = DrawBoth();
    ASSERT_LE(d.share, 0.003) << "frame " << frame;
  }
  EXPECT_GT(kept->stillRedraws(), redraws);
}

TEST_F(KeptPictureTest, AFlashCoversThePartInItsColourAndAShakeShiftsThePictureByWholePixels) {
  scene.Step();
  DrawBoth();
  const std::vector<std::uint8_t> before = b;
  mover->overlayColor = {1, 1, 1, 1};
  scene.Step();
  DrawBoth();
  EXPECT_GT(LuminanceAt(b, mover->transform().position()), 250) << "all white";
  mover->overlayColor.a = 0;

  auto& camera = *Camera::current();
  camera.shakeOffset = {3.0f / kHeight, -2.0f / kHeight};  // 3 pixels right, 2 down
  scene.Step();
  DrawBoth();
  camera.shakeOffset = {};
  int same = 0, total = 0;
  for (int y = 10; y < kHeight - 10; y += 3)
    for (int x = 10; x < kWidth - 10; x += 3) {
      // The shaken picture's pixel at (x, y) is the still one's at (x - 3, y + 2).
      const size_t shaken = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
      const size_t still = (static_cast<size_t>(kHeight - 1 - (y + 2)) * kWidth + (x - 3)) * 4;
      same += std::abs(b[shaken] - before[still]) <= 3;
      ++total;
    }
  EXPECT_GT(same, total * 95 / 100);
}

// A new stage's first picture built over frames: while it is built the last picture stays
// as it was (black before the first), at most four frames; the frame it shows is the one the
// kept picture drawn in one frame gives, pixel for pixel. A change on the way (the view, the
// light, a still part, a screenshot that wants the picture now) gives the build up and the
// frame is drawn whole: no held frame shows anything new, no shown one anything half-drawn.
struct OpeningCase {
  const char* name;
  /// The frame of the opening (0: the one that finds the new stage) before which `change`
  /// is made; -1 for none.
  int at;
  void (*change)(GlRenderer& spread);
};

class SpreadOpeningTest : public KeptPictureTest,
                          public ::testing::WithParamInterface<OpeningCase> {
 protected:
  void SetUp() override {
    KeptPictureTest::SetUp();
    if (IsSkipped()) return;
    spread = std::make_unique<GlRenderer>();
    spread->SetSpreadOpenings(true);
  }
  void TearDown() override {
    spread.reset();
    KeptPictureTest::TearDown();
  }
  /// Runs `frames` frames of all three renderers, checking the spread one against the
  /// others; returns the frames it held.
  int Run(int frames, int changeAt, void (*change)(GlRenderer&)) {
    int held = 0;
    for (int frame = 0; frame < frames; ++frame) {
      if (frame == changeAt) change(*spread);
      scene.Step();
      whole->DrawScene(kWidth, kHeight);
      a = whole->ReadPixels();
      kept->DrawScene(kWidth, kHeight);
      b = kept->ReadPixels();
      spread->DrawScene(kWidth, kHeight);
      const std::vector<std::uint8_t> c = spread->ReadPixels();
      spread->SetSpreadOpenings(true);
      if (spread->pictureHeld()) {
        ++held;
        EXPECT_EQ(c, shown) << "frame " << frame << ": a held frame shows the last picture";
        continue;
      }
      const bool untouched = changeAt < 0 || frame < changeAt;
      if (untouched) {
        EXPECT_EQ(c, b) << "frame " << frame << ": as the kept picture drawn in one frame";
      } else {
        int off = 0;
        for (size_t i = 0; i < a.size(); ++i)
          off += std::abs(static_cast<int>(a[i]) - static_cast<int>(c[i])) > 4;
        EXPECT_LE(static_cast<double>(off) / static_cast<double>(a.size()), 0.003)
            << "frame " << frame << ": as the frame drawn whole";
      }
      shown = c;
    }
    return held;
  }

  std::unique_ptr<GlRenderer> spread;
  std::vector<std::uint8_t> shown;
};

TEST_P(SpreadOpeningTest, TheLastPictureStaysUntilTheNewOneIsWhole) {
  // The first stage: black until its picture is whole.
  shown.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (size_t i = 3; i < shown.size(); i += 4)
    shown[i] = 255;
  const int first = Run(8, -1, nullptr);
  EXPECT_GE(first, 1) << "the first picture was built over frames";
  EXPECT_LE(first, 4);
  ASSERT_FALSE(spread->pictureHeld());

  // A new stage: more new meshes than known ones.
  for (int i = 0; i < 6; ++i)
    AddMesh("Crate" + std::to_string(i), MeshBuilder::Box({0.6f, 0.6f, 0.6f}),
            {-3.0f + static_cast<float>(i) * 1.2f, 0.3f, 4}, {0.7f, 0.5f, 0.3f, 1});
  const int held = Run(12, GetParam().at, GetParam().change);
  EXPECT_GE(held, 1) << "the new stage's picture was built over frames";
  EXPECT_LE(held, 4);
  EXPECT_FALSE(spread->pictureHeld()) << "it shows in the end";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SpreadOpeningTest,
    ::testing::Values(
        OpeningCase{"Undisturbed", -1, nullptr},
        // What a stage's objects do as they start, in the frame after it loads.
        OpeningCase{"SkySetAsTheStageStarts", 1,
                    [](GlRenderer&) {
                      Camera::current()->backgroundColor = {0.9f, 0.6f, 0.4f, 1};
                      FindObjectOfType<Light>()->color = {1, 0.9f, 0.8f, 1};
                    }},
        OpeningCase{"ViewTurns", 2,
                    [](GlRenderer&) {
                      Camera::current()->transform().localRotation = Quat::Euler(28, 3, 0);
                    }},
        OpeningCase{"SunTurns", 3,
                    [](GlRenderer&) {
                      FindObjectOfType<Light>()->transform().localRotation =
                          Quat::Euler(55, -20, 0);
                    }},
        OpeningCase{"StillBoxMoves", 3,
                    [](GlRenderer&) {
                      GameObject::Find("StillBox")->transform().localPosition = {-1, 1, 2};
                    }},
        OpeningCase{"CrateHidden", 2,
                    [](GlRenderer&) { GameObject::Find("Crate2")->SetActive(false); }},
        OpeningCase{"ScreenshotDue", 2, [](GlRenderer& r) { r.SetSpreadOpenings(false); }}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return info.param.name; });

// The first frame of a new picture (a stage just loaded): what cannot move of itself counts as
// still at once, so the stage opens on the kept picture; what hangs on an animator or a body
// waits its settling frames. A renderer new to a picture already drawn always waits.
TEST(GlMotionTrackerFreshPicture, WhatCannotMoveOfItselfIsStillAtOnce) {
  SceneFixture scene;
  auto mesh = MeshBuilder::Box();
  auto make = [&](const char* name) -> MeshRenderer& {
    auto& go = GameObject::Create(name);
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    return go.AddComponent<MeshRenderer>();
  };
  MeshRenderer& prop = make("Prop");
  MeshRenderer& limb = make("Limb");
  limb.transform().SetParent(&GameObject::Create("Rig").AddComponent<Animator>().transform());
  MeshRenderer& body = make("Body");
  body.gameObject().AddComponent<Rigidbody>();
  GlMotionTracker tracker;
  const GlMatrix at = GlMatrix::Identity();
  auto frame = [&](std::initializer_list<MeshRenderer*> drawn, std::vector<bool>& still) {
    tracker.Begin(!tracker.Knows(prop));  // the renderer tells a new picture so
    still.clear();
    for (MeshRenderer* r : drawn)
      still.push_back(tracker.Track(*r, *mesh, at));
    tracker.End();
  };
  std::vector<bool> still;
  frame({&prop, &limb, &body}, still);
  EXPECT_EQ(still, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(tracker.stillChanged()) << "the prop joined the still ones";

  MeshRenderer& late = make("Late");
  frame({&prop, &limb, &body, &late}, still);
  EXPECT_EQ(still, (std::vector<bool>{true, false, false, false})) << "the late one waits";
}

// The tracker's rules: what makes a renderer still, and what counts as a change of the still
// ones (casters apart from the rest).
struct TrackCase {
  const char* name;
  void (*change)(MeshRenderer&);
  bool casts;
  bool stillChanged, castersChanged;
};

class GlMotionTrackerRules : public ::testing::TestWithParam<TrackCase> {};

TEST_P(GlMotionTrackerRules, AChangeToAStillRendererIsToldOnce) {
  SceneFixture scene;
  auto& go = GameObject::Create("Thing");
  auto mesh = MeshBuilder::Box();
  go.AddComponent<MeshFilter>().sharedMesh = mesh;
  auto& r = go.AddComponent<MeshRenderer>();
  r.SetSharedMaterial(std::make_shared<Material>());
  r.castShadows = GetParam().casts;
  GlMotionTracker tracker;
  auto frame = [&] {
    tracker.Begin();
    bool still = false;
    if (go.activeInHierarchy())
      still = tracker.Track(
          r, *mesh, GlMatrix::Model(go.transform().position(), Quat::identity(), Vec3::one()));
    tracker.End();
    return still;
  };
  for (int i = 0; i < GlMotionTracker::kSettleFrames; ++i)
    EXPECT_FALSE(frame()) << i;
  EXPECT_TRUE(frame()) << "still after the settling frames";
  EXPECT_TRUE(tracker.stillChanged()) << "it joined the still ones";
  EXPECT_TRUE(frame());
  EXPECT_FALSE(tracker.stillChanged());
  GetParam().change(r);
  frame();
  EXPECT_EQ(tracker.stillChanged(), GetParam().stillChanged);
  EXPECT_EQ(tracker.stillCastersChanged(), GetParam().castersChanged);
  frame();
  EXPECT_FALSE(tracker.stillChanged()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GlMotionTrackerRules,
    ::testing::Values(
        TrackCase{"Nothing", [](MeshRenderer&) {}, true, false, false},
        TrackCase{"MovedCaster", [](MeshRenderer& r) { r.transform().localPosition.x += 1; }, true,
                  true, true},
        TrackCase{"MovedReceiver", [](MeshRenderer& r) { r.transform().localPosition.x += 1; },
                  false, true, false},
        TrackCase{"Recoloured", [](MeshRenderer& r) { r.material()->color.g = 0.2f; }, false, true,
                  false},
        TrackCase{"Flashed", [](MeshRenderer& r) { r.overlayColor.a = 0.5f; }, true, true, true},
        TrackCase{"Hidden", [](MeshRenderer& r) { r.gameObject().SetActive(false); }, true, true,
                  true},
        TrackCase{"MeshEdited",
                  [](MeshRenderer& r) {
                    Mesh& m = *r.gameObject().GetComponent<MeshFilter>()->sharedMesh;
                    m.SetVertex(0, m.vertices()[0] + Vec3{0, 0.1f, 0});
                  },
                  true, true, true}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

}  // namespace
}  // namespace paw
