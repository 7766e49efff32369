#include "g2b/global_threshold.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "drawn_page.h"

namespace {

// The level statistics of a sample set and the gradient histogram of a page whose
// samples all lie on flat ground (every gradient 0, rescaled to 255).
struct Samples {
    std::unique_ptr<qx::G2BLevelStats> stats = std::make_unique<qx::G2BLevelStats>();
    int32_t gradient[257] = {};

    Samples(std::initializer_list<std::pair<int, int>> levels, bool flat) {
        int64_t sum = 0;
        for (auto [level, count] : levels) {
            stats->counts[level] += count;
            stats->sampleCount += count;
            sum += static_cast<int64_t>(level) * count;
            if (flat) stats->flat[level] += count;
        }
        stats->levelSum = static_cast<int32_t>(sum);
        gradient[0] = 255;
        gradient[256] = stats->sampleCount;
    }
    qx::G2BModeDecision decide() {
        qx::G2BModeDecision d{};
        EXPECT_EQ(qx::G2B_DecideMode(stats.get(), stats->flat, gradient, &d), 1);
        return d;
    }
};

struct GlobalCase {
    const char* page;
    std::initializer_list<std::pair<int, int>> levels;
    int threshold;
    int inverted;
};

TEST(GlobalThreshold, TwoLevelAndUniformPages) {
    const GlobalCase cases[] = {
        {"black on white", {{0, 100}, {255, 300}}, 0, 0},
        {"white on black", {{0, 300}, {255, 100}}, 255, 1},
        {"30 on 200", {{30, 100}, {200, 300}}, 30, 0},
        {"200 on 30", {{30, 300}, {200, 100}}, 200, 1},
        // One flat level: Otsu finds no split and the middle of the windows is taken.
        {"uniform 128", {{128, 1000}}, (4 + 128) >> 1, 0},
        {"uniform 10", {{10, 1000}}, (10 + 251) >> 1, 1},
    };
    for (const GlobalCase& c : cases) {
        Samples s(c.levels, true);
        qx::G2BModeDecision d = s.decide();
        ASSERT_EQ(d.mode, qx::kModeGlobal) << c.page;
        ASSERT_EQ(qx::G2B_OtsuThreshold(s.stats.get(), &d), 1);
        EXPECT_EQ(d.threshold, c.threshold) << c.page;
        EXPECT_EQ(d.inverted, c.inverted) << c.page;
    }
}

TEST(GlobalThreshold, FlatLevelsMustBeSpikes) {
    // Flat patches at 100 among equally populous levels: no flat level, plain local mode.
    Samples even({{98, 200}, {99, 200}, {100, 200}, {101, 200}, {102, 200}, {20, 500}, {230, 500}}, false);
    even.stats->flat[100] = 200;
    EXPECT_EQ(even.decide().mode, qx::kModeLocal);

    // A spike at 100 made up of flat patches, under 30 % of the samples: listed.
    Samples spike({{100, 50}, {99, 5}, {101, 5}, {30, 60}, {60, 60}, {200, 60}}, false);
    spike.stats->flat[100] = 20;
    EXPECT_EQ(spike.decide().mode, qx::kModeLocalFlat);
    EXPECT_EQ(spike.stats->flat[255], 1);
    EXPECT_EQ(spike.stats->flat[0], 100);
}

TEST(GlobalThreshold, ApplyWritesInkOnTheChosenSide) {
    auto image = g2btest::grayPage(3, 1, [](int x, int) { return x * 100; });
    auto again = g2btest::grayPage(3, 1, [](int x, int) { return x * 100; });
    ASSERT_EQ(qx::G2B_ApplyThreshold(100, 0, image.get()), 1);
    ASSERT_EQ(qx::G2B_ApplyThreshold(100, 1, again.get()), 1);
    EXPECT_EQ((std::array<int, 3>{image->rows[0][0], image->rows[0][1], image->rows[0][2]}), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ((std::array<int, 3>{again->rows[0][0], again->rows[0][1], again->rows[0][2]}), (std::array<int, 3>{0, 1, 1}));
    EXPECT_EQ(qx::G2B_ApplyThreshold(100, 0, nullptr), 0);
}

}  // namespace
