#include <gtest/gtest.h>

#include <vector>

#include "card/line_geometry.h"

using namespace qx;

TEST(VectorAngle, WholeDegreesWithYDownward) {
    struct Case {
        int dx, dy, degrees;
    };
    // (3, -4) lies 53 degrees above the x axis, so 360 - 53; (-5, 2) reads the table at
    // 64 * 2 / 5 = 25, atan(25 / 64) = 21 degrees, so 180 - 21.
    const Case cases[] = {{1, 0, 0},   {0, 1, 90},  {-1, 0, 180}, {0, -1, 270}, {0, 0, 180},
                          {64, 1, 1}, {1, 1, 45}, {-1, -1, 225}, {3, -4, 307}, {-5, 2, 159}};
    for (const Case& c : cases) EXPECT_EQ(GEO_VectorAngle(c.dx, c.dy), c.degrees) << c.dx << "," << c.dy;
}

TEST(PointsOnLines, ParallelToTheAskedAxisGiveTheSentinel) {
    EXPECT_EQ(GEO_LineXAtY({0, 5}, {10, 5}, 7), kNotOnLine);
    EXPECT_EQ(GEO_LineYAtX({3, 0}, {3, 10}, 7), kNotOnLine);
    EXPECT_EQ(GEO_LineXAtY({3, 0}, {3, 10}, 7), 3);
    // The line through (0, 0) and (10, 20) passes (5, 10).
    EXPECT_EQ(GEO_LineXAtY({0, 0}, {10, 20}, 10), 5);
    EXPECT_EQ(GEO_LineYAtX({0, 0}, {10, 20}, 5), 10);
    EXPECT_EQ(GEO_PointLineDistance({0, 0}, {10, 0}, {4, 7}), 7);
    EXPECT_EQ(GEO_PointLineDistance({2, 2}, {2, 2}, {4, 7}), kNotOnLine);
}

TEST(LineIntersection, CrossingsAndParallelLines) {
    GeoPoint p{};
    ASSERT_TRUE(GEO_LineIntersection({50, 0, 50, 100}, {0, 30, 200, 30}, p));
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 30);
    // y = x and y = 100 - x cross at (50, 50).
    ASSERT_TRUE(GEO_LineIntersection({0, 0, 10, 10}, {0, 100, 100, 0}, p));
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 50);
    // Parallel slanted lines have no crossing: no number may come out as a point.
    EXPECT_FALSE(GEO_LineIntersection({0, 0, 10, 5}, {0, 20, 10, 25}, p));
    EXPECT_EQ(p.x, kNotOnLine);
    EXPECT_FALSE(GEO_LineIntersection({0, 0, 0, 10}, {5, 0, 5, 10}, p));
}

TEST(PairTests, StrictFormsAllowThirtyPixelsAndFourDegrees) {
    const Segment a{100, 50, 200, 50};
    const Segment gap20{20, 50, 80, 50}, gap40{0, 50, 60, 50}, offset5{20, 55, 80, 55};
    EXPECT_EQ(GEO_ContinuesLeft(a, gap20), 1);
    EXPECT_EQ(GEO_ContinuesLeft(a, gap40), 1);
    EXPECT_EQ(GEO_ContinuesLeft(a, offset5), 1);
    EXPECT_EQ(GEO_ContinuesLeftStrict(a, gap20), 1);
    EXPECT_EQ(GEO_ContinuesLeftStrict(a, gap40), 0);
    EXPECT_EQ(GEO_ContinuesLeftStrict(a, offset5), 0);
    // A piece far beyond its own length does not continue a loosely either.
    EXPECT_EQ(GEO_ContinuesRight(a, Segment{300, 50, 320, 50}), 0);
    const Segment v{50, 100, 50, 200};
    EXPECT_EQ(GEO_ContinuesBelowStrict(v, Segment{50, 220, 50, 300}), 1);
    EXPECT_EQ(GEO_ContinuesAboveStrict(v, Segment{50, 0, 50, 60}), 0);
    EXPECT_EQ(GEO_ContinuesAbove(v, Segment{50, 0, 50, 60}), 1);
}

namespace {

struct Merged {
    SegmentList horizontal, vertical;
};

Merged mergeA(const std::vector<Segment>& segments) {
    Merged m;
    GEO_FindCardLinesA(segments.data(), static_cast<int>(segments.size()), m.horizontal, m.vertical, 300, 200);
    return m;
}

Merged mergeB(const std::vector<Segment>& segments) {
    Merged m;
    EXPECT_TRUE(GEO_FindCardLinesB(segments.data(), static_cast<int>(segments.size()), m.horizontal, m.vertical, 300,
                                   200));
    return m;
}

}  // namespace

TEST(BorderLines, CollinearPiecesMergeIntoOneLine) {
    const std::vector<Segment> twenty{{10, 50, 110, 50}, {130, 50, 230, 50}};
    for (const Merged& m : {mergeA(twenty), mergeB(twenty)}) {
        ASSERT_EQ(m.horizontal.count, 1);
        EXPECT_EQ(m.horizontal[0].x0, 10);
        EXPECT_EQ(m.horizontal[0].x1, 230);
        EXPECT_EQ(m.horizontal[0].y0, 50);
        EXPECT_EQ(m.vertical.count, 0);
    }
    // Forty pixels apart, or five pixels off the line: the strict member keeps neither.
    const std::vector<Segment> forty{{10, 50, 100, 50}, {140, 50, 230, 50}};
    const std::vector<Segment> off{{10, 50, 110, 50}, {130, 55, 230, 55}};
    EXPECT_EQ(mergeA(forty).horizontal.count, 1);
    EXPECT_EQ(mergeB(forty).horizontal.count, 0);
    EXPECT_EQ(mergeA(off).horizontal.count, 1);
    EXPECT_EQ(mergeB(off).horizontal.count, 0);
}

TEST(BorderLines, ReleasedLongPieceJoinsAShorterSeedOnBothSides) {
    // The long piece joins nothing as a seed, so the strict member lets it go; the short
    // seed inside it then takes it on the left (adding 60 - 10) and on the right (adding
    // 210 - 110), and the line runs on the seed's row from 10 to 210.
    const Merged m = mergeB({{10, 50, 210, 50}, {60, 51, 110, 51}});
    ASSERT_EQ(m.horizontal.count, 1);
    EXPECT_EQ(m.horizontal[0].x0, 10);
    EXPECT_EQ(m.horizontal[0].x1, 210);
    EXPECT_EQ(m.horizontal[0].y0, 51);
}

TEST(BorderLines, WhatEachMemberKeepsOfSingleSegments) {
    const std::vector<Segment> single{{20, 80, 260, 84}};
    EXPECT_EQ(mergeA(single).horizontal.count, 1);
    EXPECT_EQ(mergeB(single).horizontal.count, 0);
    // 45 degrees belongs to neither orientation.
    const Merged diagonal = mergeA({{10, 10, 110, 110}});
    EXPECT_EQ(diagonal.horizontal.count + diagonal.vertical.count, 0);
    // A lone vertical line is kept only when it spans half the height.
    EXPECT_EQ(mergeA({{40, 20, 41, 170}}).vertical.count, 1);
    EXPECT_EQ(mergeA({{40, 20, 41, 80}}).vertical.count, 0);
    // Lines much shorter than the longest one are dropped.
    const Merged mixed = mergeA({{10, 100, 290, 100}, {10, 150, 80, 150}});
    ASSERT_EQ(mixed.horizontal.count, 1);
    EXPECT_EQ(mixed.horizontal[0].y0, 100);
}

TEST(QuickSort, MovesTheCompanionWithItsKey) {
    std::vector<int> keys{40, 10, 30, 20, 50, 0};
    const std::vector<int> original = keys;
    std::vector<int> index{0, 1, 2, 3, 4, 5};
    UTL_QuickSortInt(keys.data(), 0, 5, index.data());
    EXPECT_EQ(keys, (std::vector<int>{0, 10, 20, 30, 40, 50}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(original[index[i]], keys[i]);
}

TEST(IntMatrix, RowsFilledByteWise) {
    int** m = UTL_AllocIntMatrix(3, 2, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[1][2], 0x01010101);
    UTL_FreeIntMatrix(m, 3, 2);
    EXPECT_EQ(UTL_AllocIntMatrix(3, 0, 0), nullptr);
}

TEST(Rotations, QuarterTurnsOfPointsRectanglesAndSegments) {
    const GeoPoint p = GEO_RotatePoint(10, 20, 90, 300, 200);
    EXPECT_EQ(p.x, 180);
    EXPECT_EQ(p.y, 10);
    const GeoPoint back = GEO_RotatePoint(p.x, p.y, 270, 200, 300);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 20);
    const Rect16 r = GEO_RotateRect({10, 20, 50, 40}, 90, 300, 200);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 180);
    EXPECT_EQ(r.bottom, 50);
    const Segment s = GEO_RotateSegment({10, 20, 100, 20}, 180, 300, 200);
    EXPECT_EQ(s.x0, 200);
    EXPECT_EQ(s.x1, 290);
}
