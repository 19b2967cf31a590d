// The mute button: pressed it mutes and unmutes and says which on its label, and the choice is
// in the save, so the next run (a new runtime on the same save file) starts the same way; a
// run that never presses it leaves the save without the key.
#include "effects/sound_toggle.h"

#include <gtest/gtest.h>

#include <memory>

#include "backends/sqlite/sqlite_store.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

/// One run of the game on `save`: the store opened on it, the button made and started.
struct GameRun {
  explicit GameRun(const std::filesystem::path& save) {
    Services::Set<IStore>(std::make_unique<SqliteStore>(save));
    auto& canvas = scene.Spawn<Canvas>("Canvas");
    GameObject& object = GameObject::Create("SoundButton", &canvas.transform());
    button = &object.AddComponent<Button>();
    toggle = &object.AddComponent<SoundToggle>();
    toggle->button = *button;
    button->onClick.Bind(*toggle, &SoundToggle::Toggle);
    scene.Step();
  }
  ~GameRun() { Store::Save(); }
  void Press() {
    ASSERT_TRUE(EventSystem::Click("SoundButton"));
    scene.Step();
  }

  SceneFixture scene;
  Button* button = nullptr;
  SoundToggle* toggle = nullptr;
};

TEST(SoundToggleTest, TheMuteChoiceIsKeptInTheSaveAcrossARestart) {
  TempDir dir("sound-toggle");
  const auto save = dir.path() / "save.db";
  {
    GameRun first(save);
    EXPECT_FALSE(Audio::muted());
    EXPECT_EQ(first.button->label, "SOUND ON");
    EXPECT_FALSE(Store::HasKey(SoundToggle::kMutedKey)) << "nothing written until pressed";
    first.Press();
    EXPECT_TRUE(Audio::muted());
    EXPECT_EQ(first.button->label, "SOUND OFF");
    EXPECT_EQ(Store::GetInt(SoundToggle::kMutedKey), 1);
  }
  {
    GameRun second(save);
    EXPECT_TRUE(Audio::muted()) << "muted from the start of the next run";
    EXPECT_EQ(second.button->label, "SOUND OFF");
    second.Press();
    EXPECT_FALSE(Audio::muted());
  }
  {
    GameRun third(save);
    EXPECT_FALSE(Audio::muted());
    EXPECT_EQ(Store::GetInt(SoundToggle::kMutedKey), 0);
  }
}

}  // namespace
}  // namespace paw
