// Contour-profile features of drawn glyphs, with every expected byte worked out by hand
// from the glyph: an empty image, and the bar of rows 20 to 27 and columns 8 to 39.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "glyph.h"
#include "ocr/features/contour_profiles.h"
#include "ocr/features/extractors.h"

namespace qx {
namespace {

using qxtest::Glyph;
using Record = std::array<uint8_t, kRawFeatureLength>;

Record fill(std::initializer_list<std::pair<std::pair<int, int>, int>> ranges) {
    Record r{};
    for (const auto& [range, value] : ranges)
        for (int i = range.first; i <= range.second; ++i) r[i] = uint8_t(value);
    return r;
}

Record extract(Glyph g, int kind, int32_t flags = 0) {
    Record raw{};
    FeaturePattern pattern;
    pattern.kind = kind;
    pattern.headerFlags = flags;
    ExtractFeature(pattern, RawFeatures(raw), g.rows(), 48, 48);
    return raw;
}

Record extractTwoByte(Glyph g) {
    Record raw{};
    ExtractFeature_cn5(FeaturePattern{}, RawFeatures(raw), g.rows(), 48, 48);
    return raw;
}

void expectRecord(const Record& got, const Record& want) {
    for (int i = 0; i < kRawFeatureLength; ++i) EXPECT_EQ(int(got[i]), int(want[i])) << "position " << i;
}

TEST(ContourProfiles, MarginsFollowTheCrossingList) {
    Glyph g;
    g.fill(5, 5, 0, 5);                       // touches the left edge
    g.fill(6, 6, 40, 47);                     // touches the right edge
    g.fill(7, 7, 3, 4).fill(7, 7, 10, 12).fill(7, 7, 30, 30);  // three runs
    const ContourProfiles p = measureContours(g.rows(), 48, 48);

    // Ink from column 0 counts as no margin from the left at all.
    EXPECT_EQ(p.margin[kLeft1][5], 48);
    EXPECT_EQ(p.margin[kRight1][5], 42);
    // A row ending in ink lists its last position: the right margin is 1.
    EXPECT_EQ(p.margin[kLeft1][6], 40);
    EXPECT_EQ(p.margin[kRight1][6], 1);
    EXPECT_EQ(p.rowCrossings[6], 2);
    // Runs 3-4, 10-12 and 30: crossings 3, 5, 10, 13, 30, 31.
    EXPECT_EQ(p.rowCrossings[7], 6);
    EXPECT_EQ(p.margin[kLeft1][7], 3);
    EXPECT_EQ(p.margin[kLeft2][7], 10);
    EXPECT_EQ(p.margin[kRight1][7], 48 - 31);
    EXPECT_EQ(p.margin[kRight2][7], 48 - 13);
    // An empty line has every margin at the line length.
    EXPECT_EQ(p.margin[kLeft2][0], 48);
    EXPECT_EQ(p.margin[kTop1][20], 48);
}

TEST(ExtractFeature, EmptyImage) {
    const Record simpleLines = fill({{{22, 29}, 48}, {{62, 93}, 72}, {{94, 125}, 60}});
    const Record crossingSums = fill({{{62, 93}, 72}, {{94, 125}, 60}});
    expectRecord(extract(Glyph(), 2), simpleLines);
    expectRecord(extract(Glyph(), 0, -1), simpleLines);  // two-byte codes count lines too
    expectRecord(extract(Glyph(), 1), crossingSums);
}

// The bar has L1 = R1 = 8 on rows 20 to 27 and T1 = 20, B1 = 20 on columns 8 to 39;
// every second-layer margin is 48.
Record barRecord(bool simpleLines) {
    Record r = fill({{{62, 93}, 72}, {{94, 125}, 60}});
    r[16] = 16;  // 32 columns of 2 crossings / 4
    r[17] = 4;   // 8 rows of 2 crossings / 4
    r[18] = 12;  // c(L1): |8 - 20| down and up again, / 2
    r[20] = 12;  // c(R1) the same
    if (simpleLines) {
        for (int i = 22; i <= 29; ++i) r[i] = 48;
    } else {
        r[23] = r[24] = 8;                    // rows 20-23 and 24-27
        r[26] = r[29] = 8;                    // columns 8-11 and 36-39
        r[27] = r[28] = 24;                   // columns 12-23 and 24-35
    }
    // L1 falls at row 20 (second quarter) and rises at row 28 (third); T1 and B1 fall at
    // column 8 (first quarter) and rise at column 40 (last).
    for (int at : {47, 49, 51, 53}) r[at] = 4;   // rises of L1 T1 R1 B1, second half
    for (int at : {54, 56, 58, 60}) r[at] = 4;   // falls, first half
    // c(L1) and c(R1) over the eighths of rows 18-23 and 24-29: 4 x 8 + 2 x 20, / 2.
    r[97] = r[98] = 36;
    r[113] = r[114] = 36;
    return r;
}

TEST(ExtractFeature, HorizontalBar) {
    expectRecord(extract(qxtest::horizontalBar(), 3), barRecord(true));
    expectRecord(extract(qxtest::horizontalBar(), 0), barRecord(false));
}

TEST(ExtractFeatureTwoByte, EmptyImage) {
    expectRecord(extractTwoByte(Glyph()), fill({{{22, 29}, 48}, {{62, 89}, 72}, {{90, 117}, 60}}));
}

TEST(ExtractFeatureTwoByte, HorizontalBar) {
    Record r = fill({{{22, 29}, 48}, {{62, 89}, 72}, {{90, 117}, 60}});
    r[16] = 16;
    r[17] = 4;
    r[18] = 12;
    r[20] = 12;
    // Seven bands from line 2: rows 20-25 hold c(L1) = 8 (24 after / 2), rows 26-31 two
    // rows of 8 and four of 20 (48).
    r[93] = 24, r[94] = 48;
    r[107] = 24, r[108] = 48;
    // Groups of nine lines from line 3: L1 and R1 fall at row 20 (group 1) and rise at
    // row 28 (group 2); T1 and B1 fall at column 8 (group 0) and rise at column 40 (group 4).
    r[128] = 8, r[135] = 8, r[138] = 8, r[145] = 8;
    r[147] = 8, r[151] = 8, r[157] = 8, r[161] = 8;
    r[166] = 2, r[167] = 2;    // 8 crossings in each half of the rows, / 3
    r[168] = 10, r[169] = 10;  // 32 crossings in each half of the columns, / 3
    for (int i = 170; i <= 173; ++i) r[i] = 8;  // 128 ink pixels in each half, / 15
    expectRecord(extractTwoByte(qxtest::horizontalBar()), r);
}

TEST(ExtractFeatureTwoByte, InkDensitiesLeaveTheFrameOut) {
    // Ink in rows 0 and 47 only: no row half counts it, each column half holds 2 x 23.
    const Record frame = extractTwoByte(Glyph().fill(0, 0, 0, 47).fill(47, 47, 0, 47));
    EXPECT_EQ(frame[170], 0);
    EXPECT_EQ(frame[171], 0);
    EXPECT_EQ(frame[172], 3);
    EXPECT_EQ(frame[173], 3);

    // Ink in rows 24 to 46 only.
    const Record lower = extractTwoByte(Glyph().fill(24, 46, 0, 47));
    EXPECT_EQ(lower[170], 0);
    EXPECT_EQ(lower[171], 23 * 48 / 15);
    EXPECT_EQ(lower[172], 23 * 23 / 15);
}

}  // namespace
}  // namespace qx
