// HeadlessLoop: scripted input arrives in the frame its line names (Time::frameCount() of
// that frame), and a run without a frame limit ends when the game quits.
#include "app/headless_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store.h"

namespace paw {
namespace {

/// Writes what it sees each frame; quits in `quitAtFrame` when that is set.
class InputRecorder : public Behaviour<InputRecorder> {
 public:
  static inline std::vector<std::string>* seen = nullptr;
  int quitAtFrame = 0;

  void Update() override {
    std::string frame = std::to_string(Time::frameCount());
    if (Input::GetMouseButtonDown(0)) seen->push_back(frame + " down");
    if (Input::GetMouseButtonUp(0)) seen->push_back(frame + " up");
    if (Input::GetKeyDown(KeyCode::Space)) seen->push_back(frame + " space");
    if (Time::frameCount() == quitAtFrame) Application::Quit();
  }
  void OnApplicationFocus(bool hasFocus) override {
    seen->push_back(std::to_string(Time::frameCount()) + (hasFocus ? " focus" : " blur"));
  }
};

/// Saves in its third frame, as the game does at the end of a stage.
class SavesInFrameThree : public Behaviour<SavesInFrameThree> {
 public:
  void Update() override {
    if (Time::frameCount() == 3) Store::Save();
  }
};

class BrokenDisk final : public IStore {
 public:
  bool HasKey(std::string_view) const override { return false; }
  std::int32_t GetInt(std::string_view) const override { return 0; }
  void SetInt(std::string_view, std::int32_t) override {}
  void Save() override { throw StoreError("save store save.db: disk I/O error"); }
};

class HeadlessLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { InputRecorder::seen = &seen; }
  void TearDown() override { InputRecorder::seen = nullptr; }

  /// Loads a one-object scene whose recorder quits at `quitAtFrame` (0: never).
  void Load(int quitAtFrame) {
    SceneManager::Register("HeadlessLoopTest", [quitAtFrame] {
      GameObject::Create("Recorder").AddComponent<InputRecorder>().quitAtFrame = quitAtFrame;
    });
    runtime.LoadSceneNow("HeadlessLoopTest");
  }

  Runtime runtime;
  std::vector<std::string> seen;
};

TEST_F(HeadlessLoopTest, ScriptedLinesReachTheFrameTheyName) {
  InputScript script = InputScript::Parse(
      "{\"frame\":2,\"tap\":[5,5]}\n{\"frame\":4,\"key\":\"space\"}\n{\"frame\":4,\"focus\":false}",
      "test.jsonl");
  Load(0);
  InputScript::Hooks hooks{[this](bool f) { runtime.PostFocus(f); }, nullptr, nullptr};
  HeadlessLoop(runtime, 1.0 / 60, 5, &script, hooks).Run();
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"2 down", "3 up", "4 blur", "4 space"}));
}

/// Taps at the end of every frame for the next one, as the autoplayer does.
class TapsEveryFrame final : public RuntimeObserver {
 public:
  explicit TapsEveryFrame(Runtime& runtime) : runtime_(runtime) { runtime_.AddObserver(*this); }
  ~TapsEveryFrame() override { runtime_.RemoveObserver(*this); }
  void OnFrameEnd() override { runtime_.nextInput().pointerDown = true; }

 private:
  Runtime& runtime_;
};

TEST_F(HeadlessLoopTest, ScriptedLinesAddToOtherInputInsteadOfReplacingIt) {
  InputScript script = InputScript::Parse("{\"frame\":3,\"key\":\"space\"}", "test.jsonl");
  Load(0);
  TapsEveryFrame autoplayer(runtime);
  HeadlessLoop(runtime, 1.0 / 60, 4, &script, {}).Run();
  EXPECT_EQ(seen, (std::vector<std::string>{"2 down", "3 down", "3 space", "4 down"}));
}

TEST_F(HeadlessLoopTest, WithoutFrameLimitRunsUntilTheGameQuits) {
  Load(7);
  HeadlessLoop(runtime, 0.25, std::nullopt, nullptr, {}).Run();
  EXPECT_EQ(Time::frameCount(), 7);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 7 * 0.25f);
}

TEST_F(HeadlessLoopTest, StoreErrorInsideAFrameEndsTheRun) {
  Services::Set<IStore>(std::make_unique<BrokenDisk>());
  SceneManager::Register("HeadlessLoopTest.Saver",
                         [] { GameObject::Create("Saver").AddComponent<SavesInFrameThree>(); });
  runtime.LoadSceneNow("HeadlessLoopTest.Saver");
  EXPECT_THROW(HeadlessLoop(runtime, 1.0 / 60, 10, nullptr, {}).Run(), StoreError);
  EXPECT_EQ(Time::frameCount(), 3);
}

}  // namespace
}  // namespace paw
