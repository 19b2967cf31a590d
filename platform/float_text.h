// Numbers as text, the same in any locale: reading a whole decimal number, and the shortest
// text that reads back as the same float. The desktop's library does both with <charconv>;
// the browser build's has no floating-point <charconv>, so there the C library (whose only
// locale there is "C") does them, under the same rules for what is accepted. Both ways are
// compiled on the desktop, so tests can hold one against the other.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace paw {

namespace detail {

inline std::optional<double> ParseDecimalWithC(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '+')
    return std::nullopt;
  const std::string copy(text);
  const std::string_view digits = copy[0] == '-' ? std::string_view(copy).substr(1) : copy;
  // strtod would also take hexadecimal and leading white space after the sign.
  if (digits.empty() || digits[0] == ' ' || digits[0] == '\t' || digits[0] == '+' ||
      (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
    return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

/// `value` printed by `format` ("%.*g" or "%.*f") with the fewest digits that read back as it.
inline std::string FewestDigitsWithC(const char* format, int mostDigits, float value) {
  char text[64];
  for (int digits = 0; digits <= mostDigits; ++digits) {
    std::snprintf(text, sizeof text, format, digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

inline std::string ShortestTextWithC(float value) {
  return FewestDigitsWithC("%.*g", 9, value);
}

inline std::string FixedTextWithC(float value) {
  return FewestDigitsWithC("%.*f", 45, value);
}

}  // namespace detail

/// `text` as a decimal number when all of it is one ("1.5", "-2", "3e4"); nothing for empty
/// text, leading spaces or plus signs, hexadecimal, or anything after the number.
inline std::optional<double> ParseDecimal(std::string_view text) {
#ifdef __EMSCRIPTEN__
  return detail::ParseDecimalWithC(text);
#else
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
#endif
}

#ifndef __EMSCRIPTEN__
namespace detail {
/// std::to_chars of `value` in the shortest text that reads back as it, in `format` if given.
template <class... Format>
std::string CharsText(float value, Format... format) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, format...);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}
}  // namespace detail
#endif

/// The shortest text that reads back as `value`: "0.1", "1e+20".
inline std::string ShortestText(float value) {
#ifdef __EMSCRIPTEN__
  return detail::ShortestTextWithC(value);
#else
  return detail::CharsText(value);
#endif
}

/// The shortest text without an exponent that reads back as `value`: "12", "12.7".
inline std::string FixedText(float value) {
#ifdef __EMSCRIPTEN__
  return detail::FixedTextWithC(value);
#else
  return detail::CharsText(value, std::chars_format::fixed);
#endif
}

}  // namespace paw
