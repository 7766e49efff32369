#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "g2b/flat_components.h"
#include "image/histogram_tools.h"

using namespace qx;

namespace {

using Histogram = std::array<int32_t, kGrayLevels>;

Histogram histogramWith(std::initializer_list<std::pair<int, int>> bins) {
    Histogram h{};
    for (auto [level, count] : bins) h[level] = count;
    return h;
}

std::vector<unsigned char> pixelsOf(const Histogram& h) {
    std::vector<unsigned char> pixels;
    for (int level = 0; level < kGrayLevels; ++level) pixels.insert(pixels.end(), h[level], level);
    return pixels;
}

}  // namespace

TEST(OtsuThreshold, SeparatesTwoPeaksAndFallsBackAtTheEnds) {
    const Histogram single = histogramWith({{77, 40}});
    EXPECT_EQ(IMG_OtsuThreshold(single.data(), kGrayLevels), 77);

    const Histogram twoPeaks = histogramWith({{40, 500}, {41, 300}, {199, 300}, {200, 500}});
    const int t = IMG_OtsuThreshold(twoPeaks.data(), kGrayLevels);
    EXPECT_GE(t, 41);
    EXPECT_LT(t, 199);

    // 95 percent of the pixels at 0 end the search at bin 0; walking down from the top,
    // the 5 bright pixels alone first exceed the 4 percent share, at their own bin.
    const Histogram mostlyBlack = histogramWith({{0, 95}, {100, 5}});
    EXPECT_EQ(IMG_OtsuThreshold(mostlyBlack.data(), kGrayLevels), 100);
}

TEST(TileOtsuBinarize, ThresholdsEachTileOnItsOwn) {
    // Two tiles across: a dark one (paper 60, ink 20) and a bright one (paper 200, ink
    // 120). One threshold for both would take the dark tile's paper for ink.
    const int w = 42, h = 10, tileW = w / 2 + 1;
    std::vector<unsigned char> src(w * h), dst(w * h, 7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ink = y >= 3 && y <= 6 && x % 5 == 2;
            src[y * w + x] = x < tileW ? (ink ? 20 : 60) : (ink ? 120 : 200);
        }
    EXPECT_EQ(IMG_TileOtsuBinarize(src.data(), dst.data(), w, h, 2, 1), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ink = y >= 3 && y <= 6 && x % 5 == 2;
            EXPECT_EQ(dst[y * w + x], ink ? 0 : 255) << x << "," << y;
        }
    EXPECT_EQ(IMG_TileOtsuBinarize(src.data(), dst.data(), w, h, 0, 1), 1);
}

TEST(Otsu128Threshold, TakesTheLowestBestLevelWithinItsRange) {
    int t = -5;
    // Equal halves at 30 and 220: every t from 30 to 219 splits them alike; the lowest wins.
    std::vector<unsigned char> halves(200, 30);
    halves.resize(400, 220);
    EXPECT_EQ(IMG_Otsu128Threshold(halves.data(), 20, 20, &t), 1);
    EXPECT_EQ(t, 30);
    for (unsigned char level : {0, 128, 255}) {
        std::vector<unsigned char> flat(64, level);
        ASSERT_EQ(IMG_Otsu128Threshold(flat.data(), 8, 8, &t), 1);
        EXPECT_GE(t, 10);
        EXPECT_LE(t, 245);
    }
    EXPECT_EQ(IMG_Otsu128Threshold(halves.data(), 0, 20, &t), -1);
}

TEST(HistPeak, LowerPeakWinsOnlyAboveNinetyThreePercent) {
    struct Case {
        int countAt60;
        int expected;
    } cases[] = {{95, 60}, {90, 50}};
    for (const Case& c : cases) {
        const Histogram h = histogramWith({{50, 100}, {58, 10}, {59, 20}, {60, c.countAt60}, {61, 20}, {62, 10}});
        const std::vector<unsigned char> pixels = pixelsOf(h);
        EXPECT_EQ(IMG_HistPeak(pixels.data(), static_cast<int>(pixels.size()), 1), c.expected) << c.countAt60;
    }
    // Black pixels are not counted: one gray level left is no peak.
    const std::vector<unsigned char> oneLevel = pixelsOf(histogramWith({{0, 50}, {90, 10}}));
    EXPECT_EQ(IMG_HistPeak(oneLevel.data(), static_cast<int>(oneLevel.size()), 1), 0);
}

TEST(SmoothHistogram, AveragesOnlyTheOccupiedRangeAndBinsInside) {
    Histogram spike = histogramWith({{2, 9}});
    IMG_SmoothHistogram(spike.data(), kGrayLevels, 1, 1);
    EXPECT_EQ(spike[1], 0);
    EXPECT_EQ(spike[2], 3);
    EXPECT_EQ(spike[3], 0);
    // At bin 0 only two bins lie inside the range.
    Histogram edge = histogramWith({{0, 9}, {1, 3}});
    IMG_SmoothHistogram(edge.data(), kGrayLevels, 1, 1);
    EXPECT_EQ(edge[0], 6);
    EXPECT_EQ(edge[1], 4);
}

TEST(FlatComponents, FindsBlobsAndRefusesTooManyPieces) {
    const int w = 20, h = 10;
    std::vector<unsigned char> twoBlobs(w * h, 0);
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 6; ++x) twoBlobs[y * w + x] = 255;
    for (int y = 5; y < 8; ++y)
        for (int x = 12; x < 16; ++x) twoBlobs[y * w + x] = 9;
    ComponentList* list = IMG_FlatComponents(twoBlobs.data(), w, h, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->entries[1].x0, 12);
    EXPECT_EQ(list->entries[1].y1, 7);
    EXPECT_EQ(twoBlobs[5 * w + 12], 1);
    IMG_EraseFlatComponent(&list->entries[0], twoBlobs.data(), w);
    EXPECT_EQ(twoBlobs[3 * w + 3], 0);
    EXPECT_EQ(list->entries[0].removed, 1);
    SEG_FreeComponents(list);

    // 25 lone pixels leave room for 2 components only.
    std::vector<unsigned char> specks(w * h, 0);
    for (int i = 0; i < 25; ++i) specks[(i / 5) * 2 * w + (i % 5) * 2] = 255;
    testing::internal::CaptureStdout();
    EXPECT_EQ(IMG_FlatComponents(specks.data(), w, h, 1), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("32"), std::string::npos);
    EXPECT_EQ(specks[0], 1);
}
