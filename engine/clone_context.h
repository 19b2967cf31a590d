// CloneContext: while Instantiate copies components, every Ref that is copy-constructed is
// noted; once every clone of the tree exists, Refs whose target was inside the source tree
// are pointed at that target's clone. Refs to objects outside the tree stay as they were.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"

namespace paw::detail {

class CloneContext {
 public:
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
  void Note(void* ref, const Object* target, void (*retarget)(void*, Object*)) {
    fixups_.push_back({ref, target, retarget});
  }
  void RetargetCopiedRefs();

 private:
  struct Fixup {
    void* ref;
    const Object* target;
    void (*retarget)(void*, Object*);
  };
  CloneContext* previous_;
  std::unordered_map<const Object*, Object*> clones_;
  std::vector<Fixup> fixups_;
  bool copying_ = false;
};

}  // namespace paw::detail
