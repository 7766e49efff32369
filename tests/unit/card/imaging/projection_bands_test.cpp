// Projection bands of drawn card views: blocks of ink 255 stand for characters.
#include "card/projection_bands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "images.h"

using namespace qx;
using namespace imagingtest;

namespace {

// Six lines of twenty 16 x 20 characters at a pitch of 24, each line shifted by 4
// more pixels, so that the columns hold no valleys.
ImagePtr rowsPage() {
    ImagePtr page = filled(640, 400, 4, 0);
    for (int line = 0; line < 6; ++line)
        for (int c = 0; c < 20; ++c) {
            const int x = 40 + 4 * line + 24 * c;
            const int y = 40 + 50 * line;
            paint(*page, x, y, x + 15, y + 19, 255);
        }
    return page;
}

ImagePtr transposed(const TMastImage& page) {
    ImagePtr t = filled(page.height, page.width, 4, 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) t->rows[x][y] = page.rows[y][x];
    return t;
}

TEST(ProjectionBands, TextRowsAndTextColumns) {
    ImagePtr page = rowsPage();
    ProjectionStats rows{};
    PRJ_ProjectionStats(page.get(), &rows);
    EXPECT_EQ(rows.orientation, kTextInRows);
    EXPECT_EQ(rows.rowTextSum, 6);
    EXPECT_EQ(rows.rowBandCount, 6);
    EXPECT_LT(rows.colTextSum, 5);
    // The first line's band opens at the row above it and closes below it.
    EXPECT_EQ(rows.rowBands[0].top, 39);
    EXPECT_EQ(rows.rowBands[0].bottom, 60);
    // Content: first inked row 40 + 1 - 12, last 309 - 1 + 12.
    EXPECT_EQ(rows.contentTop, 29);
    EXPECT_EQ(rows.contentBottom, 320);
    EXPECT_LE(rows.textLeft, 40);
    EXPECT_GE(rows.textRight, 40 + 20 + 24 * 19 + 15);

    ImagePtr turned = transposed(*page);
    ProjectionStats columns{};
    PRJ_ProjectionStats(turned.get(), &columns);
    EXPECT_EQ(columns.orientation, kTextInColumns);
    EXPECT_LT(columns.rowTextSum, 5);
    EXPECT_EQ(columns.colTextSum, 6);
}

TEST(ProjectionBands, OversizedViewIsNotMeasured) {
    ImagePtr wide = filled(6001, 100, 4, 0);
    ProjectionStats stats;
    std::memset(&stats, 0x5a, sizeof stats);
    PRJ_ProjectionStats(wide.get(), &stats);
    EXPECT_EQ(stats.orientation, 0x5a5a5a5a);
    EXPECT_EQ(stats.rowBandCount, 0x5a5a5a5a);
}

TEST(ProjectionBands, BandThickerThanAQuarterIsNeverText) {
    // One block of 30 characters, 120 rows high, on a 400-row view.
    ImagePtr page = filled(800, 400, 4, 0);
    for (int c = 0; c < 30; ++c) paint(*page, 20 + 24 * c, 100, 35 + 24 * c, 219, 255);
    ProjectionStats stats{};
    PRJ_ProjectionStats(page.get(), &stats);
    ASSERT_EQ(stats.rowBandCount, 1);
    EXPECT_EQ(stats.rowFlags[0], 0);
    EXPECT_EQ(stats.rowTextSum, 0);
}

TEST(ProjectionBands, PiecesOfExactlyThreeThicknessesAreNotText) {
    // A band of 12 rows; pieces 11 columns wide measure 12 from the valley before them to
    // the one after. Three of them make 36 = 3 x 12; a fourth makes it text.
    ImagePtr page = filled(200, 40, 4, 0);
    for (int c = 0; c < 3; ++c) paint(*page, 20 + 20 * c, 10, 30 + 20 * c, 21, 255);
    BandRect band{0, 10, 199, 21};
    BandRect text{200, 40, 0, 0};
    EXPECT_EQ(PRJ_CheckBand(page.get(), &band, &text, 0), 0);
    EXPECT_EQ(band.left, 19);   // shrunk to its pieces
    EXPECT_EQ(band.right, 71);
    EXPECT_EQ(text.left, 200);  // untouched

    paint(*page, 80, 10, 90, 21, 255);
    band = {0, 10, 199, 21};
    EXPECT_EQ(PRJ_CheckBand(page.get(), &band, &text, 0), 1);
    EXPECT_EQ(text.left, 19);
    EXPECT_EQ(text.right, 91);
    EXPECT_EQ(text.top, 10);
    EXPECT_EQ(text.bottom, 21);
}

TEST(ProjectionBands, SplitWritesPairsAtTheFront) {
    // Two hills of 50 with a valley of zeros between them; the last value is held at 10.
    int32_t profile[40] = {};
    for (int i = 8; i <= 17; ++i) profile[i] = 50;
    for (int i = 24; i <= 33; ++i) profile[i] = 50;
    int count = -1;
    PRJ_SplitBands(profile, 0, 40, 20, 8, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(profile[0], 7);
    EXPECT_EQ(profile[1], 18);
    EXPECT_EQ(profile[2], 23);
    EXPECT_EQ(profile[3], 34);
}

TEST(ProjectionBands, BandStartingBelowTheValleyKeepsItsDepth) {
    // A hill closes in a valley of 5; two steps on the next band starts at 3, which
    // becomes the valley. A dip to 4 inside the second hill is then above the valley
    // and does not restart the band, so the second hill is a band of its own.
    int32_t profile[40] = {};
    for (int i = 8; i <= 17; ++i) profile[i] = 50;
    profile[18] = 5;
    profile[19] = 6;
    profile[20] = 3;
    for (int i = 21; i <= 30; ++i) profile[i] = 50;
    profile[27] = 4;
    int count = -1;
    PRJ_SplitBands(profile, 0, 40, 20, 8, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(profile[0], 7);
    EXPECT_EQ(profile[1], 18);
    EXPECT_EQ(profile[2], 20);
    EXPECT_EQ(profile[3], 31);
}

}  // namespace
