// A closure of two weak handles, the size the scene's cues and widgets are handed, is kept
// inside its InlineFunction: holding, copying and moving it allocates nothing.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/inline_function.h"
#include "tests/alloc/allocation_counter.h"

namespace paw {
namespace {

TEST(InlineFunctionAllocations, AClosureOfTwoRefsIsHeldCopiedAndMovedWithoutAllocating) {
  const Ref<Object> first;
  const Ref<Object> second;
  int calls = 0;
  const long allocated = AllocationsDuring([&] {
    InlineFunction<int()> held = [first, second, &calls] { return ++calls + (first ? 1 : 0); };
    InlineFunction<int()> copy = held;
    InlineFunction<int()> moved = std::move(held);
    copy();
    moved();
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(allocated, 0);
}

}  // namespace
}  // namespace paw
