// Cutting a page rectangle into a clean binary image.
#include "card/region_cut.h"

#include <gtest/gtest.h>

#include "images.h"

using namespace qx;
using namespace imagingtest;

namespace {

// A 60 x 40 gray page: paper 200, a dark stroke of 30 and a mid-gray patch of 120.
ImagePtr threeTonePage() {
    ImagePtr page = filled(60, 40, 4, 200);
    paint(*page, 10, 5, 12, 30, 30);
    paint(*page, 30, 10, 31, 11, 120);
    return page;
}

TEST(RegionCut, RefusesUnknownModesAndRectanglesOutsideThePage) {
    ImagePtr page = threeTonePage();
    EXPECT_EQ(IDC_CutRegion(page.get(), packCorner(0, 0), packCorner(20, 20), 3), nullptr);
    EXPECT_EQ(IDC_CutRegion(page.get(), packCorner(70, 0), packCorner(90, 20), kCutSmoothed), nullptr);
    EXPECT_EQ(IDC_CutRegion(page.get(), packCorner(0, -30), packCorner(20, -5), kCutSmoothed), nullptr);
    EXPECT_EQ(IDC_CutRegion(nullptr, packCorner(0, 0), packCorner(20, 20), kCutSmoothed), nullptr);
}

TEST(RegionCut, TwoTonePageKeepsItsDarkToneAsInkWithoutScaling) {
    ImagePtr page = filled(60, 40, 4, 220);
    paint(*page, 10, 5, 12, 14, 30);  // 3 x 10 of ink
    ImagePtr cut(IDC_CutRegion(page.get(), packCorner(5, 0), packCorner(24, 19), kCutEnlarged));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(IMG_IsByteBinary(cut.get()));
    EXPECT_EQ(cut->width, 20);
    EXPECT_EQ(cut->height, 20);  // low, yet not enlarged
    EXPECT_EQ(countValue(*cut, 1), 30);
    EXPECT_EQ(cut->rows[5][5], 1);
}

TEST(RegionCut, LowCutIsEnlargedToAbout48Rows) {
    ImagePtr page = threeTonePage();
    ImagePtr cut(IDC_CutRegion(page.get(), packCorner(0, 0), packCorner(39, 19), kCutEnlarged));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(IMG_IsByteBinary(cut.get()));
    EXPECT_EQ(cut->height, 48);  // 4800 / 20 = 240 %: (20 * 240 + 50) / 100
    EXPECT_EQ(cut->width, 96);
}

TEST(RegionCut, SmoothingStartsAtFifteenRows) {
    // Without smoothing only the dark stroke and the patch lie below the mean; smoothing
    // spreads both, so more pixels fall below it.
    ImagePtr page = threeTonePage();
    ImagePtr low(IDC_CutRegion(page.get(), packCorner(0, 5), packCorner(39, 18), kCutSmoothed));
    ImagePtr tall(IDC_CutRegion(page.get(), packCorner(0, 5), packCorner(39, 19), kCutSmoothed));
    ASSERT_TRUE(low && tall);
    EXPECT_EQ(low->height, 14);
    EXPECT_EQ(countValue(*low, 1), 3 * 14 + 4);
    EXPECT_GT(countValue(*tall, 1), 3 * 15 + 4);
}

TEST(RegionCut, ColourAndOneColumnCuts) {
    ImagePtr colour = filled(30, 20, 8, 210);
    for (int y = 2; y <= 12; ++y)
        for (int x = 4; x <= 6; ++x) colour->rows[y][3 * x] = colour->rows[y][3 * x + 1] = colour->rows[y][3 * x + 2] = 20;
    ImagePtr cut(IDC_CutRegion(colour.get(), packCorner(0, 0), packCorner(29, 19), kCutSmoothed));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(IMG_IsByteBinary(cut.get()));
    EXPECT_EQ(countValue(*cut, 1), 33);

    // A rectangle one column wide is that column, not the whole page.
    ImagePtr page = threeTonePage();
    ImagePtr column(IDC_CutRegion(page.get(), packCorner(11, 0), packCorner(11, 39), kCutSmoothed));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->width, 1);
    EXPECT_EQ(column->height, 40);
    EXPECT_EQ(countValue(*column, 1), 26);
}

TEST(RegionCutSteps, Smooth121ByHand) {
    // One row 0, 0, 120, 0, 0 of a 5 x 4 image that is 0 elsewhere. Rows: 0, 30, 60, 30,
    // 0. Columns then, for row 1 (the drawn one, 120 at x 2 -> 60): (0 + 2*60 + 0) / 4 = 30
    // in row 1, (2*0 + 60) / 3 = 20 in row 0, (60 + 0) / 4 = 15 in row 2.
    ImagePtr image = filled(5, 4, 4, 0);
    image->rows[1][2] = 120;
    ASSERT_EQ(IMG_Smooth121(image.get()), 1);
    EXPECT_EQ(image->rows[0][2], 20);
    EXPECT_EQ(image->rows[1][2], 30);
    EXPECT_EQ(image->rows[2][2], 15);
    EXPECT_EQ(image->rows[1][1], 15);  // 30 in the row pass, then (2*30 + 0... ) / 4
    EXPECT_EQ(image->rows[3][2], 0);

    ImagePtr small = filled(3, 10, 4, 7);
    small->rows[1][1] = 100;
    EXPECT_EQ(IMG_Smooth121(small.get()), 1);
    EXPECT_EQ(small->rows[1][1], 100);
    EXPECT_EQ(IMG_Smooth121(nullptr), 0);
}

TEST(RegionCutSteps, TwoLevelAndMeanBinarisation) {
    ImagePtr three = threeTonePage();
    EXPECT_EQ(IMG_BinarizeTwoLevel(three.get()), 0);
    EXPECT_TRUE(IMG_IsGray(three.get()));
    EXPECT_EQ(three->rows[0][0], 200);

    ImagePtr flat = filled(6, 6, 4, 90);
    EXPECT_EQ(IMG_BinarizeTwoLevel(flat.get()), 1);
    EXPECT_EQ(countValue(*flat, 1), 36);  // a single tone is all ink

    // Mean of a 4 x 1 image 10, 20, 30, 100: (160 / 4) / 1 = 40.
    ImagePtr row = filled(4, 1, 4, 0);
    row->rows[0][0] = 10, row->rows[0][1] = 20, row->rows[0][2] = 30, row->rows[0][3] = 100;
    EXPECT_EQ(IMG_BinarizeMean(row.get()), 1);
    EXPECT_EQ(countValue(*row, 1), 3);
    EXPECT_EQ(row->rows[0][3], 0);
    EXPECT_EQ(IMG_BinarizeMean(nullptr), 0);
}

}  // namespace
