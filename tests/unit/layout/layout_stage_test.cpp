// The layout stage on drawn pages whose lines are known: the dispatcher's choice of
// routine by card-type code, the closing steps and the line table in pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawn_card.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/layout_context.h"
#include "layout/layout_dispatch.h"
#include "pipeline/layout_stage.h"

using namespace qx;
using layouttest::Box;
using layouttest::DrawnPage;
using layouttest::holder;

namespace {

constexpr unsigned kEveryRoutine[] = {kCardUnclassified, kCardFront, kCardBack, kCardTemporary, kCardRowsColumns, 0};

// Three lines of characters 40 pixels high, 60 rows apart.
struct ThreeLines {
    DrawnPage page{800, 400};
    std::vector<Box> lines;
    ThreeLines() {
        lines.push_back(page.line(40, 40, 10, 40, 40, 12, 5));
        lines.push_back(page.line(40, 140, 8, 40, 40, 12, 5));
        lines.push_back(page.line(40, 240, 12, 40, 40, 12, 5));
    }
};

// A layout context on a page of its own, for the dispatcher alone.
struct Dispatch {
    DrawnPage page;
    OcrOptions options{};
    ComponentList comps;
    LytContext* ctx = LYT_Create(nullptr);
    int16_t width;

    Dispatch(int w, int h) : page(w, h), width(page.image().width) {}
    ~Dispatch() {
        LYT_Free(&ctx);
        page.image().width = width;
    }
    int run(unsigned code) {
        options.cardType = code;
        ctx->image = &page.image();
        page.image().width = static_cast<int16_t>(IMG_RowBytes(&page.image()));
        ctx->options = &options;
        ctx->comps = &comps;
        if (!LYT_InitImage(ctx)) return -1;
        return LYT_Dispatch(ctx, 2);
    }
};

}  // namespace

TEST(LayoutStage, ThreeTextLinesGiveThreeLinesWhateverTheCardCode) {
    for (unsigned code : kEveryRoutine) {
        ThreeLines drawn;
        const std::vector<Box> found = drawn.page.layout(code);
        ASSERT_EQ(found.size(), 3u) << "code " << code;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(holder(found, drawn.lines[i], 0), static_cast<int>(i)) << "code " << code;
            // Blank margins of two cells and two rows at most, in pixels.
            EXPECT_GE(found[i].x0, drawn.lines[i].x0 - 16) << "code " << code;
            EXPECT_LE(found[i].y1, drawn.lines[i].y1 + 3) << "code " << code;
        }
    }
}

TEST(LayoutStage, TwoColumnsOfTextGiveTwoColumnsInReadingOrder) {
    // Left: 5 lines 40 high, 100 apart; right: 7 lines 30 high, 75 apart.
    DrawnPage page(1000, 600);
    std::vector<Box> left, right;
    for (int i = 0; i < 5; ++i) left.push_back(page.line(40, 40 + i * 100, 8, 40, 40, 12, 5));
    for (int i = 0; i < 7; ++i) right.push_back(page.line(600, 30 + i * 75, 7, 30, 30, 10, 4));
    const std::vector<Box> found = page.layout(kCardTemporary);
    ASSERT_EQ(found.size(), 12u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(holder(found, left[i], 0), i);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(holder(found, right[i], 0), 5 + i);
}

TEST(LayoutStage, KeepsTheWidthFieldAndFailsWithoutComponents) {
    ThreeLines drawn;
    PipelineContext pipeline{};
    OcrOptions options{};
    pipeline.options = &options;
    pipeline.lyt = LYT_Create(nullptr);
    pipeline.image = &drawn.page.image();
    EXPECT_EQ(SP_LYT_Perform(&pipeline), 0);
    EXPECT_EQ(drawn.page.image().width, 800);
    RGN_Free(pipeline.tree);
    pipeline.lyt->root = nullptr;
    LYT_Free(&pipeline.lyt);
    EXPECT_EQ(SP_LYT_Perform(nullptr), 0);
}

TEST(LayoutStage, APageWithoutAcceptableLinesFails) {
    DrawnPage page(800, 400);
    page.fill(40, 100, 700, 6);  // a rule only
    EXPECT_TRUE(page.layout(kCardTemporary).empty());
}

TEST(Dispatcher, APageWithoutInkKeepsOnlyItsRoot) {
    Dispatch d(400, 200);
    EXPECT_EQ(d.run(kCardTemporary), 0);
    ASSERT_NE(d.ctx->root, nullptr);
    EXPECT_TRUE(isLeaf(*d.ctx->root));
    EXPECT_EQ(d.ctx->root->w, 0);
}

TEST(Dispatcher, EndsInPixelsWithTheRootOverThePage) {
    Dispatch d(400, 200);
    d.page.line(40, 40, 4, 40, 40, 12, 5);
    ASSERT_EQ(LYT_InitImage(nullptr), 0);
    ASSERT_EQ(d.run(kCardTemporary), 1);
    EXPECT_EQ(d.ctx->ready, 1u);
    const LytBlock& root = *d.ctx->root;
    EXPECT_EQ(root.x % 8, 0);
    EXPECT_GE(root.x + root.w, 40 + 4 * 52 - 12);  // the whole line, in pixels
    EXPECT_LE(root.x + root.w, 400);
}

TEST(Dispatcher, UnknownCodesTakeTheComponentLayout) {
    // Without components the component layout makes no box and the root stays whole,
    // while the projection layouts still cut the three lines.
    const auto lines = [](Dispatch& d) {
        for (int i = 0; i < 3; ++i) d.page.line(40, 40 + 100 * i, 6, 40, 40, 12, 5);
    };
    for (unsigned code : {0u, 20u, 99u}) {
        Dispatch d(600, 400);
        lines(d);
        EXPECT_EQ(d.run(code), 1);
        EXPECT_TRUE(isLeaf(*d.ctx->root)) << code;
    }
    for (unsigned code : {kCardTemporary, kCardFront, kCardRowsColumns}) {
        Dispatch d(600, 400);
        lines(d);
        EXPECT_EQ(d.run(code), 1);
        EXPECT_FALSE(isLeaf(*d.ctx->root)) << code;
    }
}

TEST(LayoutContext, LifeAndVersionTag) {
    LytContext* ctx = LYT_Create(nullptr);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->ready, 0u);
    EXPECT_EQ(LYT_Perform(ctx, 2), 0);  // no components
    EXPECT_EQ(LYT_InitImage(ctx), 0);   // no page
    LYT_Free(&ctx);
    EXPECT_EQ(ctx, nullptr);
    LYT_Free(&ctx);
    LYT_Free(nullptr);

    char tag[8];
    EXPECT_EQ(LYT_GetVersionTag(tag, sizeof tag), 4);
    EXPECT_STREQ(tag, "LT00");
    EXPECT_EQ(LYT_GetVersionTag(tag, 3), 2);
    EXPECT_STREQ(tag, "LT");
}

TEST(LayoutStage, ACharacterCutAtItsBlankRowsComesBackWhole) {
    // A 号 wrapped alone under a card's address: its 口 (a closed frame, which the shape
    // test takes for a ruled box when it stands alone) and the hook below it stand 4 blank
    // rows apart, so the row bands cut them apart and the stacked-piece join must put
    // them back together.
    for (unsigned code : {kCardFront, kCardTemporary}) {
        ThreeLines drawn;
        DrawnPage& page = drawn.page;
        constexpr int x = 48, top = 320;
        page.fill(x + 4, top, 32, 4);  // the frame: 40 x 15
        page.fill(x + 4, top + 11, 32, 4);
        page.fill(x, top, 4, 15);
        page.fill(x + 36, top, 4, 15);
        const int hook = top + 15 + 4;
        page.fill(x - 6, hook, 52, 4);       // the bar
        page.fill(x + 4, hook + 4, 5, 6);    // the short stem
        page.fill(x + 4, hook + 9, 36, 4);   // the middle stroke
        page.fill(x + 34, hook + 13, 5, 9);  // the hook down
        page.fill(x + 14, hook + 22, 25, 4);
        const Box character{x - 6, top, x + 45, hook + 25};
        const std::vector<Box> found = page.layout(code);
        ASSERT_EQ(found.size(), 4u) << "code " << code;
        EXPECT_EQ(holder(found, character, 0), 3) << "code " << code << ": " << describe(found[3]);
    }
}
