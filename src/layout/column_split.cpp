// The generic column splitter. For each gap between two pieces of ink columns it finds
// the text lines left and right of the gap, and next to it, and decides from their
// counts, heights and spans whether the gap separates two columns of text or only two
// words of one line.
#include "layout/column_split.h"

#include <algorithm>
#include <cstdlib>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/gap_analysis.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// Kinds of a gap, from how the lines beside it compare.
enum GapKind : int {
    // The one kind that lets a gap pass ruleG, finalTest and the rule for three or more lines. The
    // other kinds leave just the span rule at the top of singlesRules able to cut.
    kSidesDiffer = 0,
    kSidesCorrespond = 1,
    kLeftMatchesNextPiece = 2,
    kNextPieceSpansLeft = 3,
    kNextPieceSpansPiece = 4,
};

// Measures of the letters beside a gap, for the singles rules.
enum SpanVerdict : int { kNoSpanVerdict = 0, kSpansDiffer = 1, kSpanRatioOff = 2, kWidthRatioOff = 3 };

// For H = 600 a line needs 15 rows and a piece 3 cells; from H = 800 on these stay at 20 and 4.
// The narrow limit is 5 for W = 100 and 9 from W = 180 on.
struct Limits {
    int lineLimit;  // shortest line, rows
    int pieceLimit; // shortest piece, cells
    int narrow;     // a narrow column, cells
    int small;
    int tall;
    explicit Limits(const LayoutPage& page)
        : lineLimit(page.H < 800 ? page.H / 40 : 20), pieceLimit(page.H < 800 ? page.H / 200 : 4),
          narrow(page.W < 180 ? page.W / 20 : 9), small(page.W / 45), tall(3 * page.H / 50) {}
};

bool isLatin(int languageCode) {
    return languageCode == 1 || languageCode == 3 || languageCode == 4 || languageCode == 7;
}

// Joins the lines into one range from the first start to the last end, so that two sides can be
// compared by extent, whatever their line counts. An empty list stays empty.
RangeList spanList(const RangeList& lines) {
    RangeList one;
    if (lines.count()) one.add(lines.starts.front(), lines.ends.back());
    return one;
}

// What one gap looks like.
struct Gap {
    Gap(int k, int g, int L, int R) : k(k), g(g), L(L), R(R) {}
    // Gap k lies between pieces k and k + 1 and is g cells wide; L is the width that cutAt gives
    // the column left of it.
    int k, g, L, R;
    // Lines of the open column up to piece k, of the pieces after the gap, of piece k alone and of
    // piece k + 1 alone.
    RangeList LL, RL, KL, K1L;
    int nL = 0, nR = 0, nK = 0, nK1 = 0;
    int kind = kSidesDiffer;
    // Zero means that the lines beside the gap were not found to align, which favours a cut.
    int a = 0;
    int minH = 0, hi = 0, lo = 0;
    // 1 for a broad right side with several lines, 2 when the joined extents of the two sides
    // differ, else 0.
    int wide = 0;
    int e = kNoSpanVerdict, sMin = 0, sMax = 0;
    bool singles() const { return nL == 1 && nR == 1; }
};

// FinalTest leaves the gap undecided and passes it to finalTest.
enum class Verdict { Cut, NoCut, FinalTest };

struct ColumnAnalysis {
    GapAnalysis gaps;
    const Limits& limits;
    int languageCode;
    LytBlock& leaf;
    int w, h;

    ColumnAnalysis(const LayoutPage& page, LytBlock& leaf, const SegmentSettings& settings, const Limits& limits,
                   int languageCode)
        : gaps(page, leaf, settings, true), limits(limits), languageCode(languageCode), leaf(leaf), w(leaf.w),
          h(leaf.h) {}

    const LayoutPage& page() const { return gaps.page; }
    int W() const { return gaps.page.W; }
    int H() const { return gaps.page.H; }

    // False leaves the leaf whole: fewer than two pieces means there is no gap to judge. The
    // settings are a copy, so the line limits in gaps.lines stay as they were.
    bool findPieces(int* work) {
        LYT_ColumnProjectionB(page().rows, work, boxOf(leaf));
        SegmentSettings settings = gaps.lines;
        settings.minLength = limits.pieceLimit;
        settings.tolerance = 0;
        if (!LYT_SegmentProfile(work, leaf.x, leaf.x + w - 1, gaps.pieces, settings)) return false;
        if (gaps.n() < 2) return false;
        gaps.measureGaps();
        return true;
    }

    int correspond(const RangeList& a, const ImageRect& ra, const RangeList& b, const ImageRect& rb) {
        return LYT_LinesMatchOrOverlap(a, b, gaps.pieces, ra, rb, gaps.lines, page().rows);
    }
    int match(const RangeList& a, const ImageRect& ra, const RangeList& b, const ImageRect& rb) {
        return LYT_LinesMatch(a, b, gaps.pieces, ra, rb, gaps.lines);
    }

    // The last gap before a short single line on the right: a trailing mark, not a column.
    bool trailingMark(const Gap& gap) const {
        if (gap.k != gaps.n() - 2 || gap.nR != 1) return false;
        const int rightLine = gap.RL.length(0);
        // For h = 400 the mark's line is at most 100 rows long and R - 1 lies between 41 and 56.
        return rightLine - 1 < h / 4 && gap.R - 1 > h / 10 && gap.R - 1 < h / 7;
    }

    // Kind of the gap; false when the gap is no boundary.
    bool classify(Gap& gap, int m) {
        if (m == kLinesCorrespond) {
            gap.kind = kSidesCorrespond;
            return true;
        }
        gap.kind = kSidesDiffer;
        if (gap.nK1 == 2 && gap.nL == 1) {
            // The next piece holds the left line plus a second one. For a left line of length 37
            // the tolerance is 6 rows; a gap under 4 cells at W = 180 is then taken as a space
            // inside the line.
            const int t = std::min((gap.LL.length(0) - 1) / 6, 8);
            const bool sameLine = std::abs(gap.K1L.starts[0] - gap.LL.starts[0]) <= t &&
                                  std::abs(gap.K1L.ends[0] - gap.LL.ends[0]) <= t;
            if (sameLine && gap.g < std::min(W() / 45, 4)) return false;
        }
        if (gap.nK1 < gap.nR && gap.nL > 0 && gap.nK1 > 0) {
            const int S1 = spanOf(gap.K1L);
            // Also guards the divisions below.
            if (S1 == 0) return false;
            // Ratios are in tenths: a left span of 90 against 100 gives 9, which counts as the
            // same extent.
            const auto within = [](int ratio) { return ratio >= 7 && ratio <= 16; };
            if (gap.nK1 == gap.nL && within(10 * spanOf(gap.LL) / S1)) gap.kind = kNextPieceSpansLeft;
            else if (gap.nK > 0 && gap.nK1 == gap.nL && within(10 * spanOf(gap.KL) / S1))
                gap.kind = kNextPieceSpansPiece;
        } else if (gap.nK1 >= gap.nR) {
            const int r = correspond(gap.LL, gaps.columns(gaps.c, gap.k), gap.K1L, gaps.columns(gap.k + 1, gap.k + 1));
            if (r == kLinesCorrespond) gap.kind = kLeftMatchesNextPiece;
        }
        return true;
    }

    // False means that a line search failed and ends the whole analysis. With one line on each
    // side the value stays 0 and the singles rules decide instead.
    bool align(Gap& gap) {
        gap.a = 0;
        if (gap.nL + gap.nR <= 2) return true;
        const int k = gap.k;
        const int last = gaps.n() - 1;
        if (gap.nL == 1) {
            // Lines are taken over both sides together. If they match those of the right side, the
            // single left line adds nothing of its own and counts as aligned; the branch for a
            // single right line mirrors this.
            RangeList T;
            if (!gaps.linesOver(gaps.c, last, T)) return false;
            const RangeList& B = gap.nR < 2 ? gap.K1L : gap.RL;
            const ImageRect rectB = gaps.columns(k + 1, gap.nR == 2 ? last : k + 1);
            if (match(T, gaps.columns(gaps.c, last), B, rectB) == kLinesCorrespond) gap.a = 1;
            else if (LYT_LinesOverlapAtEnds(B, gap.LL)) gap.a = 1;
            else gap.a = gaps.similarPieces(k, gap.nL, gap.nK1, gap.LL, gap.K1L, h);
        } else if (gap.nR == 1) {
            RangeList T;
            if (!gaps.linesOver(gaps.c, k + 1, T)) return false;
            if (match(T, gaps.columns(gaps.c, k + 1), gap.LL, gaps.columns(gaps.c, k)) == kLinesCorrespond) gap.a = 1;
            else gap.a = gaps.similarPieces(k, gap.nL, gap.nK1, gap.LL, gap.K1L, h);
        }
        return true;
    }

    // Needs the line lists and counts filled. The early returns leave the span verdict at none and
    // sMin and sMax at 0, which the later rules read as no evidence.
    void measureSpans(Gap& gap) {
        const int k = gap.k;
        const int wk = gaps.e(k) - gaps.s(k) + 1;
        const int wk1 = gaps.e(k + 1) - gaps.s(k + 1) + 1;
        gap.minH = std::max(12, std::min({std::max(h, w), gaps.narrowestPiece(), LYT_MinLineHeight(gap.KL),
                                          LYT_MinLineHeight(gap.K1L)}));
        const bool fewLines = gap.nL < 2 && gap.nR < 2;
        // Bounds for size ratios in tenths, looser when neither side has two lines: 0.5 to 1.6
        // rather than 0.6 to 1.5.
        gap.hi = fewLines ? 16 : 15;
        gap.lo = fewLines ? 5 : 6;
        const bool wideRight = k + 1 < gaps.n() - 1 && gap.nR == gap.nK1 && gap.nR > 1 &&
                               gap.R > 5 * limits.narrow && gap.g > gaps.maxGap / 10;
        gap.wide = wideRight ? 1 : 0;
        if (gap.wide != 0 || gap.g <= gaps.maxGap / 10 || gap.nL == 0 || gap.nR == 0) return;
        const ImageRect left = gaps.columns(gaps.c, k);
        const ImageRect right = gaps.columns(k + 1, gaps.n() - 1);
        if (match(spanList(gap.LL), left, spanList(gap.RL), right) != kLinesDiffer) return;
        gap.wide = 2;
        if (!(gap.singles() && gap.nK > 0 && gap.nK1 > 0)) return;
        const int spanK = gap.KL.ends.back() - gap.KL.starts.front();
        const int spanK1 = gap.K1L.ends.back() - gap.K1L.starts.front();
        RangeList sk, sk1;
        sk.add(gap.KL.starts.front(), gap.KL.ends.back() - 1);
        sk1.add(gap.K1L.starts.front(), gap.K1L.ends.back() - 1);
        const bool spansMatch = match(sk, gaps.columns(k, k), sk1, gaps.columns(k + 1, k + 1)) != kLinesDiffer;
        // Extents of six rows or fewer are too small to compare.
        if (std::min(spanK, spanK1) + 1 <= 6 || spansMatch) return;
        gap.e = kSpansDiffer;
        gap.sMin = std::min(spanK, spanK1) + 1;
        gap.sMax = std::max(spanK, spanK1) + 1;
        int x = spanK + 1;
        int y = spanK1 + 1;
        // Short extents say little about letter size, so the piece widths stand in. With h = 300,
        // an extent of 40 and a piece 12 cells wide, 40 is below both 60 and 48 and the widths are
        // used.
        if ((x < h / 5 && x < 4 * wk) || (y < h / 5 && y < 4 * wk1)) {
            x = wk;
            y = wk1;
        }
        const auto within = [&](int ratio) { return ratio >= gap.lo && ratio <= gap.hi; };
        // Sizes 30 and 70 give 300 / 70 = 4, below the lower bound of 5, so the ratio is off.
        if (std::min(x, y) > 6 && y > 0 && !within(10 * x / y)) {
            gap.e = kSpanRatioOff;
            gap.sMin = std::min(x, y);
            gap.sMax = std::max(x, y);
        } else if (wk1 > 0 && within(10 * wk / wk1)) {
            // Pieces of similar width withdraw the evidence gathered above.
            gap.e = kNoSpanVerdict;
            gap.sMin = 0;
            gap.sMax = 0;
        } else {
            gap.e = kWidthRatioOff;
            gap.sMin = std::min(x, y);
            gap.sMax = std::max(x, y);
        }
    }

    // At W = 180 with narrow 9, a gap under 2 cells is left to the final test. A wider one cuts
    // when both sides exceed 18 cells and the leaf is narrower than 162, nine tenths of the page.
    Verdict ruleG(const Gap& gap) const {
        if (gap.g < W() / 90) return Verdict::FinalTest;
        if (gap.kind != kSidesDiffer) return Verdict::NoCut;
        if (gap.L > 2 * limits.narrow && gap.R > 2 * limits.narrow && 10 * w < 9 * W()) return Verdict::Cut;
        return Verdict::FinalTest;
    }

    Verdict ruleF(const Gap& gap) const {
        if (gap.e == kWidthRatioOff && gap.sMax <= limits.tall) return ruleG(gap);
        if (gap.e == kNoSpanVerdict && gap.g > 1) {
            const int left = gap.LL.length(0) - 1;
            const int right = gap.RL.length(0) - 1;
            // Line heights of 30 and 41 differ by 11, more than a third of the smaller, and hand
            // the gap to ruleG.
            if (std::abs(left - right) > std::min(left, right) / 3) return ruleG(gap);
        }
        return Verdict::FinalTest;
    }

    Verdict singlesRules(const Gap& gap) const {
        const bool spansApart = gap.e == kSpansDiffer || gap.e == kSpanRatioOff;
        // Checked before the kind of the gap is looked at. With sMin = 48, a gap of 2 cells is
        // enough if the larger size exceeds the tall limit.
        if (spansApart && gap.sMin != 0 && gap.g >= gap.sMin / 24 && gap.sMax > limits.tall) return Verdict::Cut;
        if (gap.wide != 2) return ruleF(gap);
        const int a3 = 3 * (gap.LL.length(0) - 1);
        const int b = gap.RL.length(0) - 1;
        // The divisor is at least 1 because findPieces demands two pieces.
        const int meanGap = gaps.gapSum / (gaps.n() - 1);
        const bool latinExcuse = isLatin(languageCode) && gap.g <= meanGap && (a3 <= 5 * b || gap.R <= gap.L);
        // The left line must be more than 4/3 as high as the right: 41 against 30 gives 123 > 120.
        // For the listed language codes a gap no wider than the mean can be excused and goes to
        // ruleF.
        return a3 > 4 * b && !latinExcuse ? ruleG(gap) : ruleF(gap);
    }

    // The last chance for a cut: the leaf's widest gap between two single lines. For h = 40 the
    // gap must be at least 11 cells and the right side at least 7.
    bool finalTest(const Gap& gap) const {
        if (gap.kind != kSidesDiffer) return false;
        const bool oneSideWide = gap.L > 2 * limits.narrow || gap.R > 2 * limits.narrow;
        return gap.g == gaps.maxGap && gap.g > h / 4 && gap.singles() && oneSideWide && gap.R > h / 6;
    }

    bool decide(const Gap& gap) const {
        const int narrow = limits.narrow;
        // With narrow 9, a side of up to 9 cells sends the gap straight to the final test.
        const bool leftNarrow = (gap.L <= narrow || gap.nL < 2) && gap.L < 6 * narrow / 5;
        const bool rightNarrow = (gap.R <= narrow || gap.nR < 2) && gap.R < 6 * narrow / 5;
        if (leftNarrow || rightNarrow) return finalTest(gap);
        const bool bothMany = gap.nL >= 2 && gap.nR >= 2;
        const bool oneUnaligned = (gap.nL == 1 || gap.nR == 1) && gap.a == 0;
        // At W = 180 more than 4 cells suffice; 2 cells do when minH is 60, as 3 * 60 / 80 is 2. A
        // nonzero wide value accepts a gap of one cell.
        const bool wideEnough = gap.g > W() / 45 || (gap.g >= W() / 90 && gap.g >= 3 * gap.minH / 80) ||
                                (gap.g >= 1 && gap.wide != 0);
        if (gap.nL + gap.nR >= 3 && gap.minH > 3 * gap.sMin / 20 && (bothMany || oneUnaligned) &&
            gap.kind == kSidesDiffer && wideEnough)
            return true;
        if (!gap.singles()) return finalTest(gap);
        switch (singlesRules(gap)) {
            case Verdict::Cut: return true;
            case Verdict::NoCut: return false;
            case Verdict::FinalTest: break;
        }
        return finalTest(gap);
    }

    // Cuts the current column before gap k; false when memory ran out.
    bool cutAt(int k) {
        if (!appendChild(leaf, gaps.s(gaps.c), leaf.y, gaps.L(k), leaf.h)) return false;
        // Later gaps measure their left side from here, so it must follow the append, which still
        // uses the old start.
        gaps.c = k + 1;
        return true;
    }

    // Runs the gap rules; the pieces from the current column on stay uncovered when an
    // analysis ends early.
    void run() {
        for (int k = 0; k + 1 < gaps.n(); ++k) {
            gaps.startGap();
            Gap gap(k, gaps.gaps[k], gaps.L(k), gaps.R(k));
            if (!gaps.linesOver(gaps.c, k, gap.LL) || !gaps.linesOver(k + 1, gaps.n() - 1, gap.RL)) return;
            gap.nL = gap.LL.count();
            gap.nR = gap.RL.count();
            if (gap.nL == 0 || gap.nR == 0) return;
            // Skipping a gap leaves its right piece in the open column, to be judged again as part
            // of the left side of the next gap.
            if (trailingMark(gap)) continue;
            if (!gaps.linesOver(k, k, gap.KL) || !gaps.linesOver(k + 1, k + 1, gap.K1L)) return;
            gap.nK = gap.KL.count();
            gap.nK1 = gap.K1L.count();
            const int m = correspond(gap.LL, gaps.columns(gaps.c, k), gap.RL, gaps.columns(k + 1, gaps.n() - 1));
            if (m == kLinesFailed) return;
            if (!classify(gap, m)) continue;
            if (!align(gap)) return;
            measureSpans(gap);
            if (decide(gap) && !cutAt(k)) return;
        }
        finish();
    }

    // Reached once the gaps have been judged. After a cut the remaining pieces form the last
    // column; without one the leaf is trimmed to its ink, so pieces from 5 to 64 give x = 5 and w
    // = 60.
    void finish() {
        const int last = gaps.n() - 1;
        if (!isLeaf(leaf)) {
            appendChild(leaf, gaps.s(gaps.c), leaf.y, gaps.e(last) - gaps.s(gaps.c) + 1, leaf.h);
            return;
        }
        leaf.x = static_cast<int16_t>(gaps.s(0));
        leaf.w = static_cast<uint16_t>(gaps.e(last) - gaps.s(0) + 1);
        leaf.type = kBlockOrdinary;
    }
};

struct ColumnWalk {
    LytContext* ctx;
    const LayoutPage& page;
    const Limits& limits;
    int languageCode;
    // Shared by the leaves in turn. The line splitter receives the same buffer, so it must run
    // after the analysis has finished.
    int* work;

    void splitLeaf(LytBlock& leaf) {
        SegmentSettings settings;
        settings.W = page.W;
        settings.H = page.H;
        settings.minLength = limits.lineLimit;
        ColumnAnalysis analysis(page, leaf, settings, limits, languageCode);
        if (analysis.findPieces(work)) analysis.run();
        if (isLeaf(leaf)) {
            SEG_SplitComponent(ctx, &leaf, page, true, work);
            return;
        }
        leaf.type = kBlockSplit;
        for (LytBlock* column : childrenOf(leaf)) SEG_SplitComponent(ctx, column, page, true, work);
    }

    // Vertical children are skipped together with whatever lies below them.
    void walk(LytBlock& block) {
        if (!isLeaf(block)) {
            for (LytBlock* child : childrenOf(block))
                if (!child->vertical) walk(*child);
            return;
        }
        splitLeaf(block);
    }
};

}  // namespace

int LYT_SplitIntoColumns(LytContext* ctx, LytBlock* root, const LayoutPage& page, int languageCode) {
    if (!root) return 0;
    int width = 0, height = 0;
    // The largest leaf sizes the buffer, so one allocation serves the whole walk.
    SEG_MaxLeafSize(root, &width, &height);
    WorkArray<int> work(std::max(23L * height + 5L * width, height + 100L));
    if (!work) return 0;
    const Limits limits(page);
    ColumnWalk walk{ctx, page, limits, languageCode, work.data()};
    walk.walk(*root);
    // Success means that the walk ran; a leaf whose analysis ended early does not change the
    // result.
    return 1;
}

}  // namespace qx
