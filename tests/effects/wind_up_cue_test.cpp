// The rival's wind-up glow through the frames: it lights at full strength in the frame an
// attack begins, fades to nothing over the wind-up, holds while the game is paused, and an
// attack that goes on lights nothing more; a new attack lights it again.
#include "effects/wind_up_cue.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

TEST(WindUpCueTest, AnAttacksFirstFramesGlowRedFadingAsItLands) {
  SceneFixture fixture;
  fixture.SetFrameDelta(0.1);
  bool attacking = false;
  WindUpCue* cue = nullptr;
  Renderer* body = nullptr;
  fixture.LoadScene("WindUpCueTest", [&] {
    GameObject& rival = GameObject::Create("Rival");
    body = &GameObject::Create("Body", &rival.transform()).AddComponent<MeshRenderer>();
    cue = &rival.AddComponent<WindUpCue>();
    cue->attacking = [&attacking] { return attacking; };
    cue->renderers.emplace_back(body);
    cue->windUpSeconds = 0.4f;
    cue->glowStrength = 0.5f;
  });
  fixture.Step(2);
  EXPECT_FALSE(cue->glowing());
  EXPECT_EQ(body->overlayColor.a, 0) << "nothing before an attack";

  attacking = true;
  fixture.Step();
  EXPECT_TRUE(cue->glowing());
  EXPECT_FLOAT_EQ(body->overlayColor.a, 0.5f);
  EXPECT_FLOAT_EQ(body->overlayColor.r, cue->glowColor.r);
  fixture.Step();
  EXPECT_NEAR(body->overlayColor.a, 0.5f * 0.75f, 1e-4) << "a quarter of the wind-up gone";
  Time::SetTimeScale(0);
  fixture.Step(3);
  EXPECT_NEAR(body->overlayColor.a, 0.5f * 0.75f, 1e-4) << "held while paused";
  Time::SetTimeScale(1);
  fixture.Step(4);
  EXPECT_FALSE(cue->glowing());
  EXPECT_NEAR(body->overlayColor.a, 0, 1e-6) << "gone as the strike lands, the attack going on";
  fixture.Step(2);
  EXPECT_NEAR(body->overlayColor.a, 0, 1e-6);

  attacking = false;
  fixture.Step();
  attacking = true;
  fixture.Step();
  EXPECT_FLOAT_EQ(body->overlayColor.a, 0.5f) << "the next attack glows again";
}

}  // namespace
}  // namespace paw
