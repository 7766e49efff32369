#include <gtest/gtest.h>

#include "drawn.h"
#include "image/image_scale.h"
#include "image/image_shear.h"

using namespace qx;

TEST(ScalePercent, OutOfRangeChangesNothing) {
    for (int percent : {100, 5, 9, 1001, 2000}) {
        auto image = drawn::make(10, 6, QX_IMAGE_GRAY, 40);
        unsigned char** rows = image->rows;
        EXPECT_EQ(IMG_ScalePercent(image.get(), percent), 1) << percent;
        EXPECT_EQ(image->rows, rows);
        EXPECT_EQ(image->width, 10);
    }
    EXPECT_EQ(IMG_Enlarge(nullptr, 150), 0);
    EXPECT_EQ(IMG_Reduce(nullptr, 50), 0);
}

TEST(Enlarge, InterpolatesInsideBlocksAndLeavesTheLastRowAndColumn) {
    // [0 200] at 200 %: columns start at 0, 2 and (cut to 3) 3; the first block
    // interpolates 0 .. 200, the second holds 200, the last column keeps the fill.
    auto image = drawn::make(2, 1, QX_IMAGE_GRAY);
    image->rows[0][1] = 200;
    ASSERT_EQ(IMG_ScalePercent(image.get(), 200), 1);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(std::vector<int>(image->rows[0], image->rows[0] + 4), (std::vector<int>{0, 100, 200, 255}));
    EXPECT_EQ(std::vector<int>(image->rows[1], image->rows[1] + 4), (std::vector<int>{255, 255, 255, 255}));
}

TEST(Enlarge, TenByTenByHalfAgain) {
    auto image = drawn::make(10, 10, QX_IMAGE_GRAY, 60);
    ASSERT_EQ(IMG_Enlarge(image.get(), 150), 1);
    ASSERT_EQ(image->width, 15);
    ASSERT_EQ(image->height, 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(image->rows[14][i], 255);
        EXPECT_EQ(image->rows[i][14], 255);
    }
    EXPECT_EQ(image->rows[13][13], 60);
    EXPECT_EQ(image->rows[0][0], 60);
}

TEST(Enlarge, NeighboursPastTheEdgeAreThePixelItself) {
    // [0 0; 0 90] at 1000 %: the blocks of column 1 span columns 10..18 (bw 9), those of
    // row 1 rows 10..18 (bh 9). Pixel (1, 0) has no right neighbour, so its right and
    // diagonal neighbours are itself (0): block pixel (8, 9) is (90 * 1 * 9) / 90 = 9.
    // Pixel (0, 1) has no lower neighbours: block pixel (9, 8) is (90 * 9 * 1) / 90 = 9.
    auto image = drawn::make(2, 2, QX_IMAGE_GRAY);
    image->rows[1][1] = 90;
    ASSERT_EQ(IMG_Enlarge(image.get(), 1000), 1);
    ASSERT_EQ(image->width, 20);
    EXPECT_EQ(image->rows[9][18], 9);
    EXPECT_EQ(image->rows[18][9], 9);
    EXPECT_EQ(image->rows[9][10], 81);  // the first block column takes no right neighbour
    EXPECT_EQ(image->rows[18][18], 90);
}

TEST(Enlarge, BinaryInkFillsItsBlock) {
    auto image = drawn::binary({"#..", ".#."});
    ASSERT_EQ(IMG_Enlarge(image.get(), 200), 1);
    EXPECT_TRUE(IMG_IsByteBinary(image.get()));
    EXPECT_EQ(drawn::picture(*image), (drawn::Picture{"##....", "##....", "..##..", "......"}));
    auto packed = drawn::make(8, 2, QX_IMAGE_PACKED);
    EXPECT_EQ(IMG_Enlarge(packed.get(), 200), 0);  // a plain packed image is refused
    packed->flags |= kHalfScaleFlag;
    packed->rows[0][0] = 0x80;
    ASSERT_EQ(IMG_Enlarge(packed.get(), 200), 1);
    EXPECT_EQ(packed->width, 16);
    EXPECT_EQ(packed->rows[1][0], 0xC0);
}

TEST(Reduce, AveragesBoxesPerChannel) {
    auto image = drawn::make(100, 50, QX_IMAGE_COLOR);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            unsigned char* p = image->rows[y] + 3 * x;
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(x + y);
        }
    ASSERT_EQ(IMG_Reduce(image.get(), 50), 1);
    ASSERT_TRUE(IMG_IsColor(image.get()));
    ASSERT_EQ(image->width, 50);
    ASSERT_EQ(image->height, 25);
    // Box k starts at (100 k - 50) / 50 = 2k - 1 (0 for k = 0): pixel (3, 2) averages
    // columns 5..6 and rows 3..4, pixel (0, 0) is pixel (0, 0) alone.
    const unsigned char* p = image->rows[2] + 3 * 3;
    EXPECT_EQ(p[0], 5);  // (5 + 6 + 5 + 6) / 4
    EXPECT_EQ(p[1], 3);  // (3 + 3 + 4 + 4) / 4
    EXPECT_EQ(p[2], 9);  // (8 + 9 + 9 + 10) / 4
    EXPECT_EQ(image->rows[0][0], 0);
}

TEST(Reduce, GrayResultsTakeTheirFrameFromInside) {
    auto image = drawn::binary({
        "########",
        "#......#",
        "#......#",
        "########",
    });
    ASSERT_EQ(IMG_Reduce(image.get(), 75), 1);
    EXPECT_TRUE(IMG_IsGray(image.get()));
    ASSERT_EQ(image->width, 6);
    ASSERT_EQ(image->height, 3);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(image->rows[0][x], image->rows[1][std::clamp(x, 1, 4)]) << x;
        EXPECT_EQ(image->rows[2][x], image->rows[1][std::clamp(x, 1, 4)]) << x;
    }
    auto packed = drawn::make(16, 16, QX_IMAGE_PACKED);
    EXPECT_EQ(IMG_Reduce(packed.get(), 50), 0);
}

TEST(ScaleRowsTenths, RepeatsNearestRowsAndColumns) {
    auto image = drawn::binary({"#.", ".#"});
    ASSERT_EQ(IMG_ScaleRowsTenths(image.get(), 15), 1);
    EXPECT_EQ(image->storage, 0);
    // Source index (10 i) / 15: 0, 0, 1.
    EXPECT_EQ(drawn::picture(*image), (drawn::Picture{"##.", "##.", "..#"}));
    ASSERT_EQ(IMG_ScaleRowsTenths(image.get(), 20), 1);
    EXPECT_EQ(image->width, 6);
    EXPECT_EQ(drawn::picture(*image)[5], "....##");
}

TEST(HalveFirstInk, TakesTheFirstNonzeroOfEachCell) {
    auto image = drawn::make(4, 2, QX_IMAGE_GRAY);
    image->rows[0][1] = 7;
    image->rows[1][0] = 9;
    image->rows[1][3] = 5;
    image->roiRight = 3;
    ImagePtr half(IMG_HalveFirstInk(image.get()));
    ASSERT_EQ(half->width, 2);
    EXPECT_EQ(half->rows[0][0], 7);
    EXPECT_EQ(half->rows[0][1], 5);
    EXPECT_EQ(half->roiRight, 1);
    EXPECT_TRUE(IMG_IsGray(half.get()));
}

TEST(SkewNearestDegree, PicksTheNearestWholeDegree) {
    struct Case {
        int value, step;
    };
    for (const Case& c : {Case{2617, -1}, Case{2618, -2}, Case{4362, -3}, Case{-25000, 14}, Case{30000, -15},
                          Case{0, 0}, Case{-872, 0}, Case{-873, 1}}) {
        EXPECT_EQ(nearestSkewStep(c.value), c.step) << c.value;
    }
}

TEST(Shear, ColumnsSlideAndOutsideRowsComeInWhite) {
    // Rows hold 10 y. At n = 15 (sine 8716, cosine 99619), row 0 starts at source row 0
    // with a fraction of 50000 and steps to row 1 at unit 6; row 9 starts at 946571, so
    // source row 9 with 46571, and runs past the last row at unit 7.
    auto image = drawn::make(20, 10, QX_IMAGE_GRAY);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) image->rows[y][x] = static_cast<unsigned char>(10 * y);
    ASSERT_EQ(IMG_SkewThirdDegrees(image.get(), 15), 1);
    EXPECT_EQ(image->rows[0][5], 0);
    EXPECT_EQ(image->rows[0][6], 10);
    EXPECT_EQ(image->rows[9][6], 90);
    EXPECT_EQ(image->rows[9][7], 255);
    EXPECT_EQ(image->rows[9][19], 255);
}

TEST(Shear, NegativeStepsSlideTheOtherWay) {
    auto image = drawn::make(20, 10, QX_IMAGE_GRAY);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) image->rows[y][x] = static_cast<unsigned char>(10 * y);
    ASSERT_EQ(IMG_SkewThirdDegrees(image.get(), -15), 1);
    // Row 0: acc 50000, r 0, f 50000; f passes 100000 at unit 6 and row -1 lies outside.
    EXPECT_EQ(image->rows[0][5], 0);
    EXPECT_EQ(image->rows[0][6], 255);
    EXPECT_EQ(image->rows[9][0], 90);
}

TEST(Shear, BinaryImagesComeInWithoutInk) {
    auto image = drawn::make(40, 4, QX_IMAGE_PACKED);
    ASSERT_EQ(IMG_SkewThirdDegrees(image.get(), 15), 1);
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(image->rows[y][i], 0);
}

TEST(Shear, RangeAndNullImage) {
    auto image = drawn::make(4, 4, QX_IMAGE_GRAY, 3);
    EXPECT_EQ(IMG_SkewThirdDegrees(image.get(), 16), 0);
    EXPECT_EQ(IMG_SkewThirdDegrees(image.get(), 0), 1);
    EXPECT_EQ(IMG_SkewThirdDegrees(nullptr, 3), 0);
    EXPECT_EQ(IMG_SkewNearestDegree(image.get(), 100), 1);
    EXPECT_EQ(image->rows[3][3], 3);
}
