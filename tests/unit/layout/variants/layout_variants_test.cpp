// The layout variants and tools that the dispatcher does not choose, on drawn cell pages.
#include <gtest/gtest.h>

#include <vector>

#include "../cell_raster.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/layout_context.h"
#include "layout/layout_tools.h"

using namespace qx;
using layouttest::CellRaster;

namespace {

struct CellBox {
    int x, y, w, h;
    bool operator==(const CellBox&) const = default;
};

// A page of cells with its context; the layouts need a component list to run.
struct Page {
    CellRaster raster{100, 200};
    TMastImage image{};
    ComponentList comps;
    LytContext* ctx = LYT_Create(nullptr);

    Page() {
        image.width = 100;
        image.height = 200;
        image.rows = raster.rows();
        ctx->image = &image;
        ctx->comps = &comps;
    }
    ~Page() { LYT_Free(&ctx); }

    std::vector<CellBox> leaves(int (*layout)(LytContext*)) {
        LYT_InitImage(ctx);
        EXPECT_EQ(layout(ctx), 1);
        std::vector<CellBox> out;
        collect(*ctx->root, out);
        return out;
    }
    static void collect(const LytBlock& b, std::vector<CellBox>& out) {
        if (isLeaf(b)) {
            out.push_back({b.x, b.y, b.w, b.h});
            return;
        }
        for (const LytBlock* c : childrenOf(b)) collect(*c, out);
    }
};

}  // namespace

TEST(LayoutTools, ArrayExtremesOfEmptyArrays) {
    const int values[] = {4, -2, 9, 9, 0};
    EXPECT_EQ(LYT_ArrayMax(values, 5), 9);
    EXPECT_EQ(LYT_ArrayMin(values, 5), -2);
    EXPECT_EQ(LYT_ArrayMax(values, 0), -1);
    EXPECT_EQ(LYT_ArrayMin(values, 0), 99999);
}

TEST(LayoutTools, ProfileSetIsTenArraysOfOneBlock) {
    ProfileSet* set = LYT_AllocProfileSet(7);
    ASSERT_NE(set, nullptr);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(set->arrays[i], set->arrays[0] + 7 * i);
    set->arrays[9][6] = 5;
    set->arrays[3][0] = 8;
    LYT_ClearProfileSet(set);
    EXPECT_EQ(set->arrays[9][6], 0);
    EXPECT_EQ(set->arrays[3][0], 0);
    LYT_FreeProfileSet(set);
    EXPECT_EQ(LYT_AllocProfileSet(0), nullptr);
}

TEST(DenseCellComponents, SparseBytesAreBlank) {
    // Two bits four apart leave no five clear bits in a row; 0x81 leaves six.
    CellRaster raster(10, 6);
    raster.fill(1, 1, 2, 2, 0x88).fill(6, 1, 2, 2, 0x81).fill(6, 4, 3, 2, 0xff);
    ComponentList* comps = SEG_DenseCellComponents(raster.rows(), 0, 0, 9, 5);
    ASSERT_NE(comps, nullptr);
    ASSERT_EQ(comps->count(), 2);
    EXPECT_EQ(comps->entries[0].x0, 1);
    EXPECT_EQ(comps->entries[0].count, 4u);
    EXPECT_EQ(comps->entries[1].y0, 4);
    SEG_FreeComponents(comps);
    // Relative to the rectangle.
    comps = SEG_DenseCellComponents(raster.rows(), 5, 3, 9, 5);
    ASSERT_NE(comps, nullptr);
    EXPECT_EQ(comps->entries[0].x0, 1);
    EXPECT_EQ(comps->entries[0].y0, 1);
    SEG_FreeComponents(comps);
}

TEST(RowsThenColumns, CutsBandsThenColumnsAtWideGaps) {
    // A band of one column, and a band of two columns 30 cells (240 pixels) apart.
    Page page;
    page.raster.fill(10, 20, 60, 30);
    page.raster.fill(10, 100, 20, 40).fill(60, 100, 20, 40);
    const std::vector<CellBox> leaves = page.leaves(LYT_LayoutRowsThenColumns);
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0], (CellBox{10, 20, 60, 30}));
    EXPECT_EQ(leaves[1], (CellBox{10, 100, 20, 40}));
    EXPECT_EQ(leaves[2], (CellBox{60, 100, 20, 40}));
    EXPECT_EQ(LYT_CountLeavesB(page.ctx->root), 3);
    EXPECT_EQ(LYT_CountLeavesB(nullptr), 0);
}

TEST(RowsThenColumns, SecondVariantDropsShortBands) {
    // Bands shorter than 20 rows do not become children of their own.
    Page page;
    page.raster.fill(10, 20, 60, 10);
    page.raster.fill(10, 100, 60, 40);
    page.raster.fill(10, 160, 60, 30);
    const std::vector<CellBox> leaves = page.leaves(LYT_LayoutRowsThenColumnsB);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0].y, 100);
    EXPECT_EQ(leaves[1].y, 160);
}
