// Page deskew on drawn pages of text lines turned by known angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "g2b/preprocess_context.h"
#include "g2b/skew_estimate.h"
#include "g2b/skew_page.h"
#include "g2b/skew_rotate.h"
#include "g2b/skew_slope_search.h"
#include "pages.h"

using namespace pretest;

namespace {

double degreesOfSlope(int n) { return std::atan(1.0 / n) * 180.0 / M_PI; }

// Four lines of characters 24 x 30, 36 pixels apart, with their top-left corner at
// (x, y): 10 to a line, 30 rows apart, make 348 x 210 pixels.
Drawing block(int x, int y, int perLine = 10, int lineGap = 30) {
    TextLayout layout;
    layout.left = x;
    layout.top = y;
    layout.perLine = perLine;
    layout.lineGap = lineGap;
    return textLines(layout);
}

}  // namespace

// Its pixels stay as they were; its region of interest becomes the whole page all the
// same.
TEST(PageDeskew, LeavesALevelPageUntouched) {
    qx::ImagePtr page = drawPage(480, 480, block(66, 135));
    page->roiLeft = 10;
    page->roiTop = 20;
    page->roiRight = 300;
    page->roiBottom = 400;
    unsigned char** rows = page->rows;
    const std::vector<unsigned char> before(rows[0], rows[0] + 480 * qx::IMG_Stride(480, QX_IMAGE_PACKED));
    EXPECT_EQ(qx::PRE_DeskewPage(page.get()), qx::kLevelPageSkew);
    EXPECT_EQ(page->rows, rows);
    EXPECT_EQ(std::memcmp(before.data(), rows[0], before.size()), 0);
    EXPECT_EQ(page->roiLeft, 0);
    EXPECT_EQ(page->roiTop, 0);
    EXPECT_EQ(page->roiRight, 479);
    EXPECT_EQ(page->roiBottom, 479);
}

// The drawn angles are slopes of the two passes' lists; the result names the slopes found.
TEST(PageDeskew, BringsSkewedTextBackLevel) {
    struct Case {
        double degrees;
        int perLine, lineGap;
        int expected;  // sum of the two passes' sine entries
    } cases[] = {
        {degreesOfSlope(25), 10, 30, 1 + 400},   // fine pass only, rising
        {-degreesOfSlope(50), 10, 30, 1 - 200},  // fine pass only, falling
        {degreesOfSlope(18), 10, 30, 1 + 555},
        // Coarse pass only: shorter lines further apart, so that the bands stay apart.
        {degreesOfSlope(7), 6, 50, 1414 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        qx::ImagePtr page = drawPage(480, 480, block(66, 135, c.perLine, c.lineGap), c.degrees);
        ASSERT_NEAR(textSlopeDegrees(*page), c.degrees, 0.3);
        EXPECT_EQ(qx::PRE_DeskewPage(page.get()), c.expected);
        EXPECT_TRUE(qx::IMG_IsPacked(page.get()));
        EXPECT_NEAR(textSlopeDegrees(*page), 0.0, 0.3);
        EXPECT_EQ(inkBands(*page).size(), 4u);
    }
}

// Text far from the top-left corner: every band lies below the ink box's height and right
// of its width, so limits taken as page coordinates of the box's size would leave no band
// and no probe box inside the page.
TEST(PageDeskew, MeasuresTextInTheFarCorner) {
    const double degrees = degreesOfSlope(25);
    qx::ImagePtr page = drawPage(960, 960, block(560, 560), degrees);
    EXPECT_EQ(qx::PRE_DeskewPage(page.get()), 1 + 400);
    EXPECT_NEAR(textSlopeDegrees(*page), 0.0, 0.3);
}

TEST(PageDeskew, NeverTurnsASingleBand) {
    TextLayout one;
    one.lines = 1;
    one.perLine = 8;
    one.charH = 120;  // the box must be 100 rows high to be measured at all
    one.left = 72;
    one.top = 150;
    qx::ImagePtr page = drawPage(420, 420, textLines(one), degreesOfSlope(25));
    EXPECT_EQ(qx::PRE_DeskewPage(page.get()), qx::kLevelPageSkew);
}

TEST(PageDeskew, EntryNeedsAContextWithAnImage) {
    EXPECT_EQ(qx::PRE_DeskewImage(nullptr), 0);
    qx::PreContext ctx{};
    EXPECT_EQ(qx::PRE_DeskewImage(&ctx), 0);
    qx::ImagePtr page = drawPage(480, 480, block(66, 135));
    ctx.image = page.get();
    EXPECT_EQ(qx::PRE_DeskewImage(&ctx), qx::kLevelPageSkew);
}

// 100 x 100 turned by atan(1/2): the raster is 133 x 132, the image gets it and is cut
// back to its first 100 columns and rows. Worked by hand, source pixel (50, 50) is the
// one that the turned pixels near (65, 65) map back to.
TEST(PageRotate, CutsAMuchWiderResultBack) {
    qx::ImagePtr image = drawPage(100, 100, {}, 0, QX_IMAGE_BINARY);
    image->rows[50][50] = 1;
    EXPECT_EQ(qx::PRE_RotateBytes(image.get(), 4472, 8944), qx::kRotateNewBuffer);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 100);
    EXPECT_GE(inkCount(*image), 1);
    EXPECT_EQ(inkIn(*image, {63, 63, 67, 67}), inkCount(*image));
}

// The same turn either way round: the centre pixel lands at the centre of the 133 x 132
// raster, about (65.6, 65.2) worked by hand for either sign, and the cut keeps the first
// 100 columns of a rising turn and the last 100 of a falling one, so it ends near
// (65, 65) or (32, 65); never higher up on the page for a falling turn.
TEST(PageRotate, KeepsTheCentreForEitherSign) {
    struct Case {
        int sine;
        Box expected;
    } cases[] = {{4472, {63, 63, 67, 67}}, {-4472, {30, 63, 35, 67}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sine);
        qx::ImagePtr image = drawPage(100, 100, {}, 0, QX_IMAGE_BINARY);
        image->rows[50][50] = 1;
        ASSERT_EQ(qx::PRE_RotateBytes(image.get(), c.sine, 8944), qx::kRotateNewBuffer);
        EXPECT_GE(inkCount(*image), 1);
        EXPECT_EQ(inkIn(*image, c.expected), inkCount(*image));
    }
}

// Probes along the drawn slope pass between two lines; the choice names it with its sign.
TEST(LineSkewProbe, FindsTheSlopeOfAPairOfLines) {
    for (int sign : {+1, -1}) {
        qx::ImagePtr page = drawPage(480, 480, block(66, 135), sign * degreesOfSlope(25), QX_IMAGE_BINARY);
        const auto bands = inkBands(*page);
        ASSERT_GE(bands.size(), 2u);
        const qx::ImageRect pair{70, static_cast<int16_t>(bands[0].first), 400, static_cast<int16_t>(bands[1].second)};
        const qx::LineSkew skew = qx::PRE_MeasureLineSkew(page->rows, pair, qx::kFineSkew);
        EXPECT_EQ(skew.step, sign * 4);
        EXPECT_GE(skew.weight, 2);
    }
}

// A wall of ink one column wide over every row stops every probe at every slope, so no
// probe passes clean: at the end of a stretch of one row (column 1 for the slope 1/2,
// column 8 for 1/9) and in the box's last column, where the last stretch is cut short.
TEST(LineSkewProbe, AOneColumnWallStopsEveryProbe) {
    constexpr int kWidth = 20, kHeight = 40;
    for (int wall : {1, 8, kWidth - 1}) {
        std::vector<unsigned char> pixels(kWidth * kHeight, 0);
        std::vector<unsigned char*> rows;
        for (int y = 0; y < kHeight; ++y) {
            pixels[y * kWidth + wall] = 1;
            rows.push_back(pixels.data() + y * kWidth);
        }
        const qx::ImageRect box{0, 0, kWidth - 1, kHeight - 1};
        EXPECT_EQ(qx::PRE_MeasureLineSkew(rows.data(), box, qx::kCoarseSkew).step, qx::kNoClearProbe) << wall;
    }
}

// The projection search works in steps of 5/16 of a degree: 2.5 degrees is step 8.
TEST(SlopeSearch, FindsTheStepOfSharpestProjection) {
    for (int sign : {+1, -1}) {
        qx::ImagePtr page = drawPage(480, 480, block(66, 135), sign * 2.5, QX_IMAGE_BINARY);
        EXPECT_EQ(qx::PRE_SearchSkewSlope(page->rows, 480, 480), sign * 8);
    }
    qx::ImagePtr level = drawPage(480, 480, block(66, 135), 0, QX_IMAGE_BINARY);
    EXPECT_EQ(qx::PRE_SearchSkewSlope(level->rows, 480, 480), 0);
}
