#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "drawn_card.h"
#include "image/block_children.h"
#include "layout/result_blocks.h"

using namespace qx;
using layouttest::DrawnPage;
using layouttest::Tree;

namespace {

// The page as the result collection sees it: its width field holds bytes per row.
struct BytePage {
    DrawnPage& drawn;
    int16_t width;
    explicit BytePage(DrawnPage& page) : drawn(page), width(page.image().width) {
        page.image().width = static_cast<int16_t>(IMG_RowBytes(&page.image()));
    }
    ~BytePage() { drawn.image().width = width; }
    const TMastImage& image() const { return drawn.image(); }
};

}  // namespace

TEST(CollectLeaves, TakesTextLinesAndClearsWhatItRefuses) {
    DrawnPage drawn(800, 400);
    drawn.line(40, 40, 8, 40, 40, 10, 5);
    drawn.fill(40, 200, 600, 6);  // a rule
    BytePage page(drawn);
    Tree root(RGN_NewNode(0, 0, 800, 400, kBlockSplit));
    LytBlock* line = appendChild(*root.root, 32, 36, 420, 50);
    LytBlock* rule = appendChild(*root.root, 32, 196, 620, 16);
    LytBlock* small = appendChild(*root.root, 32, 300, 15, 40);  // not over 15 pixels wide
    LytBlock* unmarked = appendChild(*root.root, 32, 36, 420, 50);
    unmarked->marks = 0;
    int leaves = 0;
    LYT_CountLeaves(root.root, &leaves);
    ASSERT_EQ(leaves, 4);
    std::vector<LytBlock*> table(leaves);
    int count = 0;
    LYT_CollectLeaves(root.root, table.data(), &page.image(), &count, LYT_GetLeafLimits(&page.image()));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0], line);
    for (const LytBlock* refused : {rule, small, unmarked}) {
        EXPECT_EQ(refused->active, 0);
        EXPECT_EQ(refused->w, 0);
        EXPECT_EQ(refused->h, 0);
    }
}

TEST(RejectLeaf, VerticalBlocksNeedFifteenPixels) {
    DrawnPage drawn(400, 400);
    drawn.fill(100, 20, 14, 300);
    BytePage page(drawn);
    Tree narrow(RGN_NewNode(100, 20, 14, 300, kBlockOrdinary));
    narrow->vertical = 1;
    EXPECT_TRUE(LYT_RejectLeaf(*narrow.root, page.image()));
    narrow->w = 15;  // one byte column: taken without a test
    EXPECT_FALSE(LYT_RejectLeaf(*narrow.root, page.image()));
}

TEST(JoinLineBlocks, StackedPiecesOfChineseTextJoinForDoubleByteCodesOnly) {
    DrawnPage drawn(800, 400);
    drawn.fill(100, 100, 40, 18);  // the two halves of one character
    drawn.fill(100, 120, 40, 20);
    BytePage page(drawn);
    const auto run = [&](int language) {
        LytBlock upper{};
        upper.x = 96, upper.y = 98, upper.w = 48, upper.h = 22, upper.active = 1;
        LytBlock lower = upper;
        lower.y = 120, lower.h = 22;
        LytBlock* table[] = {&upper, &lower};
        const int result = LYT_JoinLineBlocks(table, 2, &page.image(), language);
        return std::vector<int>{result, upper.y, upper.h, lower.active, lower.h};
    };
    EXPECT_EQ(run(3), (std::vector<int>{0, 98, 22, 1, 22}));  // Latin text: nothing joined
    EXPECT_EQ(run(2), (std::vector<int>{1, 98, 44, 0, 0}));
}

TEST(JoinLineBlocks, PiecesOverlappingByThreeQuartersOfTheNarrowerJoin) {
    // Two blocks 10 pixels wide, the lower one 2 pixels to the right: they overlap by
    // 105 - 98 = 7, which is 3 x 10/4. The centres 100 and 102 differ by 2 = 10/4.
    DrawnPage drawn(400, 200);
    drawn.fill(97, 101, 8, 16);
    BytePage page(drawn);
    LytBlock upper{}, lower{};
    upper.x = 96, upper.y = 100, upper.w = 10, upper.h = 10, upper.active = 1;
    lower.x = 98, lower.y = 109, lower.w = 10, lower.h = 10, lower.active = 1;
    LytBlock* table[] = {&upper, &lower};
    ASSERT_EQ(LYT_JoinLineBlocks(table, 2, &page.image(), 2), 1);
    EXPECT_EQ(lower.active, 0);
    // Ink in bytes 12 and 13: left max(88, 96), right min(107, 112), down to row 118.
    EXPECT_EQ(upper.x, 96);
    EXPECT_EQ(upper.w, 12);
    EXPECT_EQ(upper.h, 19);
}

TEST(JoinLineBlocks, AJoinedBlockJustBeforeLeavesTheNextPairApart) {
    // Two stacked pairs side by side. The first pair joins; its lower half keeps its slot
    // with a height of 0, and the second pair's span must then be below 4/3 of that.
    DrawnPage drawn(800, 400);
    for (int x : {100, 300}) {
        drawn.fill(x, 100, 40, 18);
        drawn.fill(x, 120, 40, 20);
    }
    BytePage page(drawn);
    std::vector<LytBlock> blocks(4);
    for (int i = 0; i < 4; ++i) {
        LytBlock& b = blocks[i];
        b.x = static_cast<int16_t>(i < 2 ? 96 : 296);
        b.y = static_cast<int16_t>(i % 2 ? 120 : 98);
        b.w = 48, b.h = 22, b.active = 1;
    }
    LytBlock* table[] = {&blocks[0], &blocks[1], &blocks[2], &blocks[3]};
    LYT_JoinLineBlocks(table, 4, &page.image(), 2);
    EXPECT_EQ(blocks[0].h, 44);
    EXPECT_EQ(blocks[1].active, 0);
    EXPECT_EQ(blocks[2].h, 22);
    EXPECT_EQ(blocks[3].active, 1);
}

TEST(MarkIsolatedBlocks, ALineAboveMustBeMoreThanSixSeventhsAsHigh) {
    // A line of 10 rows ends just above B, inside the band that B looks into; B must be
    // lower than 7 x 10/6 = 11 rows for that line to count.
    for (auto [height, isolated] : {std::pair{10, false}, std::pair{11, true}}) {
        LytBlock above{}, b{};
        above.x = 0, above.y = 85, above.w = 100, above.h = 10, above.active = 1;
        b.x = 0, b.y = 100, b.w = 100, b.h = static_cast<uint16_t>(height), b.active = 1;
        LytBlock* table[] = {&above, &b};
        LYT_MarkIsolatedBlocks(table, 2, 2);
        EXPECT_EQ((b.marks & kMarkIsolatedLine) != 0, isolated) << height;
    }
}

TEST(MarkIsolatedBlocks, LinesWithoutALikeLineAboveAreMarked) {
    LytBlock top{}, below{}, alone{};
    top.x = 0, top.y = 10, top.w = 300, top.h = 40, top.active = 1;   // within 2h/3 of the page top
    below.x = 0, below.y = 70, below.w = 300, below.h = 40, below.active = 1;
    alone.x = 500, alone.y = 300, alone.w = 200, alone.h = 40, alone.active = 1;
    LytBlock* table[] = {&top, &below, &alone};
    ASSERT_EQ(LYT_MarkIsolatedBlocks(table, 3, 2), 1);
    EXPECT_TRUE(top.marks & kMarkIsolatedLine);
    EXPECT_FALSE(below.marks & kMarkIsolatedLine);
    EXPECT_TRUE(alone.marks & kMarkIsolatedLine);
    EXPECT_EQ(LYT_MarkIsolatedBlocks(table, 0, 2), 0);
}
