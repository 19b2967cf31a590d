// SceneFixture: runtime set-up and the clean slate every test starts from.
#include "tests/support/scene_fixture.h"

#include <cmath>

#include "engine/log_sink.h"
#include "engine/main_thread_queue.h"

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
  // The runtime goes first: its objects may still hold on to services while they die.
  runtime_.reset();
  LogSinks::Remove(logSink_);
  Services::Clear();
  Settings::ResetToDefaults();
  detail::MainThreadQueue::Instance().Clear();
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
