// The card quadrilateral finder on drawn pictures whose corners are known: a light card
// with lines of print on a darker, grained table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "card/quad_finder.h"
#include "card/quad_finder_entry.h"
#include "drawn_card.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// A table of level about 70 with a grain of +-12 and slow stripes, the same for every
// run (a fixed linear congruential sequence).
void grainTable(TMastImage& image) {
    const int bytes = IMG_IsColor(&image) ? 3 : 1;
    uint32_t state = 12345;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            state = state * 1103515245u + 12345u;
            const int grain = static_cast<int>((state >> 16) % 25) - 12;
            const int stripe = ((x + y / 3) / 40) % 2 ? 8 : -8;
            for (int b = 0; b < bytes; ++b)
                image.rows[y][x * bytes + b] = static_cast<unsigned char>(70 + grain + stripe - 10 * b);
        }
}

ImagePtr cardOnTable(int width, int height, const cardtest::Quad& card, bool colour) {
    ImagePtr image = colour ? cardtest::colourImage(width, height, 0, 0, 0) : cardtest::grayImage(width, height, 0);
    grainTable(*image);
    cardtest::drawCard(*image, card, 215, 50, 6);
    return image;
}

std::array<int, 8> cornersOf(const QuadCorners& q) {
    return {q.tlX, q.tlY, q.trX, q.trY, q.blX, q.blY, q.brX, q.brY};
}

double worstCorner(const QuadCorners& q, const cardtest::Quad& truth) {
    const std::array<int, 8> c = cornersOf(q);
    int found[8];
    std::copy(c.begin(), c.end(), found);
    return cardtest::worstCornerDistance(found, truth);
}

const cardtest::Quad kCards[] = {
    {{{150, 120}, {1050, 120}, {150, 780}, {1050, 780}}},  // upright
    {{{170, 180}, {1060, 110}, {210, 830}, {1100, 760}}},  // turned about 4.5 degrees
    {{{200, 110}, {1040, 170}, {150, 760}, {990, 820}}},   // turned the other way
    {{{230, 150}, {980, 130}, {170, 790}, {1050, 800}}},   // in perspective
};

using Finder = int (*)(TMastImage*, CardQuadResult*);

// Picture pixels: six pixels of the half-size copy the finder works on.
constexpr double kTolerance = 12.0;

}  // namespace

TEST(CardQuadFinder, FindsDrawnCardsUprightTurnedAndInPerspective) {
    // 1200 x 900 is worked on at 50 per cent (the second entry at 41).
    for (Finder find : {CRD_FindCardQuad, CRD_FindCardQuad2})
        for (bool colour : {false, true})
            for (const cardtest::Quad& card : kCards) {
                ImagePtr image = cardOnTable(1200, 900, card, colour);
                CardQuadResult result{};
                ASSERT_EQ(find(image.get(), &result), 1) << card[1].x << " colour " << colour;
                EXPECT_EQ(result.found, kQuadFound);
                EXPECT_LT(worstCorner(result, card), kTolerance) << card[1].x << " colour " << colour;
                EXPECT_EQ(image->width, 1200);  // found: the picture is left for the warp
            }
}

TEST(CardQuadFinder, ALargePictureIsWorkedAtAQuarterAndScaledBack) {
    // 60000 / 2400 = 25 per cent: a working copy of 600 x 400, corners times four.
    const cardtest::Quad card{{{300, 260}, {2080, 180}, {340, 1380}, {2130, 1300}}};
    ImagePtr image = cardOnTable(2400, 1600, card, false);
    CardQuadResult result{};
    ASSERT_EQ(CRD_FindCardQuad(image.get(), &result), 1);
    EXPECT_LT(worstCorner(result, card), 2 * kTolerance);
}

TEST(CardQuadFinder, NoCardOutlineGivesEightZeros) {
    // A bare table, and a card too small for the picture (10 hl wt < W H): the corners
    // make no plausible quadrilateral and are cleared; the warp then keeps the picture.
    ImagePtr table = cardtest::grayImage(1200, 900, 0);
    grainTable(*table);
    const cardtest::Quad small{{{500, 380}, {720, 380}, {500, 520}, {720, 520}}};
    ImagePtr smallCard = cardOnTable(1200, 900, small, false);
    for (TMastImage* image : {table.get(), smallCard.get()}) {
        CardQuadResult result{};
        result.tlX = 5;
        ASSERT_EQ(CRD_FindCardQuad(image, &result), 1);
        EXPECT_EQ(cornersOf(result), (std::array<int, 8>{}));
        EXPECT_EQ(image->width, 1200);
    }
}

TEST(CardQuadFinder, ASingleTiltedEdgeCropsThePictureToItsExtent) {
    // Only the upper edge of a bright area, leaning 9 degrees: one side, no text, a
    // tilted line. The finder cuts the picture to the extent of what it found (the
    // never-found sides reach left of the picture) and reports failure.
    ImagePtr image = cardtest::grayImage(1200, 900, 0);
    grainTable(*image);
    cardtest::fillQuad(*image, {{{100, 600}, {1100, 440}, {100, 899}, {1100, 899}}}, 215);
    CardQuadResult result{};
    EXPECT_EQ(CRD_FindCardQuad(image.get(), &result), 0);
    EXPECT_EQ(result.found, 0);
    EXPECT_NEAR(result.cropRect.right, 1100, 6);
    EXPECT_EQ(image->width, result.cropRect.right + 1);
    EXPECT_EQ(image->height, std::min<int>(result.cropRect.bottom, 899) - result.cropRect.top + 1);
}

TEST(CardQuadFinder, RefusesWhatItCannotWorkOn) {
    CardQuadResult result{};
    EXPECT_EQ(CRD_FindCardQuad(nullptr, &result), 0);
    EXPECT_EQ(CRD_FindCardQuad2(nullptr, &result), 0);
    // A packed page has no gray levels; it is left as it is.
    TMastImage* packed = nullptr;
    ASSERT_EQ(IMG_Create(&packed, 800, 600, QX_IMAGE_PACKED, 0, nullptr), 1);
    ImagePtr owner(packed);
    EXPECT_EQ(CRD_FindCardQuad(packed, &result), 0);
    EXPECT_EQ(CRD_FindCardQuad2(packed, &result), 0);
    EXPECT_EQ(packed->width, 800);
    EXPECT_EQ(packed->flags, QX_IMAGE_PACKED);
}

TEST(CardQuadFinder2, GivesUpWhereTheSidesDoNotSupportTheirCorners) {
    // On a bare table no side is found: the first entry answers with eight zeros, the
    // second gives up and leaves the picture as it was.
    ImagePtr table = cardtest::grayImage(1200, 900, 0);
    grainTable(*table);
    CardQuadResult result{};
    EXPECT_EQ(CRD_FindCardQuad2(table.get(), &result), 0);
    EXPECT_EQ(table->width, 1200);
    EXPECT_EQ(table->height, 900);
}
