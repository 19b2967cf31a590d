// Runtime: copying an object tree with its components, references inside the copy retargeted
// to the copy.
#include <functional>
#include <utility>

#include "engine/clone_context.h"
#include "engine/runtime.h"

namespace paw {

GameObject& Runtime::CloneTree(const GameObject& original, Transform* parent) {
  detail::CloneContext context;
  const bool wasCloning = cloning_;
  cloning_ = true;

  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::function<GameObject&(const GameObject&, Transform*)> copyNode =
      [&](const GameObject& src, Transform* into) -> GameObject& {
    GameObject& dst = CreateObject(src.name, nullptr);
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
    context.Map(src, dst);
    context.Map(src.transform_, dst.transform_);
    pairs.emplace_back(&src, &dst);
    for (Transform* child : src.transform_.children())
      copyNode(child->gameObject(), &dst.transform_);
    return dst;
  };
  GameObject& root = copyNode(original, nullptr);

  for (auto [src, dst] : pairs) {
    for (const auto& component : src->components_) {
      context.BeginCopy();
      std::unique_ptr<Component> copy = component->Clone();
      context.EndCopy();
      context.Map(*component, *copy);
      dst->Attach(std::move(copy));
    }
  }
  context.RetargetCopiedRefs();

  if (parent) root.transform_.SetParent(parent, false);
  root.RefreshActiveInHierarchy();
  cloning_ = wasCloning;
  if (!building_ && !cloning_) {
    for (auto [src, dst] : pairs)
      if (dst->activeInHierarchy()) Wake(*dst);
  }
  return root;
}

}  // namespace paw
