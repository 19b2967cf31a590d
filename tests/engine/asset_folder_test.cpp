// The assets folder follows the environment's override from one call to the next: a new
// override, one that is no folder until it is made, and none at all.
#include "engine/asset_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/temp_dir.h"

namespace paw {
namespace {

struct Step {
  const char* name;
  const char* override;  // the folder under the test's one named by the environment; null: none
  bool makeFirst;        // made before the call
  const char* expected;  // the folder under the test's one, or null: the game's own
};

TEST(AssetFolderTest, FollowsTheOverrideAsItChanges) {
  TempDir dir("paw-asset-folder");
  const std::filesystem::path own = AssetFolder();
  const Step steps[] = {
      {"an override", "a", true, "a"},        {"the same again", "a", false, "a"},
      {"another override", "b", true, "b"},   {"one that is no folder", "c", false, nullptr},
      {"which is then made", "c", true, "c"}, {"none", nullptr, false, nullptr},
      {"the first again", "a", false, "a"},
  };
  for (const Step& step : steps) {
    if (step.override) {
      if (step.makeFirst) std::filesystem::create_directories(dir.path() / step.override);
      ASSERT_EQ(setenv("PAWSTRIKE_ASSETS", (dir.path() / step.override).c_str(), 1), 0);
    } else {
      ASSERT_EQ(unsetenv("PAWSTRIKE_ASSETS"), 0);
    }
    const std::filesystem::path found = AssetFolder();
    EXPECT_EQ(found, step.expected ? dir.path() / step.expected : own) << step.name;
  }
  unsetenv("PAWSTRIKE_ASSETS");
}

}  // namespace
}  // namespace paw
