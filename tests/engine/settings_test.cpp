// Settings: text from --set is taken only when it is a whole value of the setting's type,
// and a refused text names the setting and leaves its value alone.
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace paw {
namespace {

// Tests the registry of named settings: declaring them, setting them from text, listing them and
// resetting them. The fixture declares one setting of each type, and a parameterised test feeds
// texts to them, checking both the returned reason and the value left behind. The registry is
// static and outlives a test, so values are reset after each one. Declaring again in the next test
// is harmless because the first declaration stands.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C++ type of the default fixes the setting's type, which is why the rate is written 1.5f
    // and the name is a std::string.
    Settings::Declare("SettingsTest.flag", false, "a switch");
    Settings::Declare("SettingsTest.count", 3, "a count");
    Settings::Declare("SettingsTest.rate", 1.5f, "a rate");
    Settings::Declare("SettingsTest.name", std::string("cat"), "a name");
  }
  void TearDown() override { Settings::ResetToDefaults(); }
};

struct ParseCase {
  const char* key;
  const char* text;
  Settings::Value expected;  ///< the value after the set; the default when refused
  const char* reason;        ///< nullptr when the text is taken
};

// GoogleTest finds this by argument-dependent lookup and prints the key and text for a case, not
// its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.key << "=" << c.text;
}

class SettingsParseTest : public SettingsTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(SettingsParseTest, TakesWholeValuesOfTheTypeOnly) {
  const ParseCase& c = GetParam();
  // The result is empty when the text is taken and holds the message when it is refused.
  auto reason = Settings::SetFromText(c.key, c.text);
  if (c.reason) {
    // An assertion that stops the test, since the next line reads the reason.
    ASSERT_TRUE(reason.has_value()) << c.text;
    EXPECT_EQ(*reason, c.reason);
  } else {
    // The streamed reason is evaluated only when the check fails, which is exactly when there is
    // one to read.
    EXPECT_FALSE(reason.has_value()) << *reason;
  }
  // Reading through the list gives the value in its general form, so one comparison serves bool,
  // int, float and string alike.
  auto all = Settings::All();
  auto it = std::find_if(all.begin(), all.end(), [&](auto& e) { return e.key == c.key; });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->value, c.expected) << c.text;
}

// The cases sit on the edges of each type. The lowest int is spelled -2147483647 - 1 because
// 2147483648 does not fit an int literal, and as text that number is one too high and gets the
// message with the range. 1e39 is beyond the largest float, about 3.4e38. Empty text is refused
// for an int but is a proper string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsParseTest,
    ::testing::Values(
        ParseCase{"SettingsTest.flag", "true", true, nullptr},
        ParseCase{"SettingsTest.flag", "1", true, nullptr},
        ParseCase{"SettingsTest.flag", "0", false, nullptr},
        ParseCase{"SettingsTest.flag", "yes", false,
                  "setting \"SettingsTest.flag\" wants true or false, got \"yes\""},
        ParseCase{"SettingsTest.flag", "True", false,
                  "setting \"SettingsTest.flag\" wants true or false, got \"True\""},
        ParseCase{"SettingsTest.count", "-2147483648", -2147483647 - 1, nullptr},
        ParseCase{"SettingsTest.count", "42", 42, nullptr},
        ParseCase{"SettingsTest.count", "abc", 3,
                  "setting \"SettingsTest.count\" wants an integer, got \"abc\""},
        ParseCase{"SettingsTest.count", "12abc", 3,
                  "setting \"SettingsTest.count\" wants an integer, got \"12abc\""},
        ParseCase{"SettingsTest.count", "1.5", 3,
                  "setting \"SettingsTest.count\" wants an integer, got \"1.5\""},
        ParseCase{"SettingsTest.count", "", 3,
                  "setting \"SettingsTest.count\" wants an integer, got \"\""},
        ParseCase{"SettingsTest.count", "2147483648", 3,
                  "setting \"SettingsTest.count\" wants an integer from -2147483648 to "
                  "2147483647, got \"2147483648\""},
        ParseCase{"SettingsTest.rate", "-0.25", -0.25f, nullptr},
        ParseCase{"SettingsTest.rate", "1e3", 1000.0f, nullptr},
        ParseCase{"SettingsTest.rate", "fast", 1.5f,
                  "setting \"SettingsTest.rate\" wants a finite number, got \"fast\""},
        ParseCase{"SettingsTest.rate", "nan", 1.5f,
                  "setting \"SettingsTest.rate\" wants a finite number, got \"nan\""},
        ParseCase{"SettingsTest.rate", "inf", 1.5f,
                  "setting \"SettingsTest.rate\" wants a finite number, got \"inf\""},
        ParseCase{"SettingsTest.rate", "1e39", 1.5f,
                  "setting \"SettingsTest.rate\" wants a finite number, got \"1e39\""},
        ParseCase{"SettingsTest.rate", "2.5 ", 1.5f,
                  "setting \"SettingsTest.rate\" wants a finite number, got \"2.5 \""},
        ParseCase{"SettingsTest.name", "", std::string(), nullptr},
        ParseCase{"SettingsTest.name", "a=b c", std::string("a=b c"), nullptr}),
    [](const auto& info) {
      // Test names may not contain a dot, so the prefix is cut off; the index keeps repeated keys
      // apart, as in flag_0 and flag_1.
      std::string field = std::string(info.param.key).substr(std::string("SettingsTest.").size());
      return field + "_" + std::to_string(info.index);
    });

TEST_F(SettingsTest, UnknownKeyIsNamedAndDeclaresNothing) {
  EXPECT_EQ(Settings::SetFromText("Foo.bar", "1"), "unknown setting \"Foo.bar\"");
  EXPECT_FALSE(Settings::IsDeclared("Foo.bar"));
}

TEST_F(SettingsTest, FirstDeclarationWinsAndResetRestoresIt) {
  Settings::Declare("SettingsTest.count", 99, "a second owner");
  // A later declaration changes neither the value nor the type, so the integer getter still works.
  Settings::Declare("SettingsTest.count", std::string("text"), "another type");
  EXPECT_EQ(Settings::GetInt("SettingsTest.count"), 3);

  // Moves the value off its default first; otherwise the reset below would have nothing to undo.
  ASSERT_FALSE(Settings::SetFromText("SettingsTest.count", "7"));
  EXPECT_EQ(Settings::GetInt("SettingsTest.count"), 7);
  Settings::ResetToDefaults();
  EXPECT_EQ(Settings::GetInt("SettingsTest.count"), 3);
}

TEST_F(SettingsTest, ListsInKeyOrderWithTypesAndTextThatReadsBack) {
  std::vector<std::string> keys;
  for (const auto& e : Settings::All())
    keys.push_back(e.key);
  // The list covers the whole registry, so the order must also hold for settings declared outside
  // this fixture.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

  EXPECT_EQ(Settings::TypeName(true), "bool");
  EXPECT_EQ(Settings::TypeName(1), "int");
  EXPECT_EQ(Settings::TypeName(1.0f), "float");
  EXPECT_EQ(Settings::TypeName(std::string("x")), "string");

  // What --help-settings prints for a default must be accepted back by --set.
  ASSERT_FALSE(Settings::SetFromText("SettingsTest.rate", Settings::ToText(0.1f)));
  ASSERT_FALSE(Settings::SetFromText("SettingsTest.count", Settings::ToText(-3)));
  ASSERT_FALSE(Settings::SetFromText("SettingsTest.flag", Settings::ToText(true)));
  // Compared exactly on purpose: 0.1 has no exact binary form, so the text must carry enough
  // digits to give the same float back.
  EXPECT_EQ(Settings::GetFloat("SettingsTest.rate"), 0.1f);
  EXPECT_EQ(Settings::GetInt("SettingsTest.count"), -3);
  EXPECT_TRUE(Settings::GetBool("SettingsTest.flag"));
}

}  // namespace
}  // namespace paw
