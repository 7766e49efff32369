// Dense-block tests. A survey counts the ink of every 6 x 6 block of the 48 x 48 image;
// completely inked blocks are grown into regions, and groups of nearly full blocks say
// whether the solid area is large. Where it is, the cell bits of the nearly solid cells
// are forced on.
#include "ocr/features/solid_ink.h"

#include <algorithm>
#include <array>

namespace qx {
namespace {

constexpr int kBlockSide = 6;
constexpr int kBlockPixels = kBlockSide * kBlockSide;
constexpr int kGridSide = 8;
// A survey block holding this much ink or more counts as nearly full.
constexpr int kNearlyFullBlock = 29;
// Blocks starting above this row make up the upper part of the character.
constexpr int kUpperPartEnd = 20;
// Blocks starting in these columns (18, 24 and 30) weigh double in the ink sums, less
// a full block's worth.
constexpr int kCentreFirstColumn = 13;
constexpr int kCentreLastColumn = 35;
// Four nearly full blocks holding more than this much ink are a dense group.
constexpr int kDenseGroupInk = 132;
// A part of the character is solid when its weighted ink exceeds this and its rows are
// crossed rarely.
constexpr int kSolidPartInk = 630;
constexpr int kFewCrossings = 50;

int inkIn(const uint8_t* const* rows, int top, int left, int height, int width) {
    int ink = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) ink += rows[y][x] ? 1 : 0;
    return ink;
}

enum class RegionSearch { None, FirstOnly, UpToTwo, Every };

struct Survey {
    std::array<std::array<int, kGridSide>, kGridSide> grid{};
    int top = 0;
    int bottom = 0;
    int regions = 0;
};

struct SurveyRules {
    RegionSearch search;
    bool centreWeightBelow;  // the lower sum weighs the centre columns too
    bool countsInGrid;       // grid entries hold the ink count, else 1
};

Survey surveyBlocks(const uint8_t* const* rows, int h, int w, SurveyRules rules) {
    Survey s;
    for (int y0 = 0, i = 0; y0 < h - 1 && i < kGridSide; y0 += kBlockSide, ++i) {
        for (int x0 = 0, j = 0; x0 < w - 1 && j < kGridSide; x0 += kBlockSide, ++j) {
            const int c = inkIn(rows, y0, x0, std::min(kBlockSide, h - y0), std::min(kBlockSide, w - x0));
            const bool centre = x0 >= kCentreFirstColumn && x0 <= kCentreLastColumn;
            if (y0 < kUpperPartEnd) s.top += c + (centre ? c - kBlockPixels : 0);
            else s.bottom += c + (centre && rules.centreWeightBelow ? c - kBlockPixels : 0);
            if (c >= kNearlyFullBlock) s.grid[i][j] = rules.countsInGrid ? c : 1;

            if (c != kBlockPixels) continue;
            const bool search = rules.search == RegionSearch::Every ||
                                (rules.search == RegionSearch::FirstOnly && s.regions == 0) ||
                                (rules.search == RegionSearch::UpToTwo && s.regions < 2);
            if (search && CC_GrowSolidRegion(rows, y0, x0, kBlockSide, h - 1)) ++s.regions;
        }
    }
    return s;
}

struct GroupScan {
    int groups = 0;
    bool dense = false;
};

// Groups of 2 x 2 nearly full blocks, each extended by a third pair below or to the
// right where there is one; the survey grid is used up as the scan goes.
GroupScan scanGroups(Survey& s) {
    auto& g = s.grid;
    GroupScan scan;
    for (int i = 0; i < kGridSide - 1; ++i) {
        for (int j = 0; j < kGridSide - 1; ++j) {
            if (!(g[i][j] && g[i][j + 1] && g[i + 1][j] && g[i + 1][j + 1])) continue;
            ++scan.groups;
            if (g[i][j] + g[i][j + 1] + g[i + 1][j] + g[i + 1][j + 1] > kDenseGroupInk) scan.dense = true;
            if (i + 2 < kGridSide && g[i + 2][j] && g[i + 2][j + 1]) {
                ++scan.groups;
                if (g[i + 1][j] + g[i + 1][j + 1] + g[i + 2][j] + g[i + 2][j + 1] > kDenseGroupInk) scan.dense = true;
                g[i + 2][j] = g[i + 2][j + 1] = 0;
            } else if (j + 2 < kGridSide && g[i][j + 2] && g[i + 1][j + 2]) {
                ++scan.groups;
                if (g[i][j] + g[i][j + 1] + g[i][j + 2] + g[i + 1][j + 2] > kDenseGroupInk) scan.dense = true;
                g[i][j + 2] = g[i + 1][j + 2] = 0;
            } else {
                g[i][j] = g[i][j + 1] = g[i + 1][j] = g[i + 1][j + 1] = 0;
                ++j;
            }
        }
    }
    return scan;
}

bool isLargeSolidArea(const GroupScan& scan) { return scan.groups > 3 && scan.dense; }

// The fallback when the solid blocks do not group: a heavily inked part of the image
// whose rows are rarely crossed.
int solidPartFlag(const Survey& s, const InkQuad& quad) {
    const bool upper = s.top > kSolidPartInk && quad[0] + quad[1] <= kFewCrossings;
    const bool lower = s.bottom > kSolidPartInk && quad[2] + quad[3] <= kFewCrossings;
    return upper || lower ? 1 : 0;
}

// Marks of the 6 x 6 cells of 8 x 8 pixels: nearly solid from 60 ink pixels on.
constexpr int kCell6Side = 8;
constexpr int kCell6Grid = 6;
constexpr int kNearlySolidCell6 = 60;

std::array<std::array<bool, kCell6Grid>, kCell6Grid> solidCells6(const uint8_t* const* rows) {
    std::array<std::array<bool, kCell6Grid>, kCell6Grid> mark{};
    for (int i = 0; i < kCell6Grid; ++i)
        for (int j = 0; j < kCell6Grid; ++j)
            mark[i][j] = inkIn(rows, kCell6Side * i, kCell6Side * j, kCell6Side, kCell6Side) >= kNearlySolidCell6;
    return mark;
}

// The cell bytes that a 2 x 2 group of solid cells forces bits into.
struct GroupBits {
    uint8_t topLeft, bottomLeft, topRight, bottomRight;
};

template <size_t N>
void markSolidGroups(const std::array<std::array<bool, N>, N>& mark, uint8_t* bits, GroupBits set) {
    for (size_t i = 0; i + 1 < N; ++i) {
        for (size_t j = 0; j + 1 < N; ++j) {
            if (!(mark[i][j] && mark[i][j + 1] && mark[i + 1][j] && mark[i + 1][j + 1])) continue;
            bits[N * i + j] |= set.topLeft;
            bits[N * (i + 1) + j] |= set.bottomLeft;
            bits[N * i + j + 1] |= set.topRight;
            bits[N * (i + 1) + j + 1] |= set.bottomRight;
        }
    }
}

int blockFlag6(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad,
               RegionSearch search, int regionsNeeded, GroupBits set) {
    Survey s = surveyBlocks(rows, h, w, {search, true, true});
    if (s.regions < regionsNeeded) return 0;
    if (isLargeSolidArea(scanGroups(s))) {
        markSolidGroups(solidCells6(rows), bits, set);
        return 1;
    }
    return solidPartFlag(s, quad);
}

}  // namespace

int CC_GrowSolidRegion(const uint8_t* const* rows, int r0, int c0, int n, int limit) {
    int top = r0, left = c0, bottom = r0 + n, right = c0 + n;
    int white = 0;
    bool growRight = true, growDown = true, growUp = true;
    bool rowTried = true;
    auto columnGaps = [&](int x) {
        int z = 0;
        for (int y = top; y < bottom; ++y) z += rows[y][x] ? 0 : 1;
        return z;
    };
    auto rowGaps = [&](int y) {
        int z = 0;
        for (int x = left; x < right; ++x) z += rows[y][x] ? 0 : 1;
        return z;
    };
    for (;;) {
        if (!rowTried) return 0;
        rowTried = false;
        bool colTried = false;
        // The right and lower sides test the line outside the region; the left and upper
        // sides test their current boundary line and then move out. The left side stops
        // with the right one.
        if (right < limit && growRight) {
            colTried = true;
            const int z = columnGaps(right);
            if (z <= (bottom - top) / 2) ++right, white += z;
            else growRight = false;
        }
        if (bottom < limit && growDown) {
            rowTried = true;
            const int z = rowGaps(bottom);
            if (z <= (right - left) / 2) ++bottom, white += z;
            else growDown = false;
        }
        if (left >= 2 && growRight) {
            colTried = true;
            const int z = columnGaps(left);
            if (z <= (bottom - top) / 2) --left, white += z;
        }
        if (top >= 2 && growUp) {
            rowTried = true;
            const int z = rowGaps(top);
            if (z <= (right - left) / 2) --top, white += z;
            else growUp = false;
        }
        const int W = right - left, H = bottom - top;
        if ((W > 20 && H > 17) || (W > 17 && H > 20)) return 1;
        // More than an eighth of the region white: it is not solid.
        if (white > (W * H) / 8 || !colTried) return 0;
    }
}

int CC_DenseBlockFlag6(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad) {
    return blockFlag6(rows, h, w, bits, quad, RegionSearch::FirstOnly, 1, {0x88, 0x88, 0xAA, 0xAA});
}

int CC_DenseBlockFlag6B(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad) {
    return blockFlag6(rows, h, w, bits, quad, RegionSearch::Every, 2, {0x02, 0x02, 0x02, 0x88});
}

int CC_DenseBlockFlag5(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad, int kind) {
    Survey s = surveyBlocks(rows, h, w, {RegionSearch::UpToTwo, true, true});
    if (s.regions < 2) return 0;
    if (!isLargeSolidArea(scanGroups(s))) return solidPartFlag(s, quad);

    // The 5 x 5 cells of the kind-8 direction features; a cell is nearly solid above
    // ten elevenths ink (74 of 81 pixels for a 9 x 9 cell).
    constexpr int kBands[] = {1, 10, 19, 29, 38, 47};
    std::array<std::array<bool, 5>, 5> mark{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int height = kBands[i + 1] - kBands[i], width = kBands[j + 1] - kBands[j];
            mark[i][j] = inkIn(rows, kBands[i], kBands[j], height, width) > (height * width * 10) / 11;
        }
    }
    constexpr int kKindFieldBytes = 8;
    if (kind == kKindFieldBytes) markSolidGroups(mark, bits, {0x88, 0x88, 0xAA, 0xAA});
    else markSolidGroups(mark, bits, {0xA0, 0xA0, 0xA0, 0xA0});
    return 1;
}

int CC_DenseBlockTest(const uint8_t* const* rows, int h, int w, const InkQuad& quad) {
    const Survey s = surveyBlocks(rows, h, w, {RegionSearch::None, false, false});
    return solidPartFlag(s, quad);
}

}  // namespace qx
