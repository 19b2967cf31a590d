// Runtime: copying an object tree with its components, references inside the copy retargeted
// to the copy. A tree kept for reuse (Runtime::KeepClonesForReuse) is made the copy in place.
#include <utility>

#include "engine/runtime.h"

namespace paw {

GameObject& Runtime::CloneTree(const GameObject& original, Transform* parent) {
  if (cloneWork_.size() <= cloneDepth_) cloneWork_.emplace_back();
  CloneWork& work = cloneWork_[cloneDepth_];
  ++cloneDepth_;
  work.context.Clear();
  work.pairs.clear();
  detail::CloneContext::Active active(work.context);
  const bool wasCloning = cloning_;
  cloning_ = true;

  KeptClone* kept = TakeKeptClone(original);
  size_t next = 0;
  GameObject& root = CopyNode(original, nullptr, kept, next);
  if (KeepsClones(original)) root.cloneOf_ = original.instanceId();
  CopyComponents(kept);
  work.context.RetargetCopiedRefs();
  if (kept) {
    kept->nodes.clear();
    kept->inUse = false;
  }

  if (parent) root.transform_.SetParent(parent, false);
  root.RefreshActiveInHierarchy();
  cloning_ = wasCloning;
  // An Awake may clone again: that clone works at the next level, leaving this one's list.
  if (!building_ && !cloning_) {
    for (auto [src, dst] : work.pairs)
      if (dst->activeInHierarchy()) Wake(*dst);
  }
  --cloneDepth_;
  return root;
}

GameObject& Runtime::CopyNode(const GameObject& src, Transform* into, KeptClone* kept,
                              size_t& next) {
  CloneWork& work = cloneWork_[cloneDepth_ - 1];
  GameObject* made = nullptr;
  if (kept) {
    // As CreateObject makes a new one: last in creation order, with a new identity.
    std::unique_ptr<GameObject>& node = kept->nodes[next++];
    made = node.get();
    made->id_ = Object::NextId();
    made->transform_.id_ = Object::NextId();
    made->destroyRequested_ = false;
    made->keptOnLoad_ = false;
    made->activeInHierarchy_ = true;
    made->cloneOf_ = 0;
    made->name = src.name;
    made->creationOrder_ = nextCreationOrder_++;
    objects_.push_back(std::move(node));
  } else {
    made = &CreateObject(src.name, nullptr);
  }
  GameObject& dst = *made;
  dst.tag = src.tag;
  dst.layer = src.layer;
  dst.activeSelf_ = src.activeSelf_;
  dst.transform_.localPosition = src.transform_.localPosition;
  dst.transform_.localRotation = src.transform_.localRotation;
  dst.transform_.localScale = src.transform_.localScale;
  if (into) {
    dst.transform_.parent_ = into;
    into->children_.push_back(&dst.transform_);
  }
  work.context.Map(src, dst);
  work.context.Map(src.transform_, dst.transform_);
  work.pairs.emplace_back(&src, &dst);
  for (Transform* child : src.transform_.children())
    CopyNode(child->gameObject(), &dst.transform_, kept, next);
  return dst;
}

void Runtime::CopyComponents(KeptClone* kept) {
  CloneWork& work = cloneWork_[cloneDepth_ - 1];
  for (auto [src, dst] : work.pairs) {
    for (size_t i = 0; i < src->components_.size(); ++i) {
      const Component& from = *src->components_[i];
      if (kept) {
        // The kept component becomes the copy Clone would have made, and is attached anew.
        Component& copy = *dst->components_[i];
        work.context.BeginCopy();
        copy.AssignFrom(from);
        work.context.EndCopy();
        work.context.Map(from, copy);
        copy.id_ = Object::NextId();
        copy.destroyRequested_ = false;
        copy.awoken_ = copy.parked_ = copy.started_ = false;
        OnComponentAttached(copy);
      } else {
        work.context.BeginCopy();
        std::unique_ptr<Component> copy = from.Clone();
        work.context.EndCopy();
        work.context.Map(from, *copy);
        dst->Attach(std::move(copy));
      }
    }
  }
}

}  // namespace paw
