// InlineFunction: holds, copies, moves and lets go of its closure as std::function does.
#include "platform/inline_function.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace paw {
namespace {

using Counter = InlineFunction<int()>;

/// A closure that counts its calls in its own state and keeps `life` alive while it lives.
Counter Counting(const std::shared_ptr<int>& life) {
  // The closure's own copy of life makes use_count one more than the number of living closures,
  // and calls travels with the closure when it is copied or moved.
  return [life, calls = 0]() mutable { return ++calls; };
}

TEST(InlineFunction, ACopyCallsItsOwnStateAndAMoveLeavesTheSourceEmpty) {
  auto life = std::make_shared<int>(0);
  Counter a = Counting(life);
  EXPECT_EQ(a(), 1);
  // calls is 1 here, so copy and a each go on to 2 on their own; a's state then passes through
  // moved (3) to assigned (4).
  Counter copy = a;
  EXPECT_EQ(copy(), 2) << "the copy starts from the state copied";
  EXPECT_EQ(a(), 2) << "and the original keeps its own";
  Counter moved = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(moved(), 3);
  Counter assigned;
  assigned = std::move(moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(assigned(), 4);
  EXPECT_EQ(life.use_count(), 3) << "copy and assigned hold it, moved-from ones do not";
}

TEST(InlineFunction, LetsGoOfItsClosureOnceWhateverEndsIt) {
  struct Ending {
    const char* name;
    void (*end)(Counter&);
  };
  const Ending endings[] = {
      {"emptied", [](Counter& f) { f = nullptr; }},
      {"replaced", [](Counter& f) { f = [] { return 7; }; }},
      {"copied over", [](Counter& f) { f = Counter([] { return 7; }); }},
      {"moved from", [](Counter& f) { Counter taker = std::move(f); }},
      {"self-assigned, then emptied",
       [](Counter& f) {
         Counter& same = f;
         // Self-assignment must keep the closure intact, and emptying it afterwards must release
         // it exactly once: a leak would leave the count at 2.
         f = same;
         f = nullptr;
       }},
  };
  for (const Ending& ending : endings) {
    auto life = std::make_shared<int>(0);
    Counter f = Counting(life);
    ASSERT_EQ(life.use_count(), 2) << ending.name;
    ending.end(f);
    EXPECT_EQ(life.use_count(), 1) << ending.name;
  }
  auto life = std::make_shared<int>(0);
  { Counter f = Counting(life); }
  EXPECT_EQ(life.use_count(), 1) << "destroyed";
}

TEST(InlineFunction, IsEmptyUntilGivenACallableAndCallingAnEmptyOneThrows) {
  // A null function pointer has to count as no callable at all, so that the call throws instead of
  // jumping through null.
  int (*none)() = nullptr;
  const Counter empties[] = {Counter(), Counter(nullptr), Counter(none)};
  for (const Counter& f : empties) {
    EXPECT_FALSE(f);
    EXPECT_THROW(f(), std::bad_function_call);
  }
  int (*seven)() = [] { return 7; };
  const Counter fromPointer(seven);
  EXPECT_EQ(fromPointer(), 7);
  const Counter fromStdFunction(std::function<int()>([] { return 8; }));
  EXPECT_EQ(fromStdFunction(), 8);
}

TEST(InlineFunction, PassesArgumentsAndReferencesThrough) {
  InlineFunction<void(int, int&)> add = [](int n, int& into) { into += n; };
  int total = 1;
  // The int& must reach total itself: 1 + 2 + 3 = 6, where a copied argument would leave it at 1.
  add(2, total);
  add(3, total);
  EXPECT_EQ(total, 6);
}

}  // namespace
}  // namespace paw
