// SceneFixture: runtime set-up, and the clean slate every test starts from: a new runtime.
#include "tests/support/scene_fixture.h"

#include <cmath>

#include "engine/log_sink.h"

namespace paw {

SceneFixture::SceneFixture() : runtime_(std::make_unique<Runtime>()) {
  auto store = std::make_unique<MemoryStore>();
  store_ = store.get();
  Services::Set<IStore>(std::move(store));
  logSink_ = LogSinks::Add([this](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors_.emplace_back(line);
  });
}

SceneFixture::~SceneFixture() {
  // Destroying the runtime is the reset: its objects, then its queued main-thread work, then
  // the services it owns. Setting values are the process's, so they are put back by hand.
  runtime_.reset();
  LogSinks::Remove(logSink_);
  Settings::ResetToDefaults();
}

void SceneFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i)
    runtime_->Frame(frameDelta_);
}

void SceneFixture::Simulate(float seconds) {
  // A hair of tolerance so 1.0 s at 1/60 s is 60 frames, not 61.
  const int frames = static_cast<int>(std::ceil(seconds / frameDelta_ - 1e-6));
  Step(frames > 0 ? frames : 0);
}

void SceneFixture::LoadScene(const std::string& name, SceneManager::Builder builder) {
  SceneManager::Register(name, std::move(builder));
  runtime_->LoadSceneNow(name);
}

}  // namespace paw
