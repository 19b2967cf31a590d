// TraceLine: one JSON object written straight as text into a buffer kept from line to line,
// so the trace's events cost no allocation once the buffer has grown to the longest line.
// The text is the one nlohmann-json's dump gives for the same object (no spaces, keys in the
// order added, floating-point numbers in its shortest round-trip form with ".0" on whole
// numbers, non-finite numbers as null, invalid UTF-8 replaced), so a trace reads and diffs
// the same whichever way its lines were made.
#pragma once

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace paw {

class TraceLine {
 public:
  /// Empties the line and opens its object.
  void Start();
  /// Starts as a copy of `opening` so far: fields many lines begin with, made once.
  void StartFrom(const TraceLine& opening);
  /// Closes the object (and any still open) and ends the line with a newline.
  void Finish();
  /// The text so far.
  std::string_view text() const { return text_; }

  TraceLine& Add(std::string_view key, std::string_view text);
  TraceLine& Add(std::string_view key, const std::string& text) {
    return Add(key, std::string_view(text));
  }
  TraceLine& Add(std::string_view key, const char* text) {
    return Add(key, std::string_view(text));
  }
  TraceLine& Add(std::string_view key, bool value);
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) TraceLine& Add(std::string_view key, Integer value) {
    Key(key);
    if constexpr (std::is_signed_v<Integer>)
      Digits(static_cast<std::int64_t>(value));
    else
      Digits(static_cast<std::uint64_t>(value));
    return *this;
  }
  /// A float is written as the double it converts to, as a JSON value made of it would be.
  TraceLine& Add(std::string_view key, double value);
  TraceLine& Add(std::string_view key, float value) { return Add(key, static_cast<double>(value)); }
  /// Any JSON value, as its own dump writes it.
  TraceLine& Add(std::string_view key, const nlohmann::ordered_json& value);

  /// Opens an object under `key`; its fields follow until Close.
  TraceLine& Open(std::string_view key);
  TraceLine& Close();

 private:
  void Digits(std::int64_t value);
  void Digits(std::uint64_t value);
  void Key(std::string_view key);
  void String(std::string_view text);

  std::string text_;
  bool needsComma_ = false;
  int depth_ = 0;
};

}  // namespace paw
