// The default layout on hand-made component boxes (cells across, rows down).
#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/layout_context.h"

using namespace qx;
using layouttest::CellRaster;

namespace {

struct Cell {
    int x0, y0, x1, y1;
};

// A context over a page of inked cells with one component per box.
struct ComponentPage {
    CellRaster raster{200, 200};
    TMastImage image{};
    ComponentList comps;
    LytContext* ctx = LYT_Create(nullptr);

    explicit ComponentPage(const std::vector<Cell>& boxes) {
        for (const Cell& b : boxes) {
            raster.fill(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
            ComponentEntry e{};
            e.x0 = static_cast<uint16_t>(b.x0), e.x1 = static_cast<uint16_t>(b.x1);
            e.y0 = static_cast<uint16_t>(b.y0), e.y1 = static_cast<uint16_t>(b.y1);
            e.width = static_cast<uint16_t>(b.x1 - b.x0 + 1), e.height = static_cast<uint16_t>(b.y1 - b.y0 + 1);
            comps.entries.push_back(e);
        }
        image.width = 200;
        image.height = 200;
        image.rows = raster.rows();
        ctx->image = &image;
        ctx->comps = &comps;
        LYT_InitImage(ctx);
    }
    ~ComponentPage() { LYT_Free(&ctx); }

    // The root's children as cell boxes.
    std::vector<Cell> run() {
        LYT_LayoutByComponents(ctx);
        std::vector<Cell> out;
        for (const LytBlock* c : childrenOf(*ctx->root)) out.push_back({c->x, c->y, c->x + c->w, c->y + c->h});
        return out;
    }
};

// Two characters of 40 rows on a line and a third far below; the second starts at x.
std::vector<Cell> lineWithSecondAt(int x) { return {{10, 20, 13, 59}, {x, 20, x + 3, 59}, {10, 150, 30, 189}}; }

}  // namespace

TEST(ComponentLayout, ALoneComponentGivesNoChildren) {
    ComponentPage page({{10, 20, 30, 59}});
    EXPECT_TRUE(page.run().empty());
    EXPECT_TRUE(isLeaf(*page.ctx->root));
}

TEST(ComponentLayout, NeighboursCloserThanAnEighthOfTheirHeightShareABox) {
    // Boxes grow a cell and a row each way: 41 rows high, an eighth is 5 cells; the
    // first box ends at cell 14, one past its last column.
    ComponentPage apart(lineWithSecondAt(20));  // left edge 19: 5 cells away
    EXPECT_EQ(apart.run().size(), 3u);
    ComponentPage close(lineWithSecondAt(19));  // 4 cells away
    const std::vector<Cell> boxes = close.run();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x0, 9);
    EXPECT_EQ(boxes[0].x1, 23);
    EXPECT_EQ(close.ctx->root->type, kBlockSplit);
    EXPECT_EQ(close.ctx->root->x, 0);
}

TEST(ComponentLayout, OverlapsMergeByCornersOnly) {
    // A cross: neither box has a corner inside the other.
    ComponentPage cross({{10, 50, 60, 53}, {34, 20, 37, 90}, {10, 150, 30, 189}});
    EXPECT_EQ(cross.run().size(), 3u);
    // A corner of one inside the other.
    ComponentPage corner({{10, 50, 60, 70}, {50, 60, 90, 100}, {10, 150, 30, 189}});
    EXPECT_EQ(corner.run().size(), 2u);
}

TEST(ComponentLayout, StackedPartsOfACharacterJoin) {
    // An upper and a lower part, 3 rows apart, on the same columns.
    ComponentPage parts({{20, 20, 40, 35}, {20, 39, 40, 60}, {100, 150, 130, 189}});
    const std::vector<Cell> boxes = parts.run();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y0, 19);
    EXPECT_EQ(boxes[0].y1, 61);
}

TEST(ComponentLayout, BoxesComeInReadingOrder) {
    // Line one: two boxes given right first; line two lower by more than their height.
    ComponentPage page({{120, 20, 140, 59}, {10, 25, 30, 64}, {10, 120, 30, 159}, {120, 115, 140, 154}});
    const std::vector<Cell> boxes = page.run();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].x0, 9);
    EXPECT_EQ(boxes[1].x0, 119);
    EXPECT_EQ(boxes[2].x0, 9);
    EXPECT_EQ(boxes[3].x0, 119);
    EXPECT_LT(boxes[1].y0, boxes[2].y0);
}
