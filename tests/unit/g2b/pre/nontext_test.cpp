// Non-text removal on drawn packed pages, run the way the pre-processing stage runs it:
// on a byte-cell copy of the page, whose cleaned cells then mask the page.
#include <gtest/gtest.h>

#include "g2b/components.h"
#include "g2b/preprocess_and_mask.h"
#include "g2b/preprocess_context.h"
#include "g2b/run_table.h"
#include "image/image_crop.h"
#include "image/block_tree.h"
#include "pages.h"

using namespace pretest;

namespace {

// The removal over a packed page; the page keeps only what survived.
struct Removal {
    qx::ImagePtr cells;
    qx::PreContext* ctx = qx::PRE_Create(nullptr);
    int result = 0;

    explicit Removal(TMastImage& page) : cells(qx::IMG_CropAsBytes(&page, nullptr)) {
        ctx->image = cells.get();
        ctx->page = &page;
        result = qx::PRE_RemoveNonTextComponents(ctx);
        if (result) qx::IMG_AndBinary(cells.get(), &page);
    }
    ~Removal() {
        qx::SEG_FreeComponents(ctx->comps);
        qx::PRE_Free(&ctx);
    }
    int live() const {
        int n = 0;
        for (const qx::ComponentEntry& c : ctx->comps->entries) n += c.removed ? 0 : 1;
        return n;
    }
};

TextLayout lines(int left, int top) {
    TextLayout t;
    t.left = left;
    t.top = top;
    t.lines = 3;
    t.perLine = 10;
    return t;
}

}  // namespace

TEST(NonTextRemoval, KeepsTextAndDropsPhotoRuleBorderAndSpecks) {
    const Box text{40, 200, 40 + 10 * 36 - 13, 200 + 3 * 80 - 51};
    Drawing d = textLines(lines(text.x0, text.y0));
    const Box photo{500, 60, 699, 209}, rule{40, 540, 639, 542}, border{0, 0, 5, 599};
    const Box specks[] = {{300, 480, 300, 480}, {720, 400, 721, 400}};
    for (const Box& b : {photo, rule, border, specks[0], specks[1]}) d.add(b);
    qx::ImagePtr page = drawPage(800, 600, d);
    const long textInk = inkIn(*page, text);

    Removal removal(*page);
    ASSERT_EQ(removal.result, 1);
    EXPECT_EQ(inkIn(*page, text), textInk);
    EXPECT_EQ(inkCount(*page), textInk);
    // The list handed on is in byte cells: every live entry lies in the text's cells.
    for (const qx::ComponentEntry& c : removal.ctx->comps->entries) {
        if (c.removed) continue;
        EXPECT_GE(c.x0, text.x0 / 8);
        EXPECT_LE(c.x1, text.x1 / 8);
        EXPECT_GE(c.y0, text.y0);
        EXPECT_LE(c.y1, text.y1);
    }
    EXPECT_GE(removal.live(), 30);
}

// A strip along the top edge, 16 cells wide and 20 rows high, goes when every column of it
// is one unbroken run; with two broken columns it stays.
TEST(NonTextRemoval, DropsASolidStripAlongTheTopEdge) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        Drawing d = textLines(lines(200, 150));
        d.add({400, 0, 527, 19});
        qx::ImagePtr page = drawPage(1600, 400, d);
        // A cell is 8 pixels: a column of cells breaks where all 8 are clear.
        if (broken)
            for (int x0 : {424, 488})
                for (int x = x0; x < x0 + 8; ++x) qx::IMG_SetPackedPixel(*page, x, 10, false);
        Removal removal(*page);
        ASSERT_EQ(removal.result, 1);
        EXPECT_EQ(inkIn(*page, {400, 0, 527, 19}) > 0, broken);
    }
}

// One-cell specks: alone it goes; a dark band just below it, or ink in the ten rows
// above it, keeps it.
TEST(NonTextRemoval, KeepsSpecksThatSitOnABandOrUnderInk) {
    Drawing d = textLines(lines(40, 100));
    const Box alone{400, 400, 400, 400}, onBand{560, 400, 560, 400}, underInk{720, 400, 720, 400};
    d.add(alone);
    d.add(onBand);
    d.add({560, 402, 567, 412});  // the band: 2 to 12 rows below the speck
    d.add(underInk);
    d.add({712, 380, 743, 394});  // ink above the speck
    qx::ImagePtr page = drawPage(800, 600, d);
    Removal removal(*page);
    ASSERT_EQ(removal.result, 1);
    EXPECT_EQ(inkIn(*page, alone), 0);
    EXPECT_EQ(inkIn(*page, onBand), 1);
    EXPECT_EQ(inkIn(*page, underInk), 1);
}

// Past 5000 components a speck among four other tiny pieces goes as well; at exactly
// 5000 it is judged by its isolation only, and it has neighbours.
TEST(NonTextRemoval, DropsASpeckAmongTinyPiecesOnlyOnACrowdedPage) {
    for (int total : {5001, 5000}) {
        SCOPED_TRACE(total);
        Drawing d;
        d.add({80, 100, 109, 129});      // one block above everything
        d.add({400, 300, 400, 300});     // the speck, cell 50
        for (int cell : {46, 48, 52, 54}) d.add({8 * cell, 300, 8 * cell, 301});
        // Two-cell pieces far below, one apart, to bring the list to its size.
        int filler = total - 6;
        for (int row = 400; filler > 0; row += 3)
            for (int cell = 2; cell <= 198 && filler > 0; cell += 2, --filler) d.add({8 * cell, row, 8 * cell, row + 1});
        qx::ImagePtr page = drawPage(1600, 560, d);
        Removal removal(*page);
        ASSERT_EQ(removal.result, 1);
        ASSERT_EQ(removal.ctx->comps->count(), total);
        EXPECT_EQ(inkIn(*page, {400, 300, 400, 300}), total > 5000 ? 0 : 1);
    }
}

// An underline joined to its characters holds a run longer than an eighth of the page,
// but the whole is shaped like a line of text and stays; the same rule alone goes.
TEST(NonTextRemoval, KeepsAnUnderlinedLineButNotItsRuleAlone) {
    for (bool withText : {true, false}) {
        SCOPED_TRACE(withText);
        TextLayout line;
        line.left = 100;
        line.top = 250;
        line.lines = 1;
        line.perLine = 10;
        Drawing d = withText ? textLines(line) : Drawing{};
        d.add({100, 280, 447, 282});
        d.add(textLines(lines(40, 400)));
        qx::ImagePtr page = drawPage(800, 600, d);
        Removal removal(*page);
        ASSERT_EQ(removal.result, 1);
        EXPECT_EQ(inkIn(*page, {100, 280, 447, 282}) > 0, withText);
    }
}

TEST(NonTextRemoval, FailsOnAPageWithoutInk) {
    qx::ImagePtr page = drawPage(160, 100, {});
    Removal removal(*page);
    EXPECT_EQ(removal.result, 0);
    EXPECT_EQ(removal.ctx->comps, nullptr);

    EXPECT_EQ(qx::PRE_RemoveNonTextComponents(nullptr), 0);
    qx::PreContext empty{};
    EXPECT_EQ(qx::PRE_RemoveNonTextComponents(&empty), 0);
}

// The context owns its run table and frees it; the component list is the pipeline's.
TEST(PreContext, FreesItsRunTableButNotTheComponents) {
    qx::PreContext* ctx = qx::PRE_Create(nullptr);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->comps, nullptr);
    EXPECT_EQ(ctx->pageKind, 0);
    qx::ImagePtr page = drawPage(64, 8, {{0, 2, 63, 2}});
    ctx->page = page.get();
    ASSERT_EQ(qx::RUN_BuildForRect(ctx, 0, 0, 7, 7), 1);
    EXPECT_NE(ctx->runs, nullptr);
    EXPECT_EQ(qx::PRE_SetImage(ctx, nullptr), 0);
    EXPECT_EQ(qx::PRE_SetImage(ctx, page.get()), 1);
    qx::PRE_Free(&ctx);
    EXPECT_EQ(ctx, nullptr);
    qx::PRE_Free(&ctx);
}
