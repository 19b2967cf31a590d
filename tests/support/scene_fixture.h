// The test context of the engine and game tests: it owns a runtime, spawns objects with a
// component, steps frames of a fixed length and leaves nothing behind for the next test: the
// runtime takes its services, queued main-thread work, screen, random generator and widgets
// with it, and the fixture puts the settings back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine.h"
#include "tests/support/memory_store.h"

namespace paw {

class SceneFixture {
 public:
  /// Makes the current runtime and installs a MemoryStore in it as the save store.
  SceneFixture();
  ~SceneFixture();
  SceneFixture(const SceneFixture&) = delete;
  SceneFixture& operator=(const SceneFixture&) = delete;

  Runtime& runtime() { return *runtime_; }
  MemoryStore& store() { return *store_; }

  /// A new active root object named `name` carrying a T built from `args`.
  template <class T, class... Args>
  T& Spawn(std::string name = "Object", Args&&... args) {
    return GameObject::Create(std::move(name)).AddComponent<T>(std::forward<Args>(args)...);
  }

  /// Length of every frame that Step and Simulate run (default 1/60 s).
  void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
  double frameDelta() const { return frameDelta_; }

  void Step(int frames = 1);
  /// Runs as many whole frames as it takes for `seconds` of real time to pass.
  void Simulate(float seconds);

  /// Registers `builder` under `name` and loads it at once.
  void LoadScene(const std::string& name, SceneManager::Builder builder);

  /// Error lines logged since the fixture was made.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::unique_ptr<Runtime> runtime_;
  MemoryStore* store_ = nullptr;  // owned by the runtime's services
  std::vector<std::string> errors_;
  int logSink_ = 0;
  double frameDelta_ = 1.0 / 60.0;
};

}  // namespace paw
