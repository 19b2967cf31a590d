// MessageText: escaping in the style of JSON strings, which readers of the trace already know.
#include "app/message_text.h"

namespace paw {

namespace {

// Escapes text one byte at a time so that it fits on one line; the two public functions differ
// only in adding quotes and escaping quotes and backslashes.
void AppendEscaped(std::string& out, char c, bool escapeQuotes) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '"':
    case '\\':
      if (escapeQuotes) out += '\\';
      out += c;
      return;
    default:
      break;
  }
  // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
  // unsigned, they are copied unchanged.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7f) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    return;
  }
  out += c;
}

std::string Escaped(std::string_view text, std::size_t limit, bool escapeQuotes) {
  std::string out;
  // The limit counts input bytes, so 120 bytes of 0x01 become 480 characters.
  const std::size_t shown = text.size() > limit ? limit : text.size();
  out.reserve(shown + 8);
  for (std::size_t i = 0; i < shown; ++i)
    AppendEscaped(out, text[i], escapeQuotes);
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace

std::string QuotedText(std::string_view text, std::size_t limit) {
  return "\"" + Escaped(text, limit, /*escapeQuotes=*/true) + "\"";
}

std::string OneLineText(std::string_view text, std::size_t limit) {
  return Escaped(text, limit, /*escapeQuotes=*/false);
}

}  // namespace paw
