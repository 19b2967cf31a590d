// Time and Application: static views of the current runtime's clock and run state.
#include "platform/engine/time.h"

#include "engine/runtime.h"
#include "platform/engine/application.h"
#include "platform/log.h"

namespace paw {

namespace {
// Looked up on each call and not cached, so these statics follow whichever runtime is current.
Runtime::Clock& C() {
  return Runtime::Current().clock();
}
}  // namespace

float Time::deltaTime() {
  return C().deltaTime;
}
float Time::unscaledDeltaTime() {
  return C().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return C().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  // Negating the comparison refuses NaN along with zero and negatives; the old step then stays in
  // force.
  if (!(seconds > 0)) {
    Log::Error("fixedDeltaTime must be positive");
    return;
  }
  C().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return C().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Zero is a valid scale, unlike a zero fixed step. Negatives and NaN fail the comparison and
  // become 0 without an error.
  C().timeScale = scale > 0 ? scale : 0;
}
void Time::HoldPause(PauseHolder holder, bool held) {
  Runtime::Current().HoldPause(holder, held);
}
bool Time::PauseHeld(PauseHolder holder) {
  return Runtime::Current().PauseHeld(holder);
}
float Time::time() {
  // Inside a fixed step this gives the same value as fixedTime(), so code called from both kinds
  // of step can read one clock.
  return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
float Time::fixedTime() {
  return static_cast<float>(C().fixedTime);
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime);
}
double Time::realtimeSinceStartup() {
  return C().realtimeSinceStartup;
}
int Time::frameCount() {
  return C().frameCount;
}
bool Time::inFixedTimeStep() {
  return C().inFixedStep;
}

RuntimePlatform Application::platform() {
  return Runtime::Current().platform();
}
bool Application::isPlaying() {
  // HasCurrent is asked first, so without a runtime the answer is false and Current() isn't
  // called.
  return Runtime::HasCurrent() && Runtime::Current().playing();
}
void Application::SetTargetFrameRate(int fps) {
  Runtime::Current().SetTargetFrameRate(fps);
}
int Application::targetFrameRate() {
  return Runtime::Current().targetFrameRate();
}
void Application::Quit() {
  Runtime::Current().RequestQuit();
}

}  // namespace paw
