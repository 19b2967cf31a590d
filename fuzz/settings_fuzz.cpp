// libFuzzer target: reading a setting from command-line text (--set KEY=VALUE). The first byte
// picks a setting of each type (or a raw key); the rest is the text. A text that is taken must
// read back: the setting's own text of the value sets the same value again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/settings.h"

namespace {

constexpr const char* kKeys[] = {"Fuzz.flag", "Fuzz.count", "Fuzz.speed", "Fuzz.name"};

bool SameValue(const paw::Settings::Value& a, const paw::Settings::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return (std::isnan(*x) && std::isnan(y)) || *x == y;
  }
  return a == b;
}

paw::Settings::Value ValueOf(std::string_view key) {
  for (const auto& entry : paw::Settings::All())
    if (entry.key == key) return entry.value;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  paw::Settings::Declare("Fuzz.flag", false, "a bool");
  paw::Settings::Declare("Fuzz.count", 3, "an int");
  paw::Settings::Declare("Fuzz.speed", 1.5f, "a float");
  paw::Settings::Declare("Fuzz.name", std::string("cat"), "a string");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  paw::Settings::ResetToDefaults();
  if (data[0] >= 4) {
    // A raw KEY=VALUE, as the command line splits it.
    const std::size_t eq = rest.find('=');
    if (eq != std::string_view::npos)
      (void)paw::Settings::SetFromText(rest.substr(0, eq), rest.substr(eq + 1));
    return 0;
  }
  const char* key = kKeys[data[0]];
  const paw::Settings::Value before = ValueOf(key);
  if (paw::Settings::SetFromText(key, rest)) {
    if (!SameValue(ValueOf(key), before)) {
      std::fprintf(stderr, "a refused text changed %s\n", key);
      std::abort();
    }
    return 0;
  }
  const paw::Settings::Value taken = ValueOf(key);
  const std::string text = paw::Settings::ToText(taken);
  if (auto reason = paw::Settings::SetFromText(key, text)) {
    std::fprintf(stderr, "%s: its own text \"%s\" is refused: %s\n", key, text.c_str(),
                 reason->c_str());
    std::abort();
  }
  if (!SameValue(ValueOf(key), taken)) {
    std::fprintf(stderr, "%s: \"%s\" reads back as another value\n", key, text.c_str());
    std::abort();
  }
  return 0;
}
