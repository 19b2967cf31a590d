// Numbers as text, the same in any locale: reading a whole decimal number, and the shortest
// text that reads back as the same float. The desktop's library does both with <charconv>;
// the browser build's has no floating-point <charconv>, so there the C library (whose only
// locale is "C") does them, with the same rules for what is accepted.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace paw {

/// `text` as a decimal number when all of it is one ("1.5", "-2", "3e4"); nothing for empty
/// text, leading spaces or plus signs, hexadecimal, or anything after the number.
inline std::optional<double> ParseDecimal(std::string_view text) {
  double value = 0;
#ifdef __EMSCRIPTEN__
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '+')
    return std::nullopt;
  const std::string copy(text);
  const std::string_view digits = copy[0] == '-' ? std::string_view(copy).substr(1) : copy;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    return std::nullopt;
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
#else
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
#endif
  return value;
}

/// The shortest text that reads back as `value`: "0.1", "1e+20".
inline std::string ShortestText(float value) {
  char text[48];
#ifdef __EMSCRIPTEN__
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
#else
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
#endif
}

/// The shortest text without an exponent that reads back as `value`: "12", "12.7".
inline std::string FixedText(float value) {
  char text[64];
#ifdef __EMSCRIPTEN__
  for (int decimals = 0; decimals <= 45; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
#else
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
#endif
}

}  // namespace paw
