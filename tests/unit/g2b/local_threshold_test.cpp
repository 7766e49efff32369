#include "g2b/local_threshold.h"
#include "g2b/gradient_split.h"

#include <gtest/gtest.h>

#include "drawn_page.h"

namespace {

using namespace g2btest;
using qx::ImageRect;
using qx::ImagePtr;

ImageRect whole(const TMastImage& image) { return {0, 0, image.width, image.height}; }

// Three lines of twelve block characters, 20 x 24 pixels with 4-pixel strokes: H and
// box shapes alternately.
const Drawing kText = textLines(30, 40, 3, 12, 20, 24, 4);

// The speck pass takes the top-right corner of every stroke end pointing up and the
// two corners of every end pointing down: an H has two of each (6 pixels), a box one
// top-right and two bottom corners (3).
constexpr int kCornerPixels = 18 * 6 + 18 * 3;

using Binariser = int (*)(TMastImage*, ImageRect);
constexpr Binariser kBinarisers[] = {qx::G2B_BinarizeLocal, qx::G2B_BinarizeLocal2};

TEST(LocalThreshold, DarkTextOnUnevenPaperIsInkWhereDrawn) {
    for (Binariser binarise : kBinarisers) {
        auto page = printedPage(400, 300, kText);
        ASSERT_EQ(binarise(page.get(), whole(*page)), 1);
        EXPECT_TRUE(qx::IMG_IsByteBinary(page.get()));
        const Match m = compare(*page, kText, Ink::One);
        EXPECT_EQ(m.stray, 0);
        EXPECT_EQ(m.missed, kCornerPixels);
    }
}

TEST(LocalThreshold, FullSizePageIsInkWhereDrawn) {
    const Drawing text = textLines(60, 80, 12, 40, 24, 30, 4);
    for (Binariser binarise : kBinarisers) {
        auto page = printedPage(1700, 1000, text);
        ASSERT_EQ(binarise(page.get(), whole(*page)), 1);
        const Match m = compare(*page, text, Ink::One);
        EXPECT_EQ(m.stray, 0);
        EXPECT_EQ(m.missed, 240 * 6 + 240 * 3);
    }
}

TEST(LocalThreshold, LightTextOnDarkGroundIsInk) {
    const Level paper = unevenPaper(400);
    const Level ink = printInk();
    for (Binariser binarise : kBinarisers) {
        auto page = drawPage(400, 300, kText, [&](int x, int y) { return 255 - paper(x, y); },
                             [&](int x, int y) { return 255 - ink(x, y); });
        ASSERT_EQ(binarise(page.get(), whole(*page)), 1);
        const Match m = compare(*page, kText, Ink::One);
        EXPECT_EQ(m.stray, 0);
        EXPECT_EQ(m.missed, kCornerPixels);
    }
}

TEST(LocalThreshold, BlankPagesGiveNoInk) {
    const Level blanks[] = {[](int, int) { return 128; }, [](int, int) { return 10; }, unevenPaper(400)};
    for (Binariser binarise : kBinarisers)
        for (const Level& blank : blanks) {
            auto page = grayPage(400, 300, blank);
            ASSERT_EQ(binarise(page.get(), whole(*page)), 1);
            EXPECT_EQ(countPixels(*page, [](int, int, int v) { return v != 0; }), 0);
        }
}

TEST(LocalThreshold, RefusesRectanglesUnderThreePixels) {
    for (Binariser binarise : kBinarisers) {
        auto page = grayPage(50, 50, [](int x, int) { return x * 5; });
        for (ImageRect rect : {ImageRect{10, 10, 11, 40}, ImageRect{10, 10, 40, 11}}) {
            EXPECT_EQ(binarise(page.get(), rect), 0);
            EXPECT_EQ(countPixels(*page, [](int x, int, int v) { return v != x * 5; }), 0);
            EXPECT_TRUE(qx::IMG_IsGray(page.get()));
        }
        EXPECT_EQ(binarise(nullptr, {0, 0, 10, 10}), -1);
    }
}

TEST(LocalThreshold, OnePixelRulesVanishWithTheSpecks) {
    Drawing ruled = kText;
    ruled.strokes.push_back({20, 250, 380, 250});  // a table rule
    ruled.strokes.push_back({390, 20, 390, 280});  // a hair down the page
    auto page = printedPage(400, 300, ruled);
    ASSERT_EQ(qx::G2B_BinarizeLocal(page.get(), whole(*page)), 1);
    const Match m = compare(*page, kText, Ink::One);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.missed, kCornerPixels);
}

// Dark bands 6 rows high between white ones 9 rows high: two clean modes, 40 % dark.
ImagePtr stripedPage(const Drawing& extra) {
    return drawPage(400, 300, extra, [](int x, int y) {
        const bool dark = y % 15 < 6;
        return (dark ? 40 : 200) + (x * 7 + y * 13) % 11;
    }, printInk());
}

// A page with two clean modes is thresholded once at the valley between them; the
// speck pass does not run, so a one-pixel hair stays.
TEST(LocalThreshold, ChineseValleyShortcutKeepsOnePixelLines) {
    auto page = stripedPage(Drawing{{{100, 0, 100, 299}}});
    ASSERT_EQ(qx::G2B_BinarizeLocal2(page.get(), whole(*page)), 1);
    EXPECT_EQ(countPixels(*page, [](int x, int, int v) { return x == 100 && v == 1; }), 300);
    EXPECT_EQ(countPixels(*page, [](int x, int y, int v) { return x != 100 && (v == 1) != (y % 15 < 6); }), 0);
}

TEST(LocalThreshold, PackedVariantPacksInkBits) {
    auto page = printedPage(400, 300, kText);
    ASSERT_EQ(qx::G2B_BinarizeLocalPacked(page.get(), whole(*page), 1), 1);
    EXPECT_TRUE(qx::IMG_IsPacked(page.get()));
    const Match m = compare(*page, kText, Ink::Packed);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.missed, kCornerPixels);
}

// Packed (x 100 / 1) the gradients read 30000, 100, 100, 10000, 10000: total 50200,
// whose square passes 32 bits. By hand the best split score is at entry 2 (14424;
// entry 3 scores 2400) and no entry passes 86 %, so Te = (2 + 0 + 26) / 3 = 9.
TEST(LocalThreshold, EdgeThresholdOfLargeCounts) {
    std::array<int32_t, 257> g{};
    g[0] = 300;
    g[1] = 1;
    g[2] = 1;
    g[10] = 100;
    g[40] = 100;
    EXPECT_EQ(qx::localEdgeThreshold(g.data(), 3), 9);
}

TEST(LocalThreshold, MedianOfNine) {
    std::array<int, 10> values{9, 1, 8, 2, 7, 3, 6, 4, 5, 9};
    EXPECT_EQ(qx::G2B_Median(values), 5);
    std::array<int, 10> four{40, 10, 30, 20, 0, 0, 0, 0, 0, 4};
    EXPECT_EQ(qx::G2B_Median(four), 20);
}

}  // namespace
