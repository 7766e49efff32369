// Clean-up passes on drawn strokes: what each pass must change and what it must leave.
#include <gtest/gtest.h>

#include "glyph.h"
#include "ocr/features/stroke_cleanup.h"

namespace qx {
namespace {

using qxtest::Glyph;

TEST(FillStrokeGaps, ActsOnlyOnAPlausibleNumberOfGaps) {
    // Every one-pixel hole inside solid ink is one gap point.
    auto holes = [](int n) {
        Glyph g = Glyph().fill(4, 43, 4, 43);
        for (int k = 0; k < n; ++k) g.set(10, 8 + 4 * k, 0);
        return g;
    };
    Glyph six = holes(6), seven = holes(7);
    CC_FillStrokeGaps(six.rows(), 48, 48);
    CC_FillStrokeGaps(seven.rows(), 48, 48);
    EXPECT_EQ(six, holes(6));
    EXPECT_EQ(seven, holes(0));

    // 484 holes: too many to be a broken character.
    Glyph sieve = Glyph().fill(0, 47, 0, 47);
    for (int y = 2; y <= 44; y += 2)
        for (int x = 2; x <= 44; x += 2) sieve.set(y, x, 0);
    const Glyph before = sieve;
    CC_FillStrokeGaps(sieve.rows(), 48, 48);
    EXPECT_EQ(sieve, before);
}

TEST(SmoothBinary, FillsNotchesAndRemovesBumps) {
    const Glyph stroke = Glyph().fill(20, 23, 10, 30);
    Glyph notched = stroke;
    notched.set(20, 20, 0);
    Glyph bumped = stroke;
    bumped.set(19, 20);
    CC_SmoothBinary(notched.rows(), 48, 48);
    CC_SmoothBinary(bumped.rows(), 48, 48);
    EXPECT_EQ(notched, stroke);
    EXPECT_EQ(bumped, stroke);
}

TEST(SmoothBinary, IsolatedPixelGoesOnlyAboveAShortRun) {
    Glyph alone = Glyph().set(10, 10);
    CC_SmoothBinary(alone.rows(), 48, 48);
    EXPECT_EQ(alone, Glyph().set(10, 10));

    Glyph aboveRun = Glyph().set(10, 10).fill(12, 12, 9, 11);
    CC_SmoothBinary(aboveRun.rows(), 48, 48);
    EXPECT_EQ(aboveRun, Glyph().fill(12, 12, 9, 11));
}

TEST(CleanStrokes, CutsOnePixelBridgesThatSmoothingKeeps) {
    const Glyph strokes = Glyph().fill(10, 12, 5, 30).fill(14, 16, 5, 30);
    Glyph bridged = strokes;
    bridged.set(13, 15);
    Glyph smoothed = bridged;
    CC_CleanStrokes(bridged.rows(), 48, 48);
    CC_SmoothBinary(smoothed.rows(), 48, 48);
    EXPECT_EQ(bridged, strokes);
    EXPECT_EQ(smoothed.px[13][15], 1);
}

TEST(RepairThinStrokes, WidensOnePixelStrokes) {
    struct Case {
        Glyph in;
        Glyph want;
    };
    const Case cases[] = {
        {Glyph().fill(10, 30, 20, 20), Glyph().fill(10, 30, 20, 21)},  // widened to the right
        {Glyph().fill(10, 30, 46, 46), Glyph().fill(10, 30, 45, 46)},  // at the edge: to the left
        {Glyph().fill(20, 20, 10, 30), Glyph().fill(20, 21, 10, 30)},  // widened downwards
        {Glyph().fill(46, 46, 10, 30), Glyph().fill(45, 46, 10, 30)},  // at the edge: upwards
    };
    for (const Case& c : cases) {
        Glyph g = c.in;
        CC_RepairThinStrokes(g.rows(), 48, 48);
        EXPECT_EQ(g, c.want);
    }
}

TEST(RemoveEdgeBumps, RemovesSpecksAndBumpsInsideTheFrame) {
    const Glyph stroke = Glyph().fill(20, 22, 10, 30);
    Glyph g = stroke;
    g.set(19, 20);  // a bump on the upper edge
    g.set(21, 31);  // a bump on the right end
    g.set(5, 5);    // a speck
    g.set(0, 5);    // a speck in the frame, which the pass leaves
    CC_RemoveEdgeBumps(g.rows(), 0, 0, 47, 47, 48, 48);
    EXPECT_EQ(g, Glyph(stroke).set(0, 5));
}

}  // namespace
}  // namespace qx
