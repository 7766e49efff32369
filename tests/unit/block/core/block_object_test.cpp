// The block work object: its clipping to the page, the pixels it shares with the page,
// the resolution unit, its release, and the size thresholds of the reference height.
#include <gtest/gtest.h>

#include <array>

#include "drawn_page.h"

using namespace qx;
using namespace blocktest;

// Every threshold multiplies first and then drops the remainder: for H = 7 the 3H/4 entry is 21/4
// = 5, where 3 * (7/4) would give 3. With H = 1 all fractions below H become 0, so a threshold can
// be zero.
TEST(BlockObject, ThresholdsFollowTheReferenceHeight) {
    struct Case {
        int H;
        std::array<int, 12> expected;  // quarter .. double, in field order
    };
    // Worked by hand: H/4, H/3, H/2, 2H/3, 3H/4, 4H/3, 3H/2, 5H/4, 4H/5, 6H/4, 5H/6, 2H.
    const Case cases[] = {
        {7, {1, 2, 3, 4, 5, 9, 10, 8, 5, 10, 5, 14}},
        {24, {6, 8, 12, 16, 18, 32, 36, 30, 19, 36, 20, 48}},
        {1, {0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        BlockObject block{};
        block.charHeight = int16_t(c.H);
        EXPECT_EQ(BLK_SetSizeThresholds(&block), 1);
        const std::array<int, 12> got = {block.quarterH,     block.thirdH,        block.halfH,
                                         block.twoThirdsH,   block.threeQuartersH, block.fourThirdsH,
                                         block.threeHalvesH, block.fiveQuartersH, block.fourFifthsH,
                                         block.threeHalvesH2, block.fiveSixthsH,  block.doubleH};
        EXPECT_EQ(got, c.expected) << "H = " << c.H;
    }
}

TEST(BlockObject, IsClippedToThePageAndSharesItsPixels) {
    PageContext page(100, 60);
    // Only 100 - 70 = 30 columns and 60 - 40 = 20 rows lie on the page. The reference height is
    // then 2 * 20 / 3 = 13; the requested 30 rows would have given 20.
    BlockPtr block = page.block(70, 40, 50, 30);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->width, 30);
    EXPECT_EQ(block->height, 20);
    EXPECT_EQ(block->charHeight, 2 * 20 / 3) << "the reference height follows the clipped height";
    EXPECT_EQ(block->wordGap, 10);
    EXPECT_EQ(block->image->width, 30);
    EXPECT_EQ(block->image->height, 20);

    // Block coordinates are offset by its origin (70, 40), so row 3, column 5 is page row 43,
    // column 75. The write below goes the other way, from page to block.
    block->image->rows[3][5] = 9;
    EXPECT_EQ(page.page().rows[43][75], 9) << "the block writes into the page";
    page.page().rows[40][70] = 4;
    EXPECT_EQ(block->image->rows[0][0], 4);
}

TEST(BlockObject, ResolutionUnitComesFromTheHorizontalResolution) {
    const std::array<std::array<int, 2>, 5> cases = {{{0, 10}, {150, 5}, {199, 5}, {300, 7}, {600, 15}}};
    for (const auto& [resolution, unit] : cases) {
        PageContext page(40, 40);
        // The resolution has to be set before the block is made, because the unit is read straight
        // after creation.
        page.page().xRes = uint16_t(resolution);
        BlockPtr block = page.wholeBlock();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->resUnit, unit) << "x resolution " << resolution;
    }
}

TEST(BlockObject, IsRefusedWithoutPixelsToBorrow) {
    PageContext page(40, 30);
    EXPECT_FALSE(page.block(40, 0, 10, 10)) << "starts right of the page";
    EXPECT_FALSE(page.block(0, 30, 10, 10)) << "starts below the page";
    // Columns 0 to 4 would still overlap the page, yet a negative start is refused, not clipped as
    // an overhang on the right is.
    EXPECT_FALSE(page.block(-5, 0, 10, 10)) << "starts left of the page";
    // This case comes last because the context stays without an image. The page still owns the
    // pixels and frees them.
    page.context().inputImage = nullptr;
    EXPECT_FALSE(page.block(0, 0, 10, 10)) << "no input image";
}

TEST(BlockObject, FreeingTwiceThroughOneVariableIsHarmless) {
    PageContext page(40, 30);
    // A raw pointer is used because BLK_FreeBlock clears the caller's variable, which is what
    // makes the second call find nothing to free.
    BlockObject* block = BLK_CreateBlock(&page.context(), 0, 0, 40, 30);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BLK_FreeBlock(&block), 1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(BLK_FreeBlock(&block), 1);
    EXPECT_EQ(BLK_FreeBlock(nullptr), 1);
    EXPECT_EQ(page.page().rows[0] != nullptr, true) << "the page keeps its rows";
}
