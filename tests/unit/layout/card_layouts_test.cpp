// The card layouts on drawn cards: the identity-card layout of the front (codes 16 and
// 17), the component layout of the back (code 20) and the rows-and-columns layout.
#include <gtest/gtest.h>

#include <vector>

#include "drawn_card.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/layout_context.h"
#include "layout/layout_dispatch.h"

using namespace qx;
using layouttest::Box;
using layouttest::DrawnPage;
using layouttest::holder;

namespace {

// A front of 1000 x 630 pixels: small labels, values 44 rows high, no portrait (page
// pre-processing removes it).
struct Front {
    DrawnPage page{1000, 630};
    Box name, sex, nation, birth, address1, address2, number;

    Box label(int x, int y, int n) { return page.line(x, y, n, 30, 30, 14, 4); }
    Front() {
        label(50, 70, 2);
        name = page.line(180, 62, 3, 44, 44, 10, 5);
        label(50, 125, 2);
        sex = page.line(180, 118, 1, 44, 44, 10, 5);
        label(290, 125, 2);
        nation = page.line(400, 118, 1, 44, 44, 10, 5);
        label(50, 180, 2);
        birth = page.line(180, 173, 4, 28, 44, 6, 4);
        page.line(350, 173, 1, 28, 44, 6, 4);
        page.line(430, 173, 2, 28, 44, 6, 4);
        birth.x1 = 430 + 2 * 28 + 6 - 1;
        label(50, 235, 2);
        address1 = page.line(180, 228, 11, 38, 44, 6, 5);
        address2 = page.line(180, 283, 8, 38, 44, 6, 5);
        label(50, 520, 6);
        number = page.line(330, 505, 18, 28, 48, 6, 5);
    }
    std::vector<Box> fields() const { return {name, sex, nation, birth, address1, address2, number}; }
};

// A back: two title lines, then the authority and the validity, label and value apart.
struct Back {
    DrawnPage page{1000, 630};
    Box title1, title2, authority, validity;
    Back() {
        title1 = page.line(330, 70, 7, 60, 60, 30, 7);
        title2 = page.line(300, 180, 5, 100, 100, 30, 10);
        page.line(220, 420, 4, 36, 36, 8, 4);
        authority = page.line(470, 420, 9, 36, 36, 8, 4);
        page.line(220, 500, 4, 36, 36, 8, 4);
        validity = page.line(470, 500, 16, 22, 36, 6, 4);
    }
};

// One found line holds each field, and no found line reaches into two field rows.
void expectEachFieldOnItsOwnLine(const std::vector<Box>& found, const std::vector<Box>& fields) {
    for (const Box& field : fields) EXPECT_GE(holder(found, field, 0), 0) << layouttest::describe(field);
    for (const Box& f : found) {
        int rows = 0;
        for (const Box& field : fields)
            if (f.y0 <= field.y1 && field.y0 <= f.y1) ++rows;
        EXPECT_LE(rows, 2) << layouttest::describe(f);  // the sex and nation share a row
    }
}

}  // namespace

TEST(IdCardLayout, FrontGivesItsFieldLines) {
    for (unsigned code : {kCardFront, kCardUnclassified}) {
        Front front;
        const std::vector<Box> found = front.page.layout(code);
        EXPECT_EQ(found.size(), 7u) << code;
        expectEachFieldOnItsOwnLine(found, front.fields());
        // Sex and nation stand apart: the band is cut at its wide gap.
        EXPECT_NE(holder(found, front.sex, 0), holder(found, front.nation, 0));
        // The line table runs from the top of the card down.
        for (size_t i = 1; i < found.size(); ++i) EXPECT_LE(found[i - 1].y0, found[i].y0);
    }
}

TEST(IdCardLayout, BackTakesTheComponentLayout) {
    Back back;
    const std::vector<Box> found = back.page.layout(kCardBack);
    for (const Box& field : {back.title1, back.title2, back.authority, back.validity})
        EXPECT_GE(holder(found, field, 0), 0) << layouttest::describe(field);
    // Labels and values are separate boxes: two per field row, one per title.
    EXPECT_EQ(found.size(), 6u);
    EXPECT_NE(holder(found, back.authority, 0), holder(found, back.validity, 0));
}

TEST(IdCardLayout, ASingleRunOfRowsGivesNoBand) {
    DrawnPage page(400, 200);
    page.line(40, 40, 5, 40, 40, 10, 5);
    page.image().width = static_cast<int16_t>(IMG_RowBytes(&page.image()));
    ComponentList comps;
    OcrOptions options{};
    LytContext* ctx = LYT_Create(nullptr);
    ctx->image = &page.image();
    ctx->comps = &comps;
    ctx->options = &options;
    ASSERT_EQ(LYT_InitImage(ctx), 1);
    EXPECT_EQ(LYT_LayoutIdCard(ctx), 0);
    EXPECT_TRUE(isLeaf(*ctx->root));
    EXPECT_EQ(ctx->root->type, kBlockPageRoot);
    ctx->comps = nullptr;
    EXPECT_EQ(LYT_LayoutIdCard(ctx), 0);
    LYT_Free(&ctx);
    page.image().width = 400;
}

TEST(RowsColumnsLayout, RowsThenColumnsOnAWidePage) {
    // Two bands, the lower one with two columns 200 pixels apart.
    DrawnPage page(1000, 400);
    const Box top = page.line(40, 40, 10, 40, 40, 12, 5);
    const Box left = page.line(40, 200, 5, 40, 40, 12, 5);
    const Box right = page.line(560, 200, 5, 40, 40, 12, 5);
    const std::vector<Box> found = page.layout(kCardRowsColumns);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(holder(found, top, 0), 0);
    EXPECT_EQ(holder(found, left, 0), 1);
    EXPECT_EQ(holder(found, right, 0), 2);
}
