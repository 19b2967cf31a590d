// Object identities and the bookkeeping that lets Instantiate retarget copied Refs.
#include <atomic>
#include <unordered_map>

#include "engine/clone_context.h"
#include "platform/engine/object.h"

namespace paw {

// The atomic post-increment gives concurrent callers distinct ids, starting at 1.
std::uint64_t Object::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

namespace detail {

namespace {
thread_local CloneContext* activeClone = nullptr;
}

// Contexts nest per thread: each saves the one it displaces and its destructor restores it, so
// destroy them in reverse order on the same thread.
CloneContext::CloneContext() : previous_(activeClone) {
  activeClone = this;
}
CloneContext::~CloneContext() {
  activeClone = previous_;
}

void CloneContext::Map(const Object& source, Object& clone) {
  clones_[&source] = &clone;
}

void CloneContext::NoteHeld(void* ref, const Object* target, Retarget retarget) {
  // A null target drops any earlier entry, which would otherwise make the retarget pass overwrite
  // the null.
  if (target)
    held_[ref] = {target, retarget};
  else
    held_.erase(ref);
}

void CloneContext::NoteMoved(const void* from, void* to) {
  if (from == to) return;
  auto it = held_.find(from);
  if (it == held_.end()) {
    // What moved in was not taken from another Ref during this copy.
    held_.erase(to);
    return;
  }
  // Copied out first because the erase invalidates the iterator.
  const Held held = it->second;
  held_.erase(it);
  held_[to] = held;
}

// Targets without a mapped clone keep their Refs: with only A mapped to A2, a Ref to A becomes A2
// and one to B stays.
void CloneContext::RetargetCopiedRefs() {
  for (const auto& [ref, held] : held_)
    if (auto it = clones_.find(held.target); it != clones_.end())
      held.retarget(const_cast<void*>(ref), it->second);
  held_.clear();
}

bool CloneInProgress() {
  return activeClone != nullptr && activeClone->copying();
}

// Like the two hooks below, needs a live context on this thread, since activeClone is dereferenced
// unchecked.
void NoteRefHeldDuringClone(void* ref, const Object* target, void (*retarget)(void*, Object*)) {
  activeClone->NoteHeld(ref, target, retarget);
}

void NoteRefMovedDuringClone(const void* from, void* to) {
  activeClone->NoteMoved(from, to);
}

void NoteRefGoneDuringClone(const void* ref) {
  activeClone->NoteGone(ref);
}

}  // namespace detail
}  // namespace paw
