// What the two column analyses (of a leaf in the generic column splitter, of a band in
// the band splitter) share: a block's pieces of ink columns s(i) .. e(i), the gaps
// between them, the column where the current column starts, and the text lines found
// over any run of pieces.
#pragma once

#include <vector>

#include "layout/layout_page.h"
#include "layout/profile_segments.h"

namespace qx {

struct LytBlock;

struct GapAnalysis {
    const LayoutPage& page;
    const LytBlock& block;
    // The settings of every line search. A search that refines its lines leaves its
    // tolerance behind for the searches after it, until startGap resets it.
    SegmentSettings lines;
    int lineLimit;             // minimum line length
    bool reproject;
    RangeList pieces;
    std::vector<int> gaps;     // gap k lies between pieces k and k + 1
    int maxGap = 0;
    int gapSum = 0;
    int c = 0;                 // the first piece of the current column

    GapAnalysis(const LayoutPage& page, const LytBlock& block, const SegmentSettings& lineSettings, bool reproject);

    int n() const { return pieces.count(); }
    int s(int i) const { return pieces.starts[i]; }
    int e(int i) const { return pieces.ends[i]; }
    // Widths of the two sides of gap k: from the current column's start, and to the end.
    int L(int k) const { return e(k) - s(c) + 1; }
    int R(int k) const { return e(n() - 1) - s(k + 1) + 1; }
    int narrowestPiece() const;
    // Notes the gaps between the pieces found.
    void measureGaps();
    // Tolerance 0 and the minimum line length again, for the searches of a new gap.
    void startGap();

    // The column rectangle over pieces from .. to, all rows of the block.
    ImageRect columns(int from, int to) const;
    ImageRect columnsBetween(int left, int right) const;
    // The lines of pieces from .. to; false when the search failed.
    bool linesOver(int from, int to, RangeList& out);
    bool linesBetween(int left, int right, RangeList& out);

    // The similar-pieces rule: two pieces of like width around gap k that together are
    // about as wide as a character is high may be one character cut in two. 1 when
    // their lines match the lines of the side that decides.
    int similarPieces(int k, int nL, int nK1, const RangeList& LL, const RangeList& K1L, int height);
};

// The span of a line list: last bottom - first top + 1; 0 for no lines.
int spanOf(const RangeList& lines);

}  // namespace qx
