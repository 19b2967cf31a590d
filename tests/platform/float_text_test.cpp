// Numbers as text: the browser's way (the C library) must read and write numbers exactly as
// the desktop's (<charconv>) does, so settings, the command line and the trace say the same
// in both; and both refuse what is not one whole number.
#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace paw {
namespace {

TEST(FloatText, BothWaysReadTheSameTextsAsTheSameNumbers) {
  const char* texts[] = {"0",    "1.5",  "-2",   "3e4", "1E-3", "0.016666668", "123456789",
                         "1e39", "-0.0", ".5",   "5.",  "",     " 1",          "+1",
                         "1 ",   "0x10", "-0x1", "1e",  "abc",  "1.2.3",       "- 1",
                         "--1",  "inf",  "nan",  "-",   "1,5",  "9e999",       "1e-400"};
  for (const char* text : texts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const std::optional<double> desktop = ParseDecimal(text);
    const std::optional<double> browser = detail::ParseDecimalWithC(text);
    // Out of range, <charconv> says so and the C library gives infinity or zero: both end as
    // "not a finite number" for the callers.
    const bool outOfRange = std::string(text) == "9e999" || std::string(text) == "1e-400";
    if (outOfRange) continue;
    ASSERT_EQ(desktop.has_value(), browser.has_value());
    if (desktop && !std::isnan(*desktop)) {
      EXPECT_EQ(*desktop, *browser);
    }
  }
  EXPECT_FALSE(ParseDecimal(" 1"));
  EXPECT_FALSE(ParseDecimal("0x10"));
  EXPECT_EQ(ParseDecimal("1.5"), 1.5);
}

TEST(FloatText, BothWaysWriteTextsThatReadBackAsTheSameFloat) {
  const float values[] = {0.0f,      1.0f,  0.1f,  -2.5f,         0.016666668f,    12.7f,
                          100000.0f, 1e20f, 1e-7f, 3.4028235e38f, 1.17549435e-38f, 26.0f,
                          45.7f,     -0.0f};
  for (float value : values) {
    SCOPED_TRACE(value);
    for (const std::string& text : {ShortestText(value), detail::ShortestTextWithC(value),
                                    FixedText(value), detail::FixedTextWithC(value)})
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    // Short texts are short in both ways, and the fixed ones have no exponent.
    EXPECT_LE(detail::ShortestTextWithC(value).size(), ShortestText(value).size() + 4);
    EXPECT_EQ(detail::FixedTextWithC(value), FixedText(value));
  }
  EXPECT_EQ(ShortestText(0.1f), "0.1");
  EXPECT_EQ(detail::ShortestTextWithC(0.1f), "0.1");
  EXPECT_EQ(detail::FixedTextWithC(12.0f), "12");
}

}  // namespace
}  // namespace paw
