// Runtime: making objects, attaching components, waking them, and switching objects on and off.
#include <algorithm>

#include "engine/object_subtree.h"
#include "engine/runtime.h"

namespace paw {

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  GameObject& go = *objects_.back();
  go.creationOrder_ = nextCreationOrder_++;
  if (parent) go.transform_.SetParent(parent, false);
  return go;
}

void Runtime::OnComponentAttached(Component& component) {
  components_.push_back(&component);
  component.phases_ = component.PhaseCallbacks();
  component.sequence_ = nextComponentSequence_++;
  component.resting_ = false;  // a kept clone's, made again: in the list from now on
  unstarted_.push_back(&component);
  if (component.phases_ & Component::kFixedUpdate) fixedUpdaters_.push_back(&component);
  if (component.phases_ & Component::kUpdate) updaters_.push_back(&component);
  componentIndex_.Add(component, component.gameObject_->creationOrder_);
  NoteHierarchyChanged();
  if (building_ || cloning_) return;
  if (component.gameObject().activeInHierarchy() && !component.awoken_) {
    component.awoken_ = true;
    component.Awake();
  }
}

void Runtime::Wake(GameObject& object) {
  // Index loop: an Awake may add components, which then wake on their own.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy()) return;  // an Awake deactivated its own object
    Component* c = object.components_[i].get();
    if (c->awoken_) continue;
    c->awoken_ = true;
    c->Awake();
  }
}

void Runtime::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  // An object without children (a hit puff's particle, switched on and off by the dozen):
  // the same steps for it alone, without gathering and ordering a subtree.
  if (object.transform_.children().empty()) {
    if (wasActiveInHierarchy) {
      routines_.StopOwnedBy(object);
    } else if (object.activeInHierarchy()) {
      Unpark(object);
      if (!building_ && !cloning_) Wake(object);
    }
    return;
  }
  // A list of its own per nesting level (an Awake of this walk may switch another object
  // on), kept for the next change, so that switching objects on and off allocates nothing.
  if (walkLists_.size() <= walkDepth_) walkLists_.emplace_back();
  std::vector<GameObject*>& subtree = walkLists_[walkDepth_];
  ++walkDepth_;
  subtree.clear();
  detail::AppendSubtree(object, subtree);
  if (!wasActiveInHierarchy)
    for (GameObject* go : subtree)
      if (go->activeInHierarchy()) Unpark(*go);
  if (wasActiveInHierarchy) {
    for (GameObject* go : subtree)
      routines_.StopOwnedBy(*go);
  } else if (!building_ && !cloning_) {
    std::sort(subtree.begin(), subtree.end(),
              [](GameObject* a, GameObject* b) { return a->creationOrder_ < b->creationOrder_; });
    for (GameObject* go : subtree)
      if (go->activeInHierarchy()) Wake(*go);
  }
  --walkDepth_;
}

void Runtime::KeepOnLoad(GameObject& object) {
  object.transform_.root().gameObject_->keptOnLoad_ = true;
}

std::vector<GameObject*> Runtime::SceneObjects(bool kept) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->destroyRequested_ && !go->transform_.parent_ && (kept || !go->keptOnLoad_))
      for (GameObject* g : detail::Subtree(*go))
        out.push_back(g);
  return out;
}

std::vector<GameObject*> Runtime::LiveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& go : objects_)
    if (!go->destroyRequested_) out.push_back(go.get());
  return out;
}

}  // namespace paw
