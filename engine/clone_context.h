// CloneContext: while Instantiate copies components, every Ref that a copy takes from another
// Ref is noted by address, and followed as it is moved, reassigned or destroyed; once every
// clone of the tree exists, the Refs still noted whose target was inside the source tree are
// pointed at that target's clone. Refs to objects outside the tree stay as they were.
//
// The runtime keeps its contexts from clone to clone (one per nesting level: an Awake of a
// fresh clone may clone again), so that their lists, cleared and refilled, allocate nothing
// once they have grown to a tree's size.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace paw::detail {

class CloneContext {
 public:
  using Retarget = void (*)(void* ref, Object* clone);

  CloneContext() = default;
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  /// While one lives, its context is the one the copies' Refs report to; the one it replaced
  /// comes back after it.
  class Active {
   public:
    explicit Active(CloneContext& context);
    ~Active();
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

   private:
    CloneContext* previous_;
  };

  /// Forgets the last copy's objects and Refs.
  void Clear();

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
  void NoteGone(const void* ref);

  void RetargetCopiedRefs();

 private:
  struct Held {
    const void* ref;
    const Object* target;
    Retarget retarget;
  };
  std::vector<Held>::iterator FindHeld(const void* ref);

  // Source to clone, in the order mapped (sorted before the Refs are retargeted).
  std::vector<std::pair<const Object*, Object*>> clones_;
  // Sorted by the address of the Ref; a Ref is noted once, with what it holds last.
  std::vector<Held> held_;
  bool copying_ = false;
};

}  // namespace paw::detail
