// Time: the frame clock of the runtime. Scaled values stop while timeScale is 0; unscaled
// values follow the real (or, headless, the simulated) frame time.
#pragma once

namespace paw {

/// Who holds the game paused. Time runs (time scale 1) only while nobody does.
enum class PauseHolder { Player, Ad, FocusLoss };

class Time {
 public:
  /// Scaled duration of this frame, min(real dt, 1/3 s) x timeScale; inside FixedUpdate the
  /// physics step length.
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Length of one physics step (default 0.02 s).
  static float fixedDeltaTime();
  /// Takes effect from the next step; values that are not positive are refused.
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  /// 0 pauses physics steps and scaled time; negative values are treated as 0.
  static void SetTimeScale(float scale);
  /// Takes or lets go of one holder's pause: the time scale becomes 0 while any holder has
  /// it and 1 once the last lets go. The runtime holds FocusLoss while the window is away.
  static void HoldPause(PauseHolder holder, bool held);
  static bool PauseHeld(PauseHolder holder);
  /// Scaled game time since the runtime began.
  static float time();
  /// Scaled time at the current (or last) physics step.
  static float fixedTime();
  static float unscaledTime();
  static double realtimeSinceStartup();
  /// Number of the frame being run; 0 before the first frame.
  static int frameCount();
  /// True while the runtime is inside a physics step's FixedUpdate or contact dispatch.
  static bool inFixedTimeStep();
};

}  // namespace paw
