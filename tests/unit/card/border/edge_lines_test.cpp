#include <gtest/gtest.h>

#include <vector>

#include "card/edge_lines.h"
#include "drawn_card.h"

using namespace qx;

namespace {

// An 800 x 600 table with a light card from (100, 80) to (700, 520).
ImagePtr tableWithCard() {
    ImagePtr image = cardtest::grayImage(800, 600, 40);
    cardtest::fillQuad(*image, {{{100, 80}, {700, 80}, {100, 520}, {700, 520}}}, 220);
    return image;
}

const ImageRect kCardRect{100, 80, 700, 520};

struct EdgeMap {
    int width, height;
    std::vector<unsigned char> pixels;
    EdgeMap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    void row(int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) pixels[static_cast<size_t>(y) * width + x] = 255;
    }
};

}  // namespace

TEST(CardEdgeLines, FindsAllFourEdgesOfADrawnCard) {
    ImagePtr image = tableWithCard();
    EXPECT_EQ(CRD_CheckEdgeLines(image.get(), &kCardRect, 0, 3, 0, 0), kAllSides);
    // The same card in colour, red on a blue table: the darkest channel shows it.
    ImagePtr colour = cardtest::colourImage(800, 600, 30, 60, 200);
    cardtest::fillQuad(*colour, {{{100, 80}, {700, 80}, {100, 520}, {700, 520}}}, 230);
    EXPECT_EQ(CRD_CheckEdgeLines(colour.get(), &kCardRect, 0, 3, 0, 0), kAllSides);
}

TEST(CardEdgeLines, ThreeSidesCountAsFourOnlyWithRoomForTheFourth) {
    // The card's bottom blends into a light strip reaching the picture's bottom.
    ImagePtr open = tableWithCard();
    cardtest::fillQuad(*open, {{{100, 500}, {700, 500}, {100, 600}, {700, 600}}}, 220);
    EXPECT_EQ(CRD_CheckEdgeLines(open.get(), &kCardRect, 0, 3, 0, 0), kAllSides);
    // Low in the picture the card cannot end below its top: it stays three sides.
    ImagePtr low = cardtest::grayImage(800, 600, 40);
    cardtest::fillQuad(*low, {{{100, 380}, {700, 380}, {100, 600}, {700, 600}}}, 220);
    const ImageRect lowRect{100, 380, 700, 560};
    EXPECT_EQ(CRD_CheckEdgeLines(low.get(), &lowRect, 0, 3, 10, 0), kSideLeft | kSideRight | kSideTop);
}

TEST(CardEdgeLines, WhenTheCheckCannotRun) {
    ImagePtr image = tableWithCard();
    EXPECT_EQ(CRD_CheckEdgeLines(image.get(), &kCardRect, 0, 31, 0, 0), kCheckNotRun);
    EXPECT_EQ(CRD_CheckEdgeLines(nullptr, &kCardRect, 0, 3, 0, 0), kCheckNotRun);
    // Nearer the right border than the left one: the default margins do not fit.
    const ImageRect offCentre{100, 80, 750, 520};
    EXPECT_EQ(CRD_CheckEdgeLines(image.get(), &offCentre, 0, 3, 0, 0), kCheckNotRun);
    // Touching the image border, the default margins are zero and fit.
    const ImageRect whole{0, 0, 799, 599};
    EXPECT_GE(CRD_CheckEdgeLines(image.get(), &whole, 0, 3, 0, 0), 0);
}

TEST(ScanEdge, TracesJoinsAndReportsLines) {
    EdgeMap map(120, 60);
    map.row(20, 10, 90);
    // Two pieces of one line with a gap between them are joined.
    map.row(40, 5, 40);
    map.row(40, 50, 100);
    TracedLine lines[8];
    int count = 8;
    const ImageRect band{0, 0, 119, 59};
    ASSERT_EQ(CRD_ScanEdgeH(map.pixels.data(), 120, 60, &band, 60, 0, 0, lines, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lines[0].x0, 10);
    EXPECT_EQ(lines[0].x1, 90);
    EXPECT_EQ(lines[0].y0, 20);
    EXPECT_EQ(lines[1].x0, 5);
    EXPECT_EQ(lines[1].x1, 100);
    // Along the columns the same rows are no lines.
    count = 8;
    ASSERT_EQ(CRD_ScanEdgeV(map.pixels.data(), 120, 60, &band, 30, 0, 0, lines, &count), 1);
    EXPECT_EQ(count, 0);

    const ImageRect empty{50, 10, 40, 20};
    EXPECT_EQ(CRD_ScanEdgeH(map.pixels.data(), 120, 60, &empty, 60, 0, 0, lines, &count), -2);
    EXPECT_EQ(CRD_ScanEdgeH(nullptr, 120, 60, &band, 60, 0, 0, lines, &count), -1);
}

TEST(IsodataThreshold, SettlesBetweenTheMeans) {
    int two[256] = {};
    two[20] = 10;
    two[200] = 10;
    EXPECT_EQ(CRD_IsodataThreshold(100, two), 110);
    // First guess 105; the means 32 and 200 move it to 116, where it stays.
    int three[256] = {};
    three[10] = 30;
    three[100] = 10;
    three[200] = 10;
    EXPECT_EQ(CRD_IsodataThreshold(100, three), 116);
}

TEST(DarkestChannel, TakesTheDarkChannelOfGoodContrast) {
    ImagePtr image = cardtest::colourImage(50, 50, 200, 180, 20);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x) image->rows[y][3 * x + 2] = 190;  // channel 2 spans 20..190
    ASSERT_EQ(IMG_DarkestChannelToGray(image.get()), image.get());
    EXPECT_TRUE(IMG_IsGray(image.get()));
    EXPECT_EQ(image->rows[0][0], 190);
    EXPECT_EQ(image->rows[40][0], 20);
}
