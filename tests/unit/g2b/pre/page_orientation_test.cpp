// The orientation test on drawn pages of text lines, level and turned.
#include <gtest/gtest.h>

#include "base/memory.h"
#include "g2b/page_orientation.h"
#include "image/image_rotate.h"
#include "pages.h"

using namespace pretest;

namespace {

qx::ImagePtr textPage(int w, int h) {
    TextLayout layout;
    layout.left = 60;
    layout.top = 60;
    layout.lines = 5;
    layout.perLine = 12;
    layout.lineGap = 30;
    return drawPage(w, h, textLines(layout), 0);
}

qx::ImagePtr turned(const TMastImage& page, int degrees) {
    return qx::ImagePtr(qx::IMG_Rotate(const_cast<TMastImage*>(&page), degrees, 0));
}

}  // namespace

TEST(Orientation, TellsLinesAcrossFromLinesDown) {
    const qx::ImagePtr page = textPage(560, 480);
    EXPECT_EQ(qx::PRE_DetectOrientation(page.get()), qx::kTextAcross);
    EXPECT_EQ(qx::PRE_DetectOrientation(turned(*page, 90).get()), qx::kTextDown);
    EXPECT_EQ(qx::PRE_DetectOrientation(turned(*page, 270).get()), qx::kTextDown);
    // Upside down the lines still run across; only recognition can tell that turn.
    EXPECT_EQ(qx::PRE_DetectOrientation(turned(*page, 180).get()), qx::kTextAcross);
}

// A black frame 20 pixels wide just inside the part the test looks at (an eighth of the
// page is left off each side, here 72 pixels: a whole byte) would dominate both
// profiles; it is trimmed first.
TEST(Orientation, TrimsADarkFrameBeforeComparing) {
    TextLayout layout;
    layout.left = 94;
    layout.top = 82;
    layout.lines = 5;
    layout.perLine = 12;
    layout.charGap = 8;
    layout.lineGap = 30;
    Drawing framed = textLines(layout);
    for (const Box& side : {Box{72, 60, 91, 419}, Box{484, 60, 503, 419}, Box{72, 60, 503, 79}, Box{72, 400, 503, 419}})
        framed.add(side);
    const qx::ImagePtr page = drawPage(576, 480, framed);
    EXPECT_EQ(qx::PRE_DetectOrientation(page.get()), qx::kTextAcross);
    EXPECT_EQ(qx::PRE_DetectOrientation(turned(*page, 90).get()), qx::kTextDown);
}

TEST(Orientation, BlankOrDegeneratePagesCountAsLevel) {
    qx::ImagePtr blank = drawPage(64, 64, {});
    EXPECT_EQ(qx::PRE_DetectOrientation(blank.get()), qx::kTextAcross);
    EXPECT_EQ(qx::PRE_DetectOrientation(nullptr), qx::kTextAcross);
    // A checkerboard of 8-pixel squares has the same variance both ways.
    Drawing squares;
    for (int y = 0; y < 64; y += 16)
        for (int x = 0; x < 64; x += 16) {
            squares.add({x, y, x + 7, y + 7});
            squares.add({x + 8, y + 8, x + 15, y + 15});
        }
    EXPECT_EQ(qx::PRE_DetectOrientation(drawPage(64, 64, squares).get()), qx::kTextAcross);
}

// Without memory for its profiles the test answers "level" instead of failing the
// request: a page on its side then stays as it is.
TEST(Orientation, NoMemoryCountsAsLevel) {
    const qx::ImagePtr page = textPage(560, 480);
    const qx::ImagePtr onItsSide = turned(*page, 90);
    qx::MEM_FailAllocationsFrom(1);
    const int answer = qx::PRE_DetectOrientation(onItsSide.get());
    qx::MEM_FailAllocationsFrom(0);
    EXPECT_EQ(answer, qx::kTextAcross);
    EXPECT_EQ(qx::PRE_DetectOrientation(onItsSide.get()), qx::kTextDown);
}

TEST(Orientation, ColumnProfileStartsAtTheByteBoundary) {
    qx::ImagePtr page = drawPage(24, 2, {{8, 0, 8, 1}});
    int profile[6] = {};
    qx::PRE_PackedColumnProfile(page->rows, 6, {11, 0, 16, 1}, profile);
    EXPECT_EQ(profile[0], 2);  // pixel column 8, not 11
    EXPECT_EQ(profile[3], 0);
}

TEST(Orientation, MirroredRowAndGapCount) {
    const unsigned char row[2] = {0x80, 0x03};
    unsigned char mirrored[2] = {};
    qx::IMG_MirrorPackedRow(mirrored, row, 2);
    EXPECT_EQ(mirrored[0], 0xC0);
    EXPECT_EQ(mirrored[1], 0x01);

    const int fourGaps[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    const int threeGaps[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(qx::PRE_HasFourGaps(fourGaps, std::size(fourGaps)), 1);
    EXPECT_EQ(qx::PRE_HasFourGaps(threeGaps, std::size(threeGaps)), 0);
    EXPECT_EQ(qx::PRE_HasFourGaps(fourGaps, 0), 0);
}
