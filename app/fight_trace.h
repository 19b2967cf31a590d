// FightTrace: the fight's part of the trace, recorded by watching. At the end of each frame
// it writes a "state" and an "energy" event for every cat and animal whose state or energy
// changed and an "energy" event for a ball thrower whose energy changed, and a "ball" event
// for every ball thrown (its template and the force of the throw) and every ball settled
// (beaten by the cat, or a hit on it). The physics world's joint-break hook gives
// "joint_break" events and the haptics backend's listener "haptic" events. The fighters
// are found once per scene load and watched through Refs; thrown balls are new objects,
// looked for at the end of every frame in which the hierarchy changed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/trace_writer.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sdl/sdl_haptics.h"
#include "engine/runtime.h"

namespace paw {

class Animal;
class Ball;
class BallManager;
class Cat;

class FightTrace final : public RuntimeObserver {
 public:
  /// Subscribes to the runtime, the physics and the haptics until destroyed; `haptics` may
  /// be null. Every reference must outlive this object.
  FightTrace(TraceWriter& trace, Runtime& runtime, BulletPhysics& physics, SdlHaptics* haptics);
  ~FightTrace() override;
  FightTrace(const FightTrace&) = delete;
  FightTrace& operator=(const FightTrace&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;

 private:
  // A cat of the scene and what the trace last wrote of it.
  struct Watched {
    Ref<Cat> cat;
    int state = -1;  // none written yet
    float energy = 0;
  };

  TraceWriter& trace_;
  Runtime& runtime_;
  BulletPhysics& physics_;
  SdlHaptics* haptics_;
  int jointListener_ = 0;
  struct WatchedAnimal {
    Ref<Animal> animal;
    int state = -1;
    float energy = 0;
  };
  struct WatchedThrower {
    Ref<BallManager> thrower;
    bool written = false;
    float energy = 0;
  };
  // A thrown ball: written once when its throw shows in its speed, once when it is settled.
  struct WatchedBall {
    Ref<Ball> ball;
    std::uint64_t id = 0;  // its object's
    bool thrown = false;
    bool settled = false;
  };

  void WriteState(std::string_view object, std::string_view state);
  void WriteEnergy(std::string_view object, float energy);
  void WatchCats();
  void WatchAnimals();
  void WatchBalls();
  /// Whether the ball of object id `ball` is a template or already watched.
  bool Seen(std::uint64_t ball) const;

  // Every fighter of the scene, active or not, in creation order.
  std::vector<Watched> cats_;
  std::vector<WatchedAnimal> animals_;
  std::vector<WatchedThrower> throwers_;
  std::vector<WatchedBall> balls_;
  // The balls of the scene as loaded (the templates, never thrown ones), by object id, sorted.
  std::vector<std::uint64_t> templates_;
  // The runtime's hierarchy revision when the balls were last looked for.
  std::uint64_t ballsRevision_ = 0;
  // WatchBalls' lists, kept from frame to frame: each thrower's energy drop, the live balls.
  std::vector<float> drop_;
  std::vector<Ball*> live_;
};

}  // namespace paw
