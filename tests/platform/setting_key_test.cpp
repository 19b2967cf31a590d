// SettingKey: a group and a field joined by a dot, in place.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace paw {
namespace {

// Checks that a SettingKey reads as group, dot, field, even with an empty part, and that a key
// over kMaxLength is refused.
TEST(SettingKey, JoinsTheGroupAndTheFieldWithADot) {
  struct Case {
    std::string_view group, field;
    std::string key;
  };
  const std::string longest(SettingKey::kMaxLength - 2, 'k');
  const Case cases[] = {
      {"PlayerCat", "headMoveSpeed", "PlayerCat.headMoveSpeed"},
      {"Dog", "randomMinRange", "Dog.randomMinRange"},
      {"", "energy", ".energy"},
      {"A", "", "A."},
      {longest, "x", longest + ".x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string_view(SettingKey(c.group, c.field)), c.key) << c.key;
}

TEST(SettingKey, RefusesAKeyLongerThanItsRoom) {
  // The group and its dot fill kMaxLength exactly, so an empty field still fits and one more
  // letter throws.
  const std::string group(SettingKey::kMaxLength - 1, 'g');
  EXPECT_THROW(SettingKey(group, "x"), std::length_error);
  EXPECT_NO_THROW(SettingKey(group, ""));
}

}  // namespace
}  // namespace paw
