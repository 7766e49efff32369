// Line-region tests on drawn line images.
#include <gtest/gtest.h>

#include <utility>

#include "g2b/preprocess_line_regions.h"
#include "pages.h"

using namespace pretest;

namespace {

// Strokes from row 10 down to a baseline that follows `bottom`, one a column.
template <class Bottom>
qx::ImagePtr baselineImage(Bottom bottom) {
    Drawing d;
    for (int x = 0; x < 200; ++x) d.add({x, 10, x, bottom(x)});
    return drawPage(200, 40, d, 0, QX_IMAGE_BINARY);
}

// Characters in rows 5 .. 25 across columns 10 .. 289.
Drawing characters() {
    Drawing d;
    for (int x = 10; x < 290; x += 14) {
        d.add({x, 5, x + 2, 25});
        d.add({x, 14, x + 9, 16});
    }
    return d;
}

}  // namespace

TEST(WavyBaseline, TellsAWaveFromAStraightLine) {
    const auto wave = [](int x) { return 30 + (x % 8 <= 4 ? x % 8 : 8 - x % 8); };
    EXPECT_EQ(qx::ITL_IsWavyProfile(baselineImage(wave).get(), 0, 0, 199, 39), 1);
    EXPECT_EQ(qx::ITL_IsWavyProfile(baselineImage([](int) { return 30; }).get(), 0, 0, 199, 39), 0);
    // Runs of two columns are too short to be a wave.
    const auto jitter = [](int x) { return 30 + (x % 4 <= 2 ? x % 4 : 4 - x % 4); };
    EXPECT_EQ(qx::ITL_IsWavyProfile(baselineImage(jitter).get(), 0, 0, 199, 39), 0);
}

TEST(Underline, IsErasedUnderTheCharacters) {
    Drawing d = characters();
    d.add({5, 30, 294, 31});
    qx::ImagePtr line = drawPage(300, 40, d, 0, QX_IMAGE_BINARY);
    const long characterInk = inkIn(*line, {0, 0, 299, 27});
    EXPECT_EQ(qx::ITL_RemoveUnderline(line.get(), 0, 0, 300, 39), 1);
    EXPECT_EQ(inkIn(*line, {0, 28, 299, 39}), 0);
    EXPECT_EQ(inkIn(*line, {0, 0, 299, 27}), characterInk);

    qx::ImagePtr plain = drawPage(300, 40, characters(), 0, QX_IMAGE_BINARY);
    EXPECT_EQ(qx::ITL_RemoveUnderline(plain.get(), 0, 0, 300, 39), 0);
}

// A rule in row 30 from column 5 to 250; right of it strokes step from row 10 down to row
// 30, each step a break. Over columns 5 .. 300 one break in 5 x 30 columns is allowed:
// one break keeps the rule an underline, a second one in column 300 (the region's end)
// makes it print.
TEST(Underline, CountsBreaksThroughTheRegionsLastColumn) {
    for (const bool lastColumnInked : {false, true}) {
        SCOPED_TRACE(lastColumnInked);
        Drawing d{{5, 30, 250, 30}, {255, 10, 255, 10}, {256, 30, 256, 30}, {260, 10, 260, 10}};
        if (lastColumnInked) d.add({300, 30, 300, 30});
        qx::ImagePtr line = drawPage(310, 40, d, 0, QX_IMAGE_BINARY);
        EXPECT_EQ(qx::ITL_RemoveUnderline(line.get(), 0, 0, 300, 39), lastColumnInked ? 0 : 1);
    }
}

TEST(BottomRule, TellsARuleBelowFromOneAbove) {
    struct Case {
        Box rule;
        int expected;
    } cases[] = {{{0, 36, 299, 37}, -1}, {{0, 2, 299, 3}, 1}, {{0, 0, -1, -1}, 0}};
    for (const Case& c : cases) {
        Drawing d = characters();
        if (c.rule.x1 >= 0) d.add(c.rule);
        qx::ImagePtr line = drawPage(300, 40, d, 0, QX_IMAGE_BINARY);
        EXPECT_EQ(qx::ITL_CheckBottomRule(line.get(), 0, 0, 300, 39, 0), c.expected);
    }
}

// Rows 0 .. 30: the bottom third is sampled in rows 20, 22, .. 28, never in the last row.
TEST(BottomRule, SamplesTheBottomThirdAboveTheLastRow) {
    for (const auto& [row, expected] : {std::pair{28, -1}, std::pair{30, 0}}) {
        SCOPED_TRACE(row);
        Drawing d = characters();
        d.add({0, row, 299, row});
        qx::ImagePtr line = drawPage(300, 31, d, 0, QX_IMAGE_BINARY);
        EXPECT_EQ(qx::ITL_CheckBottomRule(line.get(), 0, 0, 300, 30, 0), expected);
    }
}

TEST(EmptyColumns, CountsColumnsWithoutInk) {
    qx::ImagePtr line = drawPage(50, 20, {{10, 0, 19, 19}, {30, 4, 30, 4}}, 0, QX_IMAGE_BINARY);
    // Column 30 has ink only in row 4, which the every-second-row sampling sees.
    EXPECT_EQ(qx::ITL_CountEmptyColumns(line.get(), 0, 0, 50, 20), 39);
    EXPECT_EQ(qx::ITL_CountEmptyColumns(nullptr, 0, 0, 50, 20), 0);
}

// Bars across the whole region: every sampled column crosses each bar as one run of 5 rows.
TEST(TripleStrokes, CountsColumnsCrossingThreeRunsAgainstTwo) {
    const Drawing two{{0, 2, 59, 6}, {0, 14, 59, 18}};
    Drawing three = two;
    three.add({0, 26, 59, 30});
    EXPECT_EQ(qx::ITL_FewTripleStrokes(drawPage(60, 40, two, 0, QX_IMAGE_BINARY).get(), 0, 0, 60, 40), 1);
    qx::ImagePtr striped = drawPage(60, 40, three, 0, QX_IMAGE_BINARY);
    EXPECT_EQ(qx::ITL_FewTripleStrokes(striped.get(), 0, 0, 60, 40), 0);
    // An empty region has nothing to judge.
    EXPECT_EQ(qx::ITL_FewTripleStrokes(striped.get(), 30, 0, 30, 40), 0);
    EXPECT_EQ(qx::ITL_FewTripleStrokes(striped.get(), 0, 20, 60, 20), 0);
}
