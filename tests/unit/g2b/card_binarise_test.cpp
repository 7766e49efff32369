#include "g2b/card_binarise.h"

#include <gtest/gtest.h>

#include <array>

#include "drawn_page.h"
#include "g2b/card_levels.h"
#include "g2b/g2b_driver.h"

namespace {

using namespace g2btest;

// Four lines of fourteen block characters on a 640 x 400 card.
const Drawing kText = textLines(40, 60, 4, 14, 20, 24, 4);
// The clean-up takes the top-right corner of every upward stroke end and both corners
// of every downward one: 6 pixels of an H, 3 of a box.
constexpr int kCornerPixels = 28 * 6 + 28 * 3;

constexpr uint32_t kSelectors[] = {0, 1};  // region binariser, quarter-threshold variant

qx::G2bParams paramsFor(int cardType) {
    qx::G2bParams params{};
    params.cardType = cardType;
    return params;
}

qx::ImagePtr textCard() { return printedPage(640, 400, kText); }

TEST(CardBinarise, TextOnUnevenCardIsPackedInkWhereDrawn) {
    for (uint32_t selector : kSelectors) {
        auto card = textCard();
        qx::G2bParams params = paramsFor(17);
        ASSERT_EQ(qx::G2B_BinarizeCard(&params, card.get(), selector), 1);
        EXPECT_TRUE(qx::IMG_IsPacked(card.get()));
        const Match m = compare(*card, kText, Ink::Packed);
        EXPECT_EQ(m.stray, 0);
        EXPECT_EQ(m.missed, kCornerPixels);
    }
}

// A photographed blank card: uneven light and a little sensor noise.
TEST(CardBinarise, BlankCardHasNoInk) {
    for (uint32_t selector : kSelectors) {
        auto card = grayPage(640, 400, noisyPaper(640));
        qx::G2bParams params = paramsFor(17);
        ASSERT_EQ(qx::G2B_BinarizeCard(&params, card.get(), selector), 1);
        EXPECT_EQ(compare(*card, Drawing{}, Ink::Packed).stray, 0) << selector;
    }
}

TEST(CardBinarise, PackedImagesAndMissingArguments) {
    auto packed = textCard();
    qx::IMG_SetKindPacked(packed.get());
    const unsigned char first = packed->rows[0][0];
    qx::G2bParams params = paramsFor(17);
    EXPECT_EQ(qx::G2B_BinarizeCard(&params, packed.get(), 0), 1);
    EXPECT_EQ(packed->rows[0][0], first);
    EXPECT_EQ(qx::G2B_BinarizeCard(nullptr, packed.get(), 0), 0);
    EXPECT_EQ(qx::G2B_BinarizeCard(&params, nullptr, 0), -1);
}

TEST(CardBinarise, RefusesGridsUnderFiveCells) {
    for (uint32_t selector : kSelectors) {
        auto narrow = grayPage(15, 100, [](int x, int) { return 100 + x; });  // 4 cell columns
        qx::G2bParams params = paramsFor(17);
        EXPECT_EQ(qx::G2B_BinarizeCard(&params, narrow.get(), selector), 0);
        EXPECT_TRUE(qx::IMG_IsGray(narrow.get()));
        EXPECT_EQ(countPixels(*narrow, [](int x, int, int v) { return v != 100 + x; }), 0);
    }
}

// Card types 64 and those with bit 32 keep the thresholded 0/255 image unpacked.
TEST(CardBinarise, SomeCardTypesStayUnpacked) {
    for (int cardType : {64, 32, 40, 63}) {
        auto card = textCard();
        qx::G2bParams params = paramsFor(cardType);
        EXPECT_EQ(qx::G2B_BinarizeCard(&params, card.get(), 0), 0) << cardType;
        EXPECT_TRUE(qx::IMG_IsGray(card.get()));
        EXPECT_EQ(countPixels(*card, [](int, int, int v) { return v != 0 && v != 255; }), 0);
        EXPECT_EQ(compare(*card, kText, Ink::Zero).stray, 0);
    }
}

TEST(CardBinarise, RawVariantHasNoCleanUp) {
    auto card = textCard();
    ASSERT_EQ(qx::G2B_BinarizeRegionRaw(card.get(), {0, 0, 639, 399}), 1);
    EXPECT_TRUE(qx::IMG_IsGray(card.get()));
    const Match m = compare(*card, kText, Ink::Zero);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.missed, 0);  // the stroke corners stay
}

// Over 21.5 million pixels, W x H x 100 no longer fits 32 bits.
TEST(CardBinarise, LargePictureBinarisesLikeASmallOne) {
    const Drawing text = textLines(200, 300, 6, 20, 80, 96, 14);
    auto card = printedPage(4700, 4600, text);
    qx::G2bParams params = paramsFor(20);
    ASSERT_EQ(qx::G2B_BinarizeCard(&params, card.get(), 0), 1);
    const Match m = compare(*card, text, Ink::Packed);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.missed, 60 * 6 + 60 * 3);
}

TEST(CardLevels, SmoothingCountsTheBinsAlreadySmoothed) {
    std::array<int32_t, 256> h{};
    h[100] = 700;
    qx::G2B_SmoothHistogram(h.data(), 255, 3, 1);
    const std::array<int32_t, 9> expected{100, 114, 130, 149, 56, 47, 36, 19, 14};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h[97 + i], expected[i]) << 97 + i;
    EXPECT_EQ(h[96], 0);
}

TEST(CardLevels, TopClipLowersTheBrightestFivePercent) {
    auto card = grayPage(100, 100, [](int x, int y) { return y < 90 ? 100 : x < 60 ? 200 : 250; });
    std::array<int32_t, 256> h{};
    h[100] = 9000;
    h[200] = 600;
    h[250] = 400;
    qx::clipBrightestLevels(*card, h.data());
    EXPECT_EQ(countPixels(*card, [](int, int, int v) { return v > 200; }), 0);
    EXPECT_EQ(countPixels(*card, [](int, int, int v) { return v == 200; }), 1000);
}

// A dark background level (one level, or a plateau ending at the peak) with the rest of
// the pixels spread evenly over a bright range. Smoothing moves part of a single level's
// count above the peak, so these shares at or below the peak come out as about 18 %,
// 35 % and 58 % of the image; the expected levels come from a separate model of the
// smoothing and the peak search, written from the rules rather than from this code. Back cards count the peak as dark only up to 30 %, most cards up to
// 57 % and the second box layout up to 58 %; above its limit the peak is the level, at
// or below it a bright level is searched, and none is found here.
TEST(CardLevels, DarkShareLimitDependsOnCardType) {
    struct Case {
        int dark, darkFrom, darkTo, brightFrom;
        int cardType;
        int expected;  // what a pixel of level 200 becomes
    };
    constexpr int kUnchanged = 200;
    const Case cases[] = {
        {5000, 60, 60, 130, 0, (200 + 58) / 2},
        {5000, 60, 60, 130, qx::kCardTypeBack, (200 + 58) / 2},
        {5000, 60, 60, 130, qx::kCardTypeBoxLayoutB, (200 + 58) / 2},
        {10000, 60, 60, 130, 0, kUnchanged},
        {10000, 60, 60, 130, qx::kCardTypeBack, (200 + 58) / 2},
        {10000, 60, 60, 130, qx::kCardTypeBoxLayoutB, kUnchanged},
        {7800, 20, 60, 150, 0, (200 + 54) / 2},
        {7800, 20, 60, 150, qx::kCardTypeBack, (200 + 54) / 2},
        {7800, 20, 60, 150, qx::kCardTypeBoxLayoutB, kUnchanged},
    };
    constexpr int kWidth = 120, kHeight = 100, kBrightTo = 249;
    for (const Case& c : cases) {
        auto level = [&](int x, int y) {
            const int i = y * kWidth + x;
            if (i < c.dark) return c.darkFrom + i % (c.darkTo - c.darkFrom + 1);
            return c.brightFrom + (i - c.dark) % (kBrightTo - c.brightFrom + 1);
        };
        auto card = grayPage(kWidth, kHeight, level);
        const int probe = c.dark + 200 - c.brightFrom;
        ASSERT_EQ(level(probe % kWidth, probe / kWidth), 200);
        std::array<int32_t, 256> h{};
        qx::cardGrayHistogram(*card, h.data());
        qx::compressBrightLevels(*card, h.data(), c.cardType);
        EXPECT_EQ(card->rows[probe / kWidth][probe % kWidth], c.expected)
            << c.dark << " dark pixels, card type " << c.cardType;
    }
}

// When less than 5 % of the image lies above level 0 no clip level exists: the image
// keeps its bright strokes.
TEST(CardLevels, NoTopClipOnANearlyBlackImage) {
    auto card = grayPage(100, 100, [](int x, int y) { return x < 3 && y < 50 ? 220 : 0; });
    std::array<int32_t, 256> h{};
    h[0] = 9850;
    h[220] = 150;
    qx::clipBrightestLevels(*card, h.data());
    EXPECT_EQ(countPixels(*card, [](int, int, int v) { return v == 220; }), 150);
}

}  // namespace
