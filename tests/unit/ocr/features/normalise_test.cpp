// Character image normalisation: where the box's pixels land in the 48 x 48 work image.
#include <gtest/gtest.h>

#include <functional>

#include "glyph.h"
#include "image/image_record.h"
#include "ocr/normalise.h"

namespace qx {
namespace {

using qxtest::Glyph;

// A byte image of the size with the pixels that `draw` sets.
ImagePtr labelImage(int w, int h, const std::function<void(TMastImage&)>& draw) {
    TMastImage* image = nullptr;
    EXPECT_EQ(IMG_Create(&image, w, h, QX_IMAGE_BINARY, 0, nullptr), 1);
    draw(*image);
    return ImagePtr(image);
}

void paint(TMastImage& image, int y0, int y1, int x0, int x1, uint8_t label = 1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.rows[y][x] = label;
}

struct Normalised {
    int result;
    Glyph work;
};

Normalised normalise(TMastImage& image, int x0, int y0, int x1, int y1, int16_t label = kAnyLabel,
                     int16_t second = kAnyLabel, bool acceptSecond = true,
                     NormalisePolicy policy = NormalisePolicy::Standard) {
    CharNormaliser n;
    CharBox box;
    box.image = &image;
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.label = label;
    box.secondLabel = second;
    Normalised out{normaliseCharImage(n.target(), box, acceptSecond, policy), {}};
    for (int y = 0; y < 48; ++y) std::copy(n.image.rows[y], n.image.rows[y] + 48, out.work.px[y].begin());
    return out;
}

TEST(NormaliseCharImage, SinglePixelFillsTheUpperLeftQuarter) {
    // W = H = 2 because the pixel lies in the box's last column and row: target lines 1
    // to 23 sample source line 0, lines 24 to 46 lie past the box.
    auto image = labelImage(10, 10, [](TMastImage& im) { im.rows[4][6] = 1; });
    const Normalised n = normalise(*image, 6, 4, 6, 4);
    EXPECT_EQ(n.result, 1);
    EXPECT_EQ(n.work, Glyph().fill(1, 23, 1, 23));
}

TEST(NormaliseCharImage, SmallBoxIsScaledToFillTheInterior) {
    auto image = labelImage(60, 40, [](TMastImage& im) { paint(im, 10, 33, 30, 53); });
    EXPECT_EQ(normalise(*image, 30, 10, 53, 33).work, Glyph().fill(1, 46, 1, 46));
}

TEST(NormaliseCharImage, InkOnTheRightEdgeEnlargesTheReduction) {
    // A 100 x 60 box is reduced. Source column 97 lands in work column 46 when the scale
    // width is 101 (ink in the last column), and in the empty frame column 47 at 100.
    auto withEdge = labelImage(100, 60, [](TMastImage& im) {
        paint(im, 0, 59, 97, 97);
        paint(im, 0, 59, 99, 99);
    });
    auto withoutEdge = labelImage(100, 60, [](TMastImage& im) { paint(im, 0, 59, 97, 97); });
    const Normalised enlarged = normalise(*withEdge, 0, 0, 99, 59);
    const Normalised plain = normalise(*withoutEdge, 0, 0, 99, 59);
    int column46 = 0, column47 = 0;
    for (int y = 0; y < 48; ++y) column46 += enlarged.work.px[y][46], column47 += enlarged.work.px[y][47];
    EXPECT_GT(column46, 40);
    EXPECT_EQ(column47, 0);
    EXPECT_EQ(plain.work.ink(), 0);
}

TEST(NormaliseCharImage, TakesOnlyTheBoxLabels) {
    // Label 1 in the left half of a 24 x 24 box, label 2 in the right half.
    auto image = labelImage(24, 24, [](TMastImage& im) {
        paint(im, 0, 23, 0, 11, 1);
        paint(im, 0, 23, 12, 23, 2);
    });
    const Glyph whole = normalise(*image, 0, 0, 23, 23).work;
    EXPECT_EQ(normalise(*image, 0, 0, 23, 23, 1, 2, true).work, whole);
    const Glyph left = normalise(*image, 0, 0, 23, 23, 1, 2, false).work;
    EXPECT_GT(left.ink(), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 24; x < 48; ++x) EXPECT_EQ(left.px[y][x], 0) << y << "," << x;
    EXPECT_EQ(normalise(*image, 0, 0, 23, 23, 3).work.ink(), 0);
}

TEST(NormaliseCharImage, ClampsTheBoxToTheImage) {
    auto image = labelImage(20, 20, [](TMastImage& im) { paint(im, 0, 19, 0, 19); });
    CharNormaliser n;
    CharBox box;
    box.image = image.get();
    box.x0 = -5, box.y0 = -3, box.x1 = 40, box.y1 = 19;
    EXPECT_EQ(normaliseCharImage(n.target(), box, false), 1);
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.y0, 0);
    EXPECT_EQ(box.x1, 19);

    CharBox outside;
    outside.image = image.get();
    outside.x0 = 25, outside.x1 = 30, outside.y0 = 0, outside.y1 = 5;
    EXPECT_EQ(normaliseCharImage(n.target(), outside, false), 0);
    CharBox noImage;
    EXPECT_EQ(normaliseCharImage(n.target(), noImage, false), 0);
}

TEST(NormaliseCharImage, WorkImageAsSourceIsOnlyCleaned) {
    CharNormaliser n;
    TMastImage view{};
    view.width = view.height = 48;
    view.flags = QX_IMAGE_BINARY;
    view.rows = n.image.rows.data();
    for (int y = 20; y <= 23; ++y)
        for (int x = 10; x <= 30; ++x) n.image.rows[y][x] = 1;
    n.image.rows[19][20] = 1;  // a bump the smoothing removes
    CharBox box;
    box.image = &view;
    box.x0 = 0, box.y0 = 0, box.x1 = 47, box.y1 = 47;
    EXPECT_EQ(normaliseCharImage(n.target(), box, false), 1);
    Glyph got;
    for (int y = 0; y < 48; ++y) std::copy(n.image.rows[y], n.image.rows[y] + 48, got.px[y].begin());
    EXPECT_EQ(got, Glyph().fill(20, 23, 10, 30));
}

TEST(NormaliseCharImage, PoliciesScaleDifferently) {
    // A 10 x 10 blob in a 48 x 48 box: sampled as it stands, it keeps its place; shrunk
    // to its ink first, it fills the interior.
    auto blob = labelImage(48, 48, [](TMastImage& im) { paint(im, 20, 29, 20, 29); });
    EXPECT_EQ(normalise(*blob, 0, 0, 47, 47).work, Glyph().fill(20, 29, 20, 29));
    EXPECT_EQ(normalise(*blob, 0, 0, 47, 47, kAnyLabel, kAnyLabel, false, NormalisePolicy::InkBox).work,
              Glyph().fill(1, 46, 1, 46));
    EXPECT_EQ(normalise(*blob, 0, 0, 10, 10, kAnyLabel, kAnyLabel, false, NormalisePolicy::InkBox).result, 0);

    // A narrow tall box: the stretch policy maps its 10 columns forward to 0, 5, 10, ...
    // 43 and fills the columns after each up to the next; the standard policy samples
    // with a scale width of 11, so target columns from 44 on fall past the box.
    auto tall = labelImage(10, 100, [](TMastImage& im) { paint(im, 0, 99, 0, 9); });
    EXPECT_EQ(normalise(*tall, 0, 0, 9, 99, kAnyLabel, kAnyLabel, false, NormalisePolicy::Stretch).work,
              Glyph().fill(1, 46, 5, 46));
    EXPECT_EQ(normalise(*tall, 0, 0, 9, 99).work, Glyph().fill(1, 46, 1, 43));
}

}  // namespace
}  // namespace qx
