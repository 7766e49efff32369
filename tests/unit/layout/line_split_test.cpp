#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "image/block_children.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "layout/vertical_refine.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

namespace {

// Text lines of `rows` rows over 41 cells, with three ink cells in every row, `gap`
// blank rows apart.
CellRaster linesPage(int count, int rows, int gap, int W = 100, int H = 400) {
    CellRaster page(W, H);
    for (int i = 0; i < count; ++i)
        for (int x : {10, 30, 50}) page.fill(x, 20 + i * (rows + gap), 1, rows);
    return page;
}

int splitLines(CellRaster& page, Tree& block, bool secondPass = false) {
    std::vector<int> work(page.height() + 100);
    return SEG_SplitComponent(nullptr, block.root, page.page(), secondPass, work.data());
}

}  // namespace

TEST(LineSplitter, TwoLinesBecomeTwoChildren) {
    CellRaster page = linesPage(2, 20, 5);
    Tree block(RGN_NewNode(0, 0, 100, 300, kBlockOrdinary));
    ASSERT_EQ(splitLines(page, block), 1);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block->type, kBlockSplit);
    EXPECT_EQ(block->splitLines, 1);
    EXPECT_EQ(block.child(0).type, kBlockOrdinary);
    EXPECT_EQ(block.child(0).y, 20);
    EXPECT_EQ(block.child(0).h, 20);
    EXPECT_EQ(block.child(1).y, 44);  // from the last blank row before its ink
    EXPECT_EQ(block.child(1).x, 10);
    EXPECT_EQ(block.child(1).w, 41);
}

TEST(LineSplitter, RulesAndShortStrokesAreNoLines) {
    // A line of 30 rows, a rule of 6 rows, another line of 30 rows.
    CellRaster page(100, 400);
    for (int x : {10, 30, 50}) page.fill(x, 20, 1, 30).fill(x, 60, 1, 6).fill(x, 80, 1, 30);
    Tree block(RGN_NewNode(0, 0, 100, 300, kBlockOrdinary));
    splitLines(page, block);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block.child(0).y, 20);
    EXPECT_GE(block.child(1).y, 66);  // the rule went with neither line's ink
}

TEST(LineSplitter, MoreThanFortyEightLinesStayOneBlock) {
    CellRaster page = linesPage(50, 16, 4, 100, 1100);
    Tree block(RGN_NewNode(0, 0, 100, 1050, kBlockOrdinary));
    splitLines(page, block);
    EXPECT_TRUE(isLeaf(*block.root));
    EXPECT_EQ(block->h, 50 * 20 - 4);  // shrunk to its ink all the same
}

TEST(LineSplitter, SecondPassThresholdsStayLow) {
    // Lines of six ink cells a row on a block 400 cells wide: the first pass asks for more
    // than w/50 = 8 cells a row, the second for more than 4.
    CellRaster page(420, 400);
    for (int i = 0; i < 3; ++i) page.fill(10, 20 + i * 40, 5, 25).fill(409, 20 + i * 40, 1, 25);
    Tree first(RGN_NewNode(0, 0, 420, 300, kBlockOrdinary));
    splitLines(page, first, false);
    EXPECT_TRUE(isLeaf(*first.root));
    Tree second(RGN_NewNode(0, 0, 420, 300, kBlockOrdinary));
    splitLines(page, second, true);
    EXPECT_EQ(second->childCount, 3);
}

TEST(VerticalColumns, TallNarrowLeavesAreJudged) {
    CellRaster page(200, 400);
    page.fill(20, 10, 6, 200);  // 6 cells by 200 rows: vertical at once
    Tree narrow(RGN_NewNode(20, 10, 6, 200, kBlockOrdinary));
    EXPECT_TRUE(SEG_IsVerticalColumn(*narrow.root, page.page()));
    narrow->type = kBlockSplit;  // only ordinary leaves can pass
    EXPECT_FALSE(SEG_IsVerticalColumn(*narrow.root, page.page()));
    // Characters (three bars on a stem) of 10 cells by 70 rows stacked in a column.
    CellRaster stacked(200, 400);
    for (int i = 0; i < 4; ++i) {
        const int y = 10 + i * 80;
        stacked.fill(50, y, 10, 3).fill(50, y + 33, 10, 3).fill(50, y + 67, 10, 3).fill(54, y, 2, 70);
    }
    Tree column(RGN_NewNode(50, 10, 10, 310, kBlockOrdinary));
    EXPECT_TRUE(SEG_IsVerticalColumn(*column.root, stacked.page()));
    // A text line is no column.
    CellRaster line(200, 400);
    for (int i = 0; i < 8; ++i) line.fill(10 + i * 8, 10, 6, 30);
    Tree band(RGN_NewNode(10, 10, 62, 30, kBlockOrdinary));
    EXPECT_FALSE(SEG_IsVerticalColumn(*band.root, line.page()));
}

TEST(HorizontalText, HalfTheRowRunsTallAgainstTheirInkMeansNo) {
    // Two column runs of 4 cells (columns 0..3 and 8..11) over 120 rows, and three row
    // runs: two lines across both columns, then 80 rows in the left column alone. That
    // last run is higher than 4 times its ink width, and 1 is at least 3/2 of the row
    // runs, so the ink does not read as horizontal lines.
    CellRaster page(20, 130);
    page.fill(0, 0, 12, 10).fill(0, 20, 12, 10).fill(0, 40, 4, 80);
    page.fill(4, 0, 4, 10, 0).fill(4, 20, 4, 10, 0);
    EXPECT_FALSE(SEG_LooksHorizontal(rectOf(0, 0, 11, 119), page.page()));
}

TEST(VerticalColumns, ARefinedBlockIsCutIntoItsTextColumns) {
    CellRaster page(100, 400);
    page.fill(10, 0, 8, 300).fill(21, 0, 9, 300);  // two columns, three blank columns apart
    Tree block(RGN_NewNode(10, 0, 20, 300, kBlockOrdinary));
    block->vertical = 1;
    LYT_RefineBlocks(block.root, page.rows(), 400);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block->type, kBlockSplit);
    EXPECT_EQ(block->vertical, 1);
    EXPECT_EQ(block.child(0).x, 10);
    EXPECT_EQ(block.child(0).w, 9);  // with the first blank column
    EXPECT_EQ(block.child(0).vertical, 0);
    EXPECT_EQ(block.child(1).x, 21);
    EXPECT_EQ(block.child(1).w, 9);  // to the block's right edge
    EXPECT_EQ(block.child(1).vertical, 1);
}

TEST(VerticalColumns, GapsNearTheEdgesAndNarrowBlocksAreNotCut) {
    CellRaster page(100, 4000);
    page.fill(10, 0, 2, 300).fill(14, 0, 16, 300);  // a gap 2 cells from the left edge
    Tree edge(RGN_NewNode(10, 0, 20, 300, kBlockOrdinary));
    edge->vertical = 1;
    LYT_RefineBlocks(edge.root, page.rows(), 400);
    EXPECT_TRUE(isLeaf(*edge.root));
    // On a page of 4000 rows a block must be wider than 20 cells to be refined at all.
    CellRaster tallPage(100, 4000);
    tallPage.fill(10, 0, 8, 300).fill(21, 0, 9, 300);
    Tree narrow(RGN_NewNode(10, 0, 20, 300, kBlockOrdinary));
    narrow->vertical = 1;
    LYT_RefineBlocks(narrow.root, tallPage.rows(), 4000);
    EXPECT_TRUE(isLeaf(*narrow.root));
}

TEST(BlockPredicates, WideAndShortWideBlocks) {
    Tree leaf(RGN_NewNode(0, 0, 20, 10, kBlockOrdinary));
    EXPECT_TRUE(SEG_HasWideBlock(leaf.root, 900));    // 160 pixels > 150
    EXPECT_FALSE(SEG_HasWideBlock(leaf.root, 960));
    Tree band(RGN_NewNode(0, 0, 100, 10, kBlockOrdinary));
    appendChild(*band.root, 0, 0, 18, 10);
    EXPECT_TRUE(SEG_HasWideBlock(band.root, 1000));   // a child of 144 pixels > 142
    EXPECT_FALSE(SEG_HasWideBlock(band.root, 1010));

    TMastImage page{};
    page.height = 400;
    Tree line(RGN_NewNode(0, 0, 300, 100, kBlockOrdinary));
    EXPECT_TRUE(SEG_IsShortWideBlock(&page, line.root));
    line->vertical = 1;
    EXPECT_FALSE(SEG_IsShortWideBlock(&page, line.root));
    int flat = 0, tall = 0;
    LYT_CountTallWide(band.root, &flat, &tall);
    EXPECT_EQ(flat, 1);
    EXPECT_EQ(tall, 0);
}
