// Object identities and the bookkeeping that lets Instantiate retarget copied Refs.
#include <atomic>
#include <unordered_map>
#include <vector>

#include "engine/clone_context.h"
#include "platform/engine/object.h"

namespace paw {

std::uint64_t Object::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

namespace detail {

namespace {
thread_local CloneContext* activeClone = nullptr;
}

CloneContext::CloneContext() : previous_(activeClone) {
  activeClone = this;
}
CloneContext::~CloneContext() {
  activeClone = previous_;
}

void CloneContext::Map(const Object& source, Object& clone) {
  clones_[&source] = &clone;
}

void CloneContext::RetargetCopiedRefs() {
  for (const Fixup& f : fixups_)
    if (auto it = clones_.find(f.target); it != clones_.end()) f.retarget(f.ref, it->second);
  fixups_.clear();
}

bool CloneInProgress() {
  return activeClone != nullptr && activeClone->copying();
}

void NoteRefCopiedDuringClone(void* ref, const Object* target, void (*retarget)(void*, Object*)) {
  activeClone->Note(ref, target, retarget);
}

}  // namespace detail
}  // namespace paw
