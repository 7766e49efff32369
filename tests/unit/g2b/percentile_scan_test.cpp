#include "g2b/percentile_scan.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(PercentileScan, LevelsReachedAtBinZeroReadOne) {
    std::array<int32_t, 256> h{};
    h[0] = 90;
    h[5] = 9;
    h[40] = 1;
    qx::Percentile p85{85, 100};
    EXPECT_EQ(qx::scanPercentiles(h.data(), 100, {&p85, 1}, {99, 100}), 40);
    EXPECT_EQ(p85.level, 1);
}

// A quarter of the image holds fewer entries than the share of the whole it is measured
// against: the scan ends at bin 255 without a level.
TEST(PercentileScan, StopsAtTheLastBin) {
    std::array<int32_t, 256> h{};
    h[3] = 40;
    qx::Percentile p82{82, 100};
    EXPECT_EQ(qx::scanPercentiles(h.data(), 100, {&p82, 1}, {980, 1000}), -1);
    EXPECT_EQ(p82.level, 0);
    EXPECT_EQ(qx::firstPassing(h.data(), 40, {98, 100}), 3);
}

TEST(PercentileScan, ValleyIsWhereTheTailFlattens) {
    // count / 50 + level: 102, 43, 16, 9, then 9, 10, 11 ... along a flat tail.
    std::array<int32_t, 256> h{};
    h[2] = 5000;
    h[3] = 2000;
    h[4] = 600;
    h[5] = 200;
    for (int d = 6; d < 256; ++d) h[d] = 150;
    EXPECT_EQ(qx::gradientValley(h.data(), 2), 5);
}

}  // namespace
