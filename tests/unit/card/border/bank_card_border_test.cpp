/*
 * Draws a light rectangle on a darker gray picture and checks which of its sides the bank card
 * search reports and when it fills in corners. The result is a set of side bits, and the corners
 * are given only when all four sides are found. The last test checks the support count of a single
 * side on hand-made segments, without a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "card/bank_card_border.h"
#include "card/border_search.h"
#include "card/edge_lines.h"
#include "drawn_card.h"

using namespace qx;

namespace {

// The drawn card and the expected rectangle coincide, so a difference in the result comes from the
// search and not from the set-up.
const cardtest::Quad kCard{{{150, 120}, {750, 120}, {150, 560}, {750, 560}}};
const ImageRect kExpected{150, 120, 750, 560};

bool allNotFound(const BankCardCorners& corners) {
    return std::all_of(corners.begin(), corners.end(), [](int16_t v) { return v == kNotFound; });
}

}  // namespace

// Corners are x, y pairs in the order of the Quad, so corner i sits at 2 * i and 2 * i + 1, and
// index 8 begins the second set.
TEST(BankCardBorder, FourSidesGiveTheCornersInImagePixels) {
    ImagePtr image = cardtest::grayImage(900, 700, 50);
    cardtest::fillQuad(*image, kCard, 210);
    BankCardCorners corners{};
    ASSERT_EQ(CRD_GetBankCardBorder(image.get(), kExpected, corners), kAllSides);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[2 * i], kCard[i].x, 8) << i;
        EXPECT_NEAR(corners[2 * i + 1], kCard[i].y, 8) << i;
    }
    EXPECT_EQ(corners[8], kNotFound);  // the second set is never filled
}

// The card runs down to row 700, the height of the picture, so no bottom edge is visible. Three
// side bits are returned, but the corners stay at kNotFound.
TEST(BankCardBorder, ThreeSidesLeaveTheCornersUnfound) {
    ImagePtr image = cardtest::grayImage(900, 700, 50);
    cardtest::fillQuad(*image, {{{150, 120}, {750, 120}, {150, 700}, {750, 700}}}, 210);
    BankCardCorners corners{};
    EXPECT_EQ(CRD_GetBankCardBorder(image.get(), kExpected, corners), kSideLeft | kSideRight | kSideTop);
    EXPECT_TRUE(allNotFound(corners));
}

TEST(BankCardBorder, RectanglesWithNothingToSearch) {
    ImagePtr image = cardtest::grayImage(900, 700, 50);
    BankCardCorners corners{};
    EXPECT_EQ(CRD_GetBankCardBorder(image.get(), {300, 100, 300, 400}, corners), 0);
    EXPECT_TRUE(allNotFound(corners));
    // Wholly right of the picture: no scale to work at.
    EXPECT_EQ(CRD_GetBankCardBorder(image.get(), {1000, 100, 1400, 400}, corners), 0);
    EXPECT_EQ(CRD_GetBankCardBorder(nullptr, kExpected, corners), 0);
}

// The total of 90 is the side's own length, 80 - 50 = 30, plus the two pieces that continue it.
// Side number 0 is the left one, and number 4 gives no support at all.
TEST(BankCardBorder, CollinearPiecesSupportASide) {
    const Rect16 inner{50, 40, 250, 160};
    const Segment side{10, 50, 10, 80};
    SegmentList segments;
    segments.add(side);
    segments.add({11, 90, 11, 120});   // continues it below: +30
    segments.add({10, 10, 10, 40});    // and above: +30
    segments.add({12, 60, 12, 100});   // overlaps the side line: not counted
    segments.add({20, 130, 45, 160});  // beyond the inner rectangle, but slanted
    segments.add({60, 10, 60, 30});    // not beyond the inner left
    EXPECT_EQ(CRD_SideSupport(segments, side, inner, 0), 30 + 30 + 30);
    EXPECT_EQ(CRD_SideSupport(segments, side, inner, 4), 0);
}
