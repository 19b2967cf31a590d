// Runtime: scene loads, requested for the frame's end or made at once.
#include "engine/runtime.h"
#include "engine/scene_registry.h"

namespace paw {

void Runtime::RequestLoad(std::string_view name) {
  requestedScene_ = std::string(name);
}

void Runtime::LoadSceneNow(std::string_view name) {
  PerformLoad(std::string(name));
}

void Runtime::PerformLoad(const std::string& name) {
  const SceneManager::Builder* builder = detail::SceneRegistry::Instance().Find(name);
  if (!builder) {
    Log::Error("no scene named \"" + name + "\"");
    return;
  }
  // Everything goes but the kept roots and what hangs under them. The list is DestroyNow's,
  // which a load never runs inside of.
  SceneObjects(false, dying_);
  DestroyObjects(dying_);
  dying_.clear();
  // A timed destroy of a kept object still falls due; those of the objects just gone are void.
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target; });
  fixedAccumulator_ = 0;
  keptPress_ = false;

  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->OnSceneLoading(name);
  activeScene_ = name;
  const size_t firstNew = objects_.size();
  building_ = true;
  (*builder)();
  building_ = false;
  // The new scene wakes in creation order; objects made during an Awake wake as they are made.
  for (size_t i = firstNew; i < objects_.size(); ++i)
    if (objects_[i]->activeInHierarchy()) Wake(*objects_[i]);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->OnSceneLoaded(name);
  for (RuntimeObserver* o : observers_)
    o->OnSceneLoaded(name);
}

}  // namespace paw
