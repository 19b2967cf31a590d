// MessageText: quoted text stays one line of bounded length and says what it cut.
#include "app/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace paw {
namespace {

// Compares the full output of two functions that fit text into a one-line message. Both escape
// control characters and mark a cut with three dots; QuotedText also adds quotes and escapes
// quotes and backslashes, which OneLineText leaves alone. Each QuoteCase is one input with its
// exact result.
struct QuoteCase {
  const char* name;
  std::string text;
  std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* out) {
  *out << c.name;
}

class QuotedTextTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedTextTest, EscapesWhatWouldBreakTheLine) {
  // With a limit of 12, the 30 letters of CutAfterTheLimit come out as 12 and the dots, placed
  // inside the closing quote.
  EXPECT_EQ(QuotedText(GetParam().text, 12), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedTextTest,
    ::testing::Values(QuoteCase{"Plain", "PlayerCat", "\"PlayerCat\""},
                      QuoteCase{"Empty", "", "\"\""},
                      QuoteCase{"Newlines", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
                      QuoteCase{"QuotesAndBackslashes", "say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
                      QuoteCase{"OtherControls", std::string("x\x01y\x7f", 4), "\"x\\x01y\\x7f\""},
                      QuoteCase{"CutAfterTheLimit", std::string(30, 'z'),
                                "\"" + std::string(12, 'z') + "...\""},
                      QuoteCase{"Utf8KeptAsIs", "chat \xc3\xa9", "\"chat \xc3\xa9\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneLineTextTest, EscapesControlsButNotQuotesAndCuts) {
  EXPECT_EQ(OneLineText("bad \"file\"\nnext line"), "bad \"file\"\\nnext line");
  // The limit counts characters of the input: 100 newlines are kept and each becomes two
  // characters, so the result has 200 plus the three dots.
  const std::string cut = OneLineText(std::string(10000, '\n'), 100);
  EXPECT_EQ(cut, [] {
    std::string expected;
    for (int i = 0; i < 100; ++i)
      expected += "\\n";
    return expected + "...";
  }());
}

}  // namespace
}  // namespace paw
