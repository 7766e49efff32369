// The shared measures of the column analyses.
#include "layout/gap_analysis.h"

#include <algorithm>

#include "image/block_tree.h"
#include "image/projections.h"

namespace qx {

// Measures the gaps between the ink pieces of a block and looks for text lines over runs of them.
// The caller fills pieces first, since measureGaps and the column rectangles read them. linesOver
// turns piece numbers into columns for linesBetween, while similarPieces judges a gap from line
// lists found beforehand. page and block are held by reference and must outlive the analysis.
GapAnalysis::GapAnalysis(const LayoutPage& page, const LytBlock& block, const SegmentSettings& lineSettings,
                         bool reproject)
    : page(page), block(block), lines(lineSettings), lineLimit(lineSettings.minLength), reproject(reproject) {}

int GapAnalysis::narrowestPiece() const {
    int narrowest = pieces.count() ? pieces.length(0) : 0;
    for (int i = 1; i < pieces.count(); ++i) narrowest = std::min(narrowest, pieces.length(i));
    return narrowest;
}

void GapAnalysis::measureGaps() {
    gaps.clear();
    maxGap = 0;
    gapSum = 0;
    for (int k = 0; k + 1 < n(); ++k) {
        const int g = s(k + 1) - e(k) - 1;
        gaps.push_back(g);
        maxGap = std::max(maxGap, g);
        gapSum += g;
    }
}

ImageRect GapAnalysis::columnsBetween(int left, int right) const {
    return rectOf(left, block.y, right, block.y + block.h - 1);
}

ImageRect GapAnalysis::columns(int from, int to) const { return columnsBetween(s(from), e(to)); }

void GapAnalysis::startGap() {
    lines.tolerance = 0;
    lines.minLength = lineLimit;
}

bool GapAnalysis::linesBetween(int left, int right, RangeList& out) {
    return findLinesIn(columnsBetween(left, right), out, lines, page.rows, reproject) != 0;
}

bool GapAnalysis::linesOver(int from, int to, RangeList& out) { return linesBetween(s(from), e(to), out); }

int GapAnalysis::similarPieces(int k, int nL, int nK1, const RangeList& LL, const RangeList& K1L, int height) {
    if (!(nL <= nK1 || e(k) - s(c) < height / 4)) return 0;
    const int wk = e(k) - s(k) + 1;
    const int wk1 = e(k + 1) - s(k + 1) + 1;
    const bool likeWidths = 3 * wk1 <= 4 * wk && 4 * wk <= 5 * wk1;
    // The joint width, rounded down to even, must lie strictly between a fifth and three tenths of
    // height: for height 100, widths 12 and 13 give 24 and pair 480, between 400 and 600.
    const int pair = 20 * ((wk + wk1) / 2 * 2);
    if (!likeWidths || !(4 * height < pair && pair < 6 * height)) return 0;
    SegmentSettings capped = lines;
    capped.cappedCounts = true;
    RangeList T;
    const ImageRect both = columnsBetween(s(c), e(k + 1));
    const bool found = findLinesIn(both, T, capped, page.rows, false) != 0;
    // The search ran on a copy to keep cappedCounts out of the shared settings; its tolerance is
    // handed back even when it failed.
    lines.tolerance = capped.tolerance;
    if (!found) return 0;
    if (nL < 2) return LYT_LinesMatch(T, LL, pieces, both, columns(c, k), lines) == kLinesCorrespond ? 1 : 0;
    return LYT_LinesMatch(T, K1L, pieces, both, columns(k + 1, k + 1), lines) == kLinesCorrespond ? 1 : 0;
}

int spanOf(const RangeList& lines) {
    if (lines.count() == 0) return 0;
    return lines.ends.back() - lines.starts.front() + 1;
}

}  // namespace qx
