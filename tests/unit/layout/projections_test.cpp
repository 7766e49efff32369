#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "image/block_children.h"
#include "image/projections.h"
#include "g2b/region_split.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

TEST(Projections, CountRowsAndColumnsOfARectangle) {
    CellRaster page(12, 4);
    page.fill(0, 1, 10, 1).fill(5, 0, 1, 4);
    const ImageRect rect = rectOf(0, 0, 11, 3);
    std::vector<int> rows(4), columns(12, -1);
    LYT_RowProjection(page.rows(), rows.data(), rect);
    EXPECT_EQ(rows, (std::vector<int>{1, 10, 1, 1}));
    LYT_ColumnProjection(page.rows(), columns.data(), rect);
    EXPECT_EQ(columns, (std::vector<int>{1, 1, 1, 1, 1, 4, 1, 1, 1, 1, 0, 0}));

    IMG_RowInkCounts(page.rows(), rect, rows.data());
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 1, 1}));  // ten ink cells count as 3
    IMG_ColInkCounts(page.rows(), rect, columns.data());
    EXPECT_EQ(columns[5], 3);
}

TEST(Projections, InkPercentOfRectangles) {
    CellRaster page(20, 20);
    page.fill(0, 0, 10, 10);
    EXPECT_EQ(LYT_InkPercent(rectOf(0, 0, 9, 9), page.rows(), 20, 20), 100);
    EXPECT_EQ(LYT_InkPercent(rectOf(0, 0, 19, 9), page.rows(), 20, 20), 0);  // touches the last column
    EXPECT_EQ(LYT_InkPercent(rectOf(0, 0, 18, 9), page.rows(), 20, 20), 52);
    EXPECT_EQ(LYT_InkPercent(rectOf(5, 5, 14, 14), page.rows(), 20, 20), 25);
    EXPECT_EQ(LYT_InkPercent(rectOf(-1, 0, 5, 5), page.rows(), 20, 20), 0);
    EXPECT_EQ(LYT_InkPercent(rectOf(5, 5, 4, 9), page.rows(), 20, 20), 0);
}

TEST(Projections, VarianceOfProfiles) {
    const int zeros[] = {0, 0, 0, 0};
    EXPECT_EQ(RGN_ProfileVarianceY(zeros, rectOf(0, 0, 0, 3)), 0u);
    // Squares 4 + 16 = 20 over 3 entries is 6; the mean 6/3 = 2 squared is 4.
    const int profile[] = {9, 0, 2, 4, 9};
    EXPECT_EQ(RGN_ProfileVarianceY(profile, rectOf(0, 1, 0, 3)), 2u);
    EXPECT_EQ(RGN_ProfileVarianceX(profile, rectOf(1, 0, 3, 0)), 2u);
}

TEST(RegionSplit, InkOnBothSidesOfACutMeansTextLines) {
    CellRaster page(40, 40);
    page.fill(0, 0, 40, 20);  // twenty rows that run across any cut
    Tree block(RGN_NewNode(0, 0, 40, 20, kBlockOrdinary));
    std::vector<int> work(80);
    EXPECT_TRUE(RGN_CutHasInkBothSides(19, *block.root, page.rows(), 40, 40, work.data()));

    CellRaster columns(40, 40);
    columns.fill(0, 0, 10, 20).fill(30, 20, 10, 20);  // left ink above, right ink below
    Tree tall(RGN_NewNode(0, 0, 40, 40, kBlockOrdinary));
    EXPECT_FALSE(RGN_CutHasInkBothSides(19, *tall.root, columns.rows(), 40, 40, work.data()));
}

TEST(RegionSplit, CutsBandsAtWideGapsAndPiecesAtBlankColumns) {
    // A 200 x 400 page: bands need gaps of 12 rows, pieces gaps of 7 columns.
    CellRaster page(200, 400);
    // Below, two pieces side by side whose rows differ: not one line with a gap in it.
    // A piece needs blank room to its right before the block's end to be cut off.
    page.fill(10, 20, 150, 60).fill(10, 200, 60, 80).fill(120, 210, 50, 30).fill(120, 250, 50, 30);
    Tree root(RGN_NewNode(0, 0, 200, 400, kBlockOrdinary));
    ASSERT_EQ(RGN_SplitNode(root.root, page.rows(), 200, 400), 1);
    ASSERT_EQ(root->childCount, 2);
    EXPECT_EQ(root->type, kBlockSplit);
    EXPECT_EQ(root.child(0).y, 20);
    EXPECT_EQ(root.child(1).y, 200);
    const LytBlock& lower = root.child(1);
    ASSERT_EQ(lower.childCount, 2);
    EXPECT_EQ(lower.children[0]->x, 10);
    EXPECT_EQ(lower.children[1]->x, 120);
}

TEST(RegionSplit, BlockWithoutBlankRowsOrColumnsStaysALeaf) {
    CellRaster page(100, 100);
    page.fill(0, 0, 100, 100);
    Tree root(RGN_NewNode(0, 0, 100, 100, kBlockOrdinary));
    EXPECT_EQ(RGN_SplitNode(root.root, page.rows(), 100, 100), 1);
    EXPECT_TRUE(isLeaf(*root.root));
    EXPECT_EQ(RGN_SplitNode(nullptr, page.rows(), 100, 100), 0);
}
