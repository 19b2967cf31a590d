// Runtime: clone trees kept for reuse. A thrown ball is a clone of its template that is gone a
// second after it lands; remade from scratch every throw, each would allocate its objects,
// components and lists anew. Kept instead, the destroyed tree goes through every step of a
// destroy (OnDestroy, the subsystems told, every list and Ref let go of it) and waits here;
// the next clone of the same original is made from it (see CloneTree), as new.
#include <algorithm>

#include "engine/object_subtree.h"
#include "engine/runtime.h"

namespace paw {

void Runtime::KeepClonesForReuse(GameObject& original) {
  if (!KeepsClones(original)) reusingOriginals_.emplace_back(&original);
}

bool Runtime::KeepsClones(const GameObject& original) const {
  for (const Ref<GameObject>& kept : reusingOriginals_)
    if (kept.get() == &original) return true;
  return false;
}

size_t Runtime::keptCloneCount() const {
  return static_cast<size_t>(std::count_if(keptClones_.begin(), keptClones_.end(),
                                           [](const KeptClone& k) { return k.inUse; }));
}

namespace {
// A kept tree fits when it has the original's objects, each with components of the same
// classes in the same order, each able to take the original's fields.
bool Fits(const GameObject& original, const std::vector<std::unique_ptr<GameObject>>& nodes,
          size_t& next) {
  if (next >= nodes.size()) return false;
  const GameObject& node = *nodes[next++];
  const auto& want = original.components();
  const auto& have = node.components();
  if (want.size() != have.size()) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (&want[i]->componentType() != &have[i]->componentType() || !have[i]->Reassignable())
      return false;
  for (const Transform* child : original.transform().children())
    if (!Fits(child->gameObject(), nodes, next)) return false;
  return true;
}
}  // namespace

Runtime::KeptClone* Runtime::TakeKeptClone(const GameObject& original) {
  for (KeptClone& kept : keptClones_) {
    if (!kept.inUse || kept.original != original.instanceId()) continue;
    size_t next = 0;
    if (Fits(original, kept.nodes, next) && next == kept.nodes.size()) return &kept;
    // The original has changed since: this tree is no copy of it any more.
    kept.nodes.clear();
    kept.inUse = false;
  }
  return nullptr;
}

void Runtime::KeepDyingClones(const std::vector<GameObject*>& dying) {
  if (reusingOriginals_.empty()) return;
  // Originals dying now take their kept trees with them.
  for (KeptClone& kept : keptClones_) {
    if (!kept.inUse) continue;
    const bool originalLives = std::any_of(
        reusingOriginals_.begin(), reusingOriginals_.end(), [&](const Ref<GameObject>& o) {
          return o && !o->destroyRequested_ && o->instanceId() == kept.original;
        });
    if (!originalLives) {
      kept.nodes.clear();
      kept.inUse = false;
    }
  }
  std::erase_if(reusingOriginals_,
                [](const Ref<GameObject>& o) { return !o || o->destroyRequested_; });
  for (GameObject* root : dying) {
    // A clone inside another kept clone (the batch lists parents first) went with it.
    if (root->id_ == 0) continue;
    if (root->cloneOf_ == 0 ||
        !std::any_of(reusingOriginals_.begin(), reusingOriginals_.end(),
                     [&](const Ref<GameObject>& o) { return o->instanceId() == root->cloneOf_; }))
      continue;
    auto slot = std::find_if(keptClones_.begin(), keptClones_.end(),
                             [](const KeptClone& k) { return !k.inUse; });
    if (slot == keptClones_.end()) slot = keptClones_.emplace(keptClones_.end());
    slot->original = root->cloneOf_;
    slot->inUse = true;
    // Each object before its children, as a copy makes them; the batch's links are still in
    // place. Ids go at once, so that every Ref to the tree reads null from here on.
    keptTree_.clear();
    detail::AppendSubtree(*root, keptTree_);
    for (GameObject* go : keptTree_) {
      go->id_ = 0;
      go->transform_.id_ = 0;
      for (const auto& c : go->components_)
        c->id_ = 0;
      auto owned =
          std::find_if(objects_.begin(), objects_.end(),
                       [&](const std::unique_ptr<GameObject>& o) { return o.get() == go; });
      if (owned != objects_.end()) slot->nodes.push_back(std::move(*owned));
    }
  }
}

}  // namespace paw
