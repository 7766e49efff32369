#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "g2b/components.h"
#include "layout/band_split.h"
#include "image/block_children.h"
#include "image/projections.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

namespace {

// Two blocks of text rows, `gap` blank rows apart, on a tall page (50 cells by 800 rows).
CellRaster bandsPage(int gap) {
    CellRaster page(50, 800);
    for (int x : {5, 20, 35}) page.fill(x, 100, 2, 40).fill(x, 140 + gap, 2, 40);
    return page;
}

}  // namespace

TEST(BandSplitter, TwoBlankRowsEndABandAndOneDoesNot) {
    ComponentList none;
    for (int gap : {1, 2}) {
        CellRaster page = bandsPage(gap);
        Tree block(RGN_NewNode(0, 0, 49, 799, kBlockOrdinary));
        ASSERT_EQ(SEG_ProcessBlock(nullptr, block.root, page.page(&none)), 1);
        if (gap == 1) {
            EXPECT_TRUE(isLeaf(*block.root));
        } else {
            ASSERT_EQ(block->childCount, 2);
            EXPECT_EQ(block->type, kBlockSplit);
            EXPECT_EQ(block.child(0).y, 100);
            EXPECT_EQ(block.child(1).y, 140 + gap);
        }
    }
}

TEST(BandSplitter, RefusesWithoutComponents) {
    CellRaster page = bandsPage(2);
    Tree block(RGN_NewNode(0, 0, 49, 799, kBlockOrdinary));
    EXPECT_EQ(SEG_ProcessBlock(nullptr, block.root, page.page()), 0);
}

TEST(WideSplitter, OneCutAtTheWidestInnerGap) {
    CellRaster page(200, 300);
    page.fill(10, 10, 40, 100).fill(60, 10, 30, 100).fill(150, 10, 30, 100);
    ComponentList none;
    Tree block(RGN_NewNode(10, 10, 170, 100, kBlockOrdinary));
    LYT_SplitBlocksWide(nullptr, block.root, page.page(&none), kSplitAtWidestGap);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block.child(0).x, 10);
    EXPECT_EQ(block.child(0).w, 80);   // up to the widest gap, not the first one
    EXPECT_EQ(block.child(1).x, 150);  // the line splitter has shrunk it to its ink

    CellRaster solid(200, 300);
    solid.fill(10, 10, 170, 100);
    Tree whole(RGN_NewNode(10, 10, 170, 100, kBlockOrdinary));
    LYT_SplitBlocksWide(nullptr, whole.root, solid.page(&none), kSplitAtWidestGap);
    EXPECT_TRUE(isLeaf(*whole.root));
}

TEST(WideSplitter, ColumnsAtWideGaps) {
    // Two columns of lines whose rows differ, 40 cells apart on a page 200 cells wide.
    CellRaster page(200, 600);
    for (int i = 0; i < 6; ++i) page.fill(10, 20 + i * 60, 60, 30);
    for (int i = 0; i < 8; ++i) page.fill(110, 35 + i * 45, 60, 20);
    ComponentList none;
    Tree block(RGN_NewNode(0, 0, 199, 599, kBlockPageRoot));
    LYT_SplitBlocksWide(nullptr, block.root, page.page(&none), kSplitAtWideGaps);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block.child(0).x, 10);
    EXPECT_EQ(block.child(1).x, 110);
}

TEST(VerticalColumnTest, ColumnsOfStackedCharacters) {
    // Two columns of characters of 6 cells by 60 rows, a stroke to the left of centre.
    CellRaster page(100, 400);
    for (int x : {10, 30})
        for (int i = 0; i < 4; ++i) page.fill(x, 10 + i * 80, 6, 4).fill(x + 2, 10 + i * 80, 1, 60);
    const ImageRect rect = rectOf(10, 10, 35, 329);
    std::vector<int> counts(26);
    IMG_ColInkCounts(page.rows(), rect, counts.data());
    RangeList columns;
    EXPECT_TRUE(LYT_DetectVerticalColumns(page.rows(), rect, counts.data(), columns));
    ASSERT_EQ(columns.count(), 2);
    EXPECT_EQ(columns.starts[0], 10);
    EXPECT_EQ(columns.starts[1], 30);

    // A text line: its characters are lower than four times the piece width.
    CellRaster line(100, 100);
    line.fill(10, 10, 60, 30);
    const ImageRect band = rectOf(10, 10, 69, 39);
    std::vector<int> bandCounts(60);
    IMG_ColInkCounts(line.rows(), band, bandCounts.data());
    EXPECT_FALSE(LYT_DetectVerticalColumns(line.rows(), band, bandCounts.data(), columns));
}

TEST(VerticalColumnTest, CharacterCentresWeighTheInkOfTheCharactersAbove) {
    // Two pieces of 5 cells, each a stack of solid characters 21 rows high. The median
    // column is the middle one; each character's centre is found on the column ink
    // accumulated from the top, so the n-th character centres n - 1 columns left of the
    // middle. Two characters: 7 x 1 <= 6 x 2, vertical; three: 7 x 3 > 6 x 3, not.
    for (auto [characters, vertical] : {std::pair{2, true}, std::pair{3, false}}) {
        CellRaster page(40, 100);
        for (int x : {2, 12})
            for (int i = 0; i < characters; ++i) page.fill(x, i * 25, 5, 21);
        const ImageRect rect = rectOf(2, 0, 16, 99);
        std::vector<int> counts(15);
        IMG_ColInkCounts(page.rows(), rect, counts.data());
        RangeList columns;
        EXPECT_EQ(LYT_DetectVerticalColumns(page.rows(), rect, counts.data(), columns), vertical) << characters;
    }
}

TEST(CleanEmptyGrandchildren, ASingleSurvivorTakesItsParentsPlace) {
    Tree root(RGN_NewNode(0, 0, 100, 100, kBlockPageRoot));
    LytBlock* a = appendChild(*root.root, 0, 0, 50, 50);
    appendChild(*a, 0, 0, 5, 5)->empty = 1;
    appendChild(*a, 10, 0, 5, 5);
    LytBlock* b = appendChild(*root.root, 50, 0, 50, 50);
    appendChild(*b, 50, 0, 5, 5)->empty = 1;
    LYT_CleanEmptyGrandchildren(root.root);
    ASSERT_EQ(root->childCount, 1);
    EXPECT_EQ(root.child(0).x, 10);
    EXPECT_TRUE(isLeaf(root.child(0)));
}
