// Runtime: destruction, requested (now or after a delay) and carried out at the frame's end,
// whole batches at once so OnDestroy handlers see them all as gone.
#include <algorithm>

#include "engine/object_subtree.h"
#include "engine/runtime.h"

namespace paw {

void Runtime::RequestDestroy(Object& target, float delaySeconds) {
  pendingDestroys_.push_back({Ref<Object>(&target), clock_.time + std::max(0.0f, delaySeconds)});
}

void Runtime::DestroyDue() {
  // Destroys requested by OnDestroy handlers of this pass are handled in the same pass.
  // The due list is kept from frame to frame; a handler reaches this pass only through a
  // request, so it is never walked twice at once.
  std::vector<PendingDestroy>& due = due_;
  for (int pass = 0; pass < 16; ++pass) {
    due.clear();
    std::erase_if(pendingDestroys_, [&](PendingDestroy& p) {
      if (!p.target) return true;
      if (p.dueTime > clock_.time + 1e-9) return false;
      due.push_back(p);
      return true;
    });
    if (due.empty()) break;
    for (PendingDestroy& p : due) {
      Object* target = p.target.get();
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(*c);
    }
  }
}

void Runtime::DestroyNow(GameObject& object) {
  // DestroyObjects never comes back here (its handlers only request destroys), so one kept
  // list does.
  dying_.clear();
  detail::AppendSubtree(object, dying_);
  DestroyObjects(dying_);
  dying_.clear();
}

void Runtime::DestroyObjects(const std::vector<GameObject*>& dying) {
  // Everything dying is marked first, so OnDestroy handlers see the whole batch as gone.
  for (GameObject* go : dying) {
    go->destroyRequested_ = true;
    routines_.StopOwnedBy(*go);
  }
  for (GameObject* go : dying) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroyRequested_ = true;
      if (c->awoken_) c->OnDestroy();
    }
    for (size_t i = 0; i < subsystems_.size(); ++i)
      subsystems_[i]->OnObjectDestroyed(*go);
  }
  KeepDyingClones(dying);
  // A surviving parent lets go of its dying child; links inside the batch are cut so no
  // destructor follows them.
  for (GameObject* go : dying) {
    Transform* parent = go->transform_.parent_;
    if (parent && !parent->gameObject_->destroyRequested_) go->transform_.DetachFromParent();
  }
  for (GameObject* go : dying) {
    go->transform_.parent_ = nullptr;
    go->transform_.children_.clear();
  }
  const auto gone = [](const Component* c) { return c->gameObject_->destroyRequested_; };
  std::erase_if(components_, gone);
  std::erase_if(unstarted_, gone);
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(updaters_, gone);
  componentIndex_.RemoveDestroyedObjects();
  NoteHierarchyChanged();
  // Kept trees have left their places empty.
  std::erase_if(objects_,
                [](const std::unique_ptr<GameObject>& go) { return !go || go->destroyRequested_; });
}

void Runtime::DestroyComponentNow(Component& component) {
  component.destroyRequested_ = true;
  routines_.StopOwnedBy(component);
  if (component.awoken_) component.OnDestroy();
  std::erase(components_, &component);
  std::erase(unstarted_, &component);
  std::erase(fixedUpdaters_, &component);
  std::erase(updaters_, &component);
  componentIndex_.Remove(component);
  NoteHierarchyChanged();
  std::erase_if(component.gameObject_->components_,
                [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

}  // namespace paw
