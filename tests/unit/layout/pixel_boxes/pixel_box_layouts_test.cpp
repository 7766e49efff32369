// The pixel-box layouts of card-type codes 64 and 65 on drawn pages, and their tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../cell_raster.h"
#include "../drawn_card.h"
#include "engine/options.h"
#include "g2b/rect_components.h"
#include "image/block_children.h"
#include "layout/layout_context.h"
#include "layout/layout_dispatch.h"
#include "layout/pixel_box_layouts.h"

using namespace qx;
using layouttest::Box;
using layouttest::DrawnPage;

namespace {

// A drawn page run through the dispatcher with a card-type code; the root's children
// (and the root) as inclusive pixel boxes.
struct PixelRun {
    std::vector<Box> children;
    Box root{};
    int rootType = -1;
};

PixelRun dispatch(DrawnPage& page, unsigned code) {
    TMastImage view = page.image();
    view.width = static_cast<int16_t>(IMG_RowBytes(&page.image()));
    ComponentList comps;  // the dispatcher only asks for a list
    OcrOptions* options = CFG_CreateOptions();
    options->cardType = code;
    LytContext* ctx = LYT_Create(nullptr);
    ctx->image = &view;
    ctx->comps = &comps;
    ctx->options = options;
    PixelRun run;
    if (LYT_InitImage(ctx) && LYT_Dispatch(ctx, 2)) {
        const LytBlock& root = *ctx->root;
        run.root = {root.x, root.y, root.x + root.w - 1, root.y + root.h - 1};
        run.rootType = root.type;
        for (const LytBlock* c : childrenOf(root)) run.children.push_back({c->x, c->y, c->x + c->w - 1, c->y + c->h - 1});
    }
    LYT_Free(&ctx);
    CFG_FreeOptions(&options);
    return run;
}

// The record of a drawn line: its ink box grown by one pixel on every side, within the
// page and within the box of all the page's ink.
Box recordOf(const Box& ink, const Box& pageInk) {
    return {std::max(ink.x0 - 1, 0), std::max(ink.y0 - 1, 0), std::min(ink.x1 + 1, pageInk.x1),
            std::min(ink.y1 + 1, pageInk.y1)};
}

Box unite(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox box(int left, int top, int right, int bottom, int label = kBoxNoLabel) {
    PixelBox b{left, right, top, bottom, 0, 0, label};
    b.fitSizes();
    return b;
}

}  // namespace

TEST(PixelBoxLayouts, EachCodeGroupsDrawnLinesIntoOneBoxInPixels) {
    // Characters of 24 x 24 pixels, 6 apart: the grouping joins each line, and the boxes
    // stay in pixels without blank margins.
    for (unsigned code : {64u, 65u}) {
        DrawnPage page(400, 220);
        const Box first = page.line(40, 40, 6, 24, 24, 6, 3);
        const Box second = page.line(72, 130, 4, 24, 24, 6, 3);
        const Box ink = unite(first, second);
        const PixelRun run = dispatch(page, code);
        ASSERT_EQ(run.children.size(), 2u) << "code " << code;
        EXPECT_EQ(layouttest::describe(run.children[0]), layouttest::describe(recordOf(first, ink))) << code;
        EXPECT_EQ(layouttest::describe(run.children[1]), layouttest::describe(recordOf(second, ink))) << code;
        EXPECT_EQ(layouttest::describe(run.root), layouttest::describe(Box{0, 0, ink.x1 - ink.x0, ink.y1 - ink.y0}));
        EXPECT_EQ(run.rootType, kBlockSplit);
        EXPECT_EQ(run.root.x0, 0);
        EXPECT_EQ(run.root.y0, 0);
    }
}

TEST(PixelBoxLayouts, LinesAreOrderedByRowsThenLeftEdges) {
    // Drawn bottom line first in the raster: the order comes from the tops.
    DrawnPage page(400, 220);
    const Box lower = page.line(20, 150, 3, 24, 24, 6, 3);
    const Box upper = page.line(200, 30, 3, 24, 24, 6, 3);
    const PixelRun run = dispatch(page, 65);
    ASSERT_EQ(run.children.size(), 2u);
    EXPECT_EQ(run.children[0].y0, upper.y0 - 1);
    EXPECT_EQ(run.children[1].y0, lower.y0 - 1);
}

TEST(PixelBoxLayouts, SingleWordLeavesTheRootOnItsInkAndCode65SkipsSpecks) {
    // One word and a speck: a speck of 5 x 5 pixels is no record, so one box remains and
    // the root keeps the ink box of the page, speck included; a 6 x 6 speck is a box.
    struct Case {
        int speck;
        size_t children;
    };
    for (const Case c : {Case{5, 0}, Case{6, 2}}) {
        DrawnPage page(400, 220);
        const Box word = page.line(40, 40, 4, 24, 24, 6, 3);
        page.fill(300, 150, c.speck, c.speck);
        const PixelRun run = dispatch(page, 65);
        ASSERT_EQ(run.children.size(), c.children) << "speck " << c.speck;
        if (c.children == 0) {
            EXPECT_EQ(layouttest::describe(run.root), layouttest::describe(Box{word.x0, word.y0, 304, 154}));
            EXPECT_EQ(run.rootType, kBlockPageRoot);
        }
    }
}

TEST(PixelBoxLayouts, InkOnTheTopRowAndLeftColumnKeepsTheRecords) {
    // A root as tall and wide as the page would shrink to nothing when ink touches its
    // top row or left column; the boxes must still be those of the lines.
    for (unsigned code : {64u, 65u}) {
        DrawnPage page(400, 220);
        const Box first = page.line(0, 0, 5, 24, 24, 6, 3);
        const Box second = page.line(40, 120, 5, 24, 24, 6, 3);
        const Box ink = unite(first, second);
        const PixelRun run = dispatch(page, code);
        ASSERT_EQ(run.children.size(), 2u) << code;
        EXPECT_EQ(layouttest::describe(run.children[0]), layouttest::describe(recordOf(first, ink)));
        EXPECT_EQ(layouttest::describe(run.children[1]), layouttest::describe(recordOf(second, ink)));
    }
}

TEST(MergeBoxRecords, JoinsNestedAndHalfOverlappingBoxes) {
    const ComponentSize mean{20, 20};
    struct Case {
        PixelBox a, b;
        int count;
    };
    const Case cases[] = {
        {box(0, 0, 40, 40), box(10, 10, 20, 20), 1},    // one inside the other
        {box(0, 0, 19, 19), box(10, 0, 39, 19), 1},     // all rows in common
        {box(0, 0, 19, 19), box(12, 12, 31, 31), 2},    // 8 of 20 rows and columns: 40 %
        {box(0, 0, 19, 19), box(10, 10, 29, 29), 2},    // 10 of 20: exactly half is not more
        {box(0, 0, 19, 19), box(9, 9, 28, 28), 1},      // 11 of 20
    };
    for (const Case& c : cases) {
        std::vector<PixelBox> boxes{c.a, c.b};
        EXPECT_EQ(LYT_MergeBoxRecords(boxes, 2, mean, true, 50), c.count);
    }
}

TEST(MergeBoxRecords, SetAsideBoxesStayApartOnlyWhenMarksAreHonoured) {
    const ComponentSize mean{20, 20};
    for (bool honour : {true, false}) {
        std::vector<PixelBox> boxes{box(0, 0, 40, 40), box(10, 10, 20, 20, kBoxSetAside), box(100, 0, 120, 20)};
        const int count = LYT_MergeBoxRecords(boxes, 3, mean, honour, 50);
        EXPECT_EQ(count, honour ? 3 : 2);
        if (!honour) {
            // The last record took the joined one's place; the vacated slot is cleared.
            EXPECT_EQ(boxes[1].left, 100);
            EXPECT_EQ(boxes[2].width, 0);
        }
    }
}

TEST(SpansOverlap, OnlyALeftEdgeStrictlyInsideTheOtherCounts) {
    struct Case {
        PixelBox a, b;
        int expected;
    };
    const Case cases[] = {
        {box(0, 0, 20, 10), box(0, 30, 5, 40), 0},    // equal left edges
        {box(0, 0, 20, 10), box(5, 30, 50, 40), 1},
        {box(5, 0, 20, 10), box(0, 30, 8, 40), 1},    // the other way round
        {box(0, 0, 20, 10), box(20, 30, 50, 40), 0},  // on the right edge
    };
    for (const Case& c : cases) EXPECT_EQ(LYT_SpansOverlap(c.a, c.b), c.expected);
}

TEST(RectComponents, ComponentsOfARectangleKeepRasterCoordinates) {
    layouttest::CellRaster raster(40, 30);
    raster.fill(5, 5, 4, 6).fill(20, 12, 6, 3).fill(30, 0, 5, 5);
    // Columns 2 .. 27, rows 3 .. 20: the third blob lies outside.
    ComponentList* comps = SEG_ExtractComponentsInRect(raster.rows(), 2, 27, 3, 20, 1);
    ASSERT_NE(comps, nullptr);
    ASSERT_EQ(comps->count(), 2);
    EXPECT_EQ(comps->entries[0].x0, 5);
    EXPECT_EQ(comps->entries[0].y1, 10);
    EXPECT_EQ(comps->entries[1].x1, 25);
    EXPECT_EQ(comps->entries[1].points[0].x, 20);
    EXPECT_EQ(comps->entries[1].points[0].y, 12);
    EXPECT_EQ(raster.rows()[5][5], 1);
    EXPECT_EQ(raster.rows()[0][30], 0xFF);
    SEG_FreeComponents(comps);
}

TEST(RectComponents, MoreComponentsThanATenthOfTheInkGiveNoList) {
    // Twelve pixels in six pairs: room for one component only.
    layouttest::CellRaster raster(30, 4);
    for (int k = 0; k < 6; ++k) raster.fill(4 * k, 1, 2, 1);
    EXPECT_EQ(SEG_ExtractComponentsInRect(raster.rows(), 0, 29, 0, 3, 1), nullptr);
    // Twelve pixels in one bar fit.
    layouttest::CellRaster bar(30, 4);
    bar.fill(0, 1, 12, 1);
    ComponentList* comps = SEG_ExtractComponentsInRect(bar.rows(), 0, 29, 0, 3, 1);
    ASSERT_NE(comps, nullptr);
    EXPECT_EQ(comps->count(), 1);
    SEG_FreeComponents(comps);
}

TEST(RectComponents, MeanSizeIsTruncated) {
    ComponentList list;
    ComponentEntry a{}, b{};
    a.width = 3;
    a.height = 10;
    b.width = 4;
    b.height = 13;
    list.entries = {a, b};
    const ComponentSize mean = SEG_MeanComponentSize(&list);
    EXPECT_EQ(mean.width, 3);
    EXPECT_EQ(mean.height, 11);
    EXPECT_EQ(SEG_MeanComponentSize(nullptr).height, 0);
}
