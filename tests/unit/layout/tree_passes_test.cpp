#include <gtest/gtest.h>

#include "cell_raster.h"
#include "image/block_children.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

TEST(ShrinkToInk, FitsLeavesToTheirInkAndFlagsBlankOnes) {
    CellRaster page(40, 40);
    page.fill(5, 7, 10, 4);
    Tree root(RGN_NewNode(0, 0, 39, 39, kBlockPageRoot));
    appendChild(*root.root, 0, 0, 20, 20);
    appendChild(*root.root, 20, 20, 10, 10);  // no ink
    ASSERT_EQ(LYT_ShrinkToInk(root.root, page.rows(), 40, 40), 1);
    const LytBlock& inked = root.child(0);
    EXPECT_EQ(inked.x, 5);
    EXPECT_EQ(inked.y, 7);
    EXPECT_EQ(inked.w, 10);
    EXPECT_EQ(inked.h, 4);
    const LytBlock& blank = root.child(1);
    EXPECT_EQ(blank.empty, 1);
    EXPECT_EQ(blank.w, 0);
    EXPECT_EQ(blank.h, 0);
    EXPECT_EQ(blank.y, 30);  // the scan left it below its old bottom
    EXPECT_EQ(root->w, 39);  // an inner block is not changed
    EXPECT_EQ(LYT_ShrinkToInk(nullptr, page.rows(), 40, 40), 0);
}

TEST(ShrinkToInk, ReadsNothingOutsideThePage) {
    CellRaster page(20, 20);
    page.fill(15, 15, 5, 5);
    Tree leaf(RGN_NewNode(10, 10, 15, 15, kBlockOrdinary));  // reaches 5 past the page
    LYT_ShrinkToInk(leaf.root, page.rows(), 20, 20);
    EXPECT_EQ(leaf->x, 15);
    EXPECT_EQ(leaf->y, 15);
    EXPECT_EQ(leaf->w, 5);
    EXPECT_EQ(leaf->h, 5);
    // A block that stays as tall as the page counts as empty.
    CellRaster column(20, 20);
    column.fill(0, 0, 1, 20);
    Tree tall(RGN_NewNode(0, 0, 5, 25, kBlockOrdinary));
    LYT_ShrinkToInk(tall.root, column.rows(), 20, 20);
    EXPECT_EQ(tall->empty, 1);
}

TEST(RemoveEmptyBlocks, DropsEmptyLeavesAndKeepsTheOrder) {
    Tree root(RGN_NewNode(0, 0, 100, 100, kBlockPageRoot));
    for (int i = 0; i < 4; ++i) appendChild(*root.root, i * 10, 0, 5, 5);
    root.child(1).empty = 1;
    LytBlock* band = &root.child(3);
    appendChild(*band, 30, 0, 2, 2)->empty = 1;
    LYT_RemoveEmptyBlocks(root.root);
    ASSERT_EQ(root->childCount, 3);
    EXPECT_EQ(root.child(0).x, 0);
    EXPECT_EQ(root.child(1).x, 20);
    EXPECT_EQ(root.child(2).x, 30);
    EXPECT_TRUE(isLeaf(root.child(2)));  // its only child went
}

TEST(BlankMargins, GrowTwoCellsWhereTheStripIsBlankAndInsideThePage) {
    struct Case {
        int x, y, w, h;
        int x2, y2, w2, h2;
    };
    const Case cases[] = {
        {10, 10, 5, 5, 8, 8, 9, 9},   // blank all round: 2 on every side
        {10, 0, 5, 5, 8, 0, 9, 7},    // at the top row: nothing above
        {10, 1, 5, 5, 8, 1, 9, 7},    // one row below the top: a one-row strip is no margin
        {10, 2, 5, 5, 8, 0, 9, 9},    // two rows below the top
        {35, 10, 4, 5, 33, 8, 6, 9},  // against the right edge: width stops at W - x - 1
    };
    CellRaster page(40, 40);
    for (const Case& c : cases) {
        Tree leaf(RGN_NewNode(c.x, c.y, c.w, c.h, kBlockOrdinary));
        LYT_AddBlankMargins(leaf.root, page.rows(), 40, 40);
        EXPECT_EQ(leaf->x, c.x2) << c.x << "," << c.y;
        EXPECT_EQ(leaf->y, c.y2) << c.x << "," << c.y;
        EXPECT_EQ(leaf->w, c.w2) << c.x << "," << c.y;
        EXPECT_EQ(leaf->h, c.h2) << c.x << "," << c.y;
    }
}

TEST(BlankMargins, InkBesideTheBlockAndVerticalBlocksGetNone) {
    CellRaster page(40, 40);
    page.fill(10, 10, 5, 5).fill(8, 16, 9, 1);  // ink just below
    Tree leaf(RGN_NewNode(10, 10, 5, 5, kBlockOrdinary));
    LYT_AddBlankMargins(leaf.root, page.rows(), 40, 40);
    EXPECT_EQ(leaf->h, 7);  // two above, none below
    Tree vertical(RGN_NewNode(20, 20, 5, 5, kBlockOrdinary));
    vertical->vertical = 1;
    LYT_AddBlankMargins(vertical.root, page.rows(), 40, 40);
    EXPECT_EQ(vertical->w, 5);
    EXPECT_EQ(LYT_IsBlankRect(rectOf(0, 0, 39, 0), page.rows(), 40, 40), 0);  // a single row
}

TEST(ScaleToPixels, MultipliesXAndWidthThroughTheTree) {
    Tree root(RGN_NewNode(0, 0, 50, 50, kBlockPageRoot));
    appendChild(*root.root, 3, 4, 10, 6);
    LYT_ScaleToPixels(root.root);
    EXPECT_EQ(root->w, 400);
    EXPECT_EQ(root.child(0).x, 24);
    EXPECT_EQ(root.child(0).w, 80);
    EXPECT_EQ(root.child(0).y, 4);
    EXPECT_EQ(root.child(0).h, 6);
}
