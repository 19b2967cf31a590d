// FightTrace: the fight's part of the trace, recorded by watching. At the end of each frame
// it writes a "state" and an "energy" event for every cat whose state or energy changed;
// the physics world's joint-break hook gives "joint_break" events and the haptics
// backend's listener "haptic" events.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/trace_writer.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sdl/sdl_haptics.h"
#include "engine/runtime.h"

namespace paw {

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
  struct Seen {
    int state = -1;
    float energy = 0;
  };

  TraceWriter& trace_;
  Runtime& runtime_;
  BulletPhysics& physics_;
  SdlHaptics* haptics_;
  int jointListener_ = 0;
  std::unordered_map<std::uint64_t, Seen> seen_;
};

}  // namespace paw
