// Binary deskew in thirds of a degree on drawn pages.
#include <gtest/gtest.h>

#include <cstring>

#include "g2b/binary_deskew.h"
#include "pages.h"

using namespace pretest;

namespace {

qx::ImagePtr textPage(double degrees, int kind) {
    TextLayout l;
    l.left = 70;
    l.top = 80;
    l.perLine = 14;
    l.lineGap = 40;
    return drawPage(640, 480, textLines(l), degrees, kind);
}

}  // namespace

// Text falling 2 degrees to the right is straightened, as a packed page and as the
// byte-binary page the gray-to-binary driver leaves.
TEST(BinaryDeskew, StraightensTextTiltedTwoDegrees) {
    for (int kind : {QX_IMAGE_PACKED, QX_IMAGE_BINARY}) {
        for (double degrees : {-2.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << degrees << " degrees");
            qx::ImagePtr page = textPage(degrees, kind);
            ASSERT_NEAR(textSlopeDegrees(*page), degrees, 0.2);
            const long ink = inkCount(*page);
            EXPECT_EQ(qx::SKW_DeskewBinary(page.get()), 1);
            EXPECT_NEAR(textSlopeDegrees(*page), 0.0, 0.4);
            EXPECT_EQ(inkBands(*page).size(), 4u);
            // Shears move pixels; the text stays on the page.
            EXPECT_NEAR(inkCount(*page), ink, ink / 50);
        }
    }
}

TEST(BinaryDeskew, LeavesALevelPageAsItIs) {
    qx::ImagePtr page = textPage(0, QX_IMAGE_PACKED);
    const int bytes = qx::IMG_Stride(640, QX_IMAGE_PACKED) * 480;
    const std::vector<unsigned char> before(page->rows[0], page->rows[0] + bytes);
    EXPECT_EQ(qx::SKW_DeskewBinary(page.get()), 1);
    EXPECT_EQ(std::memcmp(before.data(), page->rows[0], bytes), 0);
    EXPECT_EQ(qx::SKW_DeskewBinary(nullptr), 0);
}

// Half of 1000 scan lines of 8175 counted pixels (halved: 4087) and half blank: the sums
// pass 32 bits, and the score is (999 x 500 x 4087^2 - (500 x 4087)^2) / 999^2, worked
// out by hand.
TEST(BinaryDeskew, ProfileScoreHoldsOnALargePage) {
    TMastImage* raw = nullptr;
    ASSERT_EQ(qx::IMG_Create(&raw, 8192, 2000, QX_IMAGE_PACKED, 0, nullptr), 1);
    qx::ImagePtr page(raw);
    for (int y = 0; y < 2000; y += 4) std::memset(page->rows[y], 0xff, 1024);
    EXPECT_EQ(qx::SKW_ProfileScore(page->rows, 1024, 2000, {0, 0, 1023, 1999}, 0), 4175888);
}

TEST(BinaryDeskew, MapsAPointThroughThirdsOfADegree) {
    int x = -1, y = -1;
    EXPECT_EQ(qx::SKW_MapPointY(&x, &y, 1000, 0, 3), 1);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 17);  // 1000 x 1745 / 100000 + 0.5
    EXPECT_EQ(qx::SKW_MapPointY(&x, &y, 40, 70, 0), 1);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(qx::SKW_MapPointY(&x, &y, 40, 70, 16), 0);
    EXPECT_EQ(qx::SKW_MapPointY(&x, &y, -1, 70, 1), 0);
    EXPECT_EQ(qx::SKW_MapPointY(nullptr, &y, 1, 1, 1), 0);
}
