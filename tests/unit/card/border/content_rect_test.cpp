/*
 * Checks the search for the content rectangle of a page and the crop that uses such a rectangle.
 * GEO_DetectLines only reports the rectangle, while IMG_CropToContent changes the image itself: it
 * turns it gray, cuts it and records the margins. The pictures are a drawn page, a wide band, a
 * small image and a flat one, so that found and unfound borders both occur.
 */
#include <gtest/gtest.h>

#include "card/content_rect.h"
#include "drawn_card.h"
#include "card/crop_to_content.h"

using namespace qx;

namespace {

// A light page from (150, 120) to (850, 680) on a 1000 x 800 dark table.
ImagePtr pageOnTable(bool colour) {
    ImagePtr image = colour ? cardtest::colourImage(1000, 800, 50, 50, 50) : cardtest::grayImage(1000, 800, 50);
    cardtest::drawCard(*image, {{{150, 120}, {850, 120}, {150, 680}, {850, 680}}}, 230, 60, 6);
    return image;
}

}  // namespace

// The rectangle's right and bottom are the last pixels kept: in 400 columns, 0 to 399, dropping
// one at each end leaves 1 to 398. A null row table or a negative width gives 0.
TEST(DetectLines, SmallImagesLoseAOnePixelFrame) {
    ImagePtr image = cardtest::grayImage(400, 300, 100);
    ImageRect rect{};
    ASSERT_EQ(GEO_DetectLines(image->rows, 400, 300, &rect), 1);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 398);
    EXPECT_EQ(rect.bottom, 298);
    EXPECT_EQ(GEO_DetectLines(nullptr, 400, 300, &rect), 0);
    EXPECT_EQ(GEO_DetectLines(image->rows, -1, 300, &rect), 0);
}

TEST(DetectLines, FindsTheBorderOfADrawnPage) {
    ImagePtr image = pageOnTable(false);
    ImageRect rect{0, 0, 999, 799};
    ASSERT_EQ(GEO_DetectLines(image->rows, 1000, 800, &rect), 1);
    EXPECT_NEAR(rect.left, 150, 12);
    EXPECT_NEAR(rect.top, 120, 12);
    EXPECT_NEAR(rect.right, 850, 12);
    EXPECT_NEAR(rect.bottom, 680, 12);
}

TEST(DetectLines, BorderLinesShortBesideTheOthersKeepTheImageBorder) {
    // Only the long top and bottom edges of a wide band show; its ends lie outside.
    ImagePtr image = cardtest::grayImage(1000, 800, 50);
    // The band starts at column -10 and ends at 1010, so no vertical edge falls inside the
    // picture. Left and right must then stay within 10 pixels of the image border, while top and
    // bottom follow the band.
    cardtest::fillQuad(*image, {{{-10, 250}, {1010, 250}, {-10, 550}, {1010, 550}}}, 230);
    ImageRect rect{};
    ASSERT_EQ(GEO_DetectLines(image->rows, 1000, 800, &rect), 1);
    EXPECT_LE(rect.left, 10);
    EXPECT_GE(rect.right, 990);
    EXPECT_NEAR(rect.top, 250, 12);
    EXPECT_NEAR(rect.bottom, 550, 12);
}

// Both ends of the kept rectangle belong to the page, hence the + 1 in the sizes. The right and
// bottom margins are counted from the width and height, not from the last pixel: with a kept right
// of 850 the margin is 1000 - 850 = 150.
TEST(CropToContent, CutsToThePageAndRecordsTheMargins) {
    ImagePtr image = pageOnTable(true);
    image->roiRight = 999;
    ImageRect kept{};
    ASSERT_EQ(IMG_CropToContent(image.get(), &kept), 1);
    EXPECT_TRUE(IMG_IsGray(image.get()));
    EXPECT_EQ(image->width, kept.right - kept.left + 1);
    EXPECT_EQ(image->height, kept.bottom - kept.top + 1);
    EXPECT_EQ(image->cropMargins[0], kept.left);
    EXPECT_EQ(image->cropMargins[1], kept.top);
    EXPECT_EQ(image->cropMargins[2], 1000 - kept.right);
    EXPECT_EQ(image->cropMargins[3], 800 - kept.bottom);
    EXPECT_EQ(image->roiRight, 999);  // the region of interest is not moved
    EXPECT_NEAR(kept.left, 150, 12);
}

// The rectangle argument may be null. The small image keeps columns 1 to 398, which makes it 398
// wide and its right margin 400 - 398 = 2.
TEST(CropToContent, SmallImagesAndImagesWithoutEdges) {
    ImagePtr small = cardtest::grayImage(400, 300, 100);
    ASSERT_EQ(IMG_CropToContent(small.get(), nullptr), 1);
    EXPECT_EQ(small->width, 398);
    EXPECT_EQ(small->cropMargins[2], 2);
    EXPECT_EQ(small->cropMargins[3], 2);
    // Without any edge no border is found: 0, the rectangle left alone, but gray.
    ImagePtr flat = cardtest::colourImage(600, 500, 90, 90, 90);
    // The sevens are markers that show whether a failed crop writes to the rectangle. The
    // conversion to gray remains even then, so a caller that needs the colours must keep a copy.
    ImageRect rect{7, 7, 7, 7};
    EXPECT_EQ(IMG_CropToContent(flat.get(), &rect), 0);
    EXPECT_EQ(rect.left, 7);
    EXPECT_TRUE(IMG_IsGray(flat.get()));
    EXPECT_EQ(flat->width, 600);
}
