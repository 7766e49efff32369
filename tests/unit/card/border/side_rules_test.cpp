// The rules of the card quadrilateral finder on hand-made lines: corner tests, the
// side scans, the shape test, the verification of sides against their neighbours, the
// fit of four sides and the side repairs by text.
#include <gtest/gtest.h>

#include <vector>

#include "card/gray_morphology.h"
#include "card/quad_finder.h"
#include "card/side_repairs.h"
#include "card/side_verification.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr WorkSize kSize{600, 400};

CardLine horizontal(int x0, int x1, int y) { return {x0, y, x1, y, (x0 + x1) / 2, y, x1 - x0, 0, 0}; }
CardLine vertical(int x, int y0, int y1) { return {x, y0, x, y1, x, (y0 + y1) / 2, y1 - y0, 90, 0}; }

// Four axis-aligned sides around the rectangle (left, top) - (right, bottom).
CardSides rectangleSides(int left, int top, int right, int bottom) {
    CardSides s = absentSides();
    s.left() = vertical(left, top, bottom);
    s.right() = vertical(right, top, bottom);
    s.top() = horizontal(left, right, top);
    s.bottom() = horizontal(left, right, bottom);
    return s;
}

// The scans' state around hand-made candidates, with no text on the page.
struct Scene {
    ProjectionStats stats{};
    CandidateLists lists;
    CardSides sides = absentSides();
    SideFlags flags{};
    ScanResults results{};
    SideSearch search{kSize, stats, lists, sides, flags, results};

    Scene() { results.fill(kNoPosition); }
    // Candidates listed in the order given (already sorted outward from the start).
    void setHorizontal(const std::vector<CardLine>& lines) { fill(lists.horizontal, lines); }
    void setVertical(const std::vector<CardLine>& lines) { fill(lists.vertical, lines); }
    static void fill(LineCandidates& list, const std::vector<CardLine>& lines) {
        list.count = static_cast<int>(lines.size());
        for (int i = 0; i < list.count; ++i) {
            list.lines[i] = lines[i];
            list.order[i] = i;
        }
    }
};

}  // namespace

TEST(CornerOvershoot, MeasuresHowFarTheSecondLineRunsPastTheCrossing) {
    const CardLine top = horizontal(0, 600, 100);
    struct Case {
        CardLine b;
        int axis, end;
        int fit, distance;
    };
    const Case cases[] = {
        // 20 above the top line, tolerance 320 / 23 held at 10.
        {vertical(100, 80, 400), 0, 1, 0, 20},
        {vertical(100, 95, 400), 0, 1, 1, 5},
        // Near the image edge (x = 5 < 208 / 23 = 9) the tolerance drops to 6.
        {vertical(5, 92, 300), 0, 1, 0, 8},
        {vertical(300, 40, 96), 0, 2, 1, -4},
    };
    for (const Case& c : cases) {
        int d = 777;
        EXPECT_EQ(CRD_CornerOvershoot(kSize, top, c.b, c.axis, c.end, d, 23), c.fit) << c.b.x0 << "," << c.b.y0;
        EXPECT_EQ(d, c.distance) << c.b.x0 << "," << c.b.y0;
    }
    // A line longer than the other and half the height that runs on for more than half
    // its length past the crossing is no corner at all.
    const CardLine shortTop = horizontal(0, 100, 100);
    int d = 0;
    EXPECT_EQ(CRD_CornerOvershoot(kSize, shortTop, vertical(50, -250, 390), 0, 1, d, 23), -1);
    EXPECT_EQ(d, 350);
    d = 777;
    EXPECT_EQ(CRD_CornerOvershoot(kSize, top, vertical(100, 80, 400), 2, 1, d, 23), 1);
    EXPECT_EQ(d, 777);
}

TEST(SideShape, OblongNearSquareAndTooFlatRectangles) {
    const ProjectionStats stats{};
    struct Case {
        int left, top, right, bottom;
        int width, height, full;  // verdicts in the three modes
    };
    const Case cases[] = {
        {30, 30, 570, 370, 1, 1, 1},    // 540 x 340: 10 * 340 <= 8 * 540, 19 * 340 >= 10 * 540
        {0, 50, 600, 350, 1, 1, -1},    // 600 x 300: 19 * 300 < 10 * 600
        {100, 10, 500, 390, 0, 0, -1},  // 400 x 380: near-square, 11 * 380 > 10 * 400
        {30, 150, 570, 250, 1, -1, -1}, // 540 x 100: the height is under half the width
    };
    for (const Case& c : cases) {
        const CardSides sides = rectangleSides(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(CRD_CheckSideShape(kSize, stats, sides, ShapeMode::Width), c.width) << c.left << "," << c.top;
        EXPECT_EQ(CRD_CheckSideShape(kSize, stats, sides, ShapeMode::Height), c.height) << c.left << "," << c.top;
        EXPECT_EQ(CRD_CheckSideShape(kSize, stats, sides, ShapeMode::Full), c.full) << c.left << "," << c.top;
    }
}

TEST(SideRects, OverlapAndBoundsOfThePresentSides) {
    ProjectionStats stats{};
    stats.textLeft = 50, stats.textTop = 60, stats.textRight = 500, stats.textBottom = 330;
    CardSides sides = absentSides();
    sides.left() = vertical(40, 20, 380);
    sides.top() = horizontal(30, 560, 25);
    const Rect16 overlap = CRD_SideOverlapRect(kSize, sides);
    EXPECT_EQ(overlap.left, 30);
    EXPECT_EQ(overlap.top, 20);
    EXPECT_EQ(overlap.right, 560);
    EXPECT_EQ(overlap.bottom, 380);
    // The keys of the present sides; the text widens the absent right and bottom.
    const Rect16 bounds = CRD_SideBoundsRect(kSize, stats, sides);
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 25);
    EXPECT_EQ(bounds.right, 560);
    EXPECT_EQ(bounds.bottom, 380);
    EXPECT_EQ(CRD_CountSides(sides), 2);
}

TEST(SideScans, BottomFirstPassStopsAtTheFirstLongLineAcrossTheMiddle) {
    Scene scene;
    // Floor: 600 / 4 = 150; the middle fifth of the width runs from 240 to 360.
    scene.setHorizontal({horizontal(0, 100, 220),     // accepted, raises the minimum to 100
                         horizontal(400, 580, 250),   // long, but right of the middle
                         horizontal(100, 250, 280),   // shorter than the minimum of 180
                         horizontal(150, 500, 300),   // long and across the middle: stop
                         horizontal(0, 600, 350)});
    scene.lists.lowerFirst = 0;
    EXPECT_EQ(CRD_ScanBottomSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), 3);
}

TEST(SideScans, ALongSideRunningFarPastACandidateRulesItOut) {
    Scene scene;
    scene.sides.left() = vertical(50, 0, 390);
    // The left line runs 240 below the first candidate, more than half its 390.
    scene.setHorizontal({horizontal(40, 300, 150), horizontal(40, 300, 380)});
    scene.lists.lowerFirst = 0;
    EXPECT_EQ(CRD_ScanBottomSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), 1);
}

TEST(SideScans, ATopScanPassesLinesThatMissBothNeighbours) {
    Scene scene;
    scene.sides.left() = vertical(60, 50, 350);
    scene.sides.right() = vertical(540, 50, 350);
    // Text lines inside the card would meet the side lines 110 pixels below their tops.
    scene.setHorizontal({horizontal(60, 540, 50), horizontal(100, 300, 120), horizontal(100, 300, 160)});
    scene.lists.upperLast = 2;
    EXPECT_EQ(CRD_ScanTopSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), 0);
    // Between the side lines the candidates' lengths became their overlap with them.
    EXPECT_EQ(scene.lists.horizontal.lines[0].length, 480);
}

TEST(SideScans, NoCandidatesOrAStartOutsideTheList) {
    Scene scene;
    EXPECT_EQ(CRD_ScanLeftSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), -1);
    scene.setVertical({vertical(60, 50, 350)});
    scene.lists.rightFirst = 1;  // nothing right of the centre
    EXPECT_EQ(CRD_ScanRightSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), -1);
    // A present side shorter than a quarter of the side rectangle is dropped all the same.
    scene.sides = rectangleSides(30, 30, 570, 370);
    scene.sides.right() = vertical(570, 300, 370);
    EXPECT_EQ(CRD_ScanRightSide(scene.search, {0, 0, 0, 0}, ScanMode::FirstPass), -1);
    EXPECT_FALSE(isPresent(scene.sides.right()));
}

TEST(SideVerification, KeepsACleanRectangleAndDropsSidesEndingShortOfTheirNeighbours) {
    {
        Scene scene;
        scene.sides = rectangleSides(30, 30, 570, 370);
        CRD_VerifySides(scene.search, CRD_SideBoundsRect(kSize, scene.stats, scene.sides));
        EXPECT_EQ(CRD_CountSides(scene.sides), 4);
    }
    {
        // A right line whose top lies within 8 pixels of the bottom line's right end and
        // that is shorter than it goes, shape or not; nothing replaces it.
        Scene scene;
        scene.sides = rectangleSides(30, 30, 570, 370);
        scene.sides.right() = vertical(570, 365, 395);
        CRD_VerifySides(scene.search, CRD_SideBoundsRect(kSize, scene.stats, scene.sides));
        EXPECT_FALSE(isPresent(scene.sides.right()));
        EXPECT_TRUE(isPresent(scene.sides.left()));
        EXPECT_TRUE(isPresent(scene.sides.top()));
        EXPECT_TRUE(isPresent(scene.sides.bottom()));
    }
    {
        // A left line ending within 8 pixels below the top line's left end, shorter than
        // it, in a rectangle whose height passes the test.
        Scene scene;
        scene.sides = rectangleSides(30, 30, 570, 370);
        scene.sides.left() = vertical(30, 0, 35);
        CRD_VerifySides(scene.search, CRD_SideBoundsRect(kSize, scene.stats, scene.sides));
        EXPECT_FALSE(isPresent(scene.sides.left()));
    }
}

TEST(FitCardSides, FourEdgesAmongTextLinesGiveTheirCrossings) {
    const CardLine edges[] = {horizontal(60, 540, 50), horizontal(60, 540, 350), vertical(60, 50, 350),
                              vertical(540, 50, 350)};
    CardLineList lines;
    for (const CardLine& e : edges) lines.add({e.x0, e.y0, e.x1, e.y1, 0, 0, 0, 0, 0});
    for (int y : {120, 160, 240, 280}) lines.add({100, y, 300, y, 0, 0, 0, 0, 0});
    const ProjectionStats stats{};
    CardQuadResult result{};
    EXPECT_EQ(CRD_FitCardSides(kSize, 200, 300, lines, stats, result), 1);
    EXPECT_EQ(result.found, kQuadFound);
    const QuadCorners expected{60, 50, 540, 50, 60, 350, 540, 350};
    EXPECT_EQ(result.tlX, expected.tlX);
    EXPECT_EQ(result.tlY, expected.tlY);
    EXPECT_EQ(result.trX, expected.trX);
    EXPECT_EQ(result.trY, expected.trY);
    EXPECT_EQ(result.blX, expected.blX);
    EXPECT_EQ(result.blY, expected.blY);
    EXPECT_EQ(result.brX, expected.brX);
    EXPECT_EQ(result.brY, expected.brY);
    EXPECT_EQ(result.cropRect.left, 60);
    EXPECT_EQ(result.cropRect.bottom, 350);
}

TEST(FitCardSides, OneTiltedLineOnAPageWithoutTextIsNoOutline) {
    // The line leans 9 degrees and lies below the centre row: it becomes the bottom; the
    // other sides are never found and lend their x0 of -1024 to the fallback crop.
    CardLineList lines;
    lines.add({50, 300, 550, 220, 0, 0, 0, 0, 0});
    const ProjectionStats stats{};
    CardQuadResult result{};
    CRD_FitCardSides(kSize, 200, 300, lines, stats, result);
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(result.cropRect.left, -1024);
    EXPECT_EQ(result.cropRect.top, 0);
    EXPECT_EQ(result.cropRect.right, 550);
    EXPECT_EQ(result.cropRect.bottom, 300);
}

TEST(SideSupport, LinesMustCoverTheirEdges) {
    const CardSides full = rectangleSides(60, 50, 540, 350);
    const QuadCorners corners{60, 50, 540, 50, 60, 350, 540, 350};
    EXPECT_EQ(CRD_CheckSideSupport(full, corners), 1);
    // Every side at half its edge: not long, so even the upright rectangle fails.
    CardSides half = full;
    for (CardLine& l : half.lines) l.length /= 2;
    EXPECT_EQ(CRD_CheckSideSupport(half, corners), 0);
    // One side whole and the others at half: long but not wide; upright, so the rule of
    // 4/10 for every side lets it pass.
    half.top().length = 480;
    EXPECT_EQ(CRD_CheckSideSupport(half, corners), 1);
    // The same turned off the axes fails.
    for (CardLine* l : {&half.left(), &half.right()}) l->angle = 85;
    EXPECT_EQ(CRD_CheckSideSupport(half, corners), 0);
}

TEST(OppositeSides, CompareThePairsBetweenTheCorners) {
    // A trapezoid: top 480 wide, bottom 300; the left and right edges equally long.
    const CardLine left{60, 50, 150, 350, 0, 0, 0, 0, 0};
    const CardLine right{540, 50, 450, 350, 0, 0, 0, 0, 0};
    const CardLine top = horizontal(60, 540, 50);
    const CardLine bottom = horizontal(150, 450, 350);
    EXPECT_EQ(CRD_CheckOppositeSides(left, right, top, bottom, 0), 0);
    EXPECT_EQ(CRD_CheckOppositeSides(left, right, top, bottom, 1), 1);
    EXPECT_EQ(CRD_CheckOppositeSides(left, right, top, bottom, 7), 1);
    CardLine absent = left;
    markAbsent(absent);
    EXPECT_EQ(CRD_CheckOppositeSides(absent, right, top, bottom, 1), -1);
}

TEST(BandsOutside, CountsTextBandsNotWhollyInside) {
    ProjectionStats stats{};
    stats.rowBandCount = 3;
    stats.rowBands[0] = {0, 40, 599, 60};
    stats.rowBands[1] = {0, 100, 599, 120};
    stats.rowBands[2] = {0, 300, 599, 320};
    stats.rowFlags[0] = stats.rowFlags[1] = 1;  // the third is no text
    stats.colBandCount = 1;
    stats.colBands[0] = {200, 0, 220, 399};
    stats.colFlags[0] = 1;
    const BandCounts inside = PRJ_CountBandsOutside(stats, {-10, -10, 610, 410});
    EXPECT_EQ(inside.rows, 0);
    EXPECT_EQ(inside.columns, 0);
    // A top edge at y = 80 leaves the first row band and the column band outside.
    const BandCounts cut = PRJ_CountBandsOutside(stats, {-10, 80, 610, 410});
    EXPECT_EQ(cut.rows, 1);
    EXPECT_EQ(cut.columns, 1);
}

TEST(FixSidesByText, AbsentSidesBecomeTheContentBounds) {
    ProjectionStats stats{};
    stats.contentLeft = 20, stats.contentTop = 30, stats.contentRight = 580, stats.contentBottom = 370;
    CardSides sides = absentSides();
    const SideFlags flags{};
    CRD_FixSidesByText(kSize, sides, flags, stats, 0);
    EXPECT_EQ(CRD_CountSides(sides), 4);
    EXPECT_EQ(sides.left().x0, 20);
    EXPECT_EQ(sides.left().y0, 30);
    EXPECT_EQ(sides.left().y1, 370);
    EXPECT_EQ(sides.right().x1, 580);
    EXPECT_EQ(sides.top().y0, 30);
    EXPECT_EQ(sides.top().x1, 580);
    EXPECT_EQ(sides.bottom().y1, 370);
}

TEST(FixSidesByText, ParallelUprightsLeaningFarAreDropped) {
    ProjectionStats stats{};
    stats.contentLeft = 20, stats.contentTop = 30, stats.contentRight = 580, stats.contentBottom = 370;
    CardSides sides = rectangleSides(60, 50, 540, 350);
    sides.left().angle = sides.right().angle = 60;
    const SideFlags flags{1, 1, 1, 1};
    CRD_FixSidesByText(kSize, sides, flags, stats, 0);
    // Rebuilt at the content bounds, which reach beyond the covering top and bottom.
    EXPECT_EQ(sides.left().x0, 20);
    EXPECT_EQ(sides.left().angle, 90);
    EXPECT_EQ(sides.right().x0, 580);
    EXPECT_EQ(sides.top().y0, 50);
}

TEST(GrayMorphology, WindowsFramesAndKinds) {
    // On 7 x 7 with radius 3 only the centre has a whole window; the frame copies its
    // value (the image's maximum) everywhere.
    TMastImage* small = nullptr;
    ASSERT_EQ(IMG_Create(&small, 7, 7, QX_IMAGE_GRAY, 40, nullptr), 1);
    ImagePtr owner(small);
    small->rows[0][6] = 230;
    ASSERT_EQ(IMG_MaxFilter(small, 3), 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(small->rows[y][x], 230) << x << "," << y;

    // A closing fills a dark line two pixels thick; an opening clears a bright speck.
    TMastImage* page = nullptr;
    ASSERT_EQ(IMG_Create(&page, 40, 30, QX_IMAGE_GRAY, 200, nullptr), 1);
    ImagePtr pageOwner(page);
    for (int x = 0; x < 40; ++x) page->rows[14][x] = page->rows[15][x] = 20;
    ASSERT_EQ(IMG_MaxFilter(page, 3), 1);
    ASSERT_EQ(IMG_MinFilter(page, 3), 1);
    EXPECT_EQ(page->rows[14][20], 200);
    EXPECT_EQ(page->rows[15][5], 200);
    page->rows[10][10] = 255;
    ASSERT_EQ(IMG_MinFilter(page, 3), 1);
    ASSERT_EQ(IMG_MaxFilter(page, 3), 1);
    EXPECT_EQ(page->rows[10][10], 200);

    // Colour images and images smaller than the window are left as they are.
    TMastImage* colour = nullptr;
    ASSERT_EQ(IMG_Create(&colour, 20, 20, QX_IMAGE_COLOR, 90, nullptr), 1);
    ImagePtr colourOwner(colour);
    colour->rows[5][5] = 7;
    EXPECT_EQ(IMG_MinFilter(colour, 3), 0);
    EXPECT_EQ(colour->rows[5][5], 7);
    TMastImage* tiny = nullptr;
    ASSERT_EQ(IMG_Create(&tiny, 5, 9, QX_IMAGE_GRAY, 90, nullptr), 1);
    ImagePtr tinyOwner(tiny);
    tiny->rows[4][2] = 3;
    EXPECT_EQ(IMG_MaxFilter(tiny, 3), 0);
    EXPECT_EQ(tiny->rows[4][2], 3);
    EXPECT_EQ(IMG_MaxFilter(nullptr, 3), 0);
}
