#include "g2b/quick_threshold.h"

#include <gtest/gtest.h>

#include "drawn_page.h"

namespace {

using namespace g2btest;

// Three lines of twelve block characters on a page four times their area: the 98th
// gradient percentile lies on the strokes' edges.
const Drawing kText = textLines(30, 40, 3, 12, 20, 24, 4);

// The clean-up rule for loose pixels takes the top-right corner of every stroke end
// pointing up and both corners of every end pointing down: 6 pixels of an H, 3 of a box.
constexpr int kCornerPixels = 18 * 6 + 18 * 3;

TEST(QuickThreshold, DarkTextIsZeroWhereDrawn) {
    auto page = printedPage(800, 600, kText);
    ASSERT_EQ(qx::G2B_BinarizeQuick(page.get(), 98, 0), 1);
    EXPECT_TRUE(qx::IMG_IsGray(page.get()));
    EXPECT_EQ(countPixels(*page, [](int, int, int v) { return v != 0 && v != 255; }), 0);
    const Match m = compare(*page, kText, Ink::Zero);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.missed, kCornerPixels);
}

TEST(QuickThreshold, BlankPageStaysWhite) {
    for (int percentile : {98, 100}) {
        auto page = grayPage(400, 300, unevenPaper(400));
        ASSERT_EQ(qx::G2B_BinarizeQuick(page.get(), percentile, 0), 1);
        EXPECT_EQ(countPixels(*page, [](int, int, int v) { return v != 255; }), 0);
    }
}

TEST(QuickThreshold, RefusesGridsUnderFiveCells) {
    auto narrow = grayPage(15, 100, [](int x, int) { return x * 10; });  // 4 cell columns
    EXPECT_EQ(qx::G2B_BinarizeQuick(narrow.get(), 98, 0), 0);
    EXPECT_EQ(countPixels(*narrow, [](int x, int, int v) { return v != x * 10; }), 0);
    auto few = grayPage(30, 30, [](int x, int) { return x * 8; });  // 49 samples
    EXPECT_EQ(qx::G2B_BinarizeQuick(few.get(), 98, 0), 0);
    EXPECT_EQ(qx::G2B_BinarizeQuick(nullptr, 98, 0), -1);
}

// A picture narrower than 32 pixels has a grid narrower than the 9-cell threshold
// window; the window is read only inside the grid.
TEST(QuickThreshold, NarrowPictureStaysInsideItsGrid) {
    const Drawing stroke{{{8, 10, 11, 79}}};
    for (int edgeMode : {0, 1}) {
        auto page = drawPage(20, 90, stroke, [](int, int) { return 210; }, printInk());
        ASSERT_EQ(qx::G2B_BinarizeQuick(page.get(), 98, edgeMode), 1);
        EXPECT_EQ(compare(*page, stroke, Ink::Zero).stray, 0);
    }
}

}  // namespace
