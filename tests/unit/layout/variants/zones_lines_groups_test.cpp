// The fixed-zone layout, the crowded-line splitter and the dense-cell grouping drivers on
// drawn cell pages.
#include <gtest/gtest.h>

#include <vector>

#include "../cell_raster.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/crowded_lines.h"
#include "layout/dense_grouping.h"
#include "layout/fixed_zone_layout.h"
#include "layout/layout_context.h"
#include "layout/layout_tools.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

namespace {

struct Cells {
    int x, y, w, h;
    bool operator==(const Cells&) const = default;
};

Cells cellsOf(const LytBlock& b) { return {b.x, b.y, b.w, b.h}; }

std::vector<Cells> childCells(const LytBlock& b) {
    std::vector<Cells> out;
    for (const LytBlock* c : childrenOf(b)) out.push_back(cellsOf(*c));
    return out;
}

// The byte-cell components of a raster, as pre-processing hands them to layout.
struct CellComponents {
    ComponentList* list;
    explicit CellComponents(CellRaster& raster) {
        CellRaster copy(raster.width(), raster.height());
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x) copy.rows()[y][x] = raster.rows()[y][x] ? 1 : 0;
        list = SEG_ExtractComponents(copy.rows(), copy.width(), copy.height(), 1);
    }
    ~CellComponents() { SEG_FreeComponents(list); }
};

// A layout context over a raster and its components, freed at the end.
struct RasterLayout {
    CellComponents comps;
    TMastImage image{};
    LytContext* ctx = LYT_Create(nullptr);

    explicit RasterLayout(CellRaster& raster) : comps(raster) {
        image.width = static_cast<int16_t>(raster.width());
        image.height = static_cast<int16_t>(raster.height());
        image.rows = raster.rows();
        ctx->image = &image;
        ctx->comps = comps.list;
    }
    ~RasterLayout() { LYT_Free(&ctx); }
    RasterLayout(const RasterLayout&) = delete;
    RasterLayout& operator=(const RasterLayout&) = delete;
};

// A profile of ink runs `width` entries wide, starting every `pitch` entries.
std::vector<int> runsProfile(int runs, int width, int pitch) {
    std::vector<int> profile(static_cast<size_t>(runs * pitch + 4), 0);
    for (int k = 0; k < runs; ++k)
        for (int i = 0; i < width; ++i) profile[k * pitch + i] = 3;
    return profile;
}

}  // namespace

TEST(FixedZoneSlots, PitchAndWidthFindTheirSlotsUpToFive) {
    // Band height 20: spacings of 9 to 11 entries are plausible.
    struct Case {
        int runs, width, pitch;
        int byPitch, byWidth;
    };
    const Case cases[] = {
        {3, 6, 10, 3, 0},  // digits 6 wide on a pitch of 10
        {7, 6, 10, 5, 0},  // the table holds five
        {3, 6, 14, 0, 0},  // too far apart
        {3, 10, 12, 0, 3}, // wide runs
    };
    for (const Case& c : cases) {
        const std::vector<int> profile = runsProfile(c.runs, c.width, c.pitch);
        SlotTable slots;
        EXPECT_EQ(LYT_FindSlotsA(profile.data(), static_cast<int>(profile.size()), slots, 20), c.byPitch);
        EXPECT_EQ(LYT_FindSlotsB(profile.data(), static_cast<int>(profile.size()), slots, 20), c.byWidth);
    }
    // A slot runs from one past a run's start to two before its end.
    const std::vector<int> profile = runsProfile(2, 6, 10);
    SlotTable slots;
    ASSERT_EQ(LYT_FindSlotsA(profile.data(), static_cast<int>(profile.size()), slots, 20), 2);
    EXPECT_EQ(slots.ranges[1].start, 11);
    EXPECT_EQ(slots.ranges[1].end, 13);
}

TEST(FixedZoneLayout, CutsDigitBandsIntoSlotsAndKeepsTheRightZoneWhole) {
    // A solid text band, a band of one-cell digits two cells apart (16 pixels on a band of
    // 30 rows), and a band far right of the zone column.
    CellRaster raster(100, 200);
    raster.fill(10, 20, 40, 30);
    for (int k = 0; k < 6; ++k) raster.fill(10 + 2 * k, 100, 1, 30);
    for (int k = 0; k < 10; ++k) raster.fill(60 + 2 * k, 160, 1, 30);
    RasterLayout layout(raster);
    LytContext* ctx = layout.ctx;
    ASSERT_TRUE(LYT_InitImage(ctx));
    ASSERT_EQ(LYT_LayoutFixedZones(ctx), 1);

    const LytBlock& root = *ctx->root;
    ASSERT_EQ(root.childCount, 3);
    const LytBlock& text = *root.children[0];
    const LytBlock& digits = *root.children[1];
    const LytBlock& right = *root.children[2];
    EXPECT_TRUE(isLeaf(text));
    EXPECT_EQ(right.type, kBlockFixedZone);
    EXPECT_TRUE(isLeaf(right));
    // Five slots of one cell each: the sixth digit finds no room in the table.
    ASSERT_EQ(digits.childCount, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(digits.children[k]->x, 10 + 2 * k);
        EXPECT_EQ(digits.children[k]->w, 1);
        EXPECT_EQ(digits.children[k]->y, digits.y);
    }
    EXPECT_EQ(LYT_LayoutFixedZones(nullptr), 0);
}

TEST(FixedZoneLayout, TrimsASolidRuleAtTheBottom) {
    CellRaster raster(100, 200);
    for (int k = 0; k < 8; ++k) raster.fill(10 + 4 * k, 40, 3, 30);
    raster.fill(10, 150, 31, 12);
    RasterLayout layout(raster);
    LytContext* ctx = layout.ctx;
    ASSERT_TRUE(LYT_InitImage(ctx));
    ASSERT_EQ(LYT_LayoutFixedZones(ctx), 1);
    // Strips of 10 rows without a gap go from the bottom up to the text band (rows 40 ..
    // 69): the root ends at row 71, and a single band is no split.
    const LytBlock& root = *ctx->root;
    EXPECT_TRUE(isLeaf(root));
    EXPECT_EQ(root.y, 40);
    EXPECT_EQ(root.h, 32);
}

TEST(CrowdedLines, TouchingLinesAreCutAlongTracedSeparators) {
    // Three lines 14 rows high, four blank rows apart, except where a stroke joins the
    // first two on the right. Every line must come out as a band, the first and the last
    // included.
    CellRaster raster(60, 100);
    for (int k = 0; k < 3; ++k) raster.fill(0, 5 + 18 * k, 60, 14);
    raster.fill(40, 19, 2, 4);
    CellComponents comps(raster);
    Tree tree(RGN_NewNode(0, 0, 60, 60, kBlockOrdinary));
    LYT_SplitCrowdedLines(raster.page(comps.list), tree.root);
    ASSERT_EQ(tree->type, kBlockSplit);
    const std::vector<Cells> bands = childCells(*tree.root);
    const std::vector<Cells> expected = {{0, 0, 60, 20}, {0, 19, 60, 19}, {0, 37, 60, 23}};
    EXPECT_EQ(bands, expected);
}

TEST(CrowdedLines, TwoLinesOrAVerticalLeafStayWhole) {
    CellRaster raster(60, 100);
    for (int k = 0; k < 2; ++k) raster.fill(0, 5 + 18 * k, 60, 14);
    raster.fill(40, 19, 2, 4);
    CellComponents comps(raster);
    Tree two(RGN_NewNode(0, 0, 60, 60, kBlockOrdinary));
    LYT_SplitCrowdedLines(raster.page(comps.list), two.root);
    EXPECT_TRUE(isLeaf(*two.root));

    CellRaster three(60, 100);
    for (int k = 0; k < 3; ++k) three.fill(0, 5 + 18 * k, 60, 14);
    CellComponents threeComps(three);
    Tree vertical(RGN_NewNode(0, 0, 60, 60, kBlockOrdinary));
    vertical->vertical = 1;
    LYT_SplitCrowdedLines(three.page(threeComps.list), vertical.root);
    EXPECT_TRUE(isLeaf(*vertical.root));
}

namespace {

// Two lines of twelve characters, 3 cells by 16 rows, one cell apart, in a leaf under a
// split root.
struct GroupedPage {
    CellRaster raster{80, 120};
    Tree tree{RGN_NewNode(0, 0, 80, 120, kBlockSplit)};

    explicit GroupedPage(unsigned char ink) {
        for (int line = 0; line < 2; ++line)
            for (int k = 0; k < 12; ++k) raster.fill(5 + 4 * k, 20 + 30 * line, 3, 16, ink);
        appendChild(*tree.root, 2, 10, 60, 70);
    }
    LytBlock& leaf() { return tree.child(0); }
};

}  // namespace

TEST(DenseGrouping, EachDriverGroupsTheCharactersOfALine) {
    using Driver = void (*)(LytBlock*, const LayoutPage&, int);
    for (Driver driver : {SEG_GroupComponentsC, SEG_GroupComponentsD}) {
        GroupedPage page(0xFF);
        CellComponents comps(page.raster);
        driver(page.tree.root, page.raster.page(comps.list), 0);
        ASSERT_EQ(page.leaf().childCount, 2);
        EXPECT_EQ(page.leaf().type, kBlockSplit);
        EXPECT_EQ(cellsOf(*page.leaf().children[0]), (Cells{5, 20, 47, 16}));
        EXPECT_EQ(cellsOf(*page.leaf().children[1]), (Cells{5, 50, 47, 16}));
    }
}

TEST(DenseGrouping, SparseCellsGiveNoComponents) {
    // Bytes with six clear bits in a row are no dense cells: nothing to group.
    GroupedPage page(0x81);
    CellComponents comps(page.raster);
    SEG_GroupComponentsC(page.tree.root, page.raster.page(comps.list), 0);
    EXPECT_TRUE(isLeaf(page.leaf()));
}

TEST(LayoutTools, RoutinesWithoutEffect) {
    EXPECT_EQ(LYT_Idle(), 0);
    LYT_NibbleBitCounts();
}
