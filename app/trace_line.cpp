// TraceLine: JSON text by hand, byte for byte what nlohmann-json's dump(-1, ' ', false,
// replace) writes for the same object, without making the object.
#include "app/trace_line.h"

#include <charconv>
#include <cmath>

namespace paw {

namespace {

constexpr char kHex[] = "0123456789abcdef";

/// The escape of an ASCII byte as the library writes it; 0 for a byte written as it is.
char ShortEscape(unsigned char c) {
  switch (c) {
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    case '"':
      return '"';
    case '\\':
      return '\\';
    default:
      return 0;
  }
}

template <class Integer>
void AppendDigits(std::string& text, Integer value) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

void TraceLine::Start() {
  text_.clear();
  text_ += '{';
  needsComma_ = false;
  depth_ = 1;
}

void TraceLine::StartFrom(const TraceLine& opening) {
  text_.assign(opening.text_);
  needsComma_ = opening.needsComma_;
  depth_ = opening.depth_;
}

void TraceLine::Finish() {
  while (depth_ > 0)
    Close();
  text_ += '\n';
}

void TraceLine::Key(std::string_view key) {
  if (needsComma_) text_ += ',';
  String(key);
  text_ += ':';
  needsComma_ = true;
}

void TraceLine::String(std::string_view text) {
  bool plain = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // Beyond ASCII the text may be invalid UTF-8, which the library's own writer replaces
      // in its own way: the rare line with such text is written by it.
      text_ += nlohmann::ordered_json(text).dump(-1, ' ', false,
                                                 nlohmann::ordered_json::error_handler_t::replace);
      return;
    }
    plain = plain && byte >= 0x20 && byte != '"' && byte != '\\';
  }
  text_ += '"';
  if (plain) {
    // Names and most messages: nothing to escape.
    text_ += text;
  } else {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (const char escape = ShortEscape(byte)) {
        text_ += '\\';
        text_ += escape;
      } else if (byte < 0x20) {
        const char code[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
        text_.append(code, sizeof code);
      } else {
        text_ += c;
      }
    }
  }
  text_ += '"';
}

TraceLine& TraceLine::Add(std::string_view key, std::string_view text) {
  Key(key);
  String(text);
  return *this;
}

TraceLine& TraceLine::Add(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

void TraceLine::Digits(std::int64_t value) {
  AppendDigits(text_, value);
}

void TraceLine::Digits(std::uint64_t value) {
  AppendDigits(text_, value);
}

TraceLine& TraceLine::Add(std::string_view key, double value) {
  Key(key);
  if (!std::isfinite(value)) {
    text_ += "null";
    return *this;
  }
  // The library's own shortest form (Grisu2), which is not always std::to_chars's.
  char digits[64];
  char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, end);
  return *this;
}

TraceLine& TraceLine::Add(std::string_view key, const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::string:
      return Add(key, std::string_view(value.get_ref<const std::string&>()));
    case Type::boolean:
      return Add(key, value.get<bool>());
    case Type::number_integer:
      return Add(key, value.get<std::int64_t>());
    case Type::number_unsigned:
      return Add(key, value.get<std::uint64_t>());
    case Type::number_float:
      return Add(key, value.get<double>());
    case Type::object:
      Open(key);
      for (const auto& [field, inner] : value.items())
        Add(field, inner);
      return Close();
    default:
      // Arrays, null and binary: the library writes them.
      Key(key);
      text_ += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      return *this;
  }
}

TraceLine& TraceLine::Open(std::string_view key) {
  Key(key);
  text_ += '{';
  needsComma_ = false;
  ++depth_;
  return *this;
}

TraceLine& TraceLine::Close() {
  if (depth_ == 0) return *this;
  text_ += '}';
  needsComma_ = true;
  --depth_;
  return *this;
}

}  // namespace paw
