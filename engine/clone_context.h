// CloneContext: while Instantiate copies components, every Ref that a copy takes from another
// Ref is noted by address, and followed as it is moved, reassigned or destroyed; once every
// clone of the tree exists, the Refs still noted whose target was inside the source tree are
// pointed at that target's clone. Refs to objects outside the tree stay as they were.
#pragma once

#include <unordered_map>

#include "platform/engine/object.h"

namespace paw::detail {

class CloneContext {
 public:
  using Retarget = void (*)(void* ref, Object* clone);

  CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  /// Records that `clone` stands for `source` in the copy.
  void Map(const Object& source, Object& clone);
  /// Refs are noted only between BeginCopy and EndCopy (component copies), not while the
  /// runtime itself moves Refs around.
  void BeginCopy() { copying_ = true; }
  void EndCopy() { copying_ = false; }
  bool copying() const { return copying_; }

  /// The Ref at `ref` holds `target` now, whatever it held before; null forgets it.
  void NoteHeld(void* ref, const Object* target, Retarget retarget);
  void NoteMoved(const void* from, void* to);
  void NoteGone(const void* ref) { held_.erase(ref); }

  void RetargetCopiedRefs();

 private:
  struct Held {
    const Object* target;
    Retarget retarget;
  };
  CloneContext* previous_;
  std::unordered_map<const Object*, Object*> clones_;
  // By the address of the Ref; a Ref is noted once, with what it holds last.
  std::unordered_map<const void*, Held> held_;
  bool copying_ = false;
};

}  // namespace paw::detail
