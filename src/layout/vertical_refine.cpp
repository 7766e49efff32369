// Refinement of vertical text columns, and the line passes of the whole-page layout.
#include "layout/vertical_refine.h"

#include <algorithm>
#include <vector>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/component_profiles.h"
#include "layout/layout_context.h"
#include "layout/line_split.h"
#include "layout/profile_segments.h"
#include "image/projections.h"

namespace qx {
namespace {

// A column of a vertical block with fewer ink cells than this is blank.
constexpr int kBlankColumnInk = 5;

// Reads the column projection of one block. Columns count from the block's left edge, so b.x has
// to be added to get a page position.
struct ColumnScan {
    const int* P;
    int w;
    int q;         // blank columns counted at most
    int minPiece;  // both sides of a cut are at least this wide

    bool blank(int c) const { return P[c] < kBlankColumnInk; }
    int nextBlank(int from) const {
        // Returns w when no blank column follows, which callers use as the end mark.
        int c = from;
        while (c < w && !blank(c)) ++c;
        return c;
    }
    int blankRun(int from) const {
        int k = 0;
        while (from + k < w && blank(from + k) && k < q) ++k;
        return k;
    }
};

// One step of the refinement from column start; returns where it stopped, -1 when a
// child could not be made.
int refineStep(LytBlock& b, const ColumnScan& scan, int start) {
    // Skips the blank columns left over from the previous cut, so that a piece starts on ink.
    int s = start;
    while (s < scan.w && scan.blank(s)) ++s;
    if (s >= scan.w) return scan.w;
    int e = scan.nextBlank(s);
    bool cut = false;
    while (e < scan.w) {
        const int k = scan.blankRun(e);
        // With w 40, minPiece 8, ink in columns 0 to 14 and blanks in 15 to 19, e is 15 and k is
        // 5. The left side has 15 columns and the right 40 - 5 - 15 = 20, so the cut is made.
        if (e - s >= scan.minPiece && scan.w - k - e >= scan.minPiece) {
            cut = true;
            break;
        }
        // A blank run too close to either side is passed over and becomes part of the current
        // piece.
        e = scan.nextBlank(e + 1);
    }
    const bool atEnd = !cut;
    // The rest at the right end becomes a child only when an earlier step has cut something;
    // otherwise the block stays one leaf.
    const bool add = cut || (atEnd && !isLeaf(b));
    if (add && e - s >= scan.minPiece && (e - s) + 1 != scan.w) {
        // A cut piece includes the blank column e, giving 16 in the example above, while the last
        // piece runs to the block's edge.
        const int width = cut ? (e - s) + 1 : scan.w - s;
        LytBlock* piece = appendChild(b, b.x + s, b.y, width, b.h);
        if (!piece) return -1;
        if (atEnd) piece->vertical = 1;
    }
    return e;
}

// ---- cutting tall leaves at the line pitch ----------------------------------------

struct Pitch {
    int p;
    int half;
};

// Walks the tree and cuts its leaves into strips: cutLeaf steps down the row projection about one
// pitch at a time, windowAt proposes a row, isCut judges it and makeStrips builds the children.
// The buffers in ctx.work are shared by all leaves, so each leaf overwrites the values of the one
// before.
struct PitchCutter {
    LytContext& ctx;
    const LayoutPage& page;
    Pitch global;

    // The row of the window c - half .. c + half - 1 with the lowest projection, and the
    // lower of the highest rows before and from c.
    struct Window {
        int valley = -1;
        int high = -1;
    };

    // The first of equally low rows becomes the valley. Taking the lower of the two peaks means
    // the valley must stand out against both sides: with peaks of 40 and 25 it is compared with
    // the row of 25. An empty window leaves both rows at -1.
    Window windowAt(const int* proj, int n, int c, int half) const {
        Window win;
        const int from = std::max(c - half, 0);
        const int to = std::min(c + half - 1, n - 1);
        int before = -1, after = -1;
        for (int r = from; r <= to; ++r) {
            if (win.valley < 0 || proj[r] < proj[win.valley]) win.valley = r;
            int& best = r < c ? before : after;
            if (best < 0 || proj[r] > proj[best]) best = r;
        }
        if (before < 0) win.high = after;
        else if (after < 0) win.high = before;
        else win.high = proj[before] <= proj[after] ? before : after;
        return win;
    }

    static bool clearlyEmptier(const RowRuns& valley, const RowRuns& high) {
        // Small counts need a stronger contrast. One run against 10 passes by the factor 8, one
        // against 8 does not; 3 against 15 passes by the factor 4, but 3 against 14 fails.
        return valley.ink * 16 <= high.ink || valley.runs * 16 <= high.runs ||
               (valley.runs * 4 <= high.runs && high.runs > 14) || (valley.runs * 8 <= high.runs && high.runs > 9);
    }

    void cutLeaf(LytBlock& leaf) {
        Pitch pitch = global;
        // Caps the pitch, so a page value of 40 is used as 25 with a half window of 12.
        if (pitch.p > 24) pitch = {25, 12};
        // Up to one and a half pitches: with a pitch of 20, 30 rows count as not tall and 31 do
        // not.
        const bool notTall = 2 * leaf.h <= 3 * pitch.p;
        if (leaf.h < 42 && notTall) return;
        if (notTall && leaf.h > 54) {
            pitch.p = leaf.h / 2;
            pitch.half = pitch.p / 2;
        }
        if (pitch.p < 1) return;
        // Each cut is also stored in ctx.work.scratch, so its size limits the number of cuts. The
        // limit also ends the loop when cuts pull c back.
        const int maxCuts = std::min<int>(leaf.h / pitch.p, static_cast<int>(ctx.work.scratch.size()));

        const int bottom = std::min(leaf.y + leaf.h, page.H - 1);
        const int right = std::min(leaf.x + leaf.w, page.W - 1);
        const int n = bottom - leaf.y + 1;
        if (n <= 0 || n > static_cast<int>(ctx.work.rows.size())) return;
        int* proj = ctx.work.rows.data();
        LYT_RowProjection(page.rows, proj, rectOf(leaf.x, leaf.y, right, bottom));
        int firstInk = 0;
        while (firstInk < n && proj[firstInk] == 0) ++firstInk;
        if (firstInk >= n) return;

        // Cut rows and their spacing are counted from the leaf's top row.
        std::vector<int> cuts;
        int previous = 0;
        // With first ink at row 3 and a pitch of 20, the first window is centred on row 23 and
        // covers rows 13 to 32.
        int c = firstInk + pitch.p;
        while (c < n && static_cast<int>(cuts.size()) < maxCuts) {
            const Window win = windowAt(proj, n, c, pitch.half);
            const bool cut = win.valley >= 0 && win.high >= 0 && isCut(leaf, win, previous, pitch, n);
            if (cut) {
                cuts.push_back(win.valley);
                previous = win.valley;
                ctx.work.scratch[cuts.size() - 1] = leaf.y + win.valley;
            }
            // A very small mean spacing rounds down to a step of 0; the minimum of 1 keeps c
            // moving when no cut is made.
            const int step = std::max(stepAfter(cuts, pitch.p), 1);
            c = (cut ? win.valley : c) + step;
        }
        makeStrips(leaf, cuts);
    }

    bool isCut(const LytBlock& leaf, const Window& win, int previous, const Pitch& pitch, int n) const {
        const int left = leaf.x;
        const int right = leaf.x + leaf.w - 1;
        const RowRuns valley = LYT_RowRuns(page.rows[leaf.y + win.valley], left, right);
        const RowRuns high = LYT_RowRuns(page.rows[leaf.y + win.high], left, right);
        if (!clearlyEmptier(valley, high)) return false;
        // A valley without any run is accepted at whatever distance from the previous cut.
        if (valley.runs == 0) return true;
        if (win.valley - previous < pitch.p / 2 || win.valley < pitch.p / 2) return false;
        // With a pitch of 24, a distance under 12 has been rejected, 16 or more is accepted, and
        // 12 to 15 is left to the line test below.
        if (win.valley - previous >= 2 * pitch.p / 3) return true;
        const ImageRect above = rectOf(left, leaf.y + previous, right, leaf.y + win.valley);
        const ImageRect below = rectOf(left, leaf.y + win.valley + 1, right, leaf.y + n - 1);
        return !LYT_LineContinues(page.rows, above, below);
    }

    static int stepAfter(const std::vector<int>& cuts, int p) {
        if (cuts.empty()) return p;
        // The last cut divided by the number of cuts is the mean strip height so far. Cuts at 17
        // and 35 give 17, which is rounded down to an even step of 16; a mean of p or more falls
        // back to p.
        const int mean = cuts.back() / static_cast<int>(cuts.size());
        return mean < p ? 2 * (mean / 2) : p;
    }

    static void makeStrips(LytBlock& leaf, std::vector<int>& cuts) {
        if (cuts.empty()) return;
        int smallest = cuts[0];
        for (size_t i = 1; i < cuts.size(); ++i) smallest = std::min(smallest, cuts[i] - cuts[i - 1]);
        // A last strip of at most half the smallest spacing is joined to the one above. Cuts at 20
        // and 40 in 48 rows leave 8, and 16 <= 20 drops the cut at 40.
        if (2 * (leaf.h - cuts.back()) <= smallest) cuts.pop_back();
        if (cuts.empty()) return;
        // A single cut whose lower part is at least twice the upper is not trusted: a cut at 20 in
        // 60 rows leaves the leaf whole.
        if (cuts.size() == 1 && leaf.h - cuts[0] >= 2 * cuts[0]) return;
        int top = 0;
        // The leaf's bottom edge serves as the final boundary, so the loop also makes the last
        // strip.
        cuts.push_back(leaf.h);
        for (int cut : cuts) {
            // Windows can overlap, so a cut may repeat or lie above the previous one; it would
            // give a strip without height.
            if (cut <= top) continue;
            if (!appendChild(leaf, leaf.x, leaf.y + top, leaf.w, cut - top)) return;
            top = cut;
        }
        leaf.type = kBlockSplit;
    }

    void walk(LytBlock& block) {
        if (!isLeaf(block)) {
            for (LytBlock* child : childrenOf(block)) walk(*child);
            return;
        }
        if (!block.vertical && block.h <= 16 * block.w) cutLeaf(block);
    }
};

void splitPageWideLeaves(LytContext* ctx, LytBlock& block, const LayoutPage& page, int* work) {
    if (!isLeaf(block)) {
        for (LytBlock* child : childrenOf(block))
            if (!child->vertical) splitPageWideLeaves(ctx, *child, page, work);
        return;
    }
    // On a page 200 cells wide this takes leaves from 181 cells on.
    if (10 * block.w > 9 * page.W && block.h < block.w) SEG_SplitComponent(ctx, &block, page, false, work);
}

}  // namespace

void LYT_RefineBlocks(LytBlock* block, unsigned char** rows, int H) {
    if (!block || !rows || !block->vertical || !isLeaf(*block) || block->children) return;
    const int w = block->w;
    if (w <= H / 200) return;
    WorkArray<int> P(w);
    if (!P) return;
    LYT_BlockColumnProjection(P.data(), *block, rows);
    // A side must be a fifth of the block wide and never under 3 columns: w 40 gives 8, w 12 gives
    // 3.
    const int q = w / 5;
    const ColumnScan scan{P.data(), w, q, std::max(q, 3)};
    int e = 0;
    while (H / 200 + e < w) {
        const int next = refineStep(*block, scan, e);
        if (next < 0) return;
        // A cut returns a column beyond the piece it closed and a step without one returns w, so e
        // grows until the loop ends.
        e = next;
    }
    if (!isLeaf(*block)) block->type = kBlockSplit;
}

int LYT_SplitPassD(LytContext* ctx, LytBlock* root, const LayoutPage& page) {
    if (!root) return 0;
    int width = 0, height = 0;
    SEG_MaxLeafSize(root, &width, &height);
    if (height == 0) return 0;
    // One buffer sized for the tallest leaf serves every splitter call of the pass.
    WorkArray<int> work(height + 100L);
    if (!work) return 0;
    splitPageWideLeaves(ctx, *root, page, work.data());
    return 1;
}

int LYT_CutLinesByPitch(LytContext* ctx) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->image->rows) return 0;
    std::vector<int> heights;
    // The pitch is estimated once, before cutting starts, so the new strips cannot shift it.
    const int p = LYT_LeafHeightPeaks(ctx->root, heights);
    if (p < 1) return 0;
    const LayoutPage page{ctx->image->rows, pageCells(*ctx), pageRows(*ctx), ctx->runs, ctx->comps};
    PitchCutter cutter{*ctx, page, {p, p / 2}};
    cutter.walk(*ctx->root);
    return 1;
}

// Adds to the caller's counters without clearing them, so they must be set before the first call.
void LYT_CountTallWide(const LytBlock* block, int* flat, int* tall) {
    if (!block || !flat || !tall) return;
    if (isLeaf(*block)) {
        if (block->h <= 8 * block->w) ++*flat;
        else ++*tall;
        return;
    }
    for (const LytBlock* child : childrenOf(*block)) LYT_CountTallWide(child, flat, tall);
}

}  // namespace qx
