// Saturating arithmetic: in-range results are exact, results past either end of the int
// range stop at that end.
#include "platform/saturating.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace paw {
namespace {

// Checks clamped int arithmetic with two tables: one runs every operand pair through both addition
// and multiplication, the other narrows 64-bit values to int. Each row carries its expected
// result, with cases on both sides of each limit.
struct Case {
  int a;
  int b;
  int sum;
  int product;
};

TEST(Saturating, SumsAndProductsAreExactInRangeAndStopAtTheEnds) {
  // 46340 and 46341 straddle the square root of INT_MAX: 46340 squared is 2147395600 and fits,
  // while 46341 squared is 2147488281 and stops at 2147483647.
  for (const Case& c :
       {Case{2, 3, 5, 6}, Case{-7, 4, -3, -28}, Case{0, INT_MIN, INT_MIN, 0},
        Case{INT_MAX, 1, INT_MAX, INT_MAX}, Case{INT_MAX - 1, 1, INT_MAX, INT_MAX - 1},
        Case{INT_MIN, -1, INT_MIN, INT_MAX}, Case{INT_MIN, 1, INT_MIN + 1, INT_MIN},
        Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN, INT_MIN, INT_MAX},
        Case{INT_MAX, INT_MIN, -1, INT_MIN}, Case{46341, 46341, 92682, INT_MAX},
        Case{-46341, 46341, 0, INT_MIN}, Case{46340, 46340, 92680, 2147395600}}) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(SaturatingMultiply(c.a, c.b), c.product) << c.a << " * " << c.b;
  }
}

TEST(Saturating, WideValuesClampIntoTheIntRange) {
  struct Wide {
    std::int64_t value;
    int expected;
  };
  // The std::int64_t{} widens before the +1 or -1, which in plain int would overflow before the
  // call.
  for (const Wide& w :
       {Wide{0, 0}, Wide{-12, -12}, Wide{INT_MAX, INT_MAX}, Wide{INT_MIN, INT_MIN},
        Wide{std::int64_t{INT_MAX} + 1, INT_MAX}, Wide{std::int64_t{INT_MIN} - 1, INT_MIN},
        Wide{INT64_MAX, INT_MAX}, Wide{INT64_MIN, INT_MIN}})
    EXPECT_EQ(SaturateToInt(w.value), w.expected) << w.value;
  static_assert(SaturatingAdd(INT_MAX, 5) == INT_MAX, "usable in constant expressions");
}

}  // namespace
}  // namespace paw
