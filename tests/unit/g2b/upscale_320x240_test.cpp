#include "g2b/upscale_320x240.h"

#include <gtest/gtest.h>

#include "drawn_page.h"

namespace {

using namespace g2btest;

TEST(Upscale, DoublesByInterpolatingBetweenPixels) {
    auto image = grayPage(3, 2, [](int x, int y) { return y == 0 ? x * 100 : 40 + x * 20; });
    // Source rows 0 100 200 / 40 60 80; the last row and column are only neighbours.
    EXPECT_EQ(qx::IMG_Upscale(image.get(), 2), 70);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 2);
    const int expected[2][4] = {{0, 50, 100, 150}, {20, 50, 80, 110}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image->rows[y][x], expected[y][x]) << x << "," << y;
}

TEST(Upscale, TinyFrames) {
    auto twoByTwo = grayPage(2, 2, [](int, int) { return 90; });
    EXPECT_EQ(qx::G2B_BinarizeUpscaled(twoByTwo.get()), 0);  // 2 x 2 again, too small
    EXPECT_EQ(twoByTwo->width, 2);
    auto oneRow = grayPage(50, 1, [](int, int) { return 90; });
    EXPECT_EQ(qx::IMG_Upscale(oneRow.get(), 2), 0);
    EXPECT_EQ(oneRow->width, 50);
    EXPECT_EQ(qx::G2B_BinarizeUpscaled(nullptr), -1);
}

TEST(Upscale, FrameIsBinarisedAtDoubleSize) {
    const Drawing text = textLines(20, 30, 3, 10, 16, 20, 3);
    auto frame = printedPage(320, 240, text);
    ASSERT_EQ(qx::G2B_BinarizeUpscaled(frame.get()), 1);
    EXPECT_EQ(frame->width, 638);
    EXPECT_EQ(frame->height, 478);
    EXPECT_TRUE(qx::IMG_IsByteBinary(frame.get()));
    // Doubled, a stroke covers 2x0..2x1; the pixels on either side are halftones.
    Drawing certain, possible;
    for (const Box& b : text.strokes) {
        certain.strokes.push_back({2 * b.x0, 2 * b.y0, 2 * b.x1, 2 * b.y1});
        possible.strokes.push_back({2 * b.x0 - 1, 2 * b.y0 - 1, 2 * b.x1 + 1, 2 * b.y1 + 1});
    }
    EXPECT_EQ(compare(*frame, certain, Ink::One).missed, 0);
    EXPECT_EQ(compare(*frame, possible, Ink::One).stray, 0);
}

// Cells of 2 x 2 pixels overhang an odd last row and column; those pixels lie outside
// the rectangle and are left alone.
TEST(Upscale, HalfGridOnOddSizesStaysInsideTheImage) {
    const Drawing text = textLines(20, 30, 2, 8, 16, 20, 3);
    auto page = printedPage(201, 101, text);
    ASSERT_EQ(qx::G2B_BinarizeHalfGrid(page.get(), {0, 0, 201, 101}), 1);
    EXPECT_EQ(compare(*page, text, Ink::One).stray, 0);
}

TEST(Upscale, BlankFrameHasNoInk) {
    auto frame = grayPage(320, 240, unevenPaper(320));
    ASSERT_EQ(qx::G2B_BinarizeUpscaled(frame.get()), 1);
    EXPECT_EQ(countPixels(*frame, [](int, int, int v) { return v != 0; }), 0);
}

}  // namespace
