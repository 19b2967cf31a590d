// Object identities and the bookkeeping that lets Instantiate retarget copied Refs.
#include <algorithm>
#include <atomic>
#include <new>

#include "engine/block_pool.h"
#include "engine/clone_context.h"
#include "platform/engine/object.h"

namespace paw {

void* Object::operator new(std::size_t size) {
  return detail::TakeObjectBlock(size);
}

// Over-aligned types bypass the block pool, so the aligned delete below must hand them back the
// same way.
void* Object::operator new(std::size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
  detail::GiveBackObjectBlock(block, size);
}

void Object::operator delete(void* block, std::align_val_t alignment) noexcept {
  ::operator delete(block, alignment);
}

std::uint64_t Object::NextId() {
  // Ids start at 1 and the atomic step gives threads creating objects at once different ones.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

namespace detail {

BlockPool*& ObjectBlocksOfThisThread() {
  static thread_local BlockPool* pool = nullptr;
  return pool;
}

void* TakeObjectBlock(std::size_t size) {
  if (BlockPool* pool = ObjectBlocksOfThisThread()) return pool->Allocate(size);
  return BlockPool::AllocateUnpooled(size);
}

// The pool set on the freeing thread at this moment decides where the block goes, not the one it
// was taken from.
void GiveBackObjectBlock(void* block, std::size_t size) noexcept {
  if (BlockPool* pool = ObjectBlocksOfThisThread())
    pool->Free(block, size);
  else
    BlockPool::FreeUnpooled(block);
}

namespace {
thread_local CloneContext* activeClone = nullptr;
}  // namespace

// Remembers the context it replaces, so nested copies restore the outer one; these guards must end
// in reverse order on the thread that made them.
CloneContext::Active::Active(CloneContext& context) : previous_(activeClone) {
  activeClone = &context;
}
CloneContext::Active::~Active() {
  activeClone = previous_;
}

void CloneContext::Clear() {
  clones_.clear();
  held_.clear();
  copying_ = false;
}

void CloneContext::Map(const Object& source, Object& clone) {
  clones_.emplace_back(&source, &clone);
}

// Needs held_ sorted by Ref address. The result is only the first entry not below `ref`: with
// entries at 16 and 48, asking for 32 yields 48, so callers must compare addresses.
std::vector<CloneContext::Held>::iterator CloneContext::FindHeld(const void* ref) {
  return std::lower_bound(held_.begin(), held_.end(), ref,
                          [](const Held& h, const void* r) { return h.ref < r; });
}

void CloneContext::NoteHeld(void* ref, const Object* target, Retarget retarget) {
  const auto it = FindHeld(ref);
  const bool found = it != held_.end() && it->ref == ref;
  // A Ref that is now null has nothing to retarget, so its entry goes.
  if (!target) {
    if (found) held_.erase(it);
  } else if (found) {
    *it = {ref, target, retarget};
  } else {
    held_.insert(it, {ref, target, retarget});
  }
}

void CloneContext::NoteGone(const void* ref) {
  if (const auto it = FindHeld(ref); it != held_.end() && it->ref == ref) held_.erase(it);
}

void CloneContext::NoteMoved(const void* from, void* to) {
  if (from == to) return;
  const auto it = FindHeld(from);
  if (it == held_.end() || it->ref != from) {
    // What moved in was not taken from another Ref during this copy.
    NoteGone(to);
    return;
  }
  // Copied out first because erasing invalidates the iterator; NoteHeld then searches afresh for
  // the sorted place of `to`.
  const Held held = *it;
  held_.erase(it);
  NoteHeld(to, held.target, held.retarget);
}

// Map appends in any order, so the pairs are sorted for the binary search. The callbacks must not
// add or drop held entries while the loop walks them.
void CloneContext::RetargetCopiedRefs() {
  std::sort(clones_.begin(), clones_.end());
  for (const Held& held : held_) {
    const auto it = std::lower_bound(clones_.begin(), clones_.end(), held.target,
                                     [](const std::pair<const Object*, Object*>& c,
                                        const Object* source) { return c.first < source; });
    // With A copied to A2, a Ref to A now points to A2, while a Ref to an uncopied C keeps C.
    if (it != clones_.end() && it->first == held.target)
      held.retarget(const_cast<void*>(held.ref), it->second);
  }
  held_.clear();
}

bool CloneInProgress() {
  return activeClone != nullptr && activeClone->copying();
}

// This and the next two use activeClone unchecked, so call them only while CloneInProgress() is
// true.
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
