// The animator: a clip's pose at given times, cross-fades, normalised time, unknown states,
// bone look-up, clones, the frame phase it runs in, and the animation file reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "tests/support/expect_vec.h"
#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

// Drives an Animator on a small rig through whole frames and checks the local poses, state name,
// normalised time and logged errors that come out. A test adds states, built in code or read from
// JSON, asks for one with Play or CrossFade or leaves it to the default, and then calls Advance,
// because poses are written by the frame's animation pass and not by the request. The
// parameterised suites keep their cases in small structs whose name becomes the test's suffix.
// Expected values are worked out by hand from the keys, which lie at round times for that reason.
constexpr float kEps = 1e-4f;

Quat AboutUp(float degrees) {
  return Quat::AngleAxis(degrees, Vec3::up());
}

// Equal as rotations: q and -q are the same rotation.
void ExpectSameRotation(Quat actual, Quat expected) {
  // For unit quaternions this is the cosine of half the angle between the two rotations, so 1 or
  // -1 means the same turn. The tolerance of 1e-4 lets through about 1.6 degrees; 27.8 degrees in
  // place of 30 still fails.
  const float dot =
      actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
  EXPECT_NEAR(std::abs(dot), 1.0f, kEps) << "rotation (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ", " << actual.w << ")";
}

// A rig of Root (with the animator) / Arm / Hand, plus Root / Body / Deep / Tail for look-up
// by name. Frames are stepped in quarter seconds so that times add up exactly.
class AnimatorTest : public ::testing::Test {
 protected:
  // Arm and Hand get rest poses that are not zero, so a bone that kept or regained its rest pose
  // can be told from one that was reset to the origin.
  void SetUp() override {
    animator = &scene.Spawn<Animator>("Root");
    root = &animator->transform();
    arm = &GameObject::Create("Arm", root).transform();
    arm->localPosition = {0, 1, 0};
    hand = &GameObject::Create("Hand", arm).transform();
    hand->localPosition = {0, 0.5f, 0};
    hand->localRotation = AboutUp(10);
    // Body and Deep serve to put Tail three levels below Root, where a search of the direct
    // children would miss it.
    Transform& body = GameObject::Create("Body", root).transform();
    Transform& deep = GameObject::Create("Deep", &body).transform();
    tail = &GameObject::Create("Tail", &deep).transform();
  }

  // Runs frames for `seconds` of scaled time (a single frame of 0 s for 0).
  void Advance(double seconds, double frame = 0.25) {
    // Rounds to whole frames, so times should be multiples of the frame: 0.3 s at 0.25 s a frame
    // would run one frame and cover just 0.25 s.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    scene.SetFrameDelta(frames == 0 ? 0.0 : frame);
    // The frame of no length still runs the animation pass, which puts the pose at time 0 on the
    // bones.
    scene.Step(frames == 0 ? 1 : frames);
  }

  // A clip that holds one pose for `length` seconds.
  static std::shared_ptr<AnimationClip> Hold(Vec3 position, Quat rotation, float length = 1) {
    auto clip = std::make_shared<AnimationClip>();
    // Set outright because the clip's one key time is 0; normalised time is counted in these
    // lengths.
    clip->length = length;
    clip->Bone("Arm").Position(0, position).Rotation(0, rotation);
    return clip;
  }

  // Holds the objects that the pointers below refer to; SetUp fills those in anew for each test.
  SceneFixture scene;
  Animator* animator = nullptr;
  Transform* root = nullptr;
  Transform* arm = nullptr;
  Transform* hand = nullptr;
  Transform* tail = nullptr;
};

// ---------------------------------------------------------------- a clip's pose

struct PoseCase {
  const char* name;
  const char* state;
  // Time since Play, in multiples of Advance's quarter-second frame.
  double seconds;
  Vec3 position;
  float degrees;  // about up
};

// GoogleTest prints a failing parameter through this; without it the struct would show as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const PoseCase& c) {
  return out << c.name;
}

// AnimatorTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ClipPose : public AnimatorTest, public ::testing::WithParamInterface<PoseCase> {};

// "Reach" (not looping, 2 s): positions at 0.5, 1.5 and 2 s; a 120 degree turn over 2 s.
// "Sway" (looping, 2 s): out to x = 4 at 1 s and back across the seam; a 90 degree turn and
// back. Halfway between keys a straight blend of rotations would give 27.8 degrees for the
// quarter of 120, so 30 shows the turn runs at a steady speed.
TEST_P(ClipPose, BonesTakeTheClipsPoseAtThatTime) {
  // Positions and rotations are keyed apart: before 0.5 s the first position holds while the turn
  // is already running. At 1.75 s the position is halfway between its last two keys, y = 1, and
  // the turn is at 1.75 / 2 of 120, or 105 degrees.
  auto reach = std::make_shared<AnimationClip>();
  reach->Bone("Arm")
      .Position(0.5f, {1, 0, 0})
      .Position(1.5f, {3, 0, 0})
      .Position(2, {3, 2, 0})
      .Rotation(0, AboutUp(0))
      .Rotation(2, AboutUp(120));
  auto sway = std::make_shared<AnimationClip>();
  sway->loop = true;
  // The length runs 1 s past the last key, and in that second the clip blends back to its first
  // key. At 1.25 s it is a quarter of the way back: x = 4 - 1 = 3 and 90 - 22.5 = 67.5 degrees.
  sway->length = 2;
  sway->Bone("Arm").Position(0, {0, 0, 0}).Position(1, {4, 0, 0});
  sway->Bone("Arm").Rotation(0, AboutUp(0)).Rotation(1, AboutUp(90));
  animator->AddState("Reach", reach);
  animator->AddState("Sway", sway);

  const PoseCase& c = GetParam();
  // Reach was added first and would play by default, so the Sway cases depend on this call.
  animator->Play(c.state);
  Advance(c.seconds);
  ExpectNear(arm->localPosition, c.position);
  ExpectSameRotation(arm->localRotation, AboutUp(c.degrees));
  // The hand is in no clip: it keeps the pose the scene gave it.
  ExpectNear(hand->localPosition, {0, 0.5f, 0});
  ExpectSameRotation(hand->localRotation, AboutUp(10));
}

// The later Sway cases wrap by its 2 s length: 4 s falls on 0 and 2.25 s on 0.25 s, which gives x
// = 1 and 22.5 degrees.
INSTANTIATE_TEST_SUITE_P(
    Times, ClipPose,
    ::testing::Values(PoseCase{"StartHoldsTheFirstPositionKey", "Reach", 0, {1, 0, 0}, 0},
                      PoseCase{"QuarterOfTheTurn", "Reach", 0.5, {1, 0, 0}, 30},
                      PoseCase{"BetweenKeys", "Reach", 1.0, {2, 0, 0}, 60},
                      PoseCase{"BetweenLaterKeys", "Reach", 1.75, {3, 1, 0}, 105},
                      PoseCase{"End", "Reach", 2.0, {3, 2, 0}, 120},
                      PoseCase{"PastTheEndHoldsTheLastPose", "Reach", 3.0, {3, 2, 0}, 120},
                      PoseCase{"LoopBetweenKeys", "Sway", 0.5, {2, 0, 0}, 45},
                      PoseCase{"LoopAcrossTheSeam", "Sway", 1.25, {3, 0, 0}, 67.5f},
                      PoseCase{"LoopWrapsToItsStart", "Sway", 4.0, {0, 0, 0}, 0},
                      PoseCase{"LoopSecondRound", "Sway", 2.25, {1, 0, 0}, 22.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, RotationsTurnTheShortWayRound) {
  auto clip = std::make_shared<AnimationClip>();
  // The quaternions for 20 and 340 degrees have a negative dot product, so a blend that did not
  // flip one of them would take the 320 degree way and stand at 180 halfway.
  clip->Bone("Arm").Rotation(0, AboutUp(20)).Rotation(1, AboutUp(340));
  animator->AddState("Turn", clip);
  animator->Play("Turn");
  Advance(0.5);
  // Through 0, not through 180.
  ExpectSameRotation(arm->localRotation, AboutUp(0));
}

// ---------------------------------------------------------------- cross-fades

struct FadeCase {
  const char* name;
  int frames;  // of 1/8 s after the cross-fade to "High", a 1 s clip, over 0.5 of its time
  // The share of High in the blend; Low has the rest.
  float weight;
  bool inTransition;
};

std::ostream& operator<<(std::ostream& out, const FadeCase& c) {
  return out << c.name;
}

class CrossFadeBlend : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFadeBlend, BlendsByTheTargetsNormalisedTime) {
  animator->AddState("Low", Hold({0, 0, 0}, AboutUp(0)));
  animator->AddState("High", Hold({2, 0, 0}, AboutUp(90)));
  animator->Play("Low");
  Advance(0.25);
  // The fade lasts 0.5 of High's length of 1 s, so one frame of 0.125 s brings the weight to 0.25,
  // with x = 0.5 and 22.5 degrees.
  animator->CrossFade("High", 0.5f);

  const FadeCase& c = GetParam();
  Advance(c.frames * 0.125, 0.125);
  ExpectNear(arm->localPosition, {2 * c.weight, 0, 0});
  ExpectSameRotation(arm->localRotation, AboutUp(90 * c.weight));
  // The target counts as the current state while the fade is still running, and normalised time is
  // the target's own.
  EXPECT_EQ(animator->currentStateName(), "High");
  EXPECT_NEAR(animator->normalizedTime(), c.frames * 0.125f, kEps);
  // In the case with four frames the weight has just reached 1, and the transition is over in that
  // same frame.
  EXPECT_EQ(animator->isInTransition(), c.inTransition);
}

INSTANTIATE_TEST_SUITE_P(Weights, CrossFadeBlend,
                         ::testing::Values(FadeCase{"Quarter", 1, 0.25f, true},
                                           FadeCase{"Midpoint", 2, 0.5f, true},
                                           FadeCase{"End", 4, 1, false},
                                           FadeCase{"AfterwardsTheTargetAlone", 6, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ACrossFadeAskedForEveryFrameRunsItsCourse) {
  animator->AddState("Low", Hold({0, 0, 0}, AboutUp(0)));
  animator->AddState("High", Hold({2, 0, 0}, AboutUp(90)));
  for (int frame = 0; frame < 4; ++frame) {
    // Asking again for the state being faded to must not start it over; if it did, normalised time
    // would be 0.125 after the loop instead of 0.5.
    animator->CrossFade("High", 0.5f);
    Advance(0.125, 0.125);
  }
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, kEps);
  ExpectNear(arm->localPosition, {2, 0, 0});
}

TEST_F(AnimatorTest, AFadeMidFadeStartsFromTheBlendAsItStands) {
  animator->AddState("Low", Hold({0, 0, 0}, AboutUp(0)));
  animator->AddState("High", Hold({2, 0, 0}, AboutUp(90)));
  animator->Play("Low");
  animator->CrossFade("High", 0.5f);
  Advance(0.25, 0.125);  // halfway: x = 1, 45 degrees
  animator->CrossFade("Low", 0.5f);
  Advance(0.25, 0.125);  // halfway from there back to x = 0
  // A fade that started from High alone would stand at x = 1 here, and one that started from Low
  // alone at 0.
  ExpectNear(arm->localPosition, {0.5f, 0, 0});
  ExpectSameRotation(arm->localRotation, AboutUp(22.5f));
  EXPECT_EQ(animator->currentStateName(), "Low");
}

TEST_F(AnimatorTest, TheSourceStateKeepsPlayingDuringTheFade) {
  auto slide = std::make_shared<AnimationClip>();
  slide->loop = true;
  slide->Bone("Arm").Position(0, {0, 0, 0}).Position(4, {4, 0, 0});
  animator->AddState("Slide", slide);
  animator->AddState("High", Hold({2, 0, 0}, AboutUp(0)));
  animator->Play("Slide");
  Advance(1);  // slide at x = 1
  animator->CrossFade("High", 0.5f);
  Advance(0.25);  // slide at x = 1.25, blended halfway to x = 2
  // The sum is 1.25 + (2 - 1.25) / 2. A source frozen when the fade began would give 1.5.
  ExpectNear(arm->localPosition, {1.625f, 0, 0});
}

// ---------------------------------------------------------------- normalised time

struct TimeCase {
  const char* name;
  bool loop;
  double seconds;
  // Seconds divided by the clip's 2 s, neither capped at 1 nor wrapped for a loop.
  float normalized;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c) {
  return out << c.name;
}

class NormalizedTime : public AnimatorTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(NormalizedTime, CountsClipLengthsSinceTheStateBegan) {
  const TimeCase& c = GetParam();
  auto clip = Hold({0, 0, 0}, AboutUp(0), 2);
  // A copy of the clip, so that the loop flag can be set per case on what Hold returned.
  auto looped = std::make_shared<AnimationClip>(*clip);
  looped->loop = c.loop;
  animator->AddState("Idle", Hold({0, 0, 0}, AboutUp(0)));
  animator->AddState("Attack", looped);
  // Time spent in Idle must not count towards Attack: carried over, the 2 s case would read 1.25
  // instead of 1.
  Advance(0.5);
  animator->Play("Attack");
  Advance(c.seconds);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  EXPECT_NEAR(animator->normalizedTime(), c.normalized, kEps);
}

// The looped case covers 5 s of a 2 s clip, two full rounds and a half, hence 2.5.
INSTANTIATE_TEST_SUITE_P(Progress, NormalizedTime,
                         ::testing::Values(TimeCase{"AtItsStart", false, 0, 0},
                                           TimeCase{"PartWay", false, 0.5, 0.25f},
                                           TimeCase{"FinishedAtOne", false, 2, 1},
                                           TimeCase{"PastTheEndKeepsCounting", false, 3, 1.5f},
                                           TimeCase{"LoopsCountInTheWholePart", true, 5, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, PlayRestartsAStateThatIsAlreadyPlaying) {
  animator->AddState("Attack", Hold({0, 0, 0}, AboutUp(0), 2));
  animator->Play("Attack");
  Advance(1.5);
  // Unlike a repeated CrossFade, a repeated Play goes back to the start. Without that the time
  // would be 2 s out of 2, or 1, instead of 0.25.
  animator->Play("Attack");
  Advance(0.5);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, kEps);
}

TEST_F(AnimatorTest, TimeStandsStillWhilePausedOrDisabled) {
  animator->AddState("Attack", Hold({0, 0, 0}, AboutUp(0), 2));
  animator->Play("Attack");
  Advance(0.5);
  // Frames still run at a time scale of 0, four of them in the next call, but they add no scaled
  // time.
  Time::SetTimeScale(0);
  Advance(1);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, kEps);
  Time::SetTimeScale(1);
  animator->enabled = false;
  Advance(1);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, kEps);
  animator->enabled = true;
  Advance(1);
  // The second spent disabled is not caught up: 0.5 s before and 1 s after make 1.5 s of 2.
  EXPECT_NEAR(animator->normalizedTime(), 0.75f, kEps);
}

// ---------------------------------------------------------------- default and unknown states

TEST_F(AnimatorTest, TheDefaultStatePlaysFromTheFirstFrame) {
  // With no defaultState named, the state added first is the one that plays.
  animator->AddState("Idle", Hold({1, 0, 0}, AboutUp(0)));
  animator->AddState("Rest", Hold({5, 0, 0}, AboutUp(0)));
  Advance(0.25);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  Animator& second = scene.Spawn<Animator>("Second");
  Transform& secondArm = GameObject::Create("Arm", &second.transform()).transform();
  second.AddState("Idle", Hold({1, 0, 0}, AboutUp(0)));
  second.AddState("Rest", Hold({5, 0, 0}, AboutUp(0)));
  // Naming the default after the states are added is early enough, as long as no frame has run.
  second.defaultState = "Rest";
  Advance(0.25);
  EXPECT_EQ(second.currentStateName(), "Rest");
  // Both rigs have a bone called Arm; the second animator must move the one below itself.
  ExpectNear(secondArm.localPosition, {5, 0, 0});
}

struct UnknownCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the cases capture nothing.
  void (*ask)(Animator&);
};

std::ostream& operator<<(std::ostream& out, const UnknownCase& c) {
  return out << c.name;
}

class UnknownState : public AnimatorTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownState, IsReportedOnceAndChangesNothing) {
  animator->AddState("Idle", Hold({1, 0, 0}, AboutUp(0), 2));
  animator->AddState("Win", Hold({5, 0, 0}, AboutUp(0), 2));
  Advance(0.5);
  // Capture starts after the setup frames, so the count below covers the faulty requests alone.
  LogCapture log;
  // The request is repeated as a behaviour asking on each Update would do, yet one error is
  // expected in all.
  for (int frame = 0; frame < 3; ++frame) {
    GetParam().ask(*animator);
    Advance(0.25);
  }
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("'Wn'"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("'Root'"), std::string::npos) << log.errors[0];
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(animator->isInTransition());
  // Idle runs on undisturbed: 0.5 s before and three frames of 0.25 s make 1.25 s of 2.
  EXPECT_NEAR(animator->normalizedTime(), 0.625f, kEps);
  ExpectNear(arm->localPosition, {1, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, UnknownState,
    ::testing::Values(UnknownCase{"Play", [](Animator& a) { a.Play("Wn"); }},
                      UnknownCase{"CrossFade", [](Animator& a) { a.CrossFade("Wn", 0.5f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, AnUnknownDefaultStateIsReportedAndNothingPlays) {
  animator->AddState("Idle", Hold({1, 0, 0}, AboutUp(0)));
  animator->defaultState = "Idel";
  LogCapture log;
  // Two frames pass with the bad default in place, and it is still reported once.
  Advance(0.5);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("'Idel'"), std::string::npos) << log.errors[0];
  // An unknown default does not fall back to the first state added: no state is current and the
  // arm stays at rest.
  EXPECT_EQ(animator->currentStateName(), "");
  ExpectNear(arm->localPosition, {0, 1, 0});
}

// ---------------------------------------------------------------- bones

TEST_F(AnimatorTest, BonesAreFoundByPathOrByNameBelowTheAnimator) {
  auto clip = std::make_shared<AnimationClip>();
  // A path is followed from the animator's object, whose own name is left out of it.
  clip->Bone("Arm/Hand").Position(0, {7, 0, 0});
  clip->Bone("Tail").Position(0, {8, 0, 0});
  // An empty path means the animator's own object, here Root.
  clip->Bone("").Position(0, {9, 0, 0});
  clip->Bone("Arm/Tail").Position(0, {6, 0, 0});  // no such path: reported, the rest plays
  animator->AddState("Pose", clip);
  LogCapture log;
  Advance(0.25);
  ExpectNear(hand->localPosition, {7, 0, 0});
  // Tail is found by its bare name through Body and Deep. It stands at 8 and not 6, so the failed
  // path Arm/Tail was not matched by its last part.
  ExpectNear(tail->localPosition, {8, 0, 0});
  ExpectNear(root->localPosition, {9, 0, 0});
  // Nor does the part of that path that does exist, Arm, take the pose.
  ExpectNear(arm->localPosition, {0, 1, 0});
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("'Arm/Tail'"), std::string::npos) << log.errors[0];
}

TEST_F(AnimatorTest, BonesAClipLeavesOutGoBackToTheirRestPose) {
  auto armOnly = std::make_shared<AnimationClip>();
  armOnly->Bone("Arm").Position(0, {3, 0, 0});
  auto handOnly = std::make_shared<AnimationClip>();
  handOnly->Bone("Hand").Rotation(0, AboutUp(80));
  animator->AddState("ArmOnly", armOnly);
  animator->AddState("HandOnly", handOnly);
  Advance(0.25);
  ExpectNear(arm->localPosition, {3, 0, 0});
  animator->Play("HandOnly");
  Advance(0.25);
  // Back to the position from SetUp: the arm neither stays at x = 3, where the state before left
  // it, nor goes to the origin.
  ExpectNear(arm->localPosition, {0, 1, 0});
  ExpectSameRotation(hand->localRotation, AboutUp(80));
  // The rule holds for position and rotation separately: the clip turns the hand, and its position
  // stays at rest.
  ExpectNear(hand->localPosition, {0, 0.5f, 0});
}

TEST_F(AnimatorTest, ACloneAnimatesItsOwnBones) {
  auto clip = std::make_shared<AnimationClip>();
  clip->loop = true;
  clip->Bone("Arm").Position(0, {0, 0, 0}).Position(2, {2, 0, 0});
  animator->AddState("Slide", clip);
  Advance(0.5);
  // Cloned in mid-play, after both the states and the bones of the original are in use.
  GameObject& copy = Instantiate(animator->gameObject());
  Animator& copied = *copy.GetComponent<Animator>();
  // No state was added to the clone, so this works because its states came with the copy.
  copied.Play("Slide");
  Advance(0.25);
  // The original runs on at 0.75 s; the clone restarted and is at 0.25 s.
  ExpectNear(arm->localPosition, {0.75f, 0, 0});
  // Looked up below the copy, since arm still refers to the original's bone.
  ExpectNear(copy.transform().Find("Arm")->localPosition, {0.25f, 0, 0});
}

// The animation pass sits between Update and the routines: an Update sees the pose of the
// frame before, a routine the pose of its own frame.
class PoseReader : public Behaviour<PoseReader> {
 public:
  // Must be set before the first frame, as both readers use it unchecked.
  Transform* bone = nullptr;
  std::vector<float> inUpdate, inRoutine;
  void Update() override { inUpdate.push_back(bone->localPosition.x); }
  Routine Read() {
    for (;;) {
      // The wait comes before the reading, so the first value recorded belongs to the first frame
      // stepped after the routine starts.
      co_await NextFrame{};
      inRoutine.push_back(bone->localPosition.x);
    }
  }
};

TEST_F(AnimatorTest, PosesAreInPlaceAfterUpdateAndBeforeRoutines) {
  auto clip = std::make_shared<AnimationClip>();
  // The arm moves one unit a second, so its x reads directly as the clip's time.
  clip->Bone("Arm").Position(0, {0, 0, 0}).Position(4, {4, 0, 0});
  animator->AddState("Slide", clip);
  auto& reader = animator->gameObject().AddComponent<PoseReader>();
  reader.bone = arm;
  reader.StartRoutine(reader.Read());
  Advance(0.75);
  // Three frames pose the arm at 0.25, 0.5 and 0.75. Update lags by one and first sees the rest
  // pose, whose x is 0. Quarters are exact in binary, so no tolerance is needed.
  EXPECT_EQ(reader.inUpdate, (std::vector<float>{0, 0.25f, 0.5f}));
  EXPECT_EQ(reader.inRoutine, (std::vector<float>{0.25f, 0.5f, 0.75f}));
}

// ---------------------------------------------------------------- animation files

constexpr const char* kIdleAndSwipe = R"({
  "default": "Idle",
  "states": {
    "Swipe": {"bones": {"Arm": [
      {"time": 0, "position": [0, 1, 0]},
      {"time": 1, "position": [2, 1, 0], "rotation": [0, 90, 0]}
    ]}},
    "Idle": {"loop": true, "length": 2, "bones": {"Arm/Hand": [
      {"time": 0, "rotation": [0, 0, 0]},
      {"time": 1, "rotation": [0, 40, 0]}
    ]}}
  }
})";

TEST_F(AnimatorTest, AnAnimationFileAddsItsStatesAndDefault) {
  ASSERT_TRUE(animator->LoadStatesFromJson(kIdleAndSwipe, "test.json"));
  EXPECT_TRUE(animator->HasState("Swipe"));
  EXPECT_EQ(animator->defaultState, "Idle");
  Advance(0.5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Idle turns from 0 to 40 degrees in its first second, so half a second gives 20.
  ExpectSameRotation(hand->localRotation, AboutUp(20));
  animator->Play("Swipe");
  Advance(0.5);
  ExpectNear(arm->localPosition, {1, 1, 0});
  // The Euler rotation's y turns about up; the swipe has no rotation key at 0, so it holds 90.
  ExpectSameRotation(arm->localRotation, AboutUp(90));
  // Swipe names no length in the file, so its last key, at 1 s, sets it.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, kEps);
}

struct BadFileCase {
  const char* name;
  const char* json;
  // A part of the message that must appear; the rest of the wording is left open.
  const char* says;
};

std::ostream& operator<<(std::ostream& out, const BadFileCase& c) {
  return out << c.name;
}

class MalformedFile : public AnimatorTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(MalformedFile, IsReportedInOneLineAndAddsNothing) {
  const BadFileCase& c = GetParam();
  LogCapture log;
  // The second argument is just the name used in messages; the text itself is passed in.
  EXPECT_FALSE(animator->LoadStatesFromJson(c.json, "animals/dog.json"));
  ASSERT_EQ(log.errors.size(), 1u);
  const std::string& line = log.errors[0];
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  // Searching backwards from position 0 can match nowhere but at the start, so this asks whether
  // the line begins with the name.
  EXPECT_EQ(line.rfind("animals/dog.json: ", 0), 0u) << line;
  EXPECT_NE(line.find(c.says), std::string::npos) << line;
  // Several cases put a sound state Good in the same text as the fault: a file is taken whole or
  // not at all.
  EXPECT_FALSE(animator->HasState("Good"));
  EXPECT_FALSE(animator->HasState("Bad"));
  EXPECT_EQ(animator->defaultState, "");
}

// A macro and not a constant, because the cases join it to their raw strings as adjacent literals,
// which the compiler does for literals alone.
#define GOOD R"("Good": {"bones": {"Arm": [{"time": 0, "position": [0, 0, 0]}]}})"

// Messages number keys from 1. In KeysOutOfOrder the key at 0.5 s follows one at 1 s and is
// reported as key 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedFile,
    ::testing::Values(
        BadFileCase{"NotJson", R"({"states": {)", "not valid JSON: parse error at line 1"},
        BadFileCase{"NoStates", R"({"default": "Good"})", "needs \"states\""},
        BadFileCase{"MisspeltTopMember", R"({"state": {)" GOOD "}}", "unknown member \"state\""},
        BadFileCase{"MisspeltKeyMember",
                    R"({"states": {)" GOOD
                    R"(, "Bad": {"bones": {"Arm": [{"time": 0, "rotaton": [0, 0, 0]}]}}}})",
                    "state \"Bad\", bone \"Arm\", key 1: unknown member \"rotaton\""},
        BadFileCase{"RotationWithTwoNumbers",
                    R"({"states": {"Bad": {"bones": {"Arm": [{"time": 0, "rotation": [0, 9]}]}}}})",
                    "key 1: rotation (degrees about x, y, z) needs three numbers"},
        BadFileCase{
            "PositionNotNumbers",
            R"({"states": {"Bad": {"bones": {"Arm": [{"time": 0, "position": [0, "up", 0]}]}}}})",
            "key 1: position (x, y, z) needs three numbers"},
        BadFileCase{"KeysOutOfOrder",
                    R"({"states": {"Bad": {"bones": {"Arm": [{"time": 1, "position": [0, 0, 0]},)"
                    R"({"time": 0.5, "position": [1, 0, 0]}]}}}})",
                    "bone \"Arm\", key 2: times must increase"},
        BadFileCase{"KeyWithoutPose", R"({"states": {"Bad": {"bones": {"Arm": [{"time": 0}]}}}})",
                    "key 1: needs \"position\" or \"rotation\""},
        BadFileCase{
            "NegativeTime",
            R"({"states": {"Bad": {"bones": {"Arm": [{"time": -1, "position": [0, 0, 0]}]}}}})",
            "key 1: time must not be negative"},
        BadFileCase{
            "LengthBeforeTheLastKey",
            R"({"states": {"Bad": {"length": 0.5, "bones": {"Arm": [)"
            R"({"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [1, 0, 0]}]}}}})",
            "state \"Bad\": length 0.5"},
        BadFileCase{"LoopNotABoolean", R"({"states": {"Bad": {"loop": "yes", "bones": {}}}})",
                    "state \"Bad\": loop must be true or false"},
        BadFileCase{"DefaultNotAState", R"({"default": "Idle", "states": {)" GOOD "}}",
                    "default \"Idle\" is not a state here"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef GOOD

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before a test reads it.
  std::ofstream(path) << text;
}

TEST_F(AnimatorTest, FilesAreReadByAbsolutePathOrUnderTheAssetsFolder) {
  TempDir dir("paw-animation");
  WriteFile(dir.path() / "animations" / "arm.json", kIdleAndSwipe);
  ASSERT_TRUE(animator->LoadStates((dir.path() / "animations" / "arm.json").string()));
  EXPECT_TRUE(animator->HasState("Swipe"));

  // An installed game, or a designer's working copy, named by the environment.
  Animator& other = scene.Spawn<Animator>("Other");
  ASSERT_EQ(setenv("PAWSTRIKE_ASSETS", dir.path().c_str(), 1), 0);
  // The relative path is resolved while the variable is set, so the file is found in the temporary
  // folder. A fresh animator is used so that its states can have come from this call alone.
  const bool loaded = other.LoadStates("animations/arm.json");
  // Cleared before the result is checked, so that a failure cannot leave later tests in this
  // process looking in this test's folder.
  unsetenv("PAWSTRIKE_ASSETS");
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(other.HasState("Idle"));
}

// A scene load builds its animators again: a file is read once for the process, and a file
// that failed is read (and reported) again each time.
TEST_F(AnimatorTest, AFileIsReadOnceAndAFaultyOneEveryTime) {
  TempDir dir("paw-animation-once");
  const std::filesystem::path good = dir.path() / "good.json", bad = dir.path() / "bad.json";
  WriteFile(good, kIdleAndSwipe);
  WriteFile(bad, "{");
  ASSERT_TRUE(animator->LoadStates(good.string()));
  // With the file gone, the next load can succeed only from what was kept in memory.
  std::filesystem::remove(good);
  Animator& later = scene.Spawn<Animator>("Later");
  EXPECT_TRUE(later.LoadStates(good.string())) << "the states read before";
  EXPECT_TRUE(later.HasState("Swipe"));

  LogCapture log;
  EXPECT_FALSE(animator->LoadStates(bad.string()));
  // A different animator asks this time: the failure was not remembered, and the file is read and
  // reported afresh.
  EXPECT_FALSE(later.LoadStates(bad.string()));
  EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(AnimatorTest, AFileThatCannotBeReadIsReportedInOneLine) {
  LogCapture log;
  EXPECT_FALSE(animator->LoadStates("animations/no-such-file.json"));
  ASSERT_EQ(log.errors.size(), 1u);
  // The line opens with the path as the caller gave it. What follows the words checked here is
  // left open.
  EXPECT_EQ(log.errors[0].rfind("animations/no-such-file.json: cannot read ", 0), 0u)
      << log.errors[0];
}

}  // namespace
}  // namespace paw
