// libFuzzer target: the input-script reader. Whatever the bytes, reading either gives a script
// that replays, or refuses with one line of bounded length naming the file and line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "app/usage_error.h"

namespace {

// The longest refusal: file name and line number, a reason quoting at most two cut values.
constexpr std::size_t kLongestMessage = 1200;

[[noreturn]] void Fault(const char* what, const std::string& message) {
  std::fprintf(stderr, "%s: %.2000s\n", what, message.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const paw::InputScript script = paw::InputScript::Parse(text, "fuzz.jsonl");
    paw::InputScript::Hooks hooks{[](bool) {},
                                  [](double seconds) {
                                    if (!(seconds >= 0 && seconds <= 3155760000.0))
                                      Fault("clock_advance out of range", std::to_string(seconds));
                                  },
                                  [](const std::string&) {}};
    paw::InputFrame next;
    for (int frame = 0; frame <= 4; ++frame)
      script.Apply(frame, next, hooks);
  } catch (const paw::UsageError& e) {
    const std::string message = e.what();
    if (message.rfind("fuzz.jsonl:", 0) != 0) Fault("refusal without file and line", message);
    if (message.find('\n') != std::string::npos || message.find('\r') != std::string::npos)
      Fault("refusal of more than one line", message);
    if (message.size() > kLongestMessage) Fault("refusal too long", message);
  }
  return 0;
}
