// Autoplayer: the built-in player of --autoplay, playing the whole game as a person would.
// On the main screen it taps empty space to start the fight. In the fight it taps when the
// player's cat stands ready and a strike would count: against a cat as soon as it can;
// against an animal only while the animal stands idle (a strike into an attack would only
// hurt the cat); against the balls when the nearest incoming ball is about to meet the paw's
// swing, judged with an error of its own per ball. Once a result's buttons appear it presses
// "NextStageButton" when shown, else "TryAgainButton", and declines a continue offer with
// "NoThanksButton", so it goes on from stage to stage; on the prize screen that follows a
// clear it presses "PrizeNextButton", or takes the prize ("UnlockButton", then
// "WearPrizeButton"); gold for coming back it collects doubled ("offlineGold2XButton").
//
// What it may know is what a player sees on the screen, plus timing: the screen shown and
// its buttons, the fighters' poses (ready, striking, attacking, beaten) and positions, the
// balls in flight with their speed, the energy bars. It reads nothing else of the game.
// Between seeing a moment and its tap landing lies a reaction time drawn for each decision
// from its own generator (seeded by the setting Autoplayer.seed, so win rates can be measured
// over seeds); for a ball it starts its tap ahead by the reaction time it expects of itself.
// Presses are made with the pointer: down on the centre of the control, up a moment later.
// The scene's objects are found once per scene load and watched through Refs.
//
// With a tap rate (Autoplayer.tapsPerSecond above 0) it plays as a person who does not read
// the rival: in the fight it taps to a steady rhythm of that many taps a second, each beat
// off by up to a quarter of its interval, the first a reaction time after the fight opens,
// whatever the cat or the rival is doing. Screens and controls it handles as before.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace paw {

class Animal;
class Ball;
class BallManager;
class Cat;
class UIManager;

class Autoplayer final : public RuntimeObserver {
 public:
  /// Where a ball meets the paw: this far ahead of the cat, along the ball's flight.
  static constexpr float kPawReach = 0.55f;
  /// From a tap to the paw at full reach: the frame the tap lands in and the swing out.
  static constexpr float kSwingLead = 0.10f;
  /// How far off the judged arrival of a ball may be, as a share of the time it needs.
  static constexpr float kTimingError = 0.6f;
  /// Bounds of the reaction time, seconds from seeing a moment to the tap landing.
  static constexpr float kMinReaction = 0.15f;
  static constexpr float kMaxReaction = 0.30f;
  /// How long a finger rests on a button before it lifts, seconds.
  static constexpr float kButtonHold = 0.08f;
  /// How long a player waits for a pressed button to answer before pressing it again.
  static constexpr float kPressAgainAfter = 1.0f;
  /// The setting that seeds the generator, and its default.
  static constexpr char kSeedSetting[] = "Autoplayer.seed";
  static constexpr int kDefaultSeed = 20261223;
  /// The setting of the tap rate of a player who does not read the rival; 0: one who does.
  static constexpr char kTapRateSetting[] = "Autoplayer.tapsPerSecond";
  /// How far a beat of the rhythm may fall from its place, as a share of the interval.
  static constexpr float kBeatJitter = 0.25f;

  /// Declares Autoplayer.seed; before the command line is read.
  static void DeclareSettings();

  /// Watches `runtime` until destroyed.
  explicit Autoplayer(Runtime& runtime, std::uint32_t seed = kDefaultSeed, float tapsPerSecond = 0);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;

  /// Moments in the fight judged worth a strike, each followed by one tap.
  int decisions() const { return decisions_; }
  /// Taps landed so far: strikes, and the taps that started a fight.
  int taps() const { return taps_; }
  /// Controls pressed so far (next stage, try again, no thanks).
  int presses() const { return presses_; }
  /// Real time from the last decision to its tap landing.
  double lastReaction() const { return lastReaction_; }

 private:
  // A thrown ball as the player sees it: how wrong its timing of this one is, and whether it
  // has swung at it yet.
  struct JudgedBall {
    Ref<Ball> ball;
    float error = 0;
    bool swung = false;
  };
  // A tap on its way: where it lands, when, and what it is for.
  enum class Aim { Strike, Start, Control };
  struct Plan {
    Aim aim = Aim::Strike;
    double decidedAt = 0;
    double due = 0;
    Vec3 at;
    Ref<GameObject> control;
  };

  void Decide(double now);
  void Land(InputFrame& next, double now);
  void PlanTap(Aim aim, double now, Vec3 at, GameObject* control = nullptr);
  Cat* ReadyPlayerCat() const;
  GameObject* ResultControl() const;
  bool StrikeCounts(const Cat& cat);
  /// The rhythm player's next strike, planned on its beat.
  void KeepTheBeat(double now);
  bool BallAboutToMeetThePaw(const Cat& cat, const BallManager& thrower);
  JudgedBall& Judge(const Ball& ball);
  float DrawReaction();

  Runtime& runtime_;
  // Every fighter of the scene, active or not, in creation order.
  std::vector<Ref<Cat>> cats_;
  std::vector<Ref<Animal>> animals_;
  std::vector<Ref<BallManager>> throwers_;
  std::vector<JudgedBall> judged_;
  // The screens and the result controls; empty in a scene without a screen manager.
  Ref<UIManager> screens_;
  Ref<GameObject> noThanks_, nextStage_, tryAgain_;
  Ref<GameObject> collectGold_, prizeNext_, unlockPrize_, wearPrize_;
  // The control pressed last and when its press landed.
  Ref<GameObject> pressed_;
  double pressedAt_ = 0;
  std::mt19937 judgement_;
  std::optional<Plan> plan_;
  float tapsPerSecond_ = 0;
  // The rhythm player's next beat; none before its first look at the fight.
  std::optional<double> nextBeat_;
  // A finger resting on the screen, and when it lifts.
  bool fingerDown_ = false;
  double liftAt_ = 0;
  Vec3 fingerAt_;
  int decisions_ = 0;
  int taps_ = 0;
  int presses_ = 0;
  double lastReaction_ = 0;
};

}  // namespace paw
