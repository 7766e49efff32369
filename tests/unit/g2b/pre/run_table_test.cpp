// Run tables on drawn rules, and polygon regions.
#include <gtest/gtest.h>

#include "g2b/preprocess_context.h"
#include "g2b/preprocess_polygon_region.h"
#include "g2b/run_table.h"
#include "pages.h"

using namespace pretest;

namespace {

struct Context {
    qx::PreContext* ctx = qx::PRE_Create(nullptr);
    ~Context() { qx::PRE_Free(&ctx); }
};

}  // namespace

// A rule of 400 pixels from pixel 100 on a page 640 wide: long beyond an eighth (80).
// The run ends at its first clear bit, 500; the last column is (500 + 6) / 8.
TEST(RunTable, FindsALongRuleWithItsRowAndByteColumns) {
    qx::ImagePtr page = drawPage(640, 64, {{100, 30, 499, 31}});
    Context c;
    c.ctx->page = page.get();
    ASSERT_EQ(qx::RUN_BuildForRect(c.ctx, 0, 0, 79, 63), 1);
    ASSERT_EQ(c.ctx->runs->count, 1);
    EXPECT_EQ(c.ctx->runs->row(0), 30);
    EXPECT_EQ(c.ctx->runs->firstColumn(0), 12);
    EXPECT_EQ(c.ctx->runs->lastColumn(0), 63);
    EXPECT_EQ(c.ctx->runs->capped, 0);
}

// The last bit of the box ends a run there, so a rule is measured only inside the box.
TEST(RunTable, MeasuresRunsOnlyInsideTheBox) {
    struct Case {
        int pageWidth, pageHeight;
        Box rule;
        uint16_t x0, x1;
        int found;
    } cases[] = {
        {64, 100, {0, 5, 63, 5}, 0, 0, 0},         // one byte 0xFF: length 7, not beyond 8
        {640, 64, {100, 5, 499, 5}, 12, 20, 0},    // 100 .. 167: 67 pixels
        {640, 64, {100, 5, 499, 5}, 12, 30, 1},    // 100 .. 247: 147 pixels
        {64, 600, {0, 5, 63, 5}, 0, 7, 0},         // 8 times taller than wide: an eighth of 600
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pageWidth);
        qx::ImagePtr page = drawPage(k.pageWidth, k.pageHeight, {k.rule});
        Context c;
        c.ctx->page = page.get();
        ASSERT_EQ(qx::RUN_BuildForRect(c.ctx, k.x0, 0, k.x1, 20), 1);
        EXPECT_EQ(c.ctx->runs->count, k.found);
    }
}

TEST(RunTable, RefusesAnEmptyBoxOrAMissingPage) {
    Context c;
    EXPECT_EQ(qx::RUN_BuildForRect(c.ctx, 0, 0, 7, 7), 0);
    qx::ImagePtr page = drawPage(64, 8, {});
    c.ctx->page = page.get();
    EXPECT_EQ(qx::RUN_BuildForRect(c.ctx, 5, 0, 4, 7), 0);
    EXPECT_EQ(qx::RUN_BuildForRect(nullptr, 0, 0, 7, 7), 0);
}

TEST(RunTable, WholeImageKeepsEveryLongRunInRowOrder) {
    qx::ImagePtr page = drawPage(640, 64, {{8, 10, 300, 10}, {320, 10, 639, 10}, {0, 40, 200, 40}});
    Context c;
    c.ctx->image = page.get();
    ASSERT_EQ(qx::RUN_BuildForImage(c.ctx), 1);
    ASSERT_EQ(c.ctx->runs->count, 3);
    EXPECT_EQ(c.ctx->runs->row(0), 10);
    EXPECT_EQ(c.ctx->runs->firstColumn(0), 1);
    EXPECT_EQ(c.ctx->runs->firstColumn(1), 40);
    EXPECT_EQ(c.ctx->runs->row(2), 40);
}

TEST(PolygonRegion, NewNodeSpansItsBox) {
    qx::PolyRegion* node = qx::RGN_NewPolyNode(10, 20, 5, 3);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->top[0].x, 3);
    EXPECT_EQ(node->top[1].x, 10);
    EXPECT_EQ(node->top[1].y, 20);
    EXPECT_EQ(node->top[2].x, 14);
    EXPECT_EQ(node->top[2].y, 20);
    EXPECT_EQ(node->bottom[1].y, 22);
    EXPECT_EQ(node->bottom[2].x, 14);
    EXPECT_EQ(qx::RGN_ShiftPolyNode(node, 3, -2), 1);
    EXPECT_EQ(node->top[1].x, 13);
    EXPECT_EQ(node->bottom[2].y, 20);
    qx::LYT_FreePolyTree(&node);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(qx::RGN_ShiftPolyNode(nullptr, 1, 1), 0);
    qx::PolyRegion* bare = qx::RGN_NewPolyNodeN(1, 4);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->top, nullptr);
    qx::LYT_FreePolyTree(&bare);
}

// A region whose top falls from (5, 10) to (25, 20), slope 50 hundredths, over a bottom
// at row 30, cut from an image that is ink everywhere.
TEST(PolygonRegion, CutKeepsThePixelsBetweenTheLines) {
    qx::PolyRegion* node = qx::RGN_NewPolyNodeN(2, 2);
    node->top[1] = {5, 10};
    node->top[2] = {25, 20};
    node->bottom[1] = {5, 30};
    node->bottom[2] = {25, 30};
    for (int mode : {qx::kCutCopy, qx::kCutInPlace}) {
        SCOPED_TRACE(mode);
        qx::ImagePtr image = drawPage(40, 40, {{0, 0, 39, 39}}, 0, QX_IMAGE_BINARY);
        qx::ImagePtr cut(qx::RGN_CutPolygon(image.get(), node, mode));
        ASSERT_NE(cut, nullptr);
        // The box: columns 3 .. 27 and rows 9 .. 31.
        EXPECT_EQ(cut->width, 25);
        EXPECT_EQ(cut->height, 23);
        const auto at = [&](int x, int y) { return ink(*cut, x - 3, y - 9); };
        EXPECT_FALSE(at(15, 14));
        EXPECT_TRUE(at(15, 15));
        EXPECT_TRUE(at(15, 30));
        EXPECT_FALSE(at(15, 31));
        EXPECT_FALSE(at(3, 9));   // left of the first point: the first point's row
        EXPECT_TRUE(at(3, 10));
        EXPECT_FALSE(at(27, 19));
        EXPECT_TRUE(at(27, 20));
        // In place the source itself loses the pixels outside; outside the box it keeps them.
        EXPECT_EQ(ink(*image, 15, 14), mode == qx::kCutCopy);
        EXPECT_TRUE(ink(*image, 1, 1));
    }
    qx::LYT_FreePolyTree(&node);
}
