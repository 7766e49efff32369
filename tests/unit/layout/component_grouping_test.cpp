// The component-grouping family and the whole-page layout, which no stage runs.
#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "drawn_card.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/component_grouping.h"
#include "layout/layout_context.h"
#include "layout/layout_dispatch.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

TEST(ComponentGrouping, ComponentsAreTakenTopLeftFirst) {
    ComponentList comps;
    for (auto [x, y] : {std::pair{50, 10}, {10, 30}, {20, 10}}) {
        ComponentEntry e{};
        e.x0 = e.x1 = static_cast<uint16_t>(x);
        e.y0 = e.y1 = static_cast<uint16_t>(y);
        comps.entries.push_back(e);
    }
    const std::vector<int> all = SEG_CompsInRect(comps, ImageRect{0, 0, 100, 100});
    ASSERT_EQ(all.size(), 3u);
    // The smaller row wins and the smaller column breaks the tie: (20,10) is entry 2, (50,10)
    // entry 0, (10,30) entry 1. The index list is const, yet each call moves on to the next
    // component, until -1 says that none is left.
    EXPECT_EQ(SEG_TakeTopLeftComponent(comps, all), 2);
    EXPECT_EQ(SEG_TakeTopLeftComponent(comps, all), 0);
    EXPECT_EQ(SEG_TakeTopLeftComponent(comps, all), 1);
    EXPECT_EQ(SEG_TakeTopLeftComponent(comps, all), -1);
    // Centres outside the rectangle leave a component out.
    EXPECT_TRUE(SEG_CompsInRect(comps, ImageRect{0, 0, 15, 15}).empty());
}

TEST(ComponentGrouping, CharactersOfALineBecomeOneGroup) {
    // Two lines of four characters (3 cells by 24 rows, 1 cell apart) in one leaf.
    CellRaster page(100, 200);
    for (int line = 0; line < 2; ++line)
        for (int i = 0; i < 4; ++i) page.fill(10 + 4 * i, 20 + 60 * line, 3, 24);
    ComponentList* comps = SEG_ExtractComponents(page.rows(), page.width(), page.height(), 1);
    ASSERT_NE(comps, nullptr);
    Tree leaf(RGN_NewNode(5, 10, 40, 120, kBlockOrdinary));
    SEG_GroupComponentsA(leaf.root, page.page(comps));
    ASSERT_EQ(leaf->childCount, 2);
    EXPECT_EQ(leaf.child(0).type, kBlockGroup);
    EXPECT_EQ(leaf.child(0).x, 10);
    // Ink runs from cell 10 to 10 + 4 * 3 + 2 = 24, hence 15 cells. The group's box follows its
    // characters and not the leaf, which starts at cell 5.
    EXPECT_EQ(leaf.child(0).w, 15);
    EXPECT_EQ(leaf.child(1).y, 80);
    SEG_FreeComponents(comps);
}

TEST(ComponentGrouping, ChildTools) {
    Tree parent(RGN_NewNode(0, 0, 100, 100, kBlockSplit));
    appendChild(*parent.root, 0, 0, 10, 40, kBlockGroup);
    appendChild(*parent.root, 20, 0, 10, 40, kBlockGroup);
    // The child covers rows 0 to 39. It keeps the first 15, and the other 25 become a new child
    // right after it, which moves the old child 1 to index 2.
    ASSERT_TRUE(SEG_SplitChildAtRow(*parent.root, 0, 15));
    ASSERT_EQ(parent->childCount, 3);
    EXPECT_EQ(parent.child(0).h, 15);
    EXPECT_EQ(parent.child(1).y, 15);
    EXPECT_EQ(parent.child(1).h, 25);
    EXPECT_EQ(SEG_CountLeaves(*parent.root), 3);

    GroupTable table;
    table.join(0, 2);
    table.join(2, 5);
    // 0 and 5 were joined only through 2, so membership has to carry across joins.
    EXPECT_TRUE(SEG_SameGroup(table, 0, 5));
    EXPECT_FALSE(SEG_SameGroup(table, 0, 1));

    Tree crowded(RGN_NewNode(0, 0, 1000, 100, kBlockSplit));
    for (int i = 0; i < 300; ++i) appendChild(*crowded.root, 3 * i, i % 7, 2, 10);
    SEG_CollapseChildren(*crowded.root);
    ASSERT_EQ(crowded->childCount, 1);
    EXPECT_EQ(crowded.child(0).type, kBlockCollapsed);
    // The last child covers cells 897 and 898, and the tops run from 0 to 6 (i % 7) with 10 rows
    // each, so the union is 899 by 16.
    EXPECT_EQ(crowded.child(0).w, 3 * 299 + 2);
    EXPECT_EQ(crowded.child(0).h, 16);
}

TEST(WholePageLayout, CutsLinesAndEndsInPixels) {
    layouttest::DrawnPage page(800, 400);
    for (int i = 0; i < 3; ++i) page.line(40, 40 + 100 * i, 10, 40, 40, 12, 5);
    // The layout takes the width in byte cells. The lines have to be drawn before this, because
    // DrawnPage::fill clips at the width field and would drop the pixels beyond it.
    page.image().width = static_cast<int16_t>(IMG_RowBytes(&page.image()));
    OcrOptions options{};
    ComponentList comps;
    LytContext* ctx = LYT_Create(nullptr);
    ctx->image = &page.image();
    ctx->options = &options;
    ctx->comps = &comps;
    ASSERT_EQ(LYT_InitImage(ctx), 1);
    EXPECT_EQ(LYT_LayoutPage(ctx, 2), 1);
    EXPECT_EQ(ctx->verticalPage, 0u);
    std::vector<const LytBlock*> leaves;
    // The lambda receives itself as its first argument, since it can't name itself while its type
    // is still being deduced.
    const auto collect = [&](const auto& self, const LytBlock& b) -> void {
        if (isLeaf(b)) {
            if (b.w && b.h) leaves.push_back(&b);
            return;
        }
        for (const LytBlock* c : childrenOf(b)) self(self, *c);
    };
    collect(collect, *ctx->root);
    ASSERT_EQ(leaves.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(leaves[i]->x, 40);
        // The ink ends before pixel 40 + 10 * 52 - 12 = 548. In cells that edge would be about 69,
        // so a tree left in cells fails here.
        EXPECT_GE(leaves[i]->x + leaves[i]->w, 40 + 10 * 52 - 12);  // pixels, not cells
        EXPECT_LE(leaves[i]->y, 40 + 100 * i);
    }
    // The leaves vector points into the context's tree, so the context goes only after the last
    // check.
    LYT_Free(&ctx);
    page.image().width = 800;
}
