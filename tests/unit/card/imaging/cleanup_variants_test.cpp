// Rule removal and the text-shape count on drawn cards.
#include "card/cleanup_variants.h"

#include <gtest/gtest.h>

#include "images.h"

using namespace qx;
using namespace imagingtest;

namespace {

void ring(TMastImage& image, int x0, int y0, int w, int h, unsigned char ink) {
    paint(image, x0, y0, x0 + w - 1, y0 + 2, ink);
    paint(image, x0, y0 + h - 3, x0 + w - 1, y0 + h - 1, ink);
    paint(image, x0, y0, x0 + 2, y0 + h - 1, ink);
    paint(image, x0 + w - 3, y0, x0 + w - 1, y0 + h - 1, ink);
}

int inkIn(const TMastImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += image.rows[y][x] != 0;
    return n;
}

TEST(CleanupVariants, RulesGoAndCharactersStay) {
    // Fourteen 20 x 24 ring characters (typical size 24 x 20) above a rule 2 x 400 and
    // beside an upright bar 200 x 3.
    ImagePtr page = filled(800, 600, 2, 0);
    for (int c = 0; c < 14; ++c) ring(*page, 40 + 30 * c, 100, 20, 24, 1);
    paint(*page, 40, 200, 439, 201, 1);
    paint(*page, 600, 100, 602, 299, 1);
    const int characters = inkIn(*page, 0, 90, 500, 130);
    ASSERT_EQ(IMG_RemoveRulesVariant(page.get()), 1);
    EXPECT_EQ(inkIn(*page, 40, 200, 439, 201), 0);
    EXPECT_EQ(inkIn(*page, 600, 100, 602, 299), 0);
    EXPECT_EQ(inkIn(*page, 0, 90, 500, 130), characters);
    EXPECT_EQ(IMG_RemoveRulesVariant(nullptr), 0);
}

TEST(CleanupVariants, EightCharacterShapesAreEnough) {
    for (const int rings : {7, 8}) {
        SCOPED_TRACE(rings);
        ImagePtr card = filled(1000, 700, 4, 230);
        for (int c = 0; c < rings; ++c) ring(*card, 100 + 40 * c, 200, 26, 30, 30);
        EXPECT_EQ(IDC_CountLinesVariant(card.get()), rings >= 8 ? 1 : 0);
        EXPECT_EQ(card->rows[200][100], 30);  // the caller's image is not touched
    }
    EXPECT_EQ(IDC_CountLinesVariant(nullptr), 0);
}

}  // namespace
