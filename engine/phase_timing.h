// Phase timing: how long each phase of the last frame took, for benchmarks and a debug
// overlay, and the one helper that measures a phase.
#pragma once

#include <chrono>

namespace paw {

/// Seconds spent in each phase of one frame. The entries of the fixed steps add up over all
/// the steps the frame ran; `draw` is filled by the window loop after the frame (until then,
/// and in the frame's own observers, it holds the drawing of the frame before).
struct PhaseTimes {
  double begin = 0;
  double start = 0;
  double fixedUpdate = 0;
  double beforePhysics = 0;
  double physics = 0;
  double contacts = 0;
  double update = 0;
  double animation = 0;
  double routines = 0;
  double end = 0;
  double draw = 0;

  /// Everything the fixed steps took: FixedUpdate, the physics and the contacts.
  double fixedSteps() const { return fixedUpdate + beforePhysics + physics + contacts; }
  /// The whole frame, drawing included.
  double total() const {
    return begin + start + fixedSteps() + update + animation + routines + end + draw;
  }
  /// Adds `other`'s entries to these, scaled by `scale` (for sums and means of frames).
  void Add(const PhaseTimes& other, double scale = 1) {
    begin += other.begin * scale;
    start += other.start * scale;
    fixedUpdate += other.fixedUpdate * scale;
    beforePhysics += other.beforePhysics * scale;
    physics += other.physics * scale;
    contacts += other.contacts * scale;
    update += other.update * scale;
    animation += other.animation * scale;
    routines += other.routines * scale;
    end += other.end * scale;
    draw += other.draw * scale;
  }
};

/// Runs `phase` and adds the time it took to `entry`.
template <class F>
void TimePhase(double& entry, F&& phase) {
  const auto start = std::chrono::steady_clock::now();
  phase();
  entry += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace paw
