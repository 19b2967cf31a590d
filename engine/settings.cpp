// The process-wide table of settings: declared by scene registration and services, filled
// from --set, read by scene builders.
#include "platform/settings.h"
#include "platform/float_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

namespace paw {

namespace {

// The table is a function-local static, built on the first call, so a Declare that runs during
// another file's static initialization already finds it constructed. The transparent std::less<>
// lets find and contains take a string_view without making a std::string first.
std::map<std::string, Settings::Entry, std::less<>>& Registry() {
  static std::map<std::string, Settings::Entry, std::less<>> registry;
  return registry;
}

// T must be exactly the type the setting holds: an int setting read as float is a wrong type, not
// a conversion. With asserts compiled out, an undeclared key or a wrong type reads as T{}, which
// is false, 0 or an empty string.
template <class T>
T Read(std::string_view key) {
  auto& registry = Registry();
  auto it = registry.find(key);
  assert(it != registry.end() && "setting read before it was declared");
  if (it == registry.end()) return T{};
  const T* value = std::get_if<T>(&it->second.value);
  assert(value && "setting read with the wrong type");
  return value ? *value : T{};
}

std::string Quoted(std::string_view text) {
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string(...).
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string WantsReason(std::string_view key, std::string_view wants, std::string_view text) {
  return "setting " + Quoted(key) + " wants " + std::string(wants) + ", got " + Quoted(text);
}

// Each parser takes the whole text or nothing: "12abc", " 1" and "" are refused.
std::optional<std::string> Parse(std::string_view key, std::string_view text, bool& out) {
  if (text == "true" || text == "1") {
    out = true;
  } else if (text == "false" || text == "0") {
    out = false;
  } else {
    return WantsReason(key, "true or false", text);
  }
  return std::nullopt;
}

std::optional<std::string> Parse(std::string_view key, std::string_view text, int& out) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  // Tested before the general failure, because from_chars reports 3000000000 with an error code of
  // its own and the refusal can then name the limits.
  if (ec == std::errc::result_out_of_range)
    return WantsReason(key, "an integer from -2147483648 to 2147483647", text);
  // from_chars stops at the first character it can't use and still reports success, so "12abc"
  // gives 12 with ptr at the "a"; comparing ptr with end is what refuses it.
  if (ec != std::errc() || ptr != end || text.empty()) return WantsReason(key, "an integer", text);
  out = parsed;
  return std::nullopt;
}

std::optional<std::string> Parse(std::string_view key, std::string_view text, float& out) {
  const std::optional<double> number = ParseDecimal(text);
  const float parsed = number ? static_cast<float>(*number) : 0.0f;
  // The finite test comes after the narrowing: ten to the 39th fits a double but is infinite as a
  // float.
  if (!number || !std::isfinite(parsed)) return WantsReason(key, "a finite number", text);
  out = parsed;
  return std::nullopt;
}

std::optional<std::string> Parse(std::string_view, std::string_view text, std::string& out) {
  out = std::string(text);
  return std::nullopt;
}

// std::to_string writes six decimals, so 0.5 arrives as "0.500000" and is cut to "0.5". For 10 the
// zeros go only as far as the point, leaving "10.", and the point is then dropped to give "10".
std::string NumberText(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.ends_with('.')) text.pop_back();
  return text;
}

// Why a parsed number is refused by its setting's range; none when it is inside.
std::optional<std::string> OutsideRange(std::string_view key, const Settings::Value& value,
                                        const std::optional<Settings::Range>& range,
                                        std::string_view text) {
  if (!range) return std::nullopt;
  double number = 0;
  if (const int* i = std::get_if<int>(&value)) {
    number = *i;
  } else if (const float* f = std::get_if<float>(&value)) {
    number = *f;
  } else {
    // A bool or string has no number to compare, so a range declared on one has no effect.
    return std::nullopt;
  }
  // Both bounds are inside: with a range of 1 to 10, an int setting takes 10 and refuses 11.
  if (number >= range->min && number <= range->max) return std::nullopt;
  const char* kind = std::holds_alternative<int>(value) ? "an integer" : "a number";
  return WantsReason(
      key, std::string(kind) + " from " + NumberText(range->min) + " to " + NumberText(range->max),
      text);
}

}  // namespace

void Settings::Declare(std::string key, Value defaultValue, std::string help) {
  auto& registry = Registry();
  // The first declaration wins. Declaring a key again changes neither its default nor its help,
  // and a value set in between survives.
  if (registry.contains(key)) return;
  Entry entry{key, defaultValue, defaultValue, std::move(help), std::nullopt};
  registry.emplace(std::move(key), std::move(entry));
}

void Settings::Declare(std::string key, Value defaultValue, std::string help, Range range) {
  auto& registry = Registry();
  if (registry.contains(key)) return;
  // The default is stored without a range check; the range is applied to texts given to
  // SetFromText. The key is copied here because the next line moves it into the map.
  Entry entry{key, defaultValue, defaultValue, std::move(help), range};
  registry.emplace(std::move(key), std::move(entry));
}

bool Settings::IsDeclared(std::string_view key) {
  return Registry().contains(key);
}

bool Settings::GetBool(std::string_view key) {
  return Read<bool>(key);
}
int Settings::GetInt(std::string_view key) {
  return Read<int>(key);
}
float Settings::GetFloat(std::string_view key) {
  return Read<float>(key);
}
std::string Settings::GetString(std::string_view key) {
  return Read<std::string>(key);
}

// Returns nothing on success and the reason for the refusal otherwise.
std::optional<std::string> Settings::SetFromText(std::string_view key, std::string_view text) {
  auto& registry = Registry();
  auto it = registry.find(key);
  if (it == registry.end()) return "unknown setting " + Quoted(key);
  // Parse into a copy so a refused text leaves the old value in place.
  Value parsed = it->second.value;
  // The type held by the copy picks the Parse overload, so a text can't change a setting's type:
  // "1" becomes true for a bool, 1 for an int and "1" for a string.
  auto reason = std::visit([&](auto& typed) { return Parse(key, text, typed); }, parsed);
  if (reason) return reason;
  if (reason = OutsideRange(key, parsed, it->second.range, text); reason) return reason;
  it->second.value = std::move(parsed);
  return std::nullopt;
}

// Declarations, help and ranges stay; just the values go back.
void Settings::ResetToDefaults() {
  for (auto& [key, entry] : Registry())
    entry.value = entry.defaultValue;
}

// Entries come out sorted by key, the map's order, and are copies that later changes don't reach.
std::vector<Settings::Entry> Settings::All() {
  std::vector<Entry> out;
  out.reserve(Registry().size());
  for (const auto& [key, entry] : Registry())
    out.push_back(entry);
  return out;
}

std::string Settings::TypeName(const Value& value) {
  struct Namer {
    std::string operator()(bool) const { return "bool"; }
    std::string operator()(int) const { return "int"; }
    std::string operator()(float) const { return "float"; }
    std::string operator()(const std::string&) const { return "string"; }
  };
  return std::visit(Namer{}, value);
}

std::string Settings::ToText(const Value& value) {
  struct Writer {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return ShortestText(f); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Writer{}, value);
}

}  // namespace paw
