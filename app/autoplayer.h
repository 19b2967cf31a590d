// Autoplayer: the built-in player of --autoplay. At the end of each frame it looks at the
// player's cat and, when the cat is in Normal and a strike would count, taps in the next
// frame. Against a cat it strikes as soon as it can; against an animal only while the animal
// stands idle (a strike into an attack would only hurt the cat); against the balls when the
// nearest incoming ball is about to meet the paw's swing. The fighters are found once per
// scene load and watched through Refs.
#pragma once

#include <random>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace paw {

class Animal;
class Ball;
class BallManager;
class Cat;

class Autoplayer final : public RuntimeObserver {
 public:
  /// Where a ball meets the paw: this far ahead of the cat, along the ball's flight.
  static constexpr float kPawReach = 0.55f;
  /// From a tap to the paw at full reach: the frame the tap lands in and the swing out.
  static constexpr float kSwingLead = 0.10f;
  /// How far off the judged arrival of a ball may be, as a share of the time it needs.
  static constexpr float kTimingError = 0.6f;

  /// Watches `runtime` until destroyed.
  explicit Autoplayer(Runtime& runtime);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;
  /// Taps given so far.
  int taps() const { return taps_; }

 private:
  // A thrown ball as the player sees it: how wrong its timing of this one is, and whether it
  // has swung at it yet.
  struct JudgedBall {
    Ref<Ball> ball;
    float error = 0;
    bool swung = false;
  };

  bool StrikeCounts(const Cat& cat);
  bool BallAboutToMeetThePaw(const Cat& cat, const BallManager& thrower);
  JudgedBall& Judge(const Ball& ball);

  Runtime& runtime_;
  // Every fighter of the scene, active or not, in creation order.
  std::vector<Ref<Cat>> cats_;
  std::vector<Ref<Animal>> animals_;
  std::vector<Ref<BallManager>> throwers_;
  std::vector<JudgedBall> judged_;
  std::minstd_rand judgement_{20261223};
  int taps_ = 0;
};

}  // namespace paw
