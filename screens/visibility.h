// Showing and hiding a screen's pieces: a scene object, or the object a widget sits on. A
// piece the scene did not set is skipped, so a screen built without it still works.
#pragma once

#include "platform/engine.h"

namespace paw {

inline void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

inline void SetShown(const Component* widget, bool shown) {
  if (widget) widget->gameObject().SetActive(shown);
}

/// Active by its own flag: the screen manager's notion of "this screen is up".
inline bool IsShown(const GameObject* object) {
  return object && object->activeSelf();
}

}  // namespace paw
