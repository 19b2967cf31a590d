// Settings: designer-tuned values and service options, each with a typed default, read by
// scene builders and services and overridden from the command line (--set KEY=VALUE).
// A setting is named "<Owner>.<field>" (CommonManager.testLevel, PlayerCat.energy,
// ads.fillRate). Settings are declared before the command line is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paw {

class Settings {
 public:
  using Value = std::variant<bool, int, float, std::string>;
  /// The values a number setting accepts, both ends included.
  struct Range {
    double min;
    double max;
  };
  struct Entry {
    std::string key;
    Value defaultValue;
    Value value;
    std::string help;
    std::optional<Range> range;  ///< none: any value of its type
  };

  /// Declares a setting; declaring a key again keeps the first declaration.
  static void Declare(std::string key, Value defaultValue, std::string help);
  /// Declares a number setting that accepts only values inside `range`.
  static void Declare(std::string key, Value defaultValue, std::string help, Range range);
  static bool IsDeclared(std::string_view key);

  // Typed reads of a declared setting; asserts that it exists with that type.
  static bool GetBool(std::string_view key);
  static int GetInt(std::string_view key);
  static float GetFloat(std::string_view key);
  static std::string GetString(std::string_view key);

  /// Sets from command-line text; returns a one-line reason when the key is unknown or the
  /// text is not a value of the setting's type.
  static std::optional<std::string> SetFromText(std::string_view key, std::string_view text);
  /// Puts every setting back to its default.
  static void ResetToDefaults();
  /// Every declared setting in key order.
  static std::vector<Entry> All();
  static std::string TypeName(const Value& value);
  static std::string ToText(const Value& value);
};

}  // namespace paw
