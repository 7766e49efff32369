#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/component_profiles.h"
#include "image/projections.h"

using namespace qx;
using layouttest::CellRaster;
using layouttest::Tree;

namespace {

// The components of a raster (the raster is left with 1 for ink).
struct Components {
    ComponentList* list;
    explicit Components(CellRaster& page) : list(SEG_ExtractComponents(page.rows(), page.width(), page.height(), 1)) {}
    ~Components() { SEG_FreeComponents(list); }
};

}  // namespace

TEST(ComponentProfiles, CountPointsOfTheComponentsTheRectangleMeets) {
    CellRaster page(30, 30);
    page.fill(2, 2, 4, 3).fill(20, 10, 2, 10);
    Components comps(page);
    ASSERT_TRUE(comps.list);
    std::vector<int> columns(10, 0);
    // The rectangle meets the first component only at its top row, yet all its points count.
    LYT_CompColumnProfile(columns.data(), rectOf(0, 4, 9, 20), comps.list);
    EXPECT_EQ(columns, (std::vector<int>{0, 0, 3, 3, 3, 3, 0, 0, 0, 0}));
    std::vector<int> small(10, 0);
    LYT_CompColumnProfile(small.data(), rectOf(0, 0, 1, 20), comps.list);  // under 3 wide
    EXPECT_EQ(small, std::vector<int>(10, 0));
}

TEST(ComponentProfiles, WideGapsOfTheComponents) {
    CellRaster page(100, 40);
    page.fill(5, 5, 10, 10).fill(60, 5, 10, 10);
    Components comps(page);
    Tree band(RGN_NewNode(0, 0, 100, 40, kBlockOrdinary));
    EXPECT_TRUE(LYT_HasWideGap(comps.list, *band.root, 40));   // 45 blank columns
    EXPECT_FALSE(LYT_HasWideGap(comps.list, *band.root, 45));
    ComponentList none;
    EXPECT_TRUE(LYT_HasWideGap(&none, *band.root, 1000));
}

TEST(ComponentProfiles, BandCutVetoOnlyForMiddleHeights) {
    // Page of 200 cells by 800 rows: bands between 25 and 100 rows are looked at.
    CellRaster page(200, 800);
    page.fill(10, 300, 180, 40).fill(10, 360, 12, 40);
    Components comps(page);
    // A band that ends in a short dense stretch of components: kept joined.
    EXPECT_FALSE(LYT_AllowBandCut(0, 360, 199, 399, 200, 800, comps.list));
    // Higher than H/8: always cut.
    EXPECT_TRUE(LYT_AllowBandCut(0, 250, 199, 399, 200, 800, comps.list));
    // A long line of components: cut.
    EXPECT_TRUE(LYT_AllowBandCut(0, 300, 199, 339, 200, 800, comps.list));
}

TEST(ComponentProfiles, BandCutVetoNeedsATailShorterThanAnEighthOfTheBand) {
    // Page of 64 cells by 320 rows: bands of 10 to 40 rows are looked at. Each band is 12
    // rows high and ends in a component of 2 columns by 6 rows (ratio 12 x 2 / 12 = 2).
    CellRaster page(64, 320);
    page.fill(15, 100, 2, 6).fill(22, 200, 2, 6);
    Components comps(page);
    // 17 columns: 17/8 is 2, and a tail of 2 columns is not shorter: the cut is allowed.
    EXPECT_TRUE(LYT_AllowBandCut(0, 100, 16, 111, 64, 320, comps.list));
    // 24 columns: 24/8 is 3, the tail is shorter: the band stays joined.
    EXPECT_FALSE(LYT_AllowBandCut(0, 200, 23, 211, 64, 320, comps.list));
}

TEST(ComponentProfiles, BandCutVetoOnANarrowPageKeepsTouchingColumnsInOneRun) {
    // 24 cells across: W/32 is 0, so any blank column ends a run, but the two touching
    // columns of the tail component stay one run of 2 (under 24/8) and the band is kept.
    CellRaster page(24, 320);
    page.fill(15, 100, 2, 6);
    Components comps(page);
    EXPECT_FALSE(LYT_AllowBandCut(0, 100, 23, 111, 24, 320, comps.list));
}

TEST(ComponentProfiles, BitProfilesOfThePackedPage) {
    CellRaster page(4, 4);
    page.fill(1, 0, 1, 2, 0x81).fill(2, 1, 1, 1, 0xF0);
    std::vector<int> columns(8, -1);
    LYT_PackedColumnProfile(page.rows(), columns.data(), rectOf(1, 0, 2, 3));  // one byte, three rows
    EXPECT_EQ(columns, (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 2}));
    std::vector<int> rows(4, -1);
    LYT_PackedRowProfile(page.rows(), rows.data(), rectOf(0, 0, 3, 3));
    EXPECT_EQ(rows, (std::vector<int>{2, 6, 0, 0}));
}

TEST(ComponentProfiles, ArgMaxAndArgMinTakeTheFirst) {
    const int values[] = {3, 7, 7, 1, 1};
    EXPECT_EQ(LYT_ArgMax(values, 5), 1);
    EXPECT_EQ(LYT_ArgMin(values, 5), 3);
    EXPECT_EQ(LYT_ArgMax(values, 0), -1);
}

TEST(ComponentProfiles, CloseThinChildrenAreJoined) {
    Tree band(RGN_NewNode(0, 0, 100, 300, kBlockPageRoot));
    appendChild(*band.root, 10, 10, 20, 8);
    appendChild(*band.root, 5, 20, 30, 8);   // 2 rows below the first
    appendChild(*band.root, 10, 100, 20, 8); // far away
    LYT_JoinCloseChildren(band.root, 300);
    ASSERT_EQ(band->childCount, 2);
    const LytBlock& joined = band.child(0);
    EXPECT_EQ(joined.x, 5);
    EXPECT_EQ(joined.y, 10);
    EXPECT_EQ(joined.h, 18);
    EXPECT_EQ(joined.w, 30);
    EXPECT_EQ(band.child(1).y, 100);
}

TEST(ComponentProfiles, RowRunsCountPixelRunsAndInk) {
    const unsigned char row[] = {0xFF, 0xF0, 0x00, 0x81};
    const RowRuns runs = LYT_RowRuns(row, 0, 3);
    EXPECT_EQ(runs.ink, 14);
    EXPECT_EQ(runs.runs, 3);
}
