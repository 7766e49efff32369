// Column passes and clean-ups of the whole-page layout.
#include <algorithm>

#include "g2b/work_array.h"
#include "layout/band_split.h"
#include "image/block_children.h"
#include "layout/gap_analysis.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// How a pass decides that a gap between pieces separates columns.
using GapTest = bool (*)(GapAnalysis& gaps, int k);

// Pass B: a gap wider than W/45 whose two sides have lines that differ.
bool linesDifferAcross(GapAnalysis& gaps, int k) {
    // In cells, a page with W 300 gives a bound of 6, so a gap of 7 is the first to go on to the
    // line test.
    if (gaps.gaps[k] <= gaps.page.W / 45) return false;
    RangeList left, right;
    // Only the pieces from gaps.c on form the left side, so columns already cut off do not affect
    // the comparison. The right side runs to the last piece of the leaf.
    if (!gaps.linesOver(gaps.c, k, left) || !gaps.linesOver(k + 1, gaps.n() - 1, right)) return false;
    if (left.count() == 0 || right.count() == 0) return false;
    const int m = LYT_LinesMatchOrOverlap(left, right, gaps.pieces, gaps.columns(gaps.c, k),
                                          gaps.columns(k + 1, gaps.n() - 1), gaps.lines, gaps.page.rows);
    return m == kLinesDiffer;
}

// Pass C: a gap of at least W/90 between two sides at least a narrow column wide whose
// line counts differ.
bool lineCountsDifferAcross(GapAnalysis& gaps, int k) {
    const int narrow = gaps.page.W / 20;
    if (gaps.gaps[k] < gaps.page.W / 90 || gaps.L(k) < narrow || gaps.R(k) < narrow) return false;
    RangeList left, right;
    if (!gaps.linesOver(gaps.c, k, left) || !gaps.linesOver(k + 1, gaps.n() - 1, right)) return false;
    return left.count() > 0 && right.count() > 0 && left.count() != right.count();
}

// Cuts the leaf into columns by testing its gaps from left to right. Each accepted gap closes the
// column that began at piece gaps.c, and what is left after the last accepted gap becomes the
// final column. A leaf with fewer than two pieces, or with no accepted gap, stays as it is.
void splitLeafByPieces(LytBlock& leaf, const LayoutPage& page, GapTest test) {
    WorkArray<int> proj(leaf.w);
    if (!proj) return;
    LYT_ColumnProjectionB(page.rows, proj.data(), boxOf(leaf));
    SegmentSettings settings;
    settings.W = page.W;
    settings.H = page.H;
    // The two branches meet at 800 rows, where 800 / 40 is 20. A page of 600 rows gets 15.
    settings.minLength = page.H < 800 ? page.H / 40 : 20;
    GapAnalysis gaps(page, leaf, settings, true);
    SegmentSettings pieceSettings = settings;
    // Pieces are segmented with a finer minimum than the one given to gaps: 3 rather than 15 on a
    // page of 600 rows.
    pieceSettings.minLength = page.H < 800 ? page.H / 200 : 4;
    LYT_SegmentProfile(proj.data(), leaf.x, leaf.x + leaf.w - 1, gaps.pieces, pieceSettings);
    if (gaps.n() < 2) return;
    gaps.measureGaps();
    for (int k = 0; k + 1 < gaps.n(); ++k) {
        gaps.startGap();
        if (!test(gaps, k)) continue;
        if (!appendChild(leaf, gaps.s(gaps.c), leaf.y, gaps.L(k), leaf.h)) return;
        // The next column opens right behind the accepted gap. A rejected gap leaves gaps.c alone,
        // so its pieces stay together in one column.
        gaps.c = k + 1;
    }
    // Still a leaf here means that no gap was accepted, and a lone child covering everything would
    // add nothing.
    if (isLeaf(leaf)) return;
    const int last = gaps.n() - 1;
    // Piece ends are inclusive, hence the + 1: a column from 40 to 99 is 60 cells wide.
    if (appendChild(leaf, gaps.s(gaps.c), leaf.y, gaps.e(last) - gaps.s(gaps.c) + 1, leaf.h))
        leaf.type = kBlockSplit;
}

void columnPass(LytBlock& block, const LayoutPage& page, GapTest test) {
    if (!isLeaf(block)) {
        for (LytBlock* child : childrenOf(block))
            if (!child->vertical) columnPass(*child, page, test);
        return;
    }
    // The vertical flag is tested again because the root gets here without passing the check on
    // children.
    if (!block.vertical && block.w > 1) splitLeafByPieces(block, page, test);
}

int runColumnPass(LytBlock* root, const LayoutPage& page, GapTest test) {
    if (!root) return 0;
    int width = 0, height = 0;
    SEG_MaxLeafSize(root, &width, &height);
    WorkArray<int> work(std::max(23L * height + 5L * width, height + 100L));
    if (!work) return 0;
    columnPass(*root, page, test);
    // 1 reports that the pass ran, even when it cut nothing.
    return 1;
}

// The row of the middle rows with the longest blank stretch from the left edge.
struct LeftChannel {
    // Stays -1 when every examined row has ink in its first cell, because a run of 0 never beats
    // the starting width.
    int row = -1;
    int width = 0;
};

LeftChannel leftChannel(const LytBlock& b, const LayoutPage& page) {
    LeftChannel best;
    const int centre = b.y + b.h / 2;
    // The rows examined reach further below the centre than above it: for a leaf at row 0 with 80
    // rows they are 30 to 60.
    const int from = std::max<int>(centre - b.h / 8, b.y);
    const int to = std::min<int>(centre + b.h / 4, b.y + b.h - 1);
    for (int y = from; y <= to; ++y) {
        int run = 0;
        while (run < b.w && !page.rows[y][b.x + run]) ++run;
        // The strict comparison keeps the topmost of equally wide rows.
        if (run > best.width) best = {y, run};
    }
    return best;
}

}  // namespace

int LYT_SplitPassB(LytContext*, LytBlock* root, const LayoutPage& page) {
    return runColumnPass(root, page, linesDifferAcross);
}

int LYT_SplitPassC(LytContext*, LytBlock* root, const LayoutPage& page) {
    return runColumnPass(root, page, lineCountsDifferAcross);
}

// Cuts a leaf with a blank channel at its left edge into three: the channel's width above the
// found row, the same width from that row down, and everything to the right at full height. With a
// leaf of 100 by 80 at the origin, row 35 and width 20, the children are 20 by 35, 20 by 45 and 80
// by 80.
void LYT_ArrangeBlocks(LytContext* ctx, LytBlock* block, const LayoutPage& page) {
    if (!block || !page.rows) return;
    if (!isLeaf(*block)) {
        for (LytBlock* child : childrenOf(*block)) LYT_ArrangeBlocks(ctx, child, page);
        return;
    }
    LytBlock& b = *block;
    if (b.vertical || b.w == 0 || b.h > 16 * b.w || SEG_IsVerticalColumn(b, page)) return;
    const LeftChannel channel = leftChannel(b, page);
    // A width equal to b.w means a row blank from edge to edge, which marks no left channel, so
    // the leaf stays whole.
    if (channel.row < 0 || channel.width < b.h / 8 || channel.width >= b.w) return;
    WorkArray<int> proj(b.w);
    if (!proj) return;
    LYT_ColumnProjection(page.rows, proj.data(), boxOf(b));
    // The channel was measured in a single row, so its last column must also have a low projection
    // over the whole leaf. Below 8 rows the bound is 0 and no leaf is cut.
    if (proj[channel.width - 1] >= b.h / 8) return;
    const int upper = channel.row - b.y;
    if (upper <= 0) return;
    if (!appendChild(b, b.x, b.y, channel.width, upper) ||
        !appendChild(b, b.x, channel.row, channel.width, b.h - upper))
        return;
    LytBlock* right = appendChild(b, b.x + channel.width, b.y, b.w - channel.width, b.h);
    if (!right) return;
    b.type = kBlockSplit;
    LYT_SplitBlocksWide(ctx, right, page, kSplitAtWideGaps);
    // The right part is at least one cell narrower than b, so the recursion comes to an end.
    LYT_ArrangeBlocks(ctx, right, page);
}

void LYT_CleanEmptyGrandchildren(LytBlock* block) {
    if (!block || isLeaf(*block)) return;
    // The loop takes each slot by reference because a child may be replaced in place by its only
    // live grandchild.
    for (LytBlock*& child : childrenOf(*block)) {
        if (isLeaf(*child)) continue;
        int live = 0;
        LytBlock* survivor = nullptr;
        for (LytBlock* grandchild : childrenOf(*child))
            if (!grandchild->empty) {
                ++live;
                survivor = grandchild;
            }
        if (live == 0) {
            RGN_FreeChildren(child);
            // The flag leaves the removal to the last call, so the child array is not closed up
            // while the loop still walks it.
            child->empty = 1;
        } else if (live == 1) {
            // The single survivor takes its parent's place.
            for (LytBlock*& grandchild : childrenOf(*child))
                if (grandchild == survivor) grandchild = nullptr;
            // The survivor's slot was set to null just above, so freeing the other grandchildren
            // and then the parent does not take it along.
            RGN_FreeChildren(child);
            RGN_Free(child);
            child = survivor;
        } else {
            LYT_DropFlaggedChildren(child, 0);
        }
    }
    LYT_DropFlaggedChildren(block, 0);
}

}  // namespace qx
