#include <gtest/gtest.h>

#include <vector>

#include "cell_raster.h"
#include "image/block_children.h"
#include "layout/profile_splitters.h"
#include "image/projections.h"

using namespace qx;
using layouttest::Tree;

namespace {

// A profile of n entries with ink over the given runs [start, end).
std::vector<int> profileWith(int n, std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> p(static_cast<size_t>(n), 0);
    for (auto [s, e] : runs)
        for (int i = s; i < e; ++i) p[i] = 5;
    return p;
}

}  // namespace

TEST(ProfileSplitters, EachRowRunBecomesAChildFromOneEntryBeforeItsInk) {
    const auto p = profileWith(100, {{10, 30}, {40, 60}, {70, 90}});
    Tree block(RGN_NewNode(5, 200, 50, 100, kBlockPageRoot));
    LYT_SplitRowsByProfile(p.data(), 100, block.root, rectOf(5, 200, 54, 299), 0, 0, 0);
    ASSERT_EQ(block->childCount, 3);
    EXPECT_EQ(block->type, kBlockSplit);
    EXPECT_EQ(block->x, 0);  // the splitter leaves the block at the origin
    EXPECT_EQ(block->y, 0);
    EXPECT_EQ(block.child(0).y, 209);
    EXPECT_EQ(block.child(0).h, 21);
    EXPECT_EQ(block.child(2).y, 269);
    EXPECT_EQ(block.child(1).x, 5);
    EXPECT_EQ(block.child(1).w, 50);
}

TEST(ProfileSplitters, ASingleRunSplitsNothing) {
    const auto p = profileWith(50, {{10, 30}});
    Tree block(RGN_NewNode(5, 7, 50, 50, kBlockOrdinary));
    LYT_SplitRowsByProfile(p.data(), 50, block.root, rectOf(5, 7, 54, 56), 0, 0, 0);
    EXPECT_TRUE(isLeaf(*block.root));
    EXPECT_EQ(block->x, 5);
    EXPECT_EQ(block->type, kBlockOrdinary);
}

TEST(ProfileSplitters, ModesDropTheLastOrTheFirstRun) {
    const auto p = profileWith(60, {{5, 20}, {30, 50}});
    struct Case {
        int mode, children, firstY;
    };
    for (const Case c : {Case{kKeepAllRuns, 2, 4}, Case{kDropLastRun, 1, 4}, Case{kDropFirstRun, 1, 29}}) {
        Tree block(RGN_NewNode(0, 0, 10, 60, kBlockOrdinary));
        LYT_SplitRowsByProfileMode(p.data(), 60, block.root, rectOf(0, 0, 9, 59), 0, 0, 0, c.mode);
        ASSERT_EQ(block->childCount, c.children) << c.mode;
        EXPECT_EQ(block.child(0).y, c.firstY) << c.mode;
    }
}

TEST(ProfileSplitters, CloseRowRunsJoinFromTheThirdRunOn) {
    // Gaps of 2 rows everywhere; with minGap 3 the second run stays apart, the third joins it.
    const auto p = profileWith(60, {{0, 10}, {12, 20}, {22, 30}});
    Tree block(RGN_NewNode(0, 0, 10, 60, kBlockOrdinary));
    LYT_SplitRowsByProfile(p.data(), 60, block.root, rectOf(0, 0, 9, 59), 0, 3, 0);
    ASSERT_EQ(block->childCount, 2);
    EXPECT_EQ(block.child(1).y, 11);
    EXPECT_EQ(block.child(1).h, 19);
}

TEST(ProfileSplitters, ColumnsAreCutOnlyFromABrokenProfile) {
    // Pixel columns of a 40-cell block: two runs 30 apart are not broken enough...
    Tree few(RGN_NewNode(10, 0, 40, 20, kBlockOrdinary));
    const auto two = profileWith(320, {{8, 100}, {130, 300}});
    LYT_SplitColumnsByProfile(two.data(), 320, few.root, boxOf(*few.root), 0, 0, 0);
    EXPECT_TRUE(isLeaf(*few.root));
    // ... a gap of 60 is, and runs become cells from 4 before to 20 after.
    Tree wide(RGN_NewNode(10, 0, 40, 20, kBlockOrdinary));
    const auto apart = profileWith(320, {{8, 100}, {160, 300}});
    LYT_SplitColumnsByProfile(apart.data(), 320, wide.root, boxOf(*wide.root), 0, 0, 0);
    ASSERT_EQ(wide->childCount, 2);
    EXPECT_EQ(wide.child(0).x, 10);       // (7 - 4) / 8
    EXPECT_EQ(wide.child(0).w, 14);       // (93 + 20) / 8
    EXPECT_EQ(wide.child(1).x, 10 + 19);  // (159 - 4) / 8
    EXPECT_EQ(wide.child(1).w, 20);       // (141 + 20) / 8 = 20, cut at the profile's end
}

TEST(ProfileSplitters, TwoColumnsAtTheFirstWideGapAfterAWideRun) {
    // Label, gap of 80, value of four runs: the first wide gap after a run wider than 20.
    const auto p = profileWith(400, {{0, 30}, {110, 150}, {160, 200}, {210, 250}, {260, 300}});
    Tree band(RGN_NewNode(0, 0, 50, 30, kBlockOrdinary));
    LYT_SplitTwoColumnsByProfile(p.data(), 400, band.root, boxOf(*band.root), 0, 20, 0, 0);
    ASSERT_EQ(band->childCount, 2);
    EXPECT_EQ(band.child(0).x, 0);
    EXPECT_LT(band.child(0).x + band.child(0).w, 110 / 8 + 1);
    EXPECT_EQ(band.child(1).x, (109 - 4) / 8);
}
