// Line band cutting on drawn nodes: one band per text line, cut at the first empty row
// after a line, thin trailing bands dropped, and never more bands than the buffer holds.
#include <gtest/gtest.h>

#include <vector>

#include "block/line_bands.h"
#include "drawn_page.h"
#include "image/block_tree.h"

using namespace qx;
using namespace blocktest;

namespace {

// The node spans the whole page. Fields other than the width and height stay zero, so a test
// depends on nothing else being set.
LytBlock nodeOver(const TMastImage& page) {
    LytBlock node{};
    node.w = uint16_t(page.width);
    node.h = uint16_t(page.height);
    return node;
}

// A text line: glyph-like blocks filling most of the width between the rows.
void drawLine(TMastImage& page, int top, int bottom) {
    // Blocks are 10 columns wide with 4 blank columns between them. On a 300-column page x runs 4,
    // 18, ... 284, so the last block ends at column 293. The row bounds are inclusive.
    for (int x = 4; x + 10 < page.width - 4; x += 14) paint(page, x, top, x + 9, bottom);
}

// The buffer is sized to kMaxBands before the call and shrunk to the returned count afterwards. A
// negative count is raised to 0 first, as the cast to size_t would turn it into a huge size.
std::vector<LineRect> split(const LytBlock& node, const TMastImage& page, int language = 1) {
    std::vector<LineRect> rects(kMaxBands);
    const int n = BLK_SplitNarrow(&node, &page, rects.data(), language);
    rects.resize(size_t(std::max(n, 0)));
    return rects;
}

}  // namespace

TEST(SplitNarrow, KeepsAnUnbrokenNodeAsOneBand) {
    PagePtr page = blankPage(300, 40);
    paint(*page, 0, 0, 299, 39);
    const LytBlock node = nodeOver(*page);
    const std::vector<LineRect> bands = split(node, *page);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].y0, 0);
    EXPECT_EQ(bands[0].y1, 38) << "the projection leaves out the last two rows; the first of them ends the band";
    EXPECT_EQ(bands[0].x0, 0);
    EXPECT_EQ(bands[0].x1, 299);
}

TEST(SplitNarrow, CutsTwoLinesAtTheFirstEmptyRowAfterTheFirst) {
    for (int language : {1, 2}) {
        PagePtr page = blankPage(300, 80);
        drawLine(*page, 5, 34);
        drawLine(*page, 45, 74);
        const LytBlock node = nodeOver(*page);
        const std::vector<LineRect> bands = split(node, *page, language);
        ASSERT_EQ(bands.size(), 2u) << "language " << language;
        // The first line's ink ends at row 34, so row 35 is the first empty one and closes the
        // band.
        EXPECT_EQ(bands[0].y1, 35) << "language " << language;
        // The second band may begin anywhere in the gap, from row 36 up to row 45 where its ink
        // starts.
        EXPECT_LE(bands[1].y0, 45);
        EXPECT_GT(bands[1].y0, 35);
        EXPECT_GE(bands[1].y1, 74);
    }
}

TEST(SplitNarrow, DropsAThinTrailingBand) {
    PagePtr page = blankPage(300, 50);
    drawLine(*page, 5, 34);
    paint(*page, 4, 40, 290, 42);  // an underline three rows high
    const LytBlock node = nodeOver(*page);
    const std::vector<LineRect> bands = split(node, *page);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].y0, 4) << "the band starts at the last empty row above its text";
    EXPECT_EQ(bands[0].y1, 35);
}

TEST(SplitNarrow, NeverMakesMoreBandsThanTheBufferHolds) {
    const int lines = 70;
    // Line k inks rows 5 + 20k to 18 + 20k, which leaves six empty rows before the next line.
    // Seventy lines need 1410 rows, and the last one ends at row 1398.
    PagePtr page = blankPage(300, lines * 20 + 10);
    for (int k = 0; k < lines; ++k) drawLine(*page, 5 + 20 * k, 5 + 20 * k + 13);
    const LytBlock node = nodeOver(*page);
    // The extra element holds -1 as a sentinel: a band written one past kMaxBands would overwrite
    // it.
    std::vector<LineRect> rects(kMaxBands + 1, LineRect{-1, -1, -1, -1});
    const int n = BLK_SplitNarrow(&node, page.get(), rects.data(), 1);
    EXPECT_EQ(n, kMaxBands);
    EXPECT_EQ(rects[kMaxBands].y0, -1) << "nothing is written past the last band";

    std::vector<int> starts(kMaxBands + 1, -1), ends(kMaxBands + 1, -1);
    EXPECT_EQ(BLK_SplitNarrowStarts(const_cast<LytBlock*>(&node), page.get(), starts.data(), ends.data(), 1), 0);
    EXPECT_EQ(starts[kMaxBands], -1);
    EXPECT_EQ(ends[kMaxBands], -1);
}

TEST(SplitNarrow, RefusesMissingArguments) {
    PagePtr page = blankPage(30, 30);
    const LytBlock node = nodeOver(*page);
    // Each call passes one null pointer and keeps the others valid, so a result of 0 can be traced
    // to that argument.
    LineRect rects[kMaxBands];
    EXPECT_EQ(BLK_SplitNarrow(nullptr, page.get(), rects, 1), 0);
    EXPECT_EQ(BLK_SplitNarrow(&node, nullptr, rects, 1), 0);
    EXPECT_EQ(BLK_SplitNarrow(&node, page.get(), nullptr, 1), 0);
}
