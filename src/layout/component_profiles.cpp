// Component profiles, packed-page bit profiles and the tests built on them.
#include "layout/component_profiles.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "g2b/components.h"
#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// Children this close (in rows) are one line broken by the row splitter.
constexpr int kCloseRows = 4;

bool overlaps(const ComponentEntry& c, const ImageRect& r) {
    return c.x0 <= r.right && c.x1 >= r.left && c.y0 <= r.bottom && c.y1 >= r.top;
}

bool tooSmall(const ImageRect& r) { return r.right - r.left + 1 < 3 || r.bottom - r.top + 1 < 3; }

// Whole components are skipped by their box, but one that merely crosses the rectangle hands over
// all its points, so the visitor must test each of them.
template <class Visit>
void forPointsOfOverlapping(const ComponentList& comps, const ImageRect& rect, Visit visit) {
    for (const ComponentEntry& c : comps.entries) {
        if (c.removed || !c.points || !overlaps(c, rect)) continue;
        for (uint32_t i = 0; i < c.count; ++i) visit(c.points[i]);
    }
}

int bitsOf(unsigned char byte) { return MEM_BitsOfByte(byte); }

// A run of component columns for the band-cut veto.
struct ColumnRun {
    int first = -1;
    int last = -1;
    long ink = 0;
    int columns() const { return first < 0 ? 0 : last - first + 1; }
};

}  // namespace

// Adds to what the array already holds, so it must come in cleared, with one entry per column.
// Only x is tested: a component crossing the top edge also counts with its points above the
// rectangle. A rectangle under 3 cells either way leaves the array as it was.
int* LYT_CompColumnProfile(int* array, const ImageRect& rect, const ComponentList* comps) {
    if (!array || !comps || tooSmall(rect)) return array;
    forPointsOfOverlapping(*comps, rect, [&](const ComponentPoint& p) {
        if (p.x >= rect.left && p.x <= rect.right) ++array[p.x - rect.left];
    });
    return array;
}

int* LYT_CompRowProfile(int* array, const ImageRect& rect, const ComponentList* comps) {
    if (!array || !comps || tooSmall(rect)) return array;
    forPointsOfOverlapping(*comps, rect, [&](const ComponentPoint& p) {
        if (p.y >= rect.top && p.y <= rect.bottom) ++array[p.y - rect.top];
    });
    return array;
}

// Tests both coordinates of each point and, unlike the single profiles, takes rectangles of any
// size. Without a component list it adds nothing and still returns 1; 0 means a missing array.
int LYT_CompProfiles(int* rowArray, int* columnArray, const ImageRect& rect, const ComponentList* comps) {
    if (!rowArray || !columnArray) return 0;
    if (!comps) return 1;
    for (const ComponentEntry& c : comps->entries) {
        if (c.removed || !c.points) continue;
        for (uint32_t i = 0; i < c.count; ++i) {
            const ComponentPoint& p = c.points[i];
            if (p.x < rect.left || p.x > rect.right || p.y < rect.top || p.y > rect.bottom) continue;
            ++rowArray[p.y - rect.top];
            ++columnArray[p.x - rect.left];
        }
    }
    return 1;
}

bool LYT_HasWideGap(const ComponentList* comps, const LytBlock& block, int limit) {
    // With no components or no memory there is nothing to judge by and the answer is true;
    // LYT_CompSpreadTest answers false in such cases.
    if (!comps || comps->count() == 0) return true;
    WorkArray<int> profile(block.w);
    if (!profile) return true;
    LYT_CompColumnProfile(profile.data(), boxOf(block), comps);
    int start = 0, width = 0;
    LYT_WidestGap(profile.data(), block.w, &start, &width);
    return width > limit;
}

// Refuses a cut only for a band that ends in a short, dense run of columns. With W 640 and H 3200,
// bands of 100 to 400 rows are tested; one of 100 rows and 640 columns whose single run has 60
// columns and 1500 points gives ratio 4 (100 * 60 / 1500) and is refused.
bool LYT_AllowBandCut(int left, int top, int right, int bottom, int W, int H, const ComponentList* comps) {
    const int hb = bottom - top + 1;
    if (hb < H / 32 || hb > H / 8) return true;
    const int n = right - left + 1;
    if (n < 1) return true;
    WorkArray<int> profile(n);
    if (!profile) return true;
    LYT_CompColumnProfile(profile.data(), rectOf(left, top, right, bottom), comps);

    // Runs of component columns, joined across blank stretches shorter than W/32.
    const int join = W / 32;
    ColumnRun run;
    bool longRunClosed = false;
    int blank = 0;
    for (int i = 0; i < n; ++i) {
        if (profile[i] == 0) {
            ++blank;
            continue;
        }
        // Touching columns have no blank stretch between them, even where W/32 is 0.
        if (run.first >= 0 && blank > 0 && blank >= join) {
            // Only a run wider than W/32 is remembered once closed; narrower ones are forgotten,
            // so specks before the last run do not change the outcome.
            if (run.columns() > join) longRunClosed = true;
            run = ColumnRun{};
        }
        if (run.first < 0) run.first = i;
        run.last = i;
        run.ink += profile[i];
        blank = 0;
    }
    const int columns = run.columns();
    const long ratio = run.ink > 0 ? static_cast<long>(hb) * columns / run.ink : -1;
    const bool shortDenseTail =
        !longRunClosed && columns < n / 8 && ratio >= 1 && ratio <= 9 && 8 * columns >= hb;
    return !shortDenseTail;
}

void LYT_PackedRowProfile(unsigned char** rows, int* array, const ImageRect& rect) {
    if (!rows || !array) return;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        const unsigned char* row = rows[y];
        int bits = 0;
        for (int x = rect.left; x <= rect.right; ++x)
            if (row[x]) bits += bitsOf(row[x]);
        array[y - rect.top] = bits;
    }
}

void LYT_PackedColumnProfile(unsigned char** rows, int* array, const ImageRect& rect) {
    if (!rows || !array) return;
    for (int x = rect.left; x < rect.right; ++x) {
        // Each byte owns eight counters, highest bit first: a byte 0x41 two bytes right of
        // rect.left raises counters 17 and 23.
        int* column = array + 8 * (x - rect.left);
        std::fill_n(column, 8, 0);
        for (int y = rect.top; y < rect.bottom; ++y) {
            const unsigned char byte = rows[y][x];
            if (!byte) continue;
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit)) ++column[bit];
        }
    }
}

// Expects the children from top to bottom, since the new height runs from a's top to b's end. With
// a on rows 10 to 13 and b at 16 with height 5, the distance is 3 and the joined height 11; ten
// times the sum of both heights (90) must stay below limit.
void LYT_JoinCloseChildren(LytBlock* block, int limit) {
    if (!block || isLeaf(*block)) return;
    std::span<LytBlock*> children = childrenOf(*block);
    for (size_t i = 0; i + 1 < children.size(); ++i) {
        LytBlock& a = *children[i];
        const LytBlock& b = *children[i + 1];
        const int bottomA = a.y + a.h - 1;
        const bool close = b.y - bottomA < kCloseRows;
        const bool low = 10 * (a.h + b.h) < limit;
        if (!close || !low) continue;
        const int left = std::min(a.x, b.x);
        const int right = std::max(b.x + b.w, a.x + a.w - 1);
        a.h = static_cast<uint16_t>(b.y - a.y + b.h);
        a.x = static_cast<int16_t>(left);
        a.w = static_cast<uint16_t>(right - left);
        // b is only flagged here and dropped after the loop, so the span and its indices stay
        // valid during the walk.
        children[i + 1]->empty = 1;
        ++i;  // the walk goes on after the child joined
    }
    LYT_DropFlaggedChildren(block, 0);
}

int LYT_ArgMax(const int* profile, int n) {
    if (!profile || n <= 0) return -1;
    return static_cast<int>(std::max_element(profile, profile + n) - profile);
}

int LYT_ArgMin(const int* profile, int n) {
    if (!profile || n <= 0) return -1;
    return static_cast<int>(std::min_element(profile, profile + n) - profile);
}

// Picks the split with the greatest between-class variance (Otsu's method); the returned index
// belongs to the lower part. For {4, 0, 0, 4} the splits 0, 1 and 2 all score 2.25 and the first
// wins, so the answer is 0.
int LYT_ProfileThreshold(const int* profile, int n) {
    if (!profile || n <= 0) return -1;
    double total = 0, weighted = 0;
    for (int i = 0; i < n; ++i) {
        total += profile[i];
        weighted += static_cast<double>(i) * profile[i];
    }
    if (total <= 0) return -1;
    double below = 0, belowWeighted = 0, best = -1;
    int split = 0;
    for (int i = 0; i < n; ++i) {
        below += profile[i] / total;
        belowWeighted += i * (profile[i] / total);
        // With one side empty the divisor below * (1 - below) would be 0. If all the weight sits
        // in one entry, no split qualifies and 0 is returned.
        if (below <= 0 || below >= 1) continue;
        const double meanAll = weighted / total;
        const double between = std::pow(meanAll * below - belowWeighted, 2) / (below * (1 - below));
        if (between > best) {
            best = between;
            split = i;
        }
    }
    return split;
}

// The mean is cut to an integer before the deviations are taken: {2, 4, 4, 6, 9} has mean 5,
// squares adding up to 28, and spread 2 (the root of 5.6, cut).
ProfileSpread LYT_ProfileSpread(const int* profile, int n) {
    ProfileSpread result;
    if (!profile || n <= 0) return result;
    for (int i = 0; i < n; ++i) result.sum += profile[i];
    result.mean = static_cast<int>(result.sum / n);
    double squares = 0;
    for (int i = 0; i < n; ++i) squares += std::pow(profile[i] - result.mean, 2);
    result.spread = static_cast<int>(std::sqrt(squares / n));
    return result;
}

RangeList LYT_ProfileRuns(const int* profile, int n, int offset, int margin) {
    RangeList runs;
    if (!profile) return runs;
    for (int i = std::max(offset, 0); i < n; ++i) {
        if (profile[i] == 0) continue;
        int j = i;
        while (j + 1 < n && profile[j + 1] != 0) ++j;
        // The margin widens a run only at its start and never before offset: {0, 0, 5, 7, 0, 3}
        // with offset 0 and margin 1 gives 1 to 3 and 4 to 5. A margin wider than the blank makes
        // neighbouring ranges overlap.
        runs.add(std::max(i - margin, offset), j);
        i = j;
    }
    return runs;
}

int LYT_ProfilePeaks(std::vector<int> values, int tolerance) {
    if (values.empty()) return 0;
    // Sorting puts the tall outliers at the end, where they are dropped before the mean: {10, 11,
    // 12, 30, 50} with tolerance 3 loses 50 and 30 and gives 11. Low outliers stay, and the last
    // two values are never dropped.
    std::sort(values.begin(), values.end());
    while (values.size() > 2 && values.back() - values[values.size() - 2] > tolerance) values.pop_back();
    long sum = 0;
    for (int v : values) sum += v;
    return static_cast<int>(sum / static_cast<long>(values.size()));
}

RangeList LYT_RowGapScan(const int* rowCounts, int n) {
    RangeList gaps;
    if (!rowCounts) return gaps;
    for (int i = 0; i < n; ++i) {
        if (rowCounts[i] != 0) continue;
        int j = i;
        while (j + 1 < n && rowCounts[j + 1] == 0) ++j;
        gaps.add(i, j);
        i = j;
    }
    return gaps;
}

int LYT_LeafHeightPeaks(const LytBlock* root, std::vector<int>& heights) {
    heights.clear();
    if (!root) return 0;
    int count = 0;
    constexpr int kCapacity = 4096;
    heights.resize(kCapacity);
    const long sum = SEG_CollectLeafHeights(root, heights.data(), &count, kCapacity);
    heights.resize(count);
    if (count == 0) return 0;
    const int mean = static_cast<int>(sum / count);
    // The list is passed by value, so the caller's heights keep their collected order. The
    // tolerance is an eighth of the mean, 3 for a mean of 24.
    return LYT_ProfilePeaks(heights, mean / 8);
}

RowRuns LYT_RowRuns(const unsigned char* row, int left, int right) {
    RowRuns result;
    if (!row) return result;
    // The flag carries over byte borders, so 0x0F followed by 0xF0 is one run of 8 cells.
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const unsigned char byte = row[x];
        if (byte == 0) {
            inRun = false;
            continue;
        }
        if (byte == 0xFF) {
            result.ink += 8;
            if (!inRun) ++result.runs;
            inRun = true;
            continue;
        }
        for (int bit = 0; bit < 8; ++bit) {
            const bool set = (byte & (0x80 >> bit)) != 0;
            if (set) {
                ++result.ink;
                if (!inRun) ++result.runs;
            }
            inRun = set;
        }
    }
    return result;
}

bool LYT_CompSpreadTest(const ComponentList* comps, const LytBlock& block, int limit) {
    if (!comps || block.w == 0) return false;
    WorkArray<int> profile(block.w);
    if (!profile) return false;
    LYT_CompColumnProfile(profile.data(), boxOf(block), comps);
    int first = -1, last = -1;
    for (int i = 0; i < block.w; ++i)
        if (profile[i]) {
            if (first < 0) first = i;
            last = i;
        }
    // The span runs from the first to the last inked column, blanks between them included; a block
    // with no ink fails.
    return first >= 0 && last - first + 1 < limit;
}

}  // namespace qx
