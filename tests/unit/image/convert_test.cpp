/*
 * Checks how pixels change kind between colour, gray, one byte per pixel and packed bits, and how
 * rectangles of them are copied, masked, counted, cleared and moved. The ColorToGray and
 * PackedBinary tests convert a record in place, so the same pointer is read before and after under
 * a different kind. The crop and cell conversions return new images, which the tests hand to an
 * ImagePtr at once. Operations on a kind they do not handle return null or 0, and several tests
 * end with such a refusal.
 */
#include <gtest/gtest.h>

#include "drawn.h"
#include "image/kind_convert.h"
#include "image/pixel_area.h"

using namespace qx;

namespace {

// Builds a one-row image with one column per triple. The samples are stored in the order given,
// and the weights checked below go by that position.
ImagePtr colourPixels(std::initializer_list<std::array<int, 3>> samples) {
    auto image = drawn::make(static_cast<int>(samples.size()), 1, QX_IMAGE_COLOR);
    int x = 0;
    for (const auto& rgb : samples) {
        for (int c = 0; c < 3; ++c) image->rows[0][3 * x + c] = static_cast<unsigned char>(rgb[c]);
        ++x;
    }
    return image;
}

}  // namespace

TEST(ColorToGray, WeightsAddUpToWhite) {
    auto image = colourPixels({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 1, 1}, {255, 255, 255}});
    image->roiRight = 3;
    TMastImage* address = image.get();
    ASSERT_EQ(IMG_ColorToGray(image.get()), address);
    EXPECT_TRUE(IMG_IsGray(image.get()));
    EXPECT_EQ(image->roiRight, 3);
    // The first three results add up to 254, yet white must give 255, so the fraction may be
    // dropped only after the three weighted samples are added. The pixel of ones would fall to 0
    // if the weights fell short of a whole.
    const int expected[] = {76, 149, 29, 1, 255};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image->rows[0][x], expected[x]) << x;
}

TEST(ColorToGray, LongRowsGiveTheSameGrayInEveryColumn) {
    // 37 pixels: two steps of sixteen and a tail of five, so every sample position of a
    // step and of the tail sees each of the five colours.
    const std::array<int, 3> colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 1, 1}, {255, 255, 255}};
    const int expected[] = {76, 149, 29, 1, 255};
    constexpr int kWidth = 37;
    auto image = drawn::make(kWidth, 2, QX_IMAGE_COLOR);
    // The second row starts one colour later than the first. As 16 % 5 is 1, each step of sixteen
    // also shifts the pattern by one: column 16 of row 0 holds colour 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) image->rows[y][3 * x + c] = static_cast<unsigned char>(colours[(x + y) % 5][c]);
    ASSERT_TRUE(IMG_ColorToGray(image.get()));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(image->rows[y][x], expected[(x + y) % 5]) << y << "," << x;
}

TEST(ColorToGray, RefusesOtherKinds) {
    auto gray = drawn::make(3, 1, QX_IMAGE_GRAY, 7);
    EXPECT_EQ(IMG_ColorToGray(gray.get()), nullptr);
    EXPECT_EQ(gray->rows[0][2], 7);
    EXPECT_EQ(IMG_ColorToGray(nullptr), nullptr);
    // Gray is neither packed nor byte binary, so both binary conversions refuse it too.
    EXPECT_EQ(IMG_UnpackBinary(gray.get()), nullptr);
    EXPECT_EQ(IMG_PackBinary(gray.get()), nullptr);
}

TEST(ColorToGray, MaxTakesTheBrightestSample) {
    auto image = colourPixels({{10, 200, 30}, {0, 0, 9}});
    ASSERT_TRUE(IMG_ColorToGrayMax(image.get()));
    EXPECT_EQ(image->rows[0][0], 200);
    EXPECT_EQ(image->rows[0][1], 9);
}

TEST(PackedBinary, UnpackAndPackRoundTrip) {
    // Thirteen pixels take two bytes, highest bit leftmost, which leaves three unused low bits in
    // the second. In row 0 pixels 9 and 11 are ink, so that byte is 01010000, or 0x50.
    const drawn::Picture picture = {"#.##.....#.#.", ".............", "############."};
    auto image = drawn::binary(picture, QX_IMAGE_PACKED);
    image->rows[0][1] |= 0x07;  // stray bits past the last pixel
    ASSERT_TRUE(IMG_UnpackBinary(image.get()));
    EXPECT_TRUE(IMG_IsByteBinary(image.get()));
    EXPECT_EQ(image->rows[0][2], 1);
    EXPECT_EQ(image->rows[0][1], 0);
    ASSERT_TRUE(IMG_PackBinary(image.get()));
    EXPECT_TRUE(IMG_IsPacked(image.get()));
    EXPECT_EQ(drawn::picture(*image), picture);
    EXPECT_EQ(image->rows[0][1], 0x50);  // bits past the last pixel are clear
    EXPECT_EQ(image->rows[2][1], 0xF0);
}

TEST(PackedBinary, AnyNonzeroByteIsInkInWholeBytesAndTheTail) {
    // 17 pixels: two whole bytes and one pixel in a third; ink at both ends of each byte.
    auto image = drawn::make(17, 1, QX_IMAGE_BINARY);
    const int inkAt[] = {0, 7, 8, 15, 16};
    // The values 2 and 200 have a clear lowest bit and 1, 2 and 9 a clear highest bit, so testing
    // a single bit instead of the whole byte would lose ink. Pixels 0 and 7 together make 0x81.
    const int values[] = {255, 2, 1, 9, 200};
    for (int i = 0; i < 5; ++i) image->rows[0][inkAt[i]] = static_cast<unsigned char>(values[i]);
    ASSERT_TRUE(IMG_PackBinary(image.get()));
    EXPECT_EQ(image->rows[0][0], 0x81);
    EXPECT_EQ(image->rows[0][1], 0x81);
    EXPECT_EQ(image->rows[0][2], 0x80);
    ASSERT_TRUE(IMG_UnpackBinary(image.get()));
    for (int x = 0; x < 17; ++x) {
        const bool ink = x == 0 || x == 7 || x == 8 || x == 15 || x == 16;
        EXPECT_EQ(image->rows[0][x], ink ? 1 : 0) << x;
    }
}

TEST(CropToGray, BinaryInkIsBlackAndColourIsLuminance) {
    auto packed = drawn::binary({"#.", ".#"}, QX_IMAGE_PACKED);
    ImagePtr fromPacked(IMG_CropToGray(packed.get(), nullptr));
    EXPECT_TRUE(IMG_IsGray(fromPacked.get()));
    EXPECT_EQ(fromPacked->rows[0][0], 0);
    EXPECT_EQ(fromPacked->rows[0][1], 255);
    // The first, second and third sample bytes weigh 11, 59 and 30 per cent:
    // 11 * 255 / 100 = 28, 30 * 255 / 100 = 76, (11 * 10 + 59 * 20 + 30 * 40) / 100 = 24.
    auto colour = colourPixels({{255, 0, 0}, {0, 0, 255}, {100, 100, 100}, {10, 20, 40}});
    // The weights run the other way round from IMG_ColorToGray: 255 in the first sample gives 28
    // here and 76 there, so the two conversions are not interchangeable.
    ImagePtr fromColour(IMG_CropToGray(colour.get(), nullptr));
    EXPECT_EQ(fromColour->rows[0][0], 28);
    EXPECT_EQ(fromColour->rows[0][1], 76);
    EXPECT_EQ(fromColour->rows[0][2], 100);
    EXPECT_EQ(fromColour->rows[0][3], 24);
}

TEST(PackedToBytes, CellsHalvesAndRowPairs) {
    const drawn::Picture picture = {
        "..........#.....",
        "........#.......",
        ".#..............",
        "................",
    };
    auto image = drawn::binary(picture, QX_IMAGE_PACKED);
    // The cells hold one pixel per packed byte, 16 x 4 becoming 2 x 4. Halving joins blocks of 2 x
    // 2, so the ink at x 10 and x 8 lands at 5 and 4 of the first row. Row pairs join two rows of
    // such cells, giving 2 x 2.
    ImagePtr cells(IMG_PackedToByteColumns(image.get()));
    EXPECT_EQ(drawn::picture(*cells), (drawn::Picture{".#", ".#", "#.", ".."}));
    ImagePtr half(IMG_PackedHalfToBytes(image.get()));
    EXPECT_EQ(drawn::picture(*half), (drawn::Picture{"....##..", "#......."}));
    ImagePtr pairs(IMG_PackedRowPairsToBytes(image.get()));
    EXPECT_EQ(drawn::picture(*pairs), (drawn::Picture{".#", "#."}));
}

TEST(PixelArea, CopyPixelsIntoGrayAndPacked) {
    auto source = drawn::binary({"#..#", ".##."});
    source->xRes = 123;
    auto gray = drawn::make(3, 3, QX_IMAGE_GRAY, 77);
    ASSERT_EQ(IMG_CopyPixelsInto(gray.get(), source.get(), nullptr), 1);
    EXPECT_EQ(gray->xRes, 123);
    EXPECT_EQ(gray->rows[0][0], 0);
    EXPECT_EQ(gray->rows[0][1], 255);
    EXPECT_EQ(gray->rows[2][0], 77);  // outside the common size

    auto packed = drawn::make(4, 2, QX_IMAGE_PACKED, 1);
    // The rectangle picks the same positions in source and target, without shifting to the origin.
    // Its right edge of 9 is cut to 3, so columns 1 to 3 of row 0 are replaced and column 0 and
    // row 1 keep their ink.
    const ImageRect rect{1, 0, 9, 0};
    ASSERT_EQ(IMG_CopyPixelsInto(packed.get(), source.get(), &rect), 1);
    EXPECT_EQ(drawn::picture(*packed), (drawn::Picture{"#..#", "####"}));
    EXPECT_EQ(IMG_CopyPixelsInto(packed.get(), gray.get(), nullptr), 0);
}

TEST(PixelArea, MaskByReadsHalfScaleMasksAtHalfPositions) {
    auto target = drawn::binary({"####", "####", "####"});
    // The mark sits on the target here: its pixel (x, y) reads the mask at (x / 2, y / 2), so rows
    // 0 and 1 use mask row 0 and row 2 uses mask row 1.
    IMG_MarkHalfScale(target.get());
    auto mask = drawn::binary({"#.", ".#"});
    ASSERT_EQ(IMG_MaskBy(target.get(), mask.get()), 1);
    EXPECT_EQ(drawn::picture(*target), (drawn::Picture{"##..", "##..", "..##"}));
    auto grayMask = drawn::make(2, 2, QX_IMAGE_GRAY);
    EXPECT_EQ(IMG_MaskBy(target.get(), grayMask.get()), 0);
}

TEST(PixelArea, InkCountsAndBounds) {
    auto image = drawn::binary(
        {
            "..........",
            "...##.....",
            "....#...#.",
        },
        QX_IMAGE_PACKED);
    // The nines show that every slot is written. The rectangle is given as x, y, width and height:
    // columns 2 to 8 and rows 0 to 3. Row 3 lies below the three-row image and counts 0.
    uint16_t rows[4] = {9, 9, 9, 9};
    ASSERT_EQ(IMG_RectRowInk(image.get(), 2, 0, 7, 4, rows), 1);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{0, 2, 2, 0}));
    uint16_t columns[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(IMG_RectColumnInk(image.get(), 2, 1, 5, 2, columns), 1);
    EXPECT_EQ(std::vector<int>(columns, columns + 5), (std::vector<int>{0, 1, 2, 0, 0}));
    ImageRect bounds{};
    ASSERT_EQ(IMG_InkBounds(image.get(), &bounds), 1);
    // Packed bounds are whole bytes, cut to the width.
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 1);
    EXPECT_EQ(bounds.right, 9);
    EXPECT_EQ(bounds.bottom, 2);
    auto blank = drawn::make(5, 5, QX_IMAGE_BINARY);
    EXPECT_EQ(IMG_InkBounds(blank.get(), &bounds), 0);
}

TEST(PixelArea, ClearBorderInkStopsAtTheFirstBlankColumn) {
    auto image = drawn::binary({
        "#.#...#.##",
        "##.#....#.",
    });
    // A column is blank when no row has ink in it: column 2 is empty in row 1 but not in row 0, so
    // the clearing runs on.
    ASSERT_EQ(IMG_ClearBorderInk(image.get()), 1);
    // Left: columns 0..3 hold ink, 4 is the first blank one; right: 9 and 8 hold ink,
    // 7 is blank.
    EXPECT_EQ(drawn::picture(*image), (drawn::Picture{"......#...", ".........."}));

    auto full = drawn::binary({"######", "######"});
    ASSERT_EQ(IMG_ClearBorderInk(full.get()), 1);
    EXPECT_EQ(drawn::picture(*full), (drawn::Picture{"......", "......"}));

    // Ink in the outermost column alone, with the column beside it blank, is no border.
    const drawn::Picture lone{"#...#..#", "#......#"};
    auto single = drawn::binary(lone);
    ASSERT_EQ(IMG_ClearBorderInk(single.get()), 1);
    EXPECT_EQ(drawn::picture(*single), lone);
}

TEST(PixelArea, FillOutsideRectIncludesItsEdges) {
    auto image = drawn::make(12, 5, QX_IMAGE_PACKED);
    // The edges themselves are filled, so only columns 2 to 9 of rows 1 to 3 keep their old value.
    const ImageRect rect{1, 0, 10, 4};
    ASSERT_EQ(IMG_FillOutsideRect(image.get(), &rect, 1), 1);
    EXPECT_EQ(drawn::picture(*image), (drawn::Picture{
                                          "############",
                                          "##........##",
                                          "##........##",
                                          "##........##",
                                          "############",
                                      }));
}

TEST(PixelArea, MoveRectHandlesOverlap) {
    auto image = drawn::make(6, 4, QX_IMAGE_GRAY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image->rows[y][x] = static_cast<unsigned char>(10 * y + x);
    ImageRect rect{0, 0, 3, 2};
    // Source and target share rows 1 and 2, so a plain copy from the top down would overwrite
    // pixels before they are read. Pixel (3, 2) must receive the old value of (2, 1), which is 12.
    ASSERT_EQ(IMG_MoveRect(image.get(), 1, 1, &rect), 1);
    EXPECT_EQ(image->rows[1][1], 0);
    EXPECT_EQ(image->rows[2][3], 12);
    EXPECT_EQ(image->rows[3][4], 23);
    EXPECT_EQ(image->rows[0][0], 0);

    ImageRect outside{4, 2, 40, 40};
    // The cut rectangle is written back to the caller, with right and bottom at the last column
    // and row.
    ASSERT_EQ(IMG_MoveRectToOrigin(image.get(), &outside), 1);
    EXPECT_EQ(outside.right, 5);
    EXPECT_EQ(outside.bottom, 3);
    // After the first move rows 2 and 3 end in 13 25 and 23 35.
    EXPECT_EQ(image->rows[0][0], 13);
    EXPECT_EQ(image->rows[0][1], 25);
    EXPECT_EQ(image->rows[1][0], 23);
    EXPECT_EQ(image->rows[1][1], 35);
}
