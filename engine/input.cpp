// Input: the current frame's snapshot, taken by the runtime at the beginning of the frame.
#include "platform/input.h"

#include "engine/runtime.h"

namespace paw {

namespace {
const InputFrame& Now() {
  return Runtime::Current().input();
}
size_t Index(KeyCode key) {
  return static_cast<size_t>(key);
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && Runtime::Current().scenePointerDown();
}
bool Input::GetMouseButton(int button) {
  return button == 0 && Now().pointerHeld;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && Now().pointerUp;
}
Vec3 Input::mousePosition() {
  return Now().pointerPosition;
}
bool Input::GetKeyDown(KeyCode key) {
  return key < KeyCode::Count && Now().keysDown[Index(key)];
}
bool Input::GetKey(KeyCode key) {
  return key < KeyCode::Count && Now().keysHeld[Index(key)];
}

}  // namespace paw
