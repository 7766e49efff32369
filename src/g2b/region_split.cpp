// The region splitter of page pre-processing. Row and column splits recurse into each
// other; every child is strictly smaller than its parent, so the recursion ends.
#include "g2b/region_split.h"

#include <algorithm>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "image/projections.h"

namespace qx {
namespace {

// Limits of a row split, from the page height in rows.
struct RowSplitLimits {
    int minInk;   // a row with less ink is blank
    int gapRows;  // a blank run this long ends a band
    int minBand;  // a band must be taller than this
    explicit RowSplitLimits(int H) : minInk(std::max(H / 500, 1)), gapRows(3 * H / 100), minBand(H / 100) {}
};

// Limits of a column split, from the page width in cells.
struct ColumnSplitLimits {
    int minInk;
    int gapCols;   // blank columns counted at most
    int minPiece;  // both sides of a cut must be this wide
    int edge;      // columns at the block's right end that the scan leaves alone
    explicit ColumnSplitLimits(int W)
        : minInk(std::max(W / 150, 1)), gapCols(std::max(W / 100, 7)), minPiece(std::max(W / 100, 10)),
          edge(8 * W / 1000) {}
};

// Blank rows from row i on, counted up to limit.
int blankRunFrom(const int* profile, int i, int n, int minInk, int limit) {
    int k = 0;
    while (i + k < n && profile[i + k] < minInk && k < std::max(limit, 1)) ++k;
    return k;
}

// Appends the band start .. end when it is tall enough and not the whole block; false
// when memory ran out.
bool addBand(LytBlock& block, int start, int end, const RowSplitLimits& limits) {
    const int height = end - start + 1;
    if (end - start <= limits.minBand || height == block.h) return true;
    return appendChild(block, block.x, block.y + start, block.w, height) != nullptr;
}

bool splitChildren(LytBlock& block, unsigned char** rows, int W, int H, int* work,
                   int (*split)(LytBlock*, unsigned char**, int, int, int*)) {
    if (isLeaf(block)) return true;
    block.type = kBlockSplit;
    for (LytBlock* child : childrenOf(block))
        if (!split(child, rows, W, H, work)) return false;
    return true;
}

// Rows with ink on both sides of the cut against rows with ink on one side.
struct SideCounts {
    int both = 0;
    int one = 0;
};

SideCounts countSides(const int* left, const int* right, int h) {
    SideCounts counts;
    for (int i = 0; i < h; ++i) {
        if (left[i] && right[i]) ++counts.both;
        else if (left[i] || right[i]) ++counts.one;
    }
    return counts;
}

}  // namespace

bool RGN_CutHasInkBothSides(int c, const LytBlock& block, unsigned char** rows, int W, int H, int* work) {
    (void)W;
    (void)H;
    const int bottom = block.y + block.h - 1;
    int* left = work;
    int* right = work + block.h;
    IMG_RowInkCounts(rows, rectOf(block.x, block.y, block.x + c, bottom), left);
    IMG_RowInkCounts(rows, rectOf(block.x + c + 1, block.y, block.x + block.w - 1, bottom), right);
    const SideCounts counts = countSides(left, right, block.h);
    return counts.both > 10 * counts.one;
}

int RGN_SplitNode(LytBlock* block, unsigned char** rows, int W, int H) {
    if (!block || !rows) return 0;
    WorkArray<int> work(static_cast<long>(block->w) + 2L * block->h);
    if (!work) return 0;
    const int byRows = RGN_SplitRows(block, rows, W, H, work.data());
    if (byRows && !isLeaf(*block)) return 1;
    return RGN_SplitColumns(block, rows, W, H, work.data());
}

int RGN_SplitRows(LytBlock* block, unsigned char** rows, int W, int H, int* work) {
    if (!block || !rows || !work) return 0;
    const RowSplitLimits limits(H);
    const int h = block->h;
    int* profile = work;
    RGN_RowProfile(rows, block, profile);

    int i = 0;
    while (i + limits.minBand < h - 1) {
        if (profile[i] < limits.minInk) {
            ++i;
            continue;
        }
        const int start = i;
        int end = -1;       // the first row of the closing gap
        bool atBottom = false;
        while (end < 0) {
            if (i >= h) {
                end = h - 1;
                atBottom = true;
            } else if (profile[i] >= limits.minInk) {
                ++i;
            } else {
                const int k = blankRunFrom(profile, i, h, limits.minInk, limits.gapRows);
                if (k >= limits.gapRows) end = i;
                else if (i + k >= h) end = h - 1, atBottom = true;
                i += k;
            }
        }
        // A band that runs into the bottom is kept only beside bands already cut.
        if (atBottom && isLeaf(*block)) break;
        if (!addBand(*block, start, end, limits)) return 0;
        if (atBottom) break;
    }
    return splitChildren(*block, rows, W, H, work, RGN_SplitColumns) ? 1 : 0;
}

int RGN_SplitColumns(LytBlock* block, unsigned char** rows, int W, int H, int* work) {
    if (!block || !rows || !work) return 0;
    const ColumnSplitLimits limits(W);
    const int w = block->w;
    int* profile = work;  // the cut test uses the entries behind it
    RGN_ColumnProfile(rows, block, profile);
    int* sides = work + w;

    int pos = 0;
    int start = -1;
    while (pos + limits.edge < w) {
        if (start < 0) {
            if (profile[pos] >= limits.minInk) start = pos;
            ++pos;
            continue;
        }
        int p = pos;
        while (p < w && profile[p] >= limits.minInk) ++p;
        int g = 0;
        while (p + g < w && profile[p + g] < limits.minInk && g < limits.gapCols) ++g;
        const bool reachesEnd = p + g >= w;
        const bool outerPart = p < w / 4 || p > 7 * w / 10;
        bool jump = false;
        if (!reachesEnd) {
            if (g < limits.gapCols && outerPart) jump = true;
            else if (g < limits.gapCols / 2 || RGN_CutHasInkBothSides(p, *block, rows, W, H, sides)) jump = true;
        }
        if (jump) {
            pos = p + std::max(g, 1);
            continue;
        }
        const bool cuts = p - start >= limits.minPiece && block->x + w - (p + g) >= limits.minPiece;
        if (!cuts) {
            pos = p + 1;
            continue;
        }
        const int width = p >= w ? w - start : p - start + 1;
        if (p - start > limits.edge && width != w) {
            if (!appendChild(*block, block->x + start, block->y, width, block->h)) return 0;
        }
        pos = p;
        start = -1;
    }
    return splitChildren(*block, rows, W, H, work, RGN_SplitRows) ? 1 : 0;
}

}  // namespace qx
