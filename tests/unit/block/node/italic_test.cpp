// Italic correction on drawn lines: the stroke-density test, the slant estimate, the
// row shear and the guard for tall nodes.
#include <gtest/gtest.h>

#include "block/italic.h"
#include "drawn_page.h"
#include "engine/options.h"
#include "image/block_tree.h"

using namespace qx;
using nodetest::DrawnPage;
using nodetest::inkAt;

namespace {

// Strokes three pixels wide that move one column right for every k + 1 rows going up,
// starting at the given columns of the bottom row.
DrawnPage slantedStrokes(int width, int height, int k, std::initializer_list<int> starts) {
    DrawnPage page(width, height);
    for (int start : starts)
        for (int y = height - 1, row = 0; y >= 0; --y, ++row) page.fill(start + row / (k + 1), y, start + row / (k + 1) + 2, y);
    return page;
}

// The column of the first ink pixel of a row, -1 when the row is empty.
int firstInk(const TMastImage& image, int y) {
    for (int x = 0; x < image.width; ++x)
        if (inkAt(image, x, y)) return x;
    return -1;
}

}  // namespace

TEST(DenseStrokes, ColumnsCrossingManyStrokesMakeAChineseLine) {
    struct Case {
        int stripes;
        int dense;
    };
    // Five strokes per column give 100 x 125 = 12500; one stroke 100; eleven exceed ten runs.
    for (const Case c : {Case{5, 1}, Case{1, 0}, Case{11, 0}}) {
        DrawnPage page(40, 2 * 11 + 1);
        for (int i = 0; i < c.stripes; ++i) page.fill(0, 2 * i, 39, 2 * i);
        EXPECT_EQ(ITL_IsDenseStrokeLine(page.get(), 0, 0, 39, page.get()->height - 1), c.dense) << c.stripes;
    }
}

// A run starts at ink whose upper neighbour in the region is clear: a stroke two rows
// thick is one run, and ink at the region's top row starts one whatever lies above the
// region. Three runs a column give 100 x 27 = 2700, two only 800; six stay within ten,
// twelve do not.
TEST(DenseStrokes, RunsStartAtTheRegionsTopAndOncePerThickStroke) {
    struct Case {
        int stripes;
        int dense;
    };
    for (const Case c : {Case{3, 1}, Case{6, 1}}) {
        DrawnPage page(40, 20);
        page.fill(0, 0, 39, 0);  // ink just above the region
        for (int i = 0; i < c.stripes; ++i) page.fill(0, 1 + 3 * i, 39, 2 + 3 * i);
        EXPECT_EQ(ITL_IsDenseStrokeLine(page.get(), 0, 1, 39, 19), c.dense) << c.stripes;
    }
}

TEST(SlantEstimate, UprightStemsAreUprightAndLeaningStrokesAreNot) {
    DrawnPage upright(120, 40);
    for (int x = 5; x < 115; x += 12) upright.fill(x, 2, x + 2, 37);
    EXPECT_EQ(ITL_EstimateSlant(upright.get(), 0, 0, 119, 39, 0, 1), 0);

    DrawnPage leaning = slantedStrokes(160, 40, 1, {5, 30, 55, 80, 105});
    EXPECT_GT(ITL_EstimateSlant(leaning.get(), 0, 0, 159, 39, 0, 1), 0);
}

// Class 2 over 30 rows: the bottom row moves 29 / 3 = 9 columns, the region grows by
// 30 / 4 = 7 columns at most.
TEST(ShearRows, ClassTwoMovesTheBottomRowsNineColumns) {
    DrawnPage page(60, 30);
    for (int y = 0; y < 30; ++y) page.fill(5, y, 5, y).fill(10, y, 10, y);
    EXPECT_EQ(ITL_ShearRows(page.get(), 5, 0, 30, 29, 2), 37);
    EXPECT_EQ(firstInk(*page, 0), 10) << "the region's first column is cleared";
    EXPECT_EQ(firstInk(*page, 2), 10);
    EXPECT_EQ(firstInk(*page, 3), 11);
    EXPECT_EQ(firstInk(*page, 29), 19);
    EXPECT_EQ(ITL_ShearRows(page.get(), 5, 0, 30, 29, 0), 0);
}

// Straightening a leaning line: after the shear the strokes of the drawn line stand in
// fewer columns than before.
TEST(DeItalicStep, ShearsALeaningLineUpright) {
    DrawnPage page = slantedStrokes(200, 40, 1, {5, 40, 75, 110});
    LytBlock node{};
    node.w = 200;
    node.h = 40;
    const int slant = ITL_DeItalicStep(&node, page.get(), 200, 0, 1);
    ASSERT_GT(slant, 0);
    EXPECT_EQ(node.italic, 1);
    // The first stroke starts at column 5 in the bottom row and at 5 + 39 / 2 at the top.
    EXPECT_LT(std::abs(firstInk(*page, 0) - firstInk(*page, 39)), 19);
}

TEST(DeItalic, ANodeMoreThanTwiceAsHighAsWideIsNeverSheared) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{10, 21}, Case{12, 40}}) {
        DrawnPage page = slantedStrokes(100, 60, 1, {0});
        OcrOptions options{};
        options.language = 1;
        LytBlock node{};
        node.x = 14;
        node.y = 10;
        node.w = static_cast<uint16_t>(c.w);
        node.h = static_cast<uint16_t>(c.h);
        node.slant = 3;
        TMastImage* line = nullptr;
        EXPECT_EQ(DeItalic(page.get(), &line, &node, &options, 1, 1), 0);
        EXPECT_EQ(node.slant, 0);
        ASSERT_NE(line, nullptr);
        // The line image is the plain copy, margins of the node width on both sides.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) EXPECT_EQ(inkAt(*line, x + c.w, y), page.ink(14 + x, 10 + y));
        IMG_Free(&line);
    }
}

TEST(DeItalic, WithoutInkOrAPageNothingIsMade) {
    DrawnPage page(50, 50);
    LytBlock node{};
    node.w = 20;
    node.h = 10;
    TMastImage* line = nullptr;
    EXPECT_EQ(DeItalic(page.get(), &line, &node, nullptr, 1, 1), 0);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(DeItalic(nullptr, &line, &node, nullptr, 1, 1), 0);
}

// The searched shear finds the lean of a line and makes its strokes upright.
TEST(DeslantBySearch, StraightensALeaningLine) {
    DrawnPage page = slantedStrokes(120, 40, 1, {10, 50});
    ASSERT_EQ(ITL_DeslantBySearch(page.get(), 0, 0, 119, 39), 1);
    EXPECT_LE(std::abs(firstInk(*page, 0) - firstInk(*page, 39)), 2);
}
