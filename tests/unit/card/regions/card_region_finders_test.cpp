#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "card/card_region_finders.h"
#include "image/image_record.h"

using namespace qx;

namespace {

ImagePtr grayImage(int w, int h, const std::function<int(int x, int y)>& level) {
    TMastImage* image = nullptr;
    IMG_Create(&image, w, h, QX_IMAGE_GRAY, 0, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->rows[y][x] = static_cast<unsigned char>(level(x, y));
    return ImagePtr(image);
}

struct Drawn {
    int left, top, right, bottom;
    bool inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A light card (below the glare level of 210) with a few dark text bars on a dark table.
ImagePtr cardOnTable(int w, int h, const Drawn& card) {
    return grayImage(w, h, [&](int x, int y) {
        if (!card.inside(x, y)) return 60;
        const int cw = card.right - card.left, ch = card.bottom - card.top;
        const int u = (x - card.left) * 20 / cw, v = (y - card.top) * 20 / ch;
        const bool text = v % 4 == 2 && u >= 2 && u <= 12;
        return text ? 70 : 190;
    });
}

void expectNear(const ImageRect& r, const Drawn& d, int tolerance) {
    EXPECT_NEAR(r.left, d.left, tolerance);
    EXPECT_NEAR(r.top, d.top, tolerance);
    EXPECT_NEAR(r.right, d.right, tolerance);
    EXPECT_NEAR(r.bottom, d.bottom, tolerance);
}

// The card's brightness spread over 13 levels around 230 (a triangular histogram),
// the table's over 5 around 165.
int noisyCard(int x, int y) { return 230 + (x % 7 - 3) + (y % 7 - 3); }
int noisyTable(int x, int) { return 165 + (x % 3 - 1); }

}  // namespace

TEST(FindBorderByLines, FindsADrawnCardAtEverySampling) {
    struct Case {
        int w, h;
        Drawn card;
    } cases[] = {
        {800, 400, {90, 60, 700, 350}},         // small: not sampled
        {1000, 800, {100, 80, 899, 719}},       // sampled by 3
        {3200, 2400, {400, 300, 2800, 2100}},   // sampled by 4 across and 3 down
    };
    for (const Case& c : cases) {
        ImagePtr image = cardOnTable(c.w, c.h, c.card);
        ImageRect r{};
        ASSERT_EQ(IMG_FindBorderByLines(image.get(), &r), 1) << c.w;
        // The border comes back with a margin of a 32nd of the work size.
        expectNear(r, c.card, c.w / 40 + 6);
    }
}

TEST(FindBorderByLines, WithoutLinesTakesTheWholeImage) {
    ImagePtr flat = grayImage(400, 300, [](int, int) { return 128; });
    ImageRect r{};
    ASSERT_EQ(IMG_FindBorderByLines(flat.get(), &r), 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 399);
    EXPECT_EQ(r.bottom, 299);
    ImagePtr tiny = grayImage(4, 40, [](int, int) { return 128; });
    EXPECT_EQ(IMG_FindBorderByLines(tiny.get(), &r), 0);
    EXPECT_EQ(IMG_FindBorderByLines(nullptr, &r), 0);
}

TEST(FindBrightCard, AcceptsCardProportionsOnly) {
    const Drawn card{70, 130, 70 + 855, 130 + 539};
    ImagePtr image = grayImage(1000, 800, [&](int x, int y) { return card.inside(x, y) ? noisyCard(x, y) : noisyTable(x, y); });
    ImageRect r{};
    ASSERT_EQ(IMG_FindBrightCard(image.get(), &r), 1);
    EXPECT_EQ(r.left, card.left);
    EXPECT_EQ(r.top, card.top);
    EXPECT_EQ(r.right, card.right);
    EXPECT_EQ(r.bottom, card.bottom);

    const Drawn square{200, 150, 200 + 499, 150 + 499};
    ImagePtr squareImage =
        grayImage(1000, 800, [&](int x, int y) { return square.inside(x, y) ? noisyCard(x, y) : noisyTable(x, y); });
    EXPECT_EQ(IMG_FindBrightCard(squareImage.get(), &r), 0);

    // One bright level and no darker peak: no valley to cut at.
    ImagePtr plain = grayImage(1000, 800, [](int x, int y) { return noisyCard(x, y); });
    EXPECT_EQ(IMG_FindBrightCard(plain.get(), &r), 0);
}
