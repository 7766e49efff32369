#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "layout/profile_segments.h"
#include "image/projections.h"

using namespace qx;
using layouttest::CellRaster;

namespace {

RangeList ranges(std::initializer_list<std::pair<int, int>> list) {
    RangeList r;
    for (auto [s, e] : list) r.add(s, e);
    return r;
}

SegmentSettings pageSettings(int W, int H, int minLength) {
    SegmentSettings s;
    s.W = W;
    s.H = H;
    s.minLength = minLength;
    return s;
}

}  // namespace

TEST(WidestGap, LeadingAndTrailingBlanksAreNoGap) {
    const int profile[] = {0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0};
    int start = -1, width = -1;
    ASSERT_EQ(LYT_WidestGap(profile, 11, &start, &width), 1);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(width, 3);
    const int solid[] = {1, 1, 1};
    LYT_WidestGap(solid, 3, &start, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(LYT_WidestGap(nullptr, 3, &start, &width), 0);
    int runs = 0;
    LYT_CountRuns(profile, 11, &runs);
    EXPECT_EQ(runs, 2);
}

TEST(SegmentProfile, CutsRunsOfInkIntoPiecesInPageColumns) {
    // Entry 0 stands at column 100; pieces at 101..104 and 112..114, the last entry
    // closes the open piece.
    const int profile[] = {0, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 0};
    RangeList pieces;
    SegmentSettings s = pageSettings(200, 400, 2);
    ASSERT_EQ(LYT_SegmentProfile(profile, 100, 115, pieces, s), 1);
    ASSERT_EQ(pieces.count(), 2);
    EXPECT_EQ(pieces.starts[0], 101);
    EXPECT_EQ(pieces.ends[0], 104);
    EXPECT_EQ(pieces.starts[1], 112);
    EXPECT_EQ(pieces.ends[1], 115);
    EXPECT_EQ(LYT_SegmentProfile(profile, 5, 5, pieces, s), 0);
}

TEST(SegmentProfile, ASpeckCloseToAPieceJoinsItAndAToleratedGapStaysInside) {
    RangeList pieces;
    // A one-column speck two columns after a wide piece, five before the next one.
    const int speck[] = {2, 2, 2, 2, 2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0};
    SegmentSettings s = pageSettings(200, 400, 3);
    LYT_SegmentProfile(speck, 0, 19, pieces, s);
    ASSERT_EQ(pieces.count(), 2);
    EXPECT_EQ(pieces.ends[0], 8);  // the speck widened the piece before it
    // Followed by more than 7 blank columns the speck stands on its own.
    const int apart[] = {2, 2, 2, 2, 2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0};
    pieces.clear();
    LYT_SegmentProfile(apart, 0, 23, pieces, s);
    ASSERT_EQ(pieces.count(), 3);
    EXPECT_EQ(pieces.starts[1], 8);
    EXPECT_EQ(pieces.ends[1], 8);
    // With a tolerance of 2 the blank pair inside the run does not cut it.
    const int broken[] = {2, 2, 2, 0, 0, 2, 2, 2, 0};
    s.tolerance = 2;
    pieces.clear();
    LYT_SegmentProfile(broken, 0, 8, pieces, s);
    ASSERT_EQ(pieces.count(), 1);
    EXPECT_EQ(pieces.starts[0], 0);
    EXPECT_EQ(pieces.ends[0], 8);
}

TEST(SegmentProfile, AShortRemainderStandsAloneOnlyBeyondAnEighthOfTheGapBeforeIt) {
    // A piece of 5 columns, a gap, and a remainder of 2 columns ending at the last entry.
    const auto piecesAfterGap = [](int gap) {
        std::vector<int> profile(5, 2);
        profile.resize(5 + gap, 0);
        profile.resize(5 + gap + 2, 2);
        RangeList pieces;
        LYT_SegmentProfile(profile.data(), 0, static_cast<int>(profile.size()) - 1, pieces, pageSettings(200, 400, 3));
        return pieces;
    };
    // 17/8 is 2: the remainder of 2 is not shorter and joins the piece before it.
    const RangeList joined = piecesAfterGap(17);
    ASSERT_EQ(joined.count(), 1);
    EXPECT_GE(joined.ends[0], 22);
    // 24/8 is 3: it stands on its own.
    const RangeList apart = piecesAfterGap(24);
    ASSERT_EQ(apart.count(), 2);
    EXPECT_EQ(apart.starts[1], 29);
    EXPECT_EQ(apart.ends[1], 30);
}

TEST(NarrowFragment, ASingleRunNarrowerThanAFifthOfTheRectangle) {
    // A rectangle of 24 cells by 10 rows holding one run of ink; the page width of 0 leaves
    // only the rule on the rectangle's own width (24/5 = 4).
    for (auto [run, fragment] : {std::pair{3, true}, std::pair{4, false}}) {
        CellRaster page(40, 20);
        page.fill(5, 2, run, 10);
        EXPECT_EQ(LYT_IsNarrowFragment(page.rows(), rectOf(5, 2, 28, 11), pageSettings(0, 400, 3)), fragment)
            << run;
    }
}

TEST(FindLines, FindsTextLinesTallerThanTheHeightLimit) {
    // Three lines of 25 rows, 12 blank rows apart, and a rule of 4 rows below them.
    CellRaster page(60, 200);
    for (int i = 0; i < 3; ++i) page.fill(2, 10 + i * 37, 50, 25);
    page.fill(2, 130, 50, 4);
    const ImageRect rect = rectOf(0, 0, 59, 199);
    RangeList lines;
    SegmentSettings s = pageSettings(60, 200, 5);
    ASSERT_EQ(findLinesIn(rect, lines, s, page.rows(), true), 1);
    ASSERT_EQ(lines.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.starts[i], 10 + i * 37);
        EXPECT_EQ(lines.ends[i], 34 + i * 37);
    }
}

TEST(LinesMatch, PairsOfLikeLinesCorrespond) {
    const RangeList two = ranges({{10, 40}, {60, 90}});
    const RangeList shifted = ranges({{12, 42}, {61, 92}});
    const RangeList low = ranges({{10, 20}, {60, 70}});
    const RangeList one = ranges({{10, 40}});
    const RangeList none;
    const SegmentSettings s = pageSettings(300, 1000, 12);
    const ImageRect left = rectOf(0, 0, 99, 199), right = rectOf(120, 0, 250, 199);
    EXPECT_EQ(LYT_LinesMatch(two, shifted, none, left, right, s), kLinesCorrespond);
    EXPECT_EQ(LYT_LinesMatch(two, low, none, left, right, s), kLinesDiffer);  // a third of the height
    EXPECT_EQ(LYT_LinesMatch(two, one, none, left, right, s), kLinesUncountable);
    EXPECT_EQ(LYT_LinesMatch(none, none, none, left, right, s), kLinesUncountable);
}

TEST(LineLists, EndsOverlapsGapsAndHeights) {
    const RangeList one = ranges({{61, 89}});
    const RangeList two = ranges({{10, 40}, {60, 90}});
    EXPECT_TRUE(LYT_LinesOverlapAtEnds(one, two));
    EXPECT_TRUE(LYT_LinesOverlapAtEnds(two, one));
    EXPECT_FALSE(LYT_LinesOverlapAtEnds(two, two));  // neither has a single line
    EXPECT_FALSE(LYT_LinesOverlapAtEnds(ranges({{55, 89}}), two));

    EXPECT_EQ(LYT_CountGapOverlaps(two, ranges({{12, 44}, {52, 91}})), 1);  // rows 45..51 blank in both
    EXPECT_EQ(LYT_CountGapOverlaps(two, ranges({{12, 58}, {59, 91}})), 0);
    EXPECT_EQ(LYT_MinLineHeight(ranges({{0, 9}, {20, 24}})), 5);
    EXPECT_EQ(LYT_MinLineHeight(RangeList{}), 0);
}

TEST(LopsidedGap, OneNarrowSideAgainstAWideOneAtAnOutstandingGap) {
    // Pieces 0..3 | gap 40 | 44..140: a narrow left side against a wide right side.
    const RangeList pieces = ranges({{0, 3}, {44, 140}});
    EXPECT_TRUE(LYT_IsLopsidedGap(pieces, {40}, 0, 0, 20));
    EXPECT_FALSE(LYT_IsLopsidedGap(pieces, {40}, 0, 0, 200));  // both sides below the limit
    // Several gaps: the gap must be ten times any other.
    const RangeList three = ranges({{0, 3}, {44, 100}, {103, 140}});
    EXPECT_TRUE(LYT_IsLopsidedGap(three, {40, 2}, 0, 0, 20));
    EXPECT_FALSE(LYT_IsLopsidedGap(three, {40, 5}, 0, 0, 20));
    // A left side of 4 columns must lie below 3/10 of the limit: 3 x 15/10 is 4, 3 x 17/10 is 5.
    const RangeList far = ranges({{0, 3}, {24, 124}});
    EXPECT_FALSE(LYT_IsLopsidedGap(far, {20}, 0, 0, 15));
    EXPECT_TRUE(LYT_IsLopsidedGap(far, {20}, 0, 0, 17));
}

TEST(LineContinues, InkThatRunsOnBelowALine) {
    CellRaster page(20, 200);
    page.fill(0, 0, 10, 100);  // one block of ink 100 rows tall
    EXPECT_TRUE(LYT_LineContinues(page.rows(), rectOf(0, 0, 9, 19), rectOf(0, 20, 9, 199)));
    CellRaster lines(20, 200);
    lines.fill(0, 0, 10, 20).fill(0, 30, 10, 20);  // a blank valley right after the next line
    EXPECT_FALSE(LYT_LineContinues(lines.rows(), rectOf(0, 0, 9, 19), rectOf(0, 30, 9, 199)));
    // Below a line of 5 rows the valley may come once 5/2 = 2 rows have passed: rest row 2
    // falls to 16/8 = 2 ink cells, and the ink rises again at once.
    CellRaster dip(20, 40);
    dip.fill(0, 5, 16, 20).fill(2, 7, 14, 1, 0);
    EXPECT_FALSE(LYT_LineContinues(dip.rows(), rectOf(0, 0, 15, 4), rectOf(0, 5, 15, 24)));
}
