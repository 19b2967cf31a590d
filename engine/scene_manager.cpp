// SceneManager: registration by name and load requests for the running runtime.
#include "platform/engine/scene_manager.h"

#include "engine/runtime.h"
#include "engine/scene_registry.h"

namespace paw {

namespace detail {
// The table is created on the first call, so Register can run during static initialisation in
// another source file without depending on the order in which files are initialised.
SceneRegistry& SceneRegistry::Instance() {
  static SceneRegistry registry;
  return registry;
}

void SceneRegistry::Register(std::string name, SceneManager::Builder builder) {
  // Assigning through operator[] means a second registration under the same name replaces the
  // first builder.
  builders_[std::move(name)] = std::move(builder);
}

// The result points into the map and stays valid while other names are added, because map nodes do
// not move.
const SceneManager::Builder* SceneRegistry::Find(std::string_view name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_)
    names.push_back(name);
  return names;
}
}  // namespace detail

void SceneManager::Register(std::string name, Builder builder) {
  detail::SceneRegistry::Instance().Register(std::move(name), std::move(builder));
}

bool SceneManager::Exists(std::string_view name) {
  return detail::SceneRegistry::Instance().Find(name) != nullptr;
}

std::vector<std::string> SceneManager::Names() {
  return detail::SceneRegistry::Instance().Names();
}

// This only files a request with the runtime. An unknown name is logged and no request is made.
void SceneManager::LoadScene(std::string_view name) {
  if (!Exists(name)) {
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
    return;
  }
  Runtime::Current().RequestLoad(name);
}

const std::string& SceneManager::activeSceneName() {
  return Runtime::Current().activeSceneName();
}

}  // namespace paw
