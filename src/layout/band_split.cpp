// The band splitter and the wide-page splitter of the generic layout.
#include "layout/band_split.h"

#include <algorithm>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/component_profiles.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "g2b/region_split.h"
#include "layout/tree_passes.h"
#include "layout/vertical_refine.h"

namespace qx {
namespace {

// A band splitter leaf that may be a vertical column: narrower than this many cells...
constexpr int kVerticalBandCells = 40;
// ... and more than this many times as tall (rows) as wide (cells).
constexpr int kVerticalBandRatio = 8;
// Two blank rows end a band.
constexpr int kBandGapRows = 2;

// Worked for H = 3000: a row needs 6 ink counts not to be blank, a band must span more than 30
// rows, cuts within 93 rows of the top or bottom skip the veto, and a band over 375 rows is tall.
// Below H = 1000 minInk stays 1, so a blank row is one with no ink at all.
struct BandLimits {
    int minInk;    // a row with less ink is blank
    int minBand;   // a band must be taller than this
    int edge;      // cuts this close to the page top or bottom need no veto
    int tallBand;
    explicit BandLimits(int H) : minInk(H < 1000 ? 1 : H / 500), minBand(H / 100), edge(H / 32), tallBand(H / 8) {}
};

// Widths are in cells of eight pixels and heights in rows, so the ratio of 8 asks for a block
// taller than it is wide in pixels: 10 cells need more than 80 rows. The cheap size tests stand
// before the call to SEG_IsVerticalColumn.
bool splitsAsVertical(const LytBlock& b, const LayoutPage& page) {
    return isLeaf(b) && b.w < kVerticalBandCells && b.h > kVerticalBandRatio * b.w && SEG_IsVerticalColumn(b, page);
}

// The scan of the band splitter over the block's row projection.
struct BandScan {
    LytBlock& block;
    const LayoutPage& page;
    const BandLimits& limits;
    const int* p;
    int h;

    bool blank(int i) const { return p[i] < limits.minInk; }

    // The first row of the next run of two blank rows from i, or h when the ink reaches
    // the block's last row.
    int bandEnd(int i) const {
        while (i < h) {
            if (!blank(i)) {
                ++i;
                continue;
            }
            // A lone blank row is stepped over as part of the band. With ink in rows 0 to 9 and 11
            // to 20 and blanks at 10, 21 and 22, the result is 21, the first row of the pair.
            int k = 0;
            while (i + k < h && blank(i + k) && k < kBandGapRows) ++k;
            if (k >= kBandGapRows) return i;
            // One blank row at the very end is too short for a gap, so the band counts as running
            // to the block's end.
            if (i + k >= h) return h;
            i += k;
        }
        return h;
    }

    // True means the cut is refused. The row judged is the first blank row below the band, in page
    // rows, because start and end are relative to the block.
    bool vetoed(int start, int end) const {
        const int endRow = block.y + end;
        if (endRow <= limits.edge || endRow >= page.H - limits.edge) return false;
        return !LYT_AllowBandCut(block.x, block.y + start, block.x + block.w - 1, block.y + end, page.W, page.H,
                                 page.comps);
    }

    // The end row is included, so a band closed at a gap keeps one blank row below its ink. Bands
    // that are too short, or as high as the block itself, get no child but still return true,
    // since false is reserved for a failed append.
    bool addBand(int start, int end) {
        const int height = end - start + 1;
        if (end - start <= limits.minBand || height == block.h) return true;
        return appendChild(block, block.x, block.y + start, block.w, height) != nullptr;
    }

    // Cuts the bands; false when memory ran out.
    bool run() {
        int i = 0;
        int start = -1;  // of a band left open by a refused cut
        // The scan stops where the rows left could not hold a band taller than minBand.
        while (i + limits.minBand < h - 1) {
            if (blank(i)) {
                ++i;
                continue;
            }
            // A start that is still set belongs to a band whose cut was refused, and the band then
            // grows across that gap.
            if (start < 0) start = i;
            const int end = bandEnd(i);
            if (end >= h) {
                // The band runs into the block's last row: it counts beside others only.
                if (!isLeaf(block) && !addBand(start, h - 1)) return false;
                return true;
            }
            if (vetoed(start, end)) {
                if (start == 0) start = -1;
                i = end;
                continue;
            }
            if (!addBand(start, end)) return false;
            start = -1;
            i = end;
        }
        return true;
    }
};

// The work array lives for this one call and is sized by the block's own height, so the function
// suits bands of differing heights. A failed allocation gives 0, the same value as a missing
// argument elsewhere.
int lineSplit(LytContext* ctx, LytBlock& block, const LayoutPage& page, bool secondPass) {
    WorkArray<int> work(block.h + 100L);
    if (!work) return 0;
    return SEG_SplitComponent(ctx, &block, page, secondPass, work.data());
}

// Expects a block that already has children. The result is overwritten band by band, so the caller
// sees that of the last band, not a summary.
int handBandsOn(LytContext* ctx, LytBlock& block, const LayoutPage& page, const BandLimits& limits) {
    int result = 1;
    // With eight pixels to a cell this holds for pages at least as tall as wide. There, bands up
    // to a quarter of the page height go straight to the line splitter and taller ones are first
    // tried for a cut at their widest gap.
    if (page.H >= 8 * page.W) {
        block.type = kBlockSplit;
        for (LytBlock* band : childrenOf(block))
            result = band->h <= page.H / 4 ? lineSplit(ctx, *band, page, false)
                                           : LYT_SplitBlocksWide(ctx, band, page, kSplitAtWidestGap);
        return result;
    }
    for (LytBlock* band : childrenOf(block)) {
        const bool wideTallBand = block.type == kBlockPageRoot && band->h > limits.tallBand &&
                                  LYT_HasWideGap(page.comps, *band, band->w / 16);
        if (wideTallBand) result = LYT_SplitBlocksWide(ctx, band, page, kSplitAtWidestGap);
        else {
            LYT_SplitMergeByProjection(ctx, &block, band, page);
            result = 1;
        }
        // The type is set inside the loop, and the test above reads it: once the first band is
        // done, the block no longer counts as a page root and later bands take the projection
        // branch.
        block.type = kBlockSplit;
    }
    return result;
}

// ---- the wide-page splitter ---------------------------------------------------------

struct WideLimits {
    // For W = 250 and a block 100 rows high: minGap 20, minInk 4, wideGap 16, minPiece 8. When b.h
    // * page.W is below 6250, minInk becomes 0, no column counts as blank and the block stays
    // whole.
    int minGap, minInk, wideGap, minPiece, quarter, sevenTenths, thirdPage;
    WideLimits(const LayoutPage& page, const LytBlock& b)
        : minGap(std::max(2 * page.W / 25, 15)), minInk(std::min(b.h * page.W / 6250, page.W / 25)),
          wideGap(page.W < 120 ? 7 : page.W / 15), minPiece(page.W / 30), quarter(b.w / 4),
          sevenTenths(7 * b.w / 10), thirdPage(page.H / 3) {}
};

// The gap must lie strictly inside the block. The right piece starts at the gap and includes it:
// for width 100 and a gap at 40, the pieces are 40 and 60 cells wide. Old children are freed first
// so that exactly the two pieces remain.
bool splitAtWidestGap(LytBlock& b, const int* proj) {
    int start = 0, width = 0;
    LYT_WidestGap(proj, b.w, &start, &width);
    if (start <= 0 || width <= 0 || start + width >= b.w) return true;
    RGN_FreeChildren(&b);
    if (!appendChild(b, b.x, b.y, start, b.h)) return false;
    return appendChild(b, b.x + start, b.y, b.w - start, b.h) != nullptr;
}

// Columns at wide gaps; false when memory ran out.
bool splitAtWideGaps(LytBlock& b, const int* proj, const LayoutPage& page, const WideLimits& limits, int* sides) {
    const int w = b.w;
    const auto blank = [&](int c) { return proj[c] < limits.minInk; };
    const auto addPiece = [&](int start, int p) {
        const int width = p >= w ? w - start : p - start + 1;
        if (p - start < limits.minPiece || width == w) return true;
        return appendChild(b, b.x + start, b.y, width, b.h) != nullptr;
    };
    int pos = 0;
    int start = -1;
    while (pos + limits.minPiece < w) {
        if (start < 0) {
            if (!blank(pos)) start = pos;
            ++pos;
            continue;
        }
        // From here p is the first blank column after the ink and g the length of the blank run.
        int p = pos;
        while (p < w && !blank(p)) ++p;
        int g = 0;
        while (p + g < w && blank(p + g)) ++g;
        const bool reachesEnd = p + g >= w;
        // A gap below wideGap is considered in a block at least a third of the page high, or where
        // it starts between a quarter and seven tenths of the width. It must still reach half of
        // wideGap, rounded up.
        const bool wideOrCentral = g >= limits.wideGap || b.h >= limits.thirdPage ||
                                   (limits.quarter <= p && p <= limits.sevenTenths);
        const bool candidate = reachesEnd || (wideOrCentral && g >= (limits.wideGap + 1) / 2 &&
                                              !RGN_CutHasInkBothSides(p, b, page.rows, page.W, page.H, sides));
        if (!candidate) {
            // The start is kept, so the open piece grows across the rejected gap.
            pos = p + std::max(g, 1);
            continue;
        }
        const bool roomRight = b.x + w - (p + g) >= limits.minGap;
        // The narrower the gap, the wider the piece before it must be. With wideGap 16, minGap 20
        // and roomRight true, a gap of 9 cuts after a piece of 20 cells, while a gap of 8 needs
        // 40.
        const bool cuts = g >= limits.wideGap || (p - start >= 2 * limits.minGap && roomRight) ||
                          (p - start >= limits.minGap && 2 * g > limits.wideGap && roomRight);
        if (!cuts) {
            pos = p + 1;
            continue;
        }
        if (!addPiece(start, p)) return false;
        pos = p;
        start = -1;
    }
    // Ink left open at the end becomes the last column beside others; without an earlier cut the
    // block stays a leaf.
    if (start >= 0 && !isLeaf(b)) return addPiece(start, w);
    return true;
}

}  // namespace

int SEG_ProcessBlock(LytContext* ctx, LytBlock* block, const LayoutPage& page) {
    if (!block || !page.comps) return 0;
    // The shrink comes first because the shape test, the projection and the band offsets below all
    // use the block's rectangle.
    LYT_ShrinkToInk(block, page.rows, page.W, page.H);
    if (splitsAsVertical(*block, page)) {
        block->vertical = 1;
        LYT_RefineBlocks(block, page.rows, page.H);
        return 1;
    }
    if (block->empty || block->h == 0) return 1;
    const BandLimits limits(page.H);
    WorkArray<int> work(std::max(21L * block->h + 5L * block->w, block->h + 100L));
    if (!work) return 0;
    LYT_RowProjection(page.rows, work.data(), boxOf(*block));
    BandScan scan{*block, page, limits, work.data(), block->h};
    if (!scan.run()) return 0;
    if (isLeaf(*block)) return 1;
    return handBandsOn(ctx, *block, page, limits);
}

int LYT_SplitBlocksWide(LytContext* ctx, LytBlock* block, const LayoutPage& page, int mode) {
    if (!block || !page.rows || block->w == 0) return 0;
    // One allocation serves two uses: the first block->w entries hold the column projection and
    // the rest is the workspace for the ink test on both sides of a cut.
    WorkArray<int> work(block->w + 2L * (block->h + 50));
    if (!work) return 0;
    int* proj = work.data();
    LYT_ColumnProjection(page.rows, proj, boxOf(*block));
    const WideLimits limits(page, *block);
    const bool made = mode == kSplitAtWidestGap
                          ? splitAtWidestGap(*block, proj)
                          : splitAtWideGaps(*block, proj, page, limits, work.data() + block->w);
    if (!made) return 0;
    if (isLeaf(*block)) {
        if (8 * page.W < page.H) return lineSplit(ctx, *block, page, false);
        return 1;
    }
    block->type = kBlockSplit;
    int result = 1;
    // Pieces of the wide-gap mode return to the band splitter, which calls back here with
    // kSplitAtWidestGap alone. Those pieces go to the line splitter, so the two functions do not
    // call each other endlessly.
    for (LytBlock* part : childrenOf(*block))
        result = mode == kSplitAtWideGaps ? SEG_ProcessBlock(ctx, part, page) : lineSplit(ctx, *part, page, false);
    return result;
}

}  // namespace qx
