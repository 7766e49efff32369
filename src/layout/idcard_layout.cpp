// The identity-card layout. The printed fields of a card stand in row bands: the page is
// cut at every blank row, a band whose label and value stand apart is cut in two at
// that gap, a band that caught a piece of the line above or below is trimmed at its
// weakest middle row, and bands far off the usual heights are removed. Ink is measured
// in pixels through the packed page's bits.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/component_profiles.h"
#include "layout/layout_context.h"
#include "layout/line_split.h"
#include "layout/profile_splitters.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// Bands of pages with this many bands or more are looked at for irregular heights and
// joined when close.
constexpr int kManyBands = 7;
constexpr int kRegularBands = 6;
constexpr int kCleanUpBands = 9;
// Sums of row ink (pixels) above which both halves of a block are text.
constexpr int kLineTrimInk = 3000;
constexpr int kTwoPartInk = 2000;
constexpr int kTwoPartInkWithBlanks = 1500;
constexpr int kTwoPartBlankRows = 4;
// The refinement below a wide band looks at no more than the first three tall bands.
constexpr int kRefinedBands = 3;
// Start value for the smallest height in the level-one mean: if all blocks are taller than this,
// 1000 is taken off the sum instead of a real height.
constexpr int kNoSmallest = 1000;

// Cuts the tree under root in place. Heights are in rows, block widths in cells of 8 pixels. run
// sets h0 and w0 and sizes the profiles before any pass, because the passes scale their limits by
// h0 and columnProfile starts h0 entries into the buffer.
struct IdCardLayout {
    IdCardLayout(LytContext& ctx, const LayoutPage& page) : ctx(ctx), root(*ctx.root), page(page) {}
    LytContext& ctx;
    LytBlock& root;
    // Held by value because LYT_LayoutIdCard passes in a temporary.
    LayoutPage page;
    int h0 = 0, w0 = 0;
    WorkArray<int> profiles;  // h0 row entries, then 8 w0 pixel-column entries

    // There is one row profile for all blocks: the next takeRowProfile overwrites it, so a pointer
    // to it must be used up before another block is measured.
    int* rowProfile() { return profiles.data(); }
    int* columnProfile() { return profiles.data() + h0; }
    std::span<LytBlock*> bands() const { return childrenOf(root); }
    int bandCount() const { return root.children ? root.childCount : 0; }

    // Shrinks the whole tree: the trims of earlier bands are fitted to their ink too.
    void shrinkTree() { LYT_ShrinkToInk(&root, page.rows, page.W, page.H); }

    void takeRowProfile(const LytBlock& b) { LYT_PackedRowProfile(page.rows, rowProfile(), boxOf(b)); }
    void takeColumnProfile(const LytBlock& b) {
        // Clears the full page width, so that nothing of a wider band's profile remains behind a
        // narrower one.
        std::fill_n(columnProfile(), 8 * w0, 0);
        LYT_PackedColumnProfile(page.rows, columnProfile(), boxOf(b));
    }

    // ---- page measures ----
    struct Measures {
        int n = 0, avgH = 0, avgW8 = 0, span = 0;
    };
    Measures measures() const {
        Measures m;
        m.n = bandCount();
        if (m.n == 0) return m;
        long heights = 0, widths = 0;
        for (const LytBlock* b : bands()) {
            heights += b->h;
            widths += b->w;
        }
        m.avgH = static_cast<int>(heights / m.n);
        // The average width in pixels. The passes compare it with 32 * w, which asks for a quarter
        // of the average: at 40 cells it is 320, and a band of 10 cells just passes.
        m.avgW8 = static_cast<int>(widths / m.n) * 8;
        const LytBlock& first = *bands().front();
        const LytBlock& last = *bands().back();
        m.span = last.y + last.h - first.y;
        return m;
    }

    bool irregular(const Measures& m) const {
        if (m.n < kManyBands) return false;
        // Slivers must not set the smallest height: for a span of 600, minH takes bands of 31 rows
        // or more, and bands under 20 rows count as thin. If no band qualifies, minH stays at the
        // span and the test below fails.
        int maxH = 0, minH = m.span, thin = 0;
        for (const LytBlock* b : bands()) {
            maxH = std::max<int>(maxH, b->h);
            if (20 * b->h > m.span) minH = std::min<int>(minH, b->h);
            if (30 * b->h < m.span) ++thin;
        }
        // The tallest band must exceed 1.8 times the smallest: 80 against 40 gives 400 > 360.
        return 5 * maxH > 9 * minH && m.n - thin >= kManyBands;
    }

    // ---- trims ----
    struct Weakest {
        int row = 0;
        int value = 0;
    };
    // The first row of the middle third with the smallest value below start.
    static Weakest weakestMiddleRow(const int* P, int h, int start) {
        Weakest w{0, start};
        // For h = 30 this looks at rows 10 to 19. If none lies below start, row 0 comes back with
        // start as its value, and the callers then count all ink as below.
        for (int r = h / 3; r < 2 * h / 3; ++r)
            if (P[r] < w.value) w = {r, P[r]};
        return w;
    }

    void lineTrim(LytBlock& b) {
        const int h = b.h;
        takeRowProfile(b);
        const int* P = rowProfile();
        const Weakest m = weakestMiddleRow(P, h, h);
        // When the weakest row lies past the middle, equally many rows are summed on both sides: h
        // = 30 and row 18 give from = 6, so rows 6 to 17 stand against 18 to 29.
        const int from = 2 * m.row > h ? 2 * m.row - h : 1;
        long above = 0, below = 0;
        for (int r = from; r < h; ++r) (r < m.row ? above : below) += P[r];
        int mode = kKeepAllRuns;
        // A run is given up only in a band of at most an eighth of the page height without heavy
        // ink on both sides. The upper part wins when it has more than twice the lower ink: 2500
        // against 1000 drops the last run, 2500 against 1500 the first.
        if (!(8 * h > h0 || (above > kLineTrimInk && below > kLineTrimInk)))
            mode = 2 * below < above ? kDropLastRun : kDropFirstRun;
        LYT_SplitRowsByProfileMode(P, h, &b, boxOf(b), m.value, 0, 0, mode);
    }

    void twoPartTrim(LytBlock& c, int start) {
        const int h = c.h;
        takeRowProfile(c);
        const int* P = rowProfile();
        const Weakest m = weakestMiddleRow(P, h, start);
        int blanks = 0;
        for (int r = h / 3; r < 2 * h / 3; ++r)
            if (P[r] == 0) ++blanks;
        long above = 0, below = 0;
        for (int r = 0; r < h; ++r) (r < m.row ? above : below) += P[r];
        // Five or more blank middle rows already speak for two separate lines, so less ink on both
        // sides is enough then.
        const bool bothText = (above > kTwoPartInk && below > kTwoPartInk) ||
                              (blanks > kTwoPartBlankRows && above > kTwoPartInkWithBlanks &&
                               below > kTwoPartInkWithBlanks);
        int mode;
        // Blocks above a sixth of the page height keep all runs. In lower ones the side with less
        // ink goes; with equal sums, or no ink above, the block is left as it is.
        if (6 * h > h0 || bothText) mode = kKeepAllRuns;
        else if (above > below) mode = kDropLastRun;
        else if (above >= 1 && below > above) mode = kDropFirstRun;
        else return;
        LYT_SplitRowsByProfileMode(P, h, &c, boxOf(c), m.value, 0, 0, mode);
    }

    // ---- passes ----
    // Steps of the column pass on one band; childStart gives the start value of the
    // two-part trim of its new children from their height.
    void columnSplit(LytBlock& band, int index, int (*childStart)(int)) {
        takeColumnProfile(band);
        LYT_SplitTwoColumnsByProfile(columnProfile(), 8 * band.w, &band, boxOf(band), 0, h0 / 16, 0, index);
        // The new children must be fitted to their ink before their heights are compared and their
        // row profiles taken.
        shrinkTree();
        // Still a leaf means that no column cut was made, so the band is trimmed as one line.
        if (isLeaf(band)) {
            if (10 * band.h > h0) lineTrim(band);
            return;
        }
        for (LytBlock* child : childrenOf(band))
            if (10 * child->h > h0) twoPartTrim(*child, childStart(child->h));
    }

    void columnPass(const Measures& m) {
        // Counts the skipped bands too, so that the splitter gets the band's position under the
        // root.
        int index = 0;
        for (LytBlock* band : bands()) {
            if (32 * band->w >= m.avgW8) columnSplit(*band, index, [](int h) { return h / 4; });
            ++index;
        }
    }

    void plainPass(const Measures& m) {
        if (m.n >= kManyBands) LYT_JoinCloseChildren(&root, h0);
        // The bands are fetched after the joining, which may change the root's children; m still
        // holds the measures from before it.
        for (LytBlock* band : bands()) {
            takeColumnProfile(*band);
            LYT_SplitColumnsByProfile(columnProfile(), 8 * band->w, band, boxOf(*band), 0, 2 * (h0 / 16), 0);
            shrinkTree();
            for (LytBlock* child : childrenOf(*band)) {
                // Children up to an eighth of the page height are taken as they are; taller ones
                // are cut again by rows.
                if (child->h <= h0 / 8) continue;
                takeRowProfile(*child);
                LYT_SplitRowsByProfile(rowProfile(), child->h, child, boxOf(*child), 0, 0, 0);
            }
        }
    }

    // ---- the second look below a wide band ----
    bool wide(const LytBlock& band) const { return SEG_HasWideBlock(&band, 8 * w0); }

    int firstWide(int from) const {
        for (int i = from; i < bandCount(); ++i)
            if (wide(*bands()[i])) return i;
        return -1;
    }

    // The band the refinement starts at, or -1.
    int refinementStart(const Measures& m) const {
        int i = firstWide(0);
        if (i < 0) return -1;
        const int last = bandCount() - 1;
        // A first wide band in the lower half is itself the start, unless it is the first or last
        // band of the page.
        if (bands()[i]->y > h0 / 2) return i == 0 || i == last ? -1 : i;
        // Walks from one wide band to the next until a gap of more than a quarter of the span lies
        // between two; the lower one is the start. With a span of 800, a gap of 201 rows is
        // enough.
        while (true) {
            const int j = firstWide(i + 1);
            if (j < 0) return -1;
            const LytBlock& a = *bands()[i];
            const int gap = bands()[j]->y - (a.y + a.h);
            if (gap > m.span / 4) return j == last ? -1 : j;
            if (j == last) return -1;
            i = j;
        }
    }

    void refineFrom(int s, const Measures& m) {
        int k = 0;
        for (int i = s; i < bandCount(); ++i) {
            LytBlock& band = *bands()[i];
            // Short bands count too: after two short ones, the third band is the last that can be
            // refined, and a tall fourth ends the pass.
            ++k;
            if (9 * band.h <= m.span) continue;
            if (k > kRefinedBands) return;
            if (isLeaf(band)) {
                // The weakest row of a child may hold up to h - 1 ink pixels here, against less
                // than h / 4 in the column pass, so more rows qualify as a cut.
                if (32 * band.w >= m.avgW8) columnSplit(band, i, [](int h) { return h; });
                continue;
            }
            for (LytBlock* child : childrenOf(band))
                if (isLeaf(*child) && 9 * child->h > m.span) twoPartTrim(*child, child->h / 3);
        }
    }

    void secondLook(const Measures& m) {
        if (bandCount() < 2) return;
        const int s = refinementStart(m);
        if (s >= 0) refineFrom(s, m);
    }

    // ---- the height clean-up ----
    struct Classes {
        int nSmall = 0, nLarge = 0;
        int avgSmall = 0, avgLarge = 0;
    };
    static Classes classify(const std::vector<const LytBlock*>& blocks, int mean) {
        Classes c;
        long small = 0, large = 0;
        for (const LytBlock* b : blocks) {
            // A height equal to the mean counts as large. With mean 0, from a list of fewer than
            // three blocks, all are large and nSmall stays 0. An empty class keeps average 0.
            if (b->h < mean) {
                ++c.nSmall;
                small += b->h;
            } else {
                ++c.nLarge;
                large += b->h;
            }
        }
        if (c.nSmall) c.avgSmall = static_cast<int>(small / c.nSmall);
        if (c.nLarge) c.avgLarge = static_cast<int>(large / c.nLarge);
        return c;
    }

    static int trimmedMean(const std::vector<const LytBlock*>& blocks, int smallestStart) {
        // One largest and one smallest height are left out, so the divisor needs at least three
        // blocks: 10, 20 and 60 give 20.
        if (blocks.size() < 3) return 0;
        long sum = 0;
        int largest = 0, smallest = smallestStart;
        for (const LytBlock* b : blocks) {
            sum += b->h;
            largest = std::max<int>(largest, b->h);
            smallest = std::min<int>(smallest, b->h);
        }
        return static_cast<int>((sum - largest - smallest) / static_cast<long>(blocks.size() - 2));
    }

    // Sorts heights into small and large around a trimmed mean, once for the bands and once for
    // their parts, and removes blocks by the result. False, with nothing removed, when the parts
    // do not fall into both classes; run then fails.
    bool cleanUpHeights() {
        std::vector<const LytBlock*> bandList(bands().begin(), bands().end());
        const int mean1 = trimmedMean(bandList, 1 << 30);
        const Classes one = classify(bandList, mean1);
        const bool flat = one.nSmall == 0 || one.nLarge == 0;

        // Level one: leaf bands and the children of split bands; level two adds the
        // children of those children.
        std::vector<const LytBlock*> levelOne, levelTwo;
        int maxW = 0;
        for (const LytBlock* band : bands()) {
            if (isLeaf(*band)) {
                levelOne.push_back(band);
                levelTwo.push_back(band);
                continue;
            }
            for (const LytBlock* child : childrenOf(*band)) {
                levelOne.push_back(child);
                if (isLeaf(*child)) levelTwo.push_back(child);
                for (const LytBlock* grandchild : childrenOf(*child)) levelTwo.push_back(grandchild);
            }
        }
        for (const LytBlock* b : levelOne) maxW = std::max<int>(maxW, b->w);
        // The mean comes from level one but sorts level two, so the parts of a split child are
        // measured against whole children.
        const int mean2 = trimmedMean(levelOne, kNoSmallest);
        Classes two = classify(levelTwo, mean2);
        if (two.nSmall == 0 || two.nLarge == 0) return false;
        // Averages far apart are drawn together before the test below: 20 and 40 become 20 and 30,
        // and 90 <= 100 keeps all blocks; 20 and 50 become 20 and 35, and 105 > 100 starts the
        // marking.
        if (3 * two.avgSmall < 2 * two.avgLarge) two.avgLarge = (two.avgLarge + two.avgSmall) / 2;

        // Tall blocks are removed instead only when five or more small bands average at least 21
        // rows and the large ones over four times that: averages of 25 and 110 give a limit of
        // 150.
        const bool smallBandsRule = one.avgLarge <= 4 * one.avgSmall || one.nSmall < 5 || one.avgSmall < 21 || flat;
        if (smallBandsRule) {
            if (3 * two.avgLarge <= 5 * two.avgSmall) return true;
            markSmall(two, maxW);
        } else {
            markTall(6 * one.avgSmall);
        }
        // The marking only sets flags; removal waits until here so that the child lists do not
        // change while they are walked.
        LYT_RemoveEmptyBlocks(&root);
        return true;
    }

    static bool nearSmall(int h, const Classes& c, int within) {
        // The height must be close to the small average and to half the large one: for averages 20
        // and 42, a height of 21 meets both.
        return std::abs(h - c.avgSmall) < within && std::abs(2 * h - c.avgLarge) < 5;
    }

    void markSmall(const Classes& c, int maxW) {
        const auto drop = [](LytBlock& b) { b.empty = 1; };
        for (LytBlock* band : bands()) {
            const int h = band->h;
            if (isLeaf(*band)) {
                // A leaf band of about the small average goes if it is narrower than half the
                // widest level-one block; children and grandchildren of that height go at any
                // width.
                const bool narrowLine = std::abs(h - c.avgSmall) < 3 && band->w < maxW / 2;
                if (nearSmall(h, c, 3) || h < c.avgSmall || narrowLine) drop(*band);
                continue;
            }
            // With three or more children, one that is 3 rows above the small average can go as
            // well: for averages 20 and 46, height 23 passes both tests of nearSmall.
            const int within = band->childCount < 3 ? 3 : 4;
            for (LytBlock* child : childrenOf(*band)) {
                if (isLeaf(*child)) {
                    const int hc = child->h;
                    if (nearSmall(hc, c, within) || hc < c.avgSmall || std::abs(hc - c.avgSmall) < 3) drop(*child);
                    continue;
                }
                for (LytBlock* grandchild : childrenOf(*child)) {
                    const int hg = grandchild->h;
                    if (nearSmall(hg, c, 4) || hg < c.avgSmall || std::abs(hg - c.avgSmall) < 3) drop(*grandchild);
                }
            }
        }
    }

    void markTall(int limit) {
        for (LytBlock* band : bands()) {
            // A split band is not judged by its own height, only through its parts.
            if (isLeaf(*band)) {
                if (band->h > limit) band->empty = 1;
                continue;
            }
            for (LytBlock* child : childrenOf(*band)) {
                if (isLeaf(*child)) {
                    if (child->h > limit) child->empty = 1;
                    continue;
                }
                for (LytBlock* grandchild : childrenOf(*child))
                    if (grandchild->h > limit) grandchild->empty = 1;
            }
        }
    }

    int run() {
        root.type = kBlockPageRoot;
        // Fitting the root first makes h0 and w0 the size of the inked area, on which the relative
        // limits of the passes rest.
        shrinkTree();
        if (root.w == 0 || root.h == 0) return 0;
        h0 = root.h;
        w0 = root.w;
        if (!profiles.reset(8L * w0 + h0)) return 0;

        takeRowProfile(root);
        LYT_SplitRowsByProfile(rowProfile(), h0, &root, boxOf(root), 0, 1, 0);
        shrinkTree();
        // Without a single row cut there are no bands to work on, and the layout fails.
        if (isLeaf(root)) return 0;

        const Measures m = measures();
        // The average band must be higher than a tenth of the span: six bands averaging 80 rows
        // over a span of 700 are regular, as 700 < 800.
        const bool regular = m.span < 10 * m.avgH && m.n >= kRegularBands;
        if (regular || irregular(m)) columnPass(m);
        else plainPass(m);
        // m is from before the passes, while the second look reads the number and places of the
        // bands anew.
        secondLook(m);
        shrinkTree();

        // The heights compared here must be ink heights, hence the shrinking just before. A 0 from
        // here leaves the tree already cut.
        if (bandCount() >= kCleanUpBands && !cleanUpHeights()) return 0;
        return 1;
    }
};

}  // namespace

int LYT_LayoutIdCard(LytContext* ctx) {
    // runs is not checked and may be null; the other inputs are required.
    if (!ctx || !ctx->root || !ctx->image || !ctx->comps || !ctx->image->rows) return 0;
    IdCardLayout layout(*ctx, LayoutPage{ctx->image->rows, pageCells(*ctx), pageRows(*ctx), ctx->runs, ctx->comps});
    return layout.run();
}

}  // namespace qx
