// Scenes are registered by name with a builder that creates their objects. A load requested
// during a frame happens at the end of that frame: every object but the kept ones is
// destroyed, the builder runs, then the new scene wakes in creation order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace paw {

class SceneManager {
 public:
  using Builder = std::function<void()>;
  /// Registering a name twice replaces its builder.
  static void Register(std::string name, Builder builder);
  static bool Exists(std::string_view name);
  static std::vector<std::string> Names();
  /// Requests a load at the end of the current frame; an unknown name is logged and ignored.
  static void LoadScene(std::string_view name);
  /// Name of the scene that is loaded (empty before the first load).
  static const std::string& activeSceneName();
};

}  // namespace paw
