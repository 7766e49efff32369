// Line deskew on drawn line images of known slope.
#include <gtest/gtest.h>

#include <cmath>

#include "g2b/skew_line.h"
#include "pages.h"

using namespace pretest;

namespace {

// One line of `count` characters 20 wide and 24 high in a byte image, turned by degrees.
qx::ImagePtr lineImage(int count, double degrees, int height = 80) {
    TextLayout l;
    l.left = 20;
    l.top = (height - 24) / 2;
    l.lines = 1;
    l.perLine = count;
    l.charW = 20;
    l.charH = 24;
    l.stroke = 3;
    l.charGap = 8;
    return drawPage(40 + count * 28, height, textLines(l), degrees, QX_IMAGE_BINARY);
}

qx::ImageRect whole(const TMastImage& image) {
    return {0, 0, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(image.height - 1)};
}

}  // namespace

// 3 degrees: a slope of about 524 on the table of thirds gives step 9, applied as 9 steps
// of 5/16 of a degree (2.81 degrees), which leaves the line within a quarter degree.
TEST(LineDeskew, StraightensALineTiltedThreeDegrees) {
    for (double degrees : {3.0, -3.0}) {
        SCOPED_TRACE(degrees);
        qx::ImagePtr line = lineImage(12, degrees);
        ASSERT_NEAR(textSlopeDegrees(*line), degrees, 0.3);
        EXPECT_EQ(qx::SKW_DeskewLine(line.get(), whole(*line)), 1);
        EXPECT_NEAR(textSlopeDegrees(*line), 0.0, 0.35);
        EXPECT_EQ(line->width % 4, 0);
    }
}

// One degree is about step 3 (175): measured, and left alone.
TEST(LineDeskew, LeavesASmallTiltAlone) {
    qx::ImagePtr line = lineImage(12, 1.0);
    unsigned char** rows = line->rows;
    const long before = inkCount(*line);
    EXPECT_EQ(qx::SKW_DeskewLine(line.get(), whole(*line)), 1);
    EXPECT_EQ(line->rows, rows);
    EXPECT_EQ(inkCount(*line), before);
}

TEST(LineDeskew, RefusesTooLittleTextOrATallImage) {
    qx::ImagePtr three = lineImage(3, 3.0);
    EXPECT_EQ(qx::SKW_DeskewLine(three.get(), whole(*three)), 0);
    qx::ImagePtr tall = lineImage(12, 3.0, 256);
    EXPECT_EQ(qx::SKW_DeskewLine(tall.get(), whole(*tall)), 0);
    EXPECT_EQ(qx::SKW_DeskewLine(nullptr, {}), 0);
}

// Positive steps turn a rising line level, so they turn a level bar to fall 5 degrees.
TEST(LineRotate, TurnsByStepsOfFiveSixteenthsOfADegree) {
    for (int mode : {qx::kRotateReplaceRows, qx::kRotateBackIntoImage}) {
        SCOPED_TRACE(mode);
        qx::ImagePtr image = drawPage(240, 80, {{20, 38, 219, 41}}, 0, QX_IMAGE_BINARY);
        EXPECT_EQ(qx::SKW_RotateImageRect(image.get(), whole(*image), qx::kLineRotateSteps, mode), 1);
        EXPECT_NEAR(textSlopeDegrees(*image, 1), -5.0, 0.4);
    }
    qx::ImagePtr image = drawPage(40, 40, {}, 0, QX_IMAGE_BINARY);
    EXPECT_EQ(qx::SKW_RotateImageRect(image.get(), whole(*image), 17, qx::kRotateReplaceRows), 0);
}

// 40 x 40 turned by 16 steps: the raster is 43 x 43 about centres (19, 19) and (22, 22).
// Worked by hand, destination (2, 20) maps back to x = -0.01477, y = 19.65985, which
// truncates to the source pixel (0, 19).
TEST(LineRotate, SamplesColumnZeroForPointsJustLeftOfIt) {
    qx::ImagePtr image = drawPage(40, 40, {{0, 19, 0, 19}}, 0, QX_IMAGE_BINARY);
    ASSERT_EQ(qx::SKW_RotateImageRect(image.get(), whole(*image), qx::kLineRotateSteps, qx::kRotateReplaceRows), 1);
    ASSERT_EQ(image->height, 43);
    EXPECT_EQ(image->rows[20][2], 1);
}
