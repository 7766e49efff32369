// Bands of small marks, strokes and hatched components on drawn rasters.
#include "card/mark_detectors.h"

#include <gtest/gtest.h>

#include <memory>

#include "card/card_raster.h"
#include "images.h"

using namespace qx;
using namespace imagingtest;

namespace {

ComponentsPtr componentsOfImage(TMastImage& image) { return componentsOf(InkRaster::of(image)); }

// A grid of six lines each way, 101 x 101, 1 pixel wide: fill 1176 / 10201 = 11.5 %.
void drawGrid(TMastImage& image, int x0, int y0) {
    for (int k = 0; k < 6; ++k) {
        paint(image, x0 + 20 * k, y0, x0 + 20 * k, y0 + 100, 1);
        paint(image, x0, y0 + 20 * k, x0 + 100, y0 + 20 * k, 1);
    }
}

TEST(MarkDetectors, GridIsHatchedAndASolidBlockIsNot) {
    ImagePtr image = filled(400, 200, 2, 0);
    drawGrid(*image, 20, 20);
    ComponentsPtr list = componentsOfImage(*image);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(IMG_CountStrokes(&list->entries[0], kAlongColumns, 200), 6);
    EXPECT_EQ(IMG_CountStrokes(&list->entries[0], kAlongRows, 200), 6);
    EXPECT_EQ(IDC_HasHatchedComponent(list.get(), 50, 50), 1);
    EXPECT_EQ(IDC_HasHatchedComponent(list.get(), 120, 50), 0);  // not larger than the minimum

    ImagePtr solid = filled(400, 200, 2, 0);
    paint(*solid, 20, 20, 120, 120, 1);
    ComponentsPtr block = componentsOfImage(*solid);
    ASSERT_TRUE(block);
    EXPECT_EQ(IDC_HasHatchedComponent(block.get(), 50, 50), 0);
    EXPECT_EQ(IDC_HasHatchedComponent(nullptr, 50, 50), -1);
    EXPECT_EQ(IMG_CountStrokes(nullptr, kAlongRows, 200), -1);
}

TEST(MarkDetectors, RowOfDotsMakesABand) {
    // Ten 4 x 4 dots 8 pixels apart on a 640-wide image (marks up to 9 pixels); each
    // counts over its columns widened by 8 on both sides.
    ImagePtr image = filled(640, 100, 2, 0);
    for (int k = 0; k < 10; ++k) paint(*image, 100 + 8 * k, 40, 103 + 8 * k, 43, 1);
    paint(*image, 300, 10, 359, 69, 1);  // too large to be a mark
    ComponentsPtr list = componentsOfImage(*image);
    ASSERT_TRUE(list);
    int bands[8] = {};
    ASSERT_EQ(IMG_FindMarkBands(list.get(), 640, 100, 1, kAlongColumns, bands, 4), 1);
    EXPECT_EQ(bands[0], 92);
    EXPECT_EQ(bands[1], 100 + 8 * 9 + 3 + 8);
    // No column is covered by four dots' reaches.
    EXPECT_EQ(IMG_FindMarkBands(list.get(), 640, 100, 4, kAlongColumns, bands, 4), 0);
    EXPECT_EQ(IMG_FindMarkBands(nullptr, 640, 100, 1, kAlongColumns, bands, 4), -1);
}

}  // namespace
