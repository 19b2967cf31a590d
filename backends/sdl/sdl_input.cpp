// SdlInput: a press and its release in the same frame both count (a quick tap is not lost);
// held state lasts until the release arrives.
#include "backends/sdl/sdl_input.h"

#include <algorithm>

#include "backends/sdl/letterbox.h"
#include "backends/sdl/sdl_window.h"

namespace paw {

namespace {
// Sets the edge flag and the held flag together. Nothing here clears pointerDown, so a Lift
// applied later to the same `next` leaves the press visible.
void Press(InputFrame& next, Vec3 at) {
  next.pointerPosition = at;
  next.pointerDown = true;
  next.pointerHeld = true;
}
// Ends the hold but leaves pointerDown alone. The position moves to where the release happened,
// which may differ from the press.
void Lift(InputFrame& next, Vec3 at) {
  next.pointerPosition = at;
  next.pointerUp = true;
  next.pointerHeld = false;
}
}  // namespace

// Scales window units to drawable pixels, flips y to count from the bottom, then takes off the
// letterbox's offset. In an 800x600 window with a 1600x1200 drawable, (400, 150) scales to (800,
// 300) and flips to (800, 900); the picture is 675 wide with its left edge at 462, so the result
// is (338, 900).
Vec3 SdlInput::ToPixels(float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  window_.WindowSize(ww, wh);
  window_.DrawableSize(dw, dh);
  // The two sizes differ on high-DPI screens. The max keeps a zero window size from dividing by
  // zero.
  const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  return Letterbox::Fit(dw, dh).ToPicture({x * sx, static_cast<float>(dh) - y * sy, 0});
}

void SdlInput::Focus(bool hasFocus, InputFrame& next, const std::function<void(bool)>& onFocus) {
  // posted_ starts empty, which equals neither true nor false, so the first change is passed on
  // whichever way it goes.
  if (posted_ == hasFocus) return;
  posted_ = hasFocus;
  onFocus(hasFocus);
  if (hasFocus) return;
  // Keys and buttons released while we are away would never be seen.
  next.pointerHeld = false;
  // Only held state is dropped: keysDown and pointerUp are untouched, so losing focus does not
  // count as a release.
  next.keysHeld.fill(false);
  // Nor would the finger's lift: the next touch acts as the pointer again.
  fingerActive_ = false;
}

KeyCode SdlInput::Translate(SDL_Scancode s) {
  // The offset arithmetic needs KeyCode's letters to be consecutive and in alphabetical order, as
  // SDL's scancodes are.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  switch (s) {
    // SDL places 0 after 9, outside the range above, so it is mapped by itself.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_LEFT:
      return KeyCode::Left;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::Right;
    case SDL_SCANCODE_UP:
      return KeyCode::Up;
    case SDL_SCANCODE_DOWN:
      return KeyCode::Down;
    case SDL_SCANCODE_F11:
      return KeyCode::F11;
    case SDL_SCANCODE_F3:
      return KeyCode::F3;
    default:
      return KeyCode::Count;
  }
}

bool SdlInput::Handle(const SDL_Event& e, InputFrame& next,
                      const std::function<void(bool)>& onFocus) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true, next, onFocus);
      // Minimised, the window is away whether or not the desktop moved the focus.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        Focus(false, next, onFocus);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Press(next, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Lift(next, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerActive_)
        next.pointerPosition =
            ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // While one finger is the pointer, further fingers are ignored until it lifts or focus is
      // lost.
      if (!fingerActive_) {
        // SDL gives touch positions as fractions of the window, so they are multiplied up to the
        // window units ToPixels expects.
        int ww = 1, wh = 1;
        window_.WindowSize(ww, wh);
        finger_ = e.tfinger.fingerId;
        fingerActive_ = true;
        Press(next,
              ToPixels(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)));
      }
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // finger_ keeps its old id after a lift, so the id counts only while fingerActive_ is set.
      if (fingerActive_ && e.tfinger.fingerId == finger_) {
        int ww = 1, wh = 1;
        window_.WindowSize(ww, wh);
        Vec3 at =
            ToPixels(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        if (e.type == SDL_FINGERUP) {
          Lift(next, at);
          fingerActive_ = false;
        } else {
          next.pointerPosition = at;
        }
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = Translate(e.key.keysym.scancode);
      // Count marks an unknown key and must not be used as an index.
      if (key == KeyCode::Count) break;
      const auto i = static_cast<size_t>(key);
      if (e.type == SDL_KEYDOWN) {
        // Auto-repeat is not a new press, but it still marks the key held, which restores a key
        // cleared by a focus loss.
        if (!e.key.repeat) next.keysDown[i] = true;
        next.keysHeld[i] = true;
      } else {
        next.keysHeld[i] = false;
      }
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace paw
