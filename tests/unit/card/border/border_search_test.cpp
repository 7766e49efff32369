/*
 * Runs the document border search on drawn cards and then checks the parts it can be built from:
 * the tilt test, the peak count, the integral image and the scaled copy. The search tests compare
 * the found corners with the drawn ones through worstCornerDistance, allowing 2.5 % of the
 * picture's width. The remaining tests use numbers small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "card/border_search.h"
#include "card/rect_resample.h"
#include "card/search_matrix.h"
#include "drawn_card.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// A light card with six lines of dark blocks on a dark table of 1200 x 900.
ImagePtr cardOnTable(const cardtest::Quad& card, bool colour) {
    ImagePtr image = colour ? cardtest::colourImage(1200, 900, 70, 55, 40) : cardtest::grayImage(1200, 900, 60);
    cardtest::drawCard(*image, card, 215, 50, 6);
    return image;
}

// 2.5 % of the picture's width.
constexpr double kTolerance = 0.025 * 1200;

}  // namespace

// Each card is searched in gray and in colour. The worst of its four corners must lie less than 30
// pixels from the drawn one, so a single bad corner fails the case.
TEST(FileBorder, FindsADrawnCardUprightTurnedAndInPerspective) {
    const cardtest::Quad cards[] = {
        {{{100, 100}, {1100, 100}, {100, 800}, {1100, 800}}},  // upright
        {{{140, 160}, {1080, 90}, {170, 820}, {1120, 760}}},   // turned about 4 degrees
        {{{180, 120}, {1050, 170}, {120, 780}, {1080, 840}}},  // turned the other way
        {{{200, 150}, {1000, 130}, {150, 800}, {1060, 790}}},  // in perspective
    };
    for (bool colour : {false, true})
        for (const cardtest::Quad& card : cards) {
            ImagePtr image = cardOnTable(card, colour);
            QX_CardBorder border{};
            ASSERT_EQ(QX_GetFileBorder(image.get(), &border), 1) << card[0].x;
            // The corners are laid out as x, y pairs in the order top-left, top-right,
            // bottom-left, bottom-right, because worstCornerDistance compares them index by index
            // with the Quad.
            const int found[8] = {border.corners.tlX, border.corners.tlY, border.corners.trX, border.corners.trY,
                                  border.corners.blX, border.corners.blY, border.corners.brX, border.corners.brY};
            EXPECT_LT(cardtest::worstCornerDistance(found, card), kTolerance) << card[0].x << " colour " << colour;
        }
}

TEST(FileBorder, NoBorderWhereThereIsNoCard) {
    ImagePtr table = cardtest::grayImage(1200, 900, 60);
    QX_CardBorder border{};
    // The value 77 is a marker: a search that finds nothing must return 0 without writing to the
    // caller's record.
    border.area = 77;
    EXPECT_EQ(QX_GetFileBorder(table.get(), &border), 0);
    EXPECT_EQ(border.area, 77);  // untouched
    // A card too small for the picture is no document border.
    ImagePtr small = cardOnTable({{{500, 400}, {700, 400}, {500, 530}, {700, 530}}}, false);
    // This card covers 200 x 130 pixels of 1200 x 900, about 2.4 % of the picture.
    EXPECT_EQ(QX_GetFileBorder(small.get(), &border), 0);
    TMastImage* packed = nullptr;
    // A packed image is refused with 0, just as a null image is. The ImagePtr takes over the raw
    // pointer that IMG_Create fills in.
    IMG_Create(&packed, 400, 300, QX_IMAGE_PACKED, 0, nullptr);
    ImagePtr packedImage(packed);
    EXPECT_EQ(QX_GetFileBorder(packedImage.get(), &border), 0);
    EXPECT_EQ(QX_GetFileBorder(nullptr, &border), 0);
}

TEST(FileBorder, SmallPictureIsSearchedAtFullSize) {
    // At most 300 pixels: no reduction, and the frame offset of 2 still applies.
    ImagePtr image = cardtest::grayImage(300, 225, 60);
    // The card lies 25 pixels inside the picture on each side, and with a width of 300 the
    // tolerance shrinks to 7.5 pixels. An offset left uncorrected would use up a good part of
    // that.
    const cardtest::Quad card{{{25, 25}, {275, 25}, {25, 200}, {275, 200}}};
    cardtest::drawCard(*image, card, 215, 50, 6);
    BorderCandidate border{};
    ASSERT_EQ(CRD_GetFileBorder(image.get(), &border), 1);
    const int found[8] = {border.tlX, border.tlY, border.trX, border.trY, border.blX, border.blY, border.brX, border.brY};
    EXPECT_LT(cardtest::worstCornerDistance(found, card), 0.025 * 300);
}

// The quadrilateral is given as x, y pairs: top-left, top-right, bottom-left, bottom-right. At 8
// degrees the top rises 14 in 100 and the left side leans 8 in 60, which counts as tilted. At 3
// degrees both slopes are 0.05, which does not.
TEST(TiltTest, SidesOffTheAxes) {
    EXPECT_EQ(CRD_IsQuadTilted({0, 0, 100, 0, 0, 60, 100, 60}), 0);
    // Top and bottom at 12 degrees (tan 0.21).
    EXPECT_EQ(CRD_IsQuadTilted({0, 0, 100, 21, -12, 60, 88, 81}), 1);
    // All four sides turned by 8 degrees together.
    EXPECT_EQ(CRD_IsQuadTilted({0, 0, 100, 14, -8, 60, 92, 74}), 1);
    // By 3 degrees they are not.
    EXPECT_EQ(CRD_IsQuadTilted({0, 0, 100, 5, -3, 60, 97, 65}), 0);
}

// The raw count keeps all three peaks, while the other count drops the one of 30, as it is below
// 100 / 3. Only kept peaks are marked 255, and both ends of the range, 0 and 40, are marked 1. The
// call also changes the profile it is given: entry 39 goes in as 2 and comes out as 10.
TEST(ProfilePeaks, CountsPeaksThatStandOutAndDropsLowOnes) {
    // Peaks of 100, 100 and 30 on a floor of 2; the last is under a third of the highest.
    std::vector<int> profile(60, 2);
    profile[5] = profile[15] = 100;
    profile[25] = 30;
    std::vector<unsigned char> marks(60, 0);
    const PeakCounts counts = CRD_ProfilePeaks(profile.data(), 0, 40, marks.data());
    EXPECT_EQ(counts.peaks, 2);
    EXPECT_EQ(counts.raw, 3);
    EXPECT_EQ(marks[5], 255);
    EXPECT_EQ(marks[25], 0);
    EXPECT_EQ(profile[39], 10);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[40], 1);
}

// The integral matrix needs one row and one column more than its source, because its row 0 holds
// zeros. Entry (r, c) is the sum of the first r rows and c columns, so (2, 2) is 1 + 2 + 4 + 5 =
// 12 and (2, 3) is the whole sum, 21.
TEST(SearchMatrices, IntegralImageAndScaledCopies) {
    MatrixRecord* source = nullptr;
    MatrixRecord* integral = nullptr;
    ASSERT_EQ(CreateMatrix(&source, 2, 3), 1);
    ASSERT_EQ(CreateMatrix(&integral, 3, 4), 1);
    int value = 1;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) source->at(r, c) = value++;  // 1 2 3 / 4 5 6
    MAT_IntegralImage(*source, *integral);
    EXPECT_EQ(integral->at(0, 3), 0);
    EXPECT_EQ(integral->at(1, 2), 1 + 2);
    EXPECT_EQ(integral->at(2, 3), 21);
    EXPECT_EQ(integral->at(2, 2), 1 + 2 + 4 + 5);
    EXPECT_EQ(FreeMatrix(source), 1);
    EXPECT_EQ(FreeMatrix(integral), 1);
    // A matrix without rows is not created, and freeing a null pointer reports 0 instead of 1.
    MatrixRecord* none = nullptr;
    EXPECT_EQ(CreateMatrix(&none, 0, 3), 0);
    EXPECT_EQ(FreeMatrix(nullptr), 0);

    // Each pixel holds 10 * y + x, so its value tells where it came from. The 22 in the half-size
    // copy is source pixel (2, 2) itself, not a mean of the four pixels 22, 23, 32 and 33. A gray
    // source is not scaled into a colour target.
    ImagePtr big = cardtest::grayImage(4, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) big->rows[y][x] = static_cast<unsigned char>(10 * y + x);
    ImagePtr half = cardtest::grayImage(2, 2, 0);
    ASSERT_EQ(IMG_ScaleRectInto(big.get(), half.get(), {0, 0, 4, 4}), 1);
    EXPECT_EQ(half->rows[1][1], 22);
    ImagePtr colour = cardtest::colourImage(2, 2, 0, 0, 0);
    EXPECT_EQ(IMG_ScaleRectInto(big.get(), colour.get(), {0, 0, 4, 4}), 0);
}
