// The window's save-recovered notice: it says what happened, outlives the first scene load
// and goes when the player presses OK.
#include "app/save_notice.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

TEST(SaveNotice, SaysWhatHappenedUntilThePlayerPressesOk) {
  SceneFixture fixture;
  SaveNotice::Show("Your save was damaged;\nthe last good copy was restored.");
  fixture.LoadScene("SaveNoticeTest.Stage", [] { GameObject::Create("Stage"); });
  fixture.Step();

  GameObject* first = GameObject::Find("SaveNoticeText0");
  GameObject* second = GameObject::Find("SaveNoticeText1");
  ASSERT_TRUE(first && second) << "the notice survives the scene load, a label a line";
  EXPECT_EQ(first->GetComponent<Text>()->text, "Your save was damaged;");
  EXPECT_EQ(second->GetComponent<Text>()->text, "the last good copy was restored.");
  EXPECT_EQ(GameObject::Find("SaveNoticeText2"), nullptr);

  ASSERT_TRUE(EventSystem::Click("SaveNoticeOk"));
  fixture.Step();
  EXPECT_EQ(GameObject::Find("SaveNotice"), nullptr) << "a dismissed notice is removed";
}

}  // namespace
}  // namespace paw
