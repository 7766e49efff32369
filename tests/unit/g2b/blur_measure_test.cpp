#include "g2b/blur_measure.h"

#include <gtest/gtest.h>

#include "drawn_page.h"

namespace {

using namespace g2btest;

// Six lines of thirty block characters across a 1280 x 800 card photograph.
const Drawing kText = textLines(40, 60, 6, 30, 20, 24, 3);

qx::ImagePtr sharpCard() { return drawPage(1280, 800, kText, noisyPaper(1280), printInk()); }

// Small squares on an 8-pixel pitch: thousands of sharp components, none the size of
// a character, as a shaken camera leaves them.
qx::ImagePtr specklePage() {
    return grayPage(1280, 800, [](int x, int y) { return x % 8 < 5 && y % 8 < 5 ? 40 : 210; });
}

struct Measured {
    int verdict;
    int rate;
};

Measured measure(const TMastImage& image, const TMastImage* binary = nullptr) {
    uint8_t rate = 77;  // not written when undecided
    const int verdict = qx::IMG_BlurMeasure(&image, binary, &rate);
    return {verdict, rate};
}

TEST(BlurMeasure, SharpDrawingIsClearAndTheSameDrawingBlurredIsNot) {
    auto sharp = sharpCard();
    const Measured clear = measure(*sharp);
    EXPECT_EQ(clear.verdict, qx::kBlurClear);
    EXPECT_EQ(clear.rate, 0);
    const Measured soft = measure(*blurred(*sharp, 3, 2));
    EXPECT_EQ(soft.verdict, qx::kBlurBlurred);
    EXPECT_EQ(soft.rate, 50);
}

TEST(BlurMeasure, TooFewCharactersIsShaken) {
    const Measured m = measure(*specklePage());
    EXPECT_EQ(m.verdict, qx::kBlurShaken);
    EXPECT_EQ(m.rate, 50);
}

// Byte-binary gradients are 0 or 1, far below the blur limit.
TEST(BlurMeasure, ByteBinaryImageReadsAsBlurred) {
    qx::ImagePtr binary(qx::IMG_NewFilled(400, 300, 0));
    for (const Box& b : kText.strokes)
        for (int y = b.y0; y <= b.y1 && y < 300; ++y)
            for (int x = b.x0; x <= b.x1 && x < 400; ++x) binary->rows[y][x] = 1;
    EXPECT_EQ(measure(*binary).verdict, qx::kBlurBlurred);
}

// Pictures under 3 rows or columns have no sample with a pixel on every side.
TEST(BlurMeasure, PicturesUnderThreeRowsAreUndecided) {
    for (auto [w, h] : {std::pair{50, 2}, std::pair{2, 50}, std::pair{1, 1}}) {
        qx::ImagePtr thin(qx::IMG_NewFilled(w, h, 0));
        thin->rows[0][0] = 1;
        const Measured m = measure(*thin);
        EXPECT_EQ(m.verdict, qx::kBlurUndecided) << w << "x" << h;
        EXPECT_EQ(m.rate, 77);
    }
}

TEST(BlurMeasure, HandedInBinaryImageIsReadNotChanged) {
    auto sharp = sharpCard();
    qx::ImagePtr packed(qx::IMG_NewFilled(1280, 800, 0));
    qx::IMG_SetKindPacked(packed.get());
    const std::vector<uint8_t> mask = rasterise(kText, 1280, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x)
            if (mask[static_cast<size_t>(y) * 1280 + x]) packed->rows[y][x >> 3] |= 0x80 >> (x & 7);
    EXPECT_EQ(measure(*sharp, packed.get()).verdict, qx::kBlurClear);
    EXPECT_EQ(compare(*packed, kText, Ink::Packed).missed, 0);
    EXPECT_EQ(compare(*packed, kText, Ink::Packed).stray, 0);

    qx::ImagePtr otherSize(qx::IMG_NewFilled(640, 400, 0));
    EXPECT_EQ(measure(*sharp, otherSize.get()).verdict, qx::kBlurUndecided);
    EXPECT_EQ(qx::IMG_BlurMeasure(nullptr, nullptr, nullptr), qx::kBlurUndecided);
}

TEST(BlurDetect, StrictnessLevels) {
    auto sharp = sharpCard();
    auto shaken = specklePage();
    struct Case {
        const TMastImage* image;
        int level;
        int answer;
    };
    // A shaken verdict keeps rate 50: over the level's limit at 3, under it at 6.
    const Case cases[] = {
        {sharp.get(), 0, 1}, {sharp.get(), 6, 1}, {shaken.get(), 0, 2}, {shaken.get(), 10, 2},
        {shaken.get(), 3, 2}, {shaken.get(), 6, 0},
    };
    for (const Case& c : cases) {
        const qx::BlurCheckParams params{2, 1, 1, c.level};
        EXPECT_EQ(qx::IMG_BlurDetect(&params, c.image), c.answer) << c.level;
    }
    qx::ImagePtr packed(qx::IMG_NewFilled(8, 8, 0));
    qx::IMG_SetKindPacked(packed.get());
    EXPECT_EQ(qx::IMG_BlurDetect(nullptr, packed.get()), 1);
}

}  // namespace
