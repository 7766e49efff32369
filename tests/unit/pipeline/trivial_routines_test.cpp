// The trivial entries.
#include "pipeline/trivial_routines.h"

#include <gtest/gtest.h>

namespace {

// Checks that the reserved routines return 0 and that isNonZero accepts negatives and both ends of
// the int range.
TEST(TrivialEntries, StubsGiveZeroAndTheTestSeesAnyNonZeroValue) {
    EXPECT_EQ(qx::reservedImageRoutine(), 0);
    EXPECT_EQ(qx::reservedCardRoutine(), 0);
    EXPECT_FALSE(qx::isNonZero(0));
    for (int v : {1, -1, 0x7fffffff, -0x7fffffff - 1}) EXPECT_TRUE(qx::isNonZero(v)) << v;
}

}  // namespace
