// The quick path through an animation file: the game's own files are always well formed, so
// they are read straight from the text. Numbers are converted as the JSON library converts
// them (an integer through a 64-bit integer, anything else through strtod's double, then to
// float), so each key is the full reader's to the bit.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation_states.h"
#include "platform/animation.h"

namespace paw {

namespace {

// Thrown on anything unexpected; the caller then hands the file to the full reader.
struct NotQuick {};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void Expect(char c) {
    if (Peek() != c) throw NotQuick{};
    ++at_;
  }
  // The next character after white space, without taking it; '\0' at the end.
  char Peek() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool AtEnd() { return Peek() == '\0' && at_ == text_.size(); }

  // A string of plain printable ASCII without escapes.
  std::string_view String() {
    Expect('"');
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '\\' || c < 0x20 || c >= 0x80) throw NotQuick{};
      ++at_;
    }
    if (at_ == text_.size()) throw NotQuick{};
    return text_.substr(start, at_++ - start);
  }

  bool Bool() {
    for (std::string_view word : {std::string_view("true"), std::string_view("false")}) {
      Peek();
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        return word == "true";
      }
    }
    throw NotQuick{};
  }

  // A finite number written as JSON writes numbers.
  float Number() {
    Peek();
    const size_t start = at_;
    bool integer = true;
    auto digits = [&] {
      const size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      if (at_ == from) throw NotQuick{};
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const bool leadingZero = at_ < text_.size() && text_[at_] == '0';
    if (digits() > 1 && leadingZero) throw NotQuick{};
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      digits();
      integer = false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      digits();
      integer = false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    if (integer) {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last) throw NotQuick{};
      return static_cast<float>(value);
    }
    // strtod, as the JSON library converts (the browser's library has no from_chars for
    // doubles); a locale whose decimal point is not '.' is left to the full reader.
    char token[64];
    const size_t length = static_cast<size_t>(last - first);
    if (length >= sizeof token || std::localeconv()->decimal_point[0] != '.') throw NotQuick{};
    std::memcpy(token, first, length);
    token[length] = '\0';
    char* end = nullptr;
    const double value = std::strtod(token, &end);
    if (end != token + length || !std::isfinite(value)) throw NotQuick{};
    return static_cast<float>(value);
  }

  Vec3 Triple() {
    Expect('[');
    const float x = Number();
    Expect(',');
    const float y = Number();
    Expect(',');
    const float z = Number();
    Expect(']');
    return {x, y, z};
  }

  // Calls `member(name)` for each member of an object; a name seen twice is not quick.
  template <typename Member>
  void Object(Member&& member) {
    Expect('{');
    std::vector<std::string_view> names;
    if (Peek() == '}') {
      ++at_;
      return;
    }
    for (;;) {
      const std::string_view name = String();
      for (std::string_view seen : names)
        if (seen == name) throw NotQuick{};
      names.push_back(name);
      Expect(':');
      member(name);
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      Expect('}');
      return;
    }
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

void ReadKeys(Reader& in, BoneTrack& track) {
  in.Expect('[');
  float previous = -1;
  for (bool more = true; more;) {
    std::optional<float> time;
    std::optional<Vec3> position, rotation;
    in.Object([&](std::string_view name) {
      if (name == "time")
        time = in.Number();
      else if (name == "position")
        position = in.Triple();
      else if (name == "rotation")
        rotation = in.Triple();
      else
        throw NotQuick{};
    });
    if (!time || *time < 0 || *time <= previous || (!position && !rotation)) throw NotQuick{};
    previous = *time;
    if (position) track.Position(*time, *position);
    if (rotation) track.Rotation(*time, Quat::Euler(rotation->x, rotation->y, rotation->z));
    more = in.Peek() == ',';
    if (more) in.Expect(',');
  }
  in.Expect(']');
}

std::shared_ptr<AnimationClip> ReadClip(Reader& in) {
  auto clip = std::make_shared<AnimationClip>();
  std::optional<float> length;
  bool bones = false;
  in.Object([&](std::string_view name) {
    if (name == "loop") {
      clip->loop = in.Bool();
    } else if (name == "length") {
      length = in.Number();
      if (*length <= 0) throw NotQuick{};
    } else if (name == "bones") {
      bones = true;
      in.Object([&](std::string_view path) { ReadKeys(in, clip->Bone(path)); });
    } else {
      throw NotQuick{};
    }
  });
  if (!bones || (length && clip->duration() > *length)) throw NotQuick{};
  if (length) clip->length = *length;
  return clip;
}

}  // namespace

std::optional<ParsedStates> QuickReadStates(std::string_view text) {
  try {
    Reader in(text);
    ParsedStates parsed;
    bool states = false;
    in.Object([&](std::string_view name) {
      if (name == "default") {
        parsed.defaultState = std::string(in.String());
      } else if (name == "states") {
        states = true;
        in.Object([&](std::string_view state) {
          parsed.states.emplace_back(std::string(state), ReadClip(in));
        });
      } else {
        throw NotQuick{};
      }
    });
    if (!states || parsed.states.empty() || !in.AtEnd()) return std::nullopt;
    if (parsed.defaultState) {
      bool known = false;
      for (const auto& [name, clip] : parsed.states)
        known |= name == *parsed.defaultState;
      if (!known) return std::nullopt;
    }
    return parsed;
  } catch (const NotQuick&) {
    return std::nullopt;
  }
}

}  // namespace paw
