// Settings: designer-tuned values and service options, each with a typed default, read by
// scene builders and services and overridden from the command line (--set KEY=VALUE).
// A setting is named "<Owner>.<field>" (CommonManager.testLevel, PlayerCat.energy,
// ads.fillRate). Settings are declared before the command line is read.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paw {

/// A setting's key made of a group and a field joined by a dot ("PlayerCat.energy"), kept in
/// place: a stage that reads its settings by keys it puts together makes no text on the heap.
class SettingKey {
 public:
  static constexpr std::size_t kMaxLength = 63;

  /// Throws std::length_error for a key longer than kMaxLength.
  SettingKey(std::string_view group, std::string_view field) {
    if (group.size() + 1 + field.size() > kMaxLength)
      throw std::length_error("setting key too long: " + std::string(group) + "." +
                              std::string(field));
    group.copy(text_.data(), group.size());
    text_[group.size()] = '.';
    field.copy(text_.data() + group.size() + 1, field.size());
    size_ = group.size() + 1 + field.size();
  }

  operator std::string_view() const { return {text_.data(), size_}; }

 private:
  std::array<char, kMaxLength> text_;
  std::size_t size_;
};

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
