#include <gtest/gtest.h>

#include "cell_raster.h"
#include "image/block_children.h"
#include "layout/column_split.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

namespace {

// Lines of characters (4 cells wide, 1 apart) over `chars` characters from cell x.
void textLine(CellRaster& page, int x, int y, int chars, int rows) {
    for (int i = 0; i < chars; ++i) page.fill(x + 5 * i, y, 4, rows);
}

}  // namespace

TEST(ColumnSplitter, ColumnsWhoseLinesDifferAreCutAndEachSplitIntoLines) {
    // Left: 5 lines 40 rows high, 100 apart; right: 7 lines 30 high, 75 apart; a gap of
    // 15 cells between them on a page of 125 cells by 600 rows.
    CellRaster page(125, 600);
    for (int i = 0; i < 5; ++i) textLine(page, 5, 40 + i * 100, 8, 40);
    for (int i = 0; i < 7; ++i) textLine(page, 60, 30 + i * 75, 10, 30);
    Tree leaf(RGN_NewNode(5, 30, 105, 510, kBlockOrdinary));
    ASSERT_EQ(LYT_SplitIntoColumns(nullptr, leaf.root, page.page(), 2), 1);
    ASSERT_EQ(leaf->childCount, 2);
    EXPECT_EQ(leaf->type, kBlockSplit);
    EXPECT_EQ(leaf.child(0).x, 5);
    EXPECT_EQ(leaf.child(1).x, 60);
    EXPECT_EQ(leaf.child(0).childCount, 5);
    EXPECT_EQ(leaf.child(1).childCount, 7);
}

TEST(ColumnSplitter, LinesThatRunAcrossTheGapKeepTheBlockWhole) {
    // Two halves of the same three lines: one column whose lines have a gap inside.
    CellRaster page(125, 600);
    for (int i = 0; i < 3; ++i) {
        textLine(page, 5, 40 + i * 80, 8, 40);
        textLine(page, 60, 40 + i * 80, 8, 40);
    }
    Tree leaf(RGN_NewNode(5, 40, 95, 200, kBlockOrdinary));
    LYT_SplitIntoColumns(nullptr, leaf.root, page.page(), 2);
    ASSERT_EQ(leaf->childCount, 3);  // three lines, no columns
    EXPECT_EQ(leaf.child(0).w, 94);  // cells 5 .. 98
}

TEST(ColumnSplitter, ASinglePieceGoesStraightToTheLineSplitter) {
    CellRaster page(125, 600);
    for (int i = 0; i < 3; ++i) page.fill(5, 40 + i * 80, 60, 40);
    Tree leaf(RGN_NewNode(0, 0, 124, 599, kBlockOrdinary));
    LYT_SplitIntoColumns(nullptr, leaf.root, page.page(), 2);
    ASSERT_EQ(leaf->childCount, 3);
    EXPECT_EQ(leaf.child(0).x, 5);
    EXPECT_EQ(leaf.child(0).w, 60);
    EXPECT_EQ(LYT_SplitIntoColumns(nullptr, nullptr, page.page(), 2), 0);
}
