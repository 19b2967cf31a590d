// The process-wide table of scene builders behind SceneManager::Register.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/scene_manager.h"

namespace paw::detail {

class SceneRegistry {
 public:
  static SceneRegistry& Instance();
  void Register(std::string name, SceneManager::Builder builder);
  const SceneManager::Builder* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  /// Forgets every builder: a test that walks the game's own scenes registers them afresh,
  /// without the scenes earlier tests left (whose builders may point into those tests).
  void Clear() { builders_.clear(); }

 private:
  // std::less<> lets Find search with a string_view without building a string, and the map's
  // ordering is what makes Names come out sorted.
  std::map<std::string, SceneManager::Builder, std::less<>> builders_;
};

}  // namespace paw::detail
