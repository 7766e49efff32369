#include "g2b/histogram_threshold.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "drawn_page.h"
#include "g2b/dominant_band.h"

namespace {

using Hist = std::array<int32_t, 256>;

Hist withCounts(std::initializer_list<std::pair<int, int>> levels) {
    Hist h{};
    for (auto [level, count] : levels) h[level] = count;
    return h;
}

void fill(Hist& h, int from, int to, int count) {
    for (int v = from; v <= to; ++v) h[v] = count;
}

TEST(HistThreshold, SplitsTwoEqualRunsBetweenThem) {
    Hist h{};
    fill(h, 40, 60, 100);
    fill(h, 180, 200, 300);
    const int t = qx::G2B_HistThreshold(h.data());
    EXPECT_GE(t, 60);
    EXPECT_LT(t, 180);
}

TEST(HistThreshold, SplitsADominantRunInsideItself) {
    Hist h{};
    fill(h, 40, 60, 100);
    fill(h, 150, 220, 300);  // 71 of the 92 non-empty levels
    const int t = qx::G2B_HistThreshold(h.data());
    EXPECT_GT(t, 150);
    EXPECT_LT(t, 220);
}

TEST(HistThreshold, EmptyOrNullHistograms) {
    const Hist empty{};
    EXPECT_EQ(qx::G2B_HistThreshold(empty.data()), 80);
    EXPECT_EQ(qx::G2B_HistThreshold(nullptr), 0);
    EXPECT_EQ(qx::G2B_HistSplitLevel(empty.data(), 10), 80);
    Hist low{};
    fill(low, 0, 30, 10);
    EXPECT_EQ(qx::G2B_HistSplitLevel(low.data(), 31), 80);  // nothing from `from` on
}

TEST(GradientShapeScore, UniformImageScoresFifteen) {
    Hist h = withCounts({{0, 5000}});
    EXPECT_EQ(qx::G2B_GradientShapeScore(h.data()), 15);
    EXPECT_EQ(h[0], 255);  // rescaled in place
}

TEST(FastSqrt, IsCloseToTheRoot) {
    for (float x : {2.0f, 16.0f, 1000.0f}) EXPECT_NEAR(qx::G2B_FastSqrt(x), std::sqrt(x), std::sqrt(x) * 0.005);
}

// A 40 x 30 gray ramp and a 10 x 10 cell map of alternating rows at 45 and 205.
struct ValleyPage {
    qx::ImagePtr image = g2btest::grayPage(40, 30, [](int x, int) { return x * 6; });
    std::vector<uint8_t> map = std::vector<uint8_t>(100);
    ValleyPage() {
        for (int i = 0; i < 100; ++i) map[i] = (i / 10) % 2 ? 205 : 45;
    }
    int run(const Hist& h) { return qx::G2B_HistValleyThreshold(image->rows, map.data(), h.data(), 1000, 40, 30, 10, 10); }
};

TEST(HistValleyThreshold, BinarisesATwoModePageBelowTheValley) {
    ValleyPage page;
    // The emptiest window above the dark mode at 45 ends at 56: the valley is 51.
    ASSERT_EQ(page.run(withCounts({{45, 450}, {205, 550}})), 1);
    EXPECT_EQ(g2btest::countPixels(*page.image, [](int x, int, int v) { return v != (x * 6 < 51); }), 0);
}

TEST(HistValleyThreshold, LeavesPagesWithoutContrastOrModes) {
    ValleyPage page;
    EXPECT_EQ(page.run(withCounts({{60, 500}, {95, 500}})), 0);   // tails 35 levels apart
    EXPECT_EQ(page.run(withCounts({{45, 200}, {205, 800}})), 2);  // the dark mode under 35 %
    EXPECT_EQ(g2btest::countPixels(*page.image, [](int x, int, int v) { return v != x * 6; }), 0);
}

// Paper: 90 % of the samples spread over 180..229; ink 10 % over 40..49.
Hist paperAndInk(int inkPerLevel, int paperPerLevel) {
    Hist h{};
    fill(h, 40, 49, inkPerLevel);
    fill(h, 180, 229, paperPerLevel);
    return h;
}

TEST(DominantBandThreshold, AcceptsAPageWithLittleInkAtTheValley) {
    const Hist h = paperAndInk(100, 180);  // N = 1000 + 9000
    std::vector<uint8_t> map(100, 200);
    int t = -7;
    // The last empty 10-level window before the paper is [170, 180): T = 180.
    EXPECT_EQ(qx::G2B_DominantBandThreshold(h.data(), &t, 10000, 0, map.data(), 10, 10), 1);
    EXPECT_EQ(t, 180);
}

TEST(DominantBandThreshold, Rejections) {
    std::vector<uint8_t> flatMap(100, 200);
    int t = -7;
    Hist spread{};
    fill(spread, 0, 255, 10);
    EXPECT_EQ(qx::G2B_DominantBandThreshold(spread.data(), &t, 2560, 0, flatMap.data(), 10, 10), 2);

    Hist close{};
    fill(close, 185, 229, 200);  // lo8 at 188, hi30 at 198
    EXPECT_EQ(qx::G2B_DominantBandThreshold(close.data(), &t, 9000, 0, flatMap.data(), 10, 10), 2);
    EXPECT_EQ(t, -7);

    // 20 % ink needs strokes crossing the level on the cell map; a flat map has none.
    const Hist moreInk = paperAndInk(250, 160);
    EXPECT_EQ(qx::G2B_DominantBandThreshold(moreInk.data(), &t, 10500, 0, flatMap.data(), 10, 10), 2);
    EXPECT_EQ(t, -7);  // a deep valley without crossings leaves the threshold unwritten
    EXPECT_EQ(qx::G2B_DominantBandThreshold(nullptr, &t, 1, 0, flatMap.data(), 10, 10), -1);
}

}  // namespace
