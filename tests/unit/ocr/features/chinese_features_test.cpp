// The Chinese extractor and the solid-ink tests on drawn glyphs.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "glyph.h"
#include "ocr/features/extractors.h"
#include "ocr/features/solid_ink.h"

namespace qx {
namespace {

using qxtest::Glyph;
using Record = std::array<uint8_t, kRawFeatureLength>;

// The solid square of rows and columns 9 to 38: its full 6 x 6 survey blocks are those
// of grid rows and columns 2 to 5, its 8 x 8 cells of at least 60 ink those of rows and
// columns 2 and 3, and its 9-pixel band cells above 74 ink those of bands 1 to 3.
Glyph square30() { return Glyph().fill(9, 38, 9, 38); }

// The same square with one hole in every full survey block but the first: it holds a
// single completely inked block.
Glyph holedSquare30() {
    Glyph g = square30();
    for (int i = 2; i <= 5; ++i)
        for (int j = 2; j <= 5; ++j)
            if (i != 2 || j != 2) g.set(6 * i + 3, 6 * j + 3, 0);
    return g;
}

TEST(SolidInk, SquareGrowsIntoARegion) {
    Glyph g = square30();
    EXPECT_EQ(CC_GrowSolidRegion(g.rows(), 12, 12, 6, 47), 1);
    // A 6 x 6 block with nothing around it cannot grow past 20 x 17.
    Glyph small = Glyph().fill(12, 17, 12, 17);
    EXPECT_EQ(CC_GrowSolidRegion(small.rows(), 12, 12, 6, 47), 0);
}

TEST(SolidInk, KindSixMarksTheSolidCells) {
    Glyph g = square30();
    std::array<uint8_t, 36> bits{};
    EXPECT_EQ(CC_DenseBlockFlag6(g.rows(), 48, 48, bits.data(), InkQuad{}), 1);
    std::array<uint8_t, 36> want{};
    want[14] = want[20] = 0x88;  // cells (2, 2) and (3, 2)
    want[15] = want[21] = 0xAA;  // cells (2, 3) and (3, 3)
    EXPECT_EQ(bits, want);
}

TEST(SolidInk, FiveByFiveTestNeedsTwoRegions) {
    Glyph g = square30();
    std::array<uint8_t, 25> bits{};
    EXPECT_EQ(CC_DenseBlockFlag5(g.rows(), 48, 48, bits.data(), InkQuad{}, 9), 1);
    std::array<uint8_t, 25> want{};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) want[5 * i + j] = 0xA0;
    EXPECT_EQ(bits, want);

    // One completely inked block gives one region: enough for kind 6, not for the others.
    Glyph holed = holedSquare30();
    std::array<uint8_t, 36> bits6{};
    std::array<uint8_t, 25> bits5{};
    EXPECT_EQ(CC_DenseBlockFlag6(holed.rows(), 48, 48, bits6.data(), InkQuad{}), 1);
    EXPECT_EQ(CC_DenseBlockFlag5(holed.rows(), 48, 48, bits5.data(), InkQuad{}, 9), 0);
    EXPECT_EQ(bits5, (std::array<uint8_t, 25>{}));
}

TEST(SolidInk, WithoutAFullBlockNothingChanges) {
    Glyph bar = Glyph().fill(20, 24, 4, 43);  // five rows never fill an aligned block
    std::array<uint8_t, 36> bits;
    bits.fill(0x11);
    EXPECT_EQ(CC_DenseBlockFlag6(bar.rows(), 48, 48, bits.data(), InkQuad{}), 0);
    EXPECT_EQ(CC_DenseBlockFlag5(bar.rows(), 48, 48, bits.data(), InkQuad{}, 8), 0);
    for (uint8_t b : bits) EXPECT_EQ(b, 0x11);
}

TEST(SolidInk, HeavyRarelyCrossedPartIsSolid) {
    // Rows 0 to 23 solid: the upper blocks hold 32 x 36 ink pixels. Rows 0 to 9 only:
    // 8 x 36 + 8 x 24, less 3 x 12 for the centre columns, 444. The quad holds the
    // crossings of the four row quarters.
    Glyph upper = Glyph().fill(0, 23, 0, 47);
    Glyph lower = Glyph().fill(24, 47, 0, 47);
    Glyph thin = Glyph().fill(0, 9, 0, 47);
    struct Case {
        Glyph* glyph;
        InkQuad quad;
        int want;
    };
    const Case cases[] = {
        {&upper, {24, 24, 0, 0}, 1},
        {&upper, {24, 27, 0, 0}, 0},  // crossed more than 50 times
        {&lower, {0, 0, 24, 24}, 1},
        {&lower, {0, 0, 30, 30}, 0},
        {&thin, {20, 0, 0, 0}, 0},    // not heavy enough
    };
    for (const Case& c : cases)
        EXPECT_EQ(CC_DenseBlockTest(c.glyph->rows(), 48, 48, c.quad), c.want);
}

struct Tables {
    std::vector<int16_t> directions = std::vector<int16_t>(81 * 8, 1);
    std::vector<int16_t> filters = std::vector<int16_t>(23040, 0);
    std::vector<uint8_t> thresholds = std::vector<uint8_t>(288, 255);
    std::vector<int16_t> work = std::vector<int16_t>(18432);

    FeaturePattern pattern(int kind) {
        FeaturePattern p;
        p.kind = kind;
        p.headerFlags = -1;
        p.templateLength = 128;
        p.cells = {directions, filters, thresholds, work};
        return p;
    }
};

Record extract(Glyph g, FeaturePattern pattern) {
    Record raw{};
    raw.fill(0xEE);
    ExtractFeature_ch(pattern, RawFeatures(raw), g.rows(), 48, 48);
    return raw;
}

TEST(ExtractFeatureChinese, EmptyImage) {
    Tables t;
    Record want{};
    for (int i = 22; i <= 29; ++i) want[i] = 48;
    for (int i = 30; i <= 57; ++i) want[i] = 72;
    for (int i = 58; i <= 85; ++i) want[i] = 60;
    // No edge: the direction kinds write no bit bytes.
    EXPECT_EQ(extract(Glyph(), t.pattern(6)), want);
    EXPECT_EQ(extract(Glyph(), t.pattern(8)), want);

    // The Gabor kinds still write theirs: bits where a threshold is 0.
    t.thresholds[3 * 8] = 0;  // pos0 of cell 3
    Record gabor = want;
    gabor[126 + 3] = 0x80;
    EXPECT_EQ(extract(Glyph(), t.pattern(9)), gabor);
}

TEST(ExtractFeatureChinese, SolidSquareSetsTheFeatureFlag) {
    Tables t;
    const Record kind6 = extract(square30(), t.pattern(6));
    EXPECT_EQ(kind6[kFeatureFlagPos], 1);
    EXPECT_EQ(kind6[126 + 14], 0x88);  // forced bits of the solid cells
    EXPECT_EQ(kind6[126 + 15], 0xAA);
    EXPECT_EQ(kind6[26], 48);

    // The Gabor kinds replace the column counts of a solid character by 4.
    const Record kind9 = extract(square30(), t.pattern(9));
    EXPECT_EQ(kind9[kFeatureFlagPos], 1);
    for (int i = 26; i <= 29; ++i) EXPECT_EQ(kind9[i], 4);

    const Record kind11 = extract(square30(), t.pattern(11));
    EXPECT_EQ(kind11[kFeatureFlagPos], 0);
    EXPECT_EQ(kind11[26], 48);
}

TEST(ExtractFeatureChinese, ShapeFlagMarksAStepInTheLeftContour) {
    // A vertical stroke at columns 30 to 33 with an arm reaching to column 5 in three
    // rows. Rows 26 to 31 and the same rows shifted by one: an arm at rows 29 to 31 moves
    // the clamped left contour sums by 15; an arm at rows 8 to 10 leaves them alone.
    Tables t;
    auto glyph = [](int armTop) { return Glyph().fill(5, 42, 30, 33).fill(armTop, armTop + 2, 5, 33); };
    EXPECT_EQ(extract(glyph(29), t.pattern(6))[kShapeFlagPos], 1);
    EXPECT_EQ(extract(glyph(8), t.pattern(6))[kShapeFlagPos], 0);
}

}  // namespace
}  // namespace qx
