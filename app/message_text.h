// MessageText: user-supplied text (a path, a setting, a scene name, a script field) shown in
// a one-line message. Control characters are escaped and long text is cut, so a message stays
// one line of bounded length whatever it quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace paw {

/// Longest piece of quoted text a message shows before it is cut with "...".
inline constexpr std::size_t kQuotedTextLimit = 120;

/// `text` between double quotes, with quotes, backslashes and control characters escaped
/// (\n, \t, \x01, ...) and cut after `limit` bytes.
std::string QuotedText(std::string_view text, std::size_t limit = kQuotedTextLimit);

/// `text` with control characters escaped as in QuotedText, cut after `limit` bytes: a whole
/// message made safe for one line.
std::string OneLineText(std::string_view text, std::size_t limit = 4 * kQuotedTextLimit);

}  // namespace paw
