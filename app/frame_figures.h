// FrameFigures: the figures of the frames since they were last taken, for a developer: frames
// a second, the mean time of each phase, heap allocations a frame (where the program counts
// them) and bodies awake. Adding a frame allocates nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/phase_timing.h"

namespace paw {

class BulletPhysics;
class Runtime;

class FrameFigures {
 public:
  /// `physics` may be null: no body counts then.
  FrameFigures(const Runtime& runtime, const BulletPhysics* physics);

  /// Adds the frame the runtime just ran, `realSeconds` long, with its phase times.
  void Add(double realSeconds, const PhaseTimes& times);

  struct Summary {
    int frames = 0;
    double seconds = 0;  ///< real time the frames took
    PhaseTimes mean;     ///< a frame's, in seconds
    int steps = 0;       ///< physics steps, all frames
    std::optional<double> allocationsPerFrame;
    std::size_t bodiesAwake = 0, bodies = 0;
    double framesPerSecond() const { return seconds > 0 ? frames / seconds : 0; }
  };
  /// The figures of the frames added since the last call, which start afresh.
  Summary Take();
  int framesAdded() const { return frames_; }

 private:
  const Runtime& runtime_;
  const BulletPhysics* physics_;
  int frames_ = 0, steps_ = 0;
  double seconds_ = 0;
  PhaseTimes sum_;
  std::optional<std::uint64_t> allocationsAtStart_;
};

}  // namespace paw
