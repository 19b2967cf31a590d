// FightTrace: the fight's part of the trace, recorded by watching. At the end of each frame
// it writes a "state" and an "energy" event for every cat whose state or energy changed;
// the physics world's joint-break hook gives "joint_break" events and the haptics
// backend's listener "haptic" events. The cats are found once per scene load and watched
// through Refs.
#pragma once

#include <string_view>
#include <vector>

#include "app/trace_writer.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sdl/sdl_haptics.h"
#include "engine/runtime.h"

namespace paw {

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
  std::vector<Watched> cats_;  // every cat of the scene, active or not, in creation order
};

}  // namespace paw
