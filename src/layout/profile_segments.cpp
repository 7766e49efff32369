// Pieces of a column projection and text lines of a row projection, and the tests that
// compare the lines on the two sides of a gap.
#include "layout/profile_segments.h"

#include <algorithm>
#include <cstdlib>

#include "g2b/work_array.h"
#include "image/projections.h"

namespace qx {
namespace {

// A blank run this long stands a short piece on its own.
constexpr int kLongPieceGap = 7;
// The adaptive line tolerance never grows past this many rows, and a blank run longer
// than this separates lines whatever they look like.
constexpr int kMaxLineGap = 50;
// After such a gap a candidate lower than this is a speck, not a line.
constexpr int kSpeckHeight = 15;
// Narrow rectangles (in cells) get their lines refined.
constexpr int kNarrowLimit = 100;
constexpr int kMaxRefinedTolerance = 10;

// ---- pieces ---------------------------------------------------------------------

struct PieceWalk {
    RangeList& pieces;
    const SegmentSettings& settings;
    // Grows in step with pieces, one entry for each stored piece. judge() reads the last entry as
    // soon as pieces holds anything, so the list has to come in empty.
    std::vector<int> gapBefore;  // blank run before each stored piece
    int start = -1;              // open candidate
    int end = -1;                // its exclusive end, -1 while ink goes on
    int gapBeforeStart = 0;
    int blank = 0;               // blank entries just passed

    void store(int first, int last) {
        pieces.add(first, last);
        gapBefore.push_back(gapBeforeStart);
    }

    // Judges the open candidate start .. candidateEnd: an exclusive end inside the
    // profile, an inclusive one at the last entry.
    void judge(int candidateEnd, bool atLast) {
        const int kept = atLast ? candidateEnd : candidateEnd - 1;
        // blank is the run that closed the candidate, so it lies after it. With minLength 5, ink
        // at 10 .. 14 has the exclusive end 15, and 15 - 10 + 1 = 6 is enough to store 10 .. 14.
        if (candidateEnd - start + 1 > settings.minLength || blank > kLongPieceGap) {
            store(start, kept);
            return;
        }
        const bool alone = pieces.count() == 0;
        const bool previousStandsApart =
            !alone && gapBefore.back() >= settings.minLength && (!atLast || blank >= settings.minLength);
        // A short candidate is dropped when no piece precedes it, or when the previous piece
        // itself follows a wide gap.
        if (alone || previousStandsApart) return;
        // A short remainder at the end stays a piece of its own beside a wide gap.
        if (atLast && kept - start + 1 < gapBeforeStart / 8) {
            // A gap of 40 before the candidate gives 40 / 8 = 5, so a remainder of up to 4 entries
            // is stored here instead of stretching the previous piece across that gap.
            if (kept >= start) store(start, kept);
            return;
        }
        // The previous piece takes in the gap and the candidate. Its gapBefore entry still holds,
        // because its start has not moved.
        pieces.ends.back() = kept;
    }
};

// ---- lines ------------------------------------------------------------------------

struct LineWalk {
    // Entry 0 belongs to row rect.top, and start, end and the loop index count from there too.
    // rect.top is added only when a line is stored or a rectangle is built for the pixel tests.
    const int* profile;
    RangeList& lines;
    const ImageRect& rect;
    SegmentSettings& settings;
    unsigned char** rows;
    int threshold;
    // Weighs candidates in judge() only. Whether a blank run closes a candidate is decided in
    // walk() against settings.tolerance, so growth here does not move the cuts.
    int tolerance;                // adaptive, grows with the lines found
    std::vector<int> gapBefore;   // blank run before each line
    int start = -1;
    int end = -1;                 // exclusive end of the candidate, -1 while ink goes on
    int gapBeforeStart = 0;
    int blank = 0;

    bool ink(int i) const { return profile[i] > threshold; }
    int bottomRow() const { return rect.bottom - rect.top; }

    void storeLine(int first, int last) {
        lines.add(rect.top + first, rect.top + last);
        gapBefore.push_back(gapBeforeStart);
    }

    bool fragment(int first, int last) const {
        return LYT_IsNarrowFragment(rows, rectOf(rect.left, rect.top + first, rect.right, rect.top + last), settings);
    }

    bool continues(int i, int candidateEnd, int lineH) const {
        // LYT_LineContinues needs an unbroken stretch of more than 2 * lineH rows, so a shorter
        // rest gives the same answer without a projection. At the bottom row one row is left, and
        // the result is false there.
        if (bottomRow() - i + 1 <= 2 * lineH) return false;
        const ImageRect line = rectOf(rect.left, rect.top + start, rect.right, rect.top + candidateEnd);
        const ImageRect rest = rectOf(rect.left, rect.top + i, rect.right, rect.bottom);
        return LYT_LineContinues(rows, line, rest);
    }

    // Judges the candidate at row i; true when its start stays open so that it grows
    // into the ink that follows.
    bool judge(int i, bool atBottom) {
        const bool noBlankEnd = end < 0;
        const int candidateEnd = noBlankEnd ? bottomRow() : end;
        const int lineH = candidateEnd - start + 1;
        // A line of 40 rows asks for 3 * 40 / 20 = 6 rows, one of 400 asks for 60 and is held at
        // 50. A low line after a tall one does not bring the value down again.
        tolerance = std::min(std::max(tolerance, 3 * lineH / 20), kMaxLineGap);
        // Ink that runs into the last row is not tested as a fragment, so only its height can keep
        // it from standing alone.
        const bool frag = atBottom && noBlankEnd ? false : fragment(start, candidateEnd);
        const bool cont = continues(i, candidateEnd, lineH);

        const bool speckAfterGap = blank > kMaxLineGap && lineH < kSpeckHeight && !atBottom;
        const bool standsAlone = !frag && !cont && lineH > settings.heightLimit;
        // With nothing stored by the bottom row, the open candidate is taken even if it is low or
        // a fragment; otherwise a rectangle holding one low line would give an empty list.
        const bool onlyLine = lines.count() == 0 && atBottom;
        if (!speckAfterGap && (standsAlone || onlyLine)) {
            storeLine(start, atBottom ? candidateEnd : candidateEnd - 1);
            return false;
        }
        // blank is the run below the candidate and gapBefore.back() the run above the last stored
        // line; both must be within the adaptive tolerance.
        const bool closeToPrevious = blank <= tolerance && (gapBefore.empty() || gapBefore.back() <= tolerance);
        const bool small = lineH <= 2 * settings.minLength;
        // Returning false without storing gives the candidate up: walk() then opens a new one at
        // row i.
        if (blank > kMaxLineGap || !(closeToPrevious || small)) return false;
        // With no line to attach to, a fragment stays open and grows into the ink below, as does a
        // candidate that continues there. A fragment behind a stored line is added to that line
        // instead.
        if (lines.count() == 0 || !frag) return frag || cont;
        lines.ends.back() = rect.top + (candidateEnd == bottomRow() ? candidateEnd : candidateEnd - 1);
        return false;
    }

    // Has to run before blank is set back to 0, since that run becomes the gap before the new
    // candidate.
    void startAt(int i) {
        start = i;
        end = -1;
        gapBeforeStart = blank;
    }

    void walk() {
        const int n = bottomRow() + 1;
        for (int i = 0; i < n; ++i) {
            const bool atBottom = i == n - 1;
            if (!ink(i)) {
                if (start >= 0 && end < 0) end = i;
                ++blank;
                if (atBottom && start >= 0) judge(i, true);
                continue;
            }
            if (start < 0) {
                // Ink that first appears in the last row opens no candidate.
                if (!atBottom) startAt(i);
                blank = 0;
                continue;
            }
            const bool gapEnds = end >= 0 && blank > settings.tolerance;
            if (!gapEnds) {
                end = -1;  // a short blank run stays inside the candidate
                if (atBottom) judge(i, true);
                blank = 0;
                continue;
            }
            const bool keepsStart = judge(i, atBottom);
            // Forgetting the end makes the gap and the new ink part of the old candidate, whose
            // gapBeforeStart stays as it was.
            if (keepsStart) end = -1;
            else if (atBottom) start = -1;
            else startAt(i);
            blank = 0;
        }
    }
};

void joinCloseLines(RangeList& lines) {
    RangeList joined;
    for (int i = 0; i < lines.count(); ++i) {
        if (joined.count() > 0) {
            const int gap = lines.starts[i] - joined.ends.back() - 1;
            const int smaller = std::min(lines.length(i), joined.length(joined.count() - 1));
            // With a smaller height of 40, a gap of up to 3 rows joins. Below 10 rows the limit is
            // 0, so even touching lines stay apart. The comparison uses the line as already
            // joined, not its last part.
            if (gap < smaller / 10) {
                joined.ends.back() = lines.ends[i];
                continue;
            }
        }
        joined.add(lines.starts[i], lines.ends[i]);
    }
    lines = joined;
}

// Mean height of the lines between 3/10 and 3 times the mean of all; 0 for none.
int typicalLineHeight(const RangeList& lines) {
    if (lines.count() == 0) return 0;
    long sum = 0;
    for (int i = 0; i < lines.count(); ++i) sum += lines.length(i);
    const long mean = sum / lines.count();
    long typicalSum = 0;
    int typicalCount = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const long h = lines.length(i);
        // Heights 30, 32, 34 and 4 have the mean 25 and the bounds 7 and 75. The 4 is left out,
        // and the result is 96 / 3 = 32.
        if (h >= 3 * mean / 10 && h <= 3 * mean) {
            typicalSum += h;
            ++typicalCount;
        }
    }
    return typicalCount ? static_cast<int>(typicalSum / typicalCount) : 0;
}

// The pair rule of the line comparison.
struct LinePair {
    int hA, hB, topDiff, bottomDiff;

    // k must be valid in both lists; LYT_LinesMatch makes sure of it by comparing the counts
    // first.
    LinePair(const RangeList& a, const RangeList& b, int k)
        : hA(a.length(k)), hB(b.length(k)), topDiff(std::abs(a.starts[k] - b.starts[k])),
          bottomDiff(std::abs(a.ends[k] - b.ends[k])) {}

    int smaller() const { return std::min(hA, hB); }
    int larger() const { return std::max(hA, hB); }
    int topLimit() const { return std::max(smaller() / 4, 10); }
    // A smaller height of 60 allows 15 rows at the top and 20 at the bottom; one of 30 allows 10
    // at both.
    int bottomLimit() const { return smaller() >= 33 ? smaller() / 3 : 10; }
};

bool ratioInBounds(int ratio, bool single) {
    return single ? ratio >= 50 && ratio <= 160 : ratio >= 60 && ratio <= 150;
}

bool pairMatches(const LinePair& p, bool single) {
    if (p.hB <= 0) return false;
    // The ratio has a direction: heights 60 and 40 give 150, the same pair swapped gives 66, so
    // exchanging a and b can change the answer.
    const int ratio = 100 * p.hA / p.hB;
    const int t = p.topLimit();
    const bool closeEdges = p.topDiff <= t && p.bottomDiff <= p.bottomLimit();
    // Heights 36 and 40 give 90, so the top edges may differ by 15 rows and the bottom edges by
    // 20. Heights 30 and 40 give 75, and then both edges must lie within 10.
    return ratioInBounds(ratio, single) && (ratio > 84 || closeEdges) && 2 * p.topDiff <= 3 * t &&
           p.bottomDiff <= 2 * t;
}

// A single narrow line left of the gap whose edges both miss: the pieces beside the gap
// are compared in its place.
bool neighbourPiecesMatch(const LinePair& p, const RangeList& pieces, const ImageRect& rectA,
                          const ImageRect& rectB) {
    int left = -1, right = -1;
    // Takes the last piece that ends by the right edge of rectA and the first that starts at or
    // after the left edge of rectB, which relies on pieces running from left to right.
    for (int i = 0; i < pieces.count(); ++i) {
        if (pieces.ends[i] <= rectA.right) left = i;
        if (right < 0 && pieces.starts[i] >= rectB.left) right = i;
    }
    if (left < 0 || right < 0) return false;
    const int sizeA = pieces.length(left);
    const int sizeB = pieces.length(right);
    if (sizeB <= 0) return false;
    const int ratio = 100 * sizeA / sizeB;
    if (!ratioInBounds(ratio, true)) return false;
    // The bottom edges are not consulted here: a near top edge or a width ratio above 84 is
    // enough.
    return p.topDiff <= p.topLimit() || ratio > 84;
}

bool edgesBothMiss(const LinePair& p) {
    // Up to a height of 73 the limit is 10 rows; from there it is 3/20 of the larger height, 15
    // rows for 100.
    const int e = 3 * p.larger() < 220 ? 10 : 3 * p.larger() / 20;
    return p.topDiff >= e && p.bottomDiff >= e;
}

}  // namespace

// Walks the profile once and hands each candidate to PieceWalk::judge when a blank run longer than
// the tolerance, or the last entry, closes it. profile[0] belongs to position first, and the
// pieces are given in positions first .. last. A range of a single entry is refused.
int LYT_SegmentProfile(const int* profile, int first, int last, RangeList& pieces, const SegmentSettings& settings) {
    if (!profile || first >= last) return 0;
    PieceWalk walk{pieces, settings, {}};
    for (int i = first; i <= last; ++i) {
        const bool atLast = i == last;
        // The value of the last entry is never read; treating it as ink brings an open candidate
        // to judgement.
        const bool ink = atLast || profile[i - first] > settings.threshold;
        if (!ink) {
            if (walk.start >= 0 && walk.end < 0) walk.end = i;
            ++walk.blank;
            continue;
        }
        if (walk.start < 0) {
            // The last entry counts as ink only to close what is open.
            if (!atLast) {
                walk.start = i;
                walk.end = -1;
                walk.gapBeforeStart = walk.blank;
            }
            walk.blank = 0;
            continue;
        }
        const bool gapEnds = walk.end >= 0 && walk.blank > settings.tolerance;
        if (!gapEnds && !atLast) {
            walk.end = -1;  // a short blank run stays inside the candidate
            walk.blank = 0;
            continue;
        }
        // With tolerance 1 and minLength 3, ink at 0 .. 4 and 8 .. 11 in a profile of 12 entries
        // is judged at 8 with the end 5, giving 0 .. 4, and at 11, giving 8 .. 11.
        walk.judge(gapEnds ? walk.end : last, atLast);
        if (!atLast) {
            walk.start = i;
            walk.end = -1;
            walk.gapBeforeStart = walk.blank;
        }
        walk.blank = 0;
    }
    return 1;
}

// Appends to lines without clearing it, so a caller that repeats the search clears the list first.
// The result 1 says only that the walk ran; lines may still be empty.
int LYT_FindLines(const int* profile, RangeList& lines, const ImageRect& rect, SegmentSettings& settings,
                  unsigned char** rows, bool reproject) {
    if (!profile || rect.bottom < rect.top) return 0;
    const int w = rect.right - rect.left + 1;
    WorkArray<int> fresh;
    const int* used = profile;
    int threshold = settings.threshold;
    // Very wide text is measured afresh with a threshold that grows with its width.
    if (w > 700 && reproject && rows) {
        if (!fresh.reset(rect.bottom - rect.top + 1)) return 0;
        LYT_RowProjection(rows, fresh.data(), rect);
        used = fresh.data();
        // Replaces the threshold of the settings: a width of 1000 demands more than 20 in a row
        // before it counts as ink.
        threshold = w / 50;
    }
    LineWalk walk{used, lines, rect, settings, rows, threshold, settings.tolerance, {}};
    walk.walk();
    return 1;
}

int LYT_FindLinesRefined(const int* profile, RangeList& lines, const ImageRect& rect, SegmentSettings& settings,
                         unsigned char** rows, bool reproject) {
    if (!LYT_FindLines(profile, lines, rect, settings, rows, reproject)) return 0;
    const int w = rect.right - rect.left + 1;
    if (w >= std::min(settings.W / 10, kNarrowLimit)) return 1;
    joinCloseLines(lines);
    const int typical = typicalLineHeight(lines);
    // A typical height of 60 repeats the search with tolerance 6, so longer blank runs stay inside
    // a line. The second search replaces the joined lines; without it they are the result.
    if (typical / 10 > settings.tolerance) {
        settings.tolerance = std::min(typical / 10, kMaxRefinedTolerance);
        lines.clear();
        LYT_FindLines(profile, lines, rect, settings, rows, reproject);
        // The tolerance is left at 1, whatever it was on entry. A caller that needs its own value
        // has to save it, as LYT_LinesMatchOrOverlap does.
        settings.tolerance = 1;
    }
    return 1;
}

int findLinesIn(const ImageRect& rect, RangeList& lines, SegmentSettings& settings, unsigned char** rows,
                bool reproject) {
    // Cleared before the checks, so a refused rectangle also leaves an empty list.
    lines.clear();
    if (rect.bottom < rect.top || rect.right < rect.left) return 0;
    WorkArray<int> profile(rect.bottom - rect.top + 1);
    if (!profile) return 0;
    // The choice of counter does not last for rectangles wider than 700 with reproject set:
    // LYT_FindLines measures those again with LYT_RowProjection.
    if (settings.cappedCounts) IMG_RowInkCounts(rows, rect, profile.data());
    else LYT_RowProjection(rows, profile.data(), rect);
    return LYT_FindLinesRefined(profile.data(), lines, rect, settings, rows, reproject);
}

int LYT_LinesMatch(const RangeList& a, const RangeList& b, const RangeList& pieces, const ImageRect& rectA,
                   const ImageRect& rectB, const SegmentSettings& settings) {
    const int n = a.count();
    // Unequal or empty lists are reported apart from a mismatch, because LYT_LinesMatchOrOverlap
    // tries the joined rectangle only in this case.
    if (n != b.count() || n == 0) return kLinesUncountable;
    const bool single = n == 1;
    const int narrow = std::min(settings.W / 10, kNarrowLimit);
    const bool narrowLeftOfB = rectA.right - rectA.left + 1 < narrow && rectA.right < rectB.left;
    int matches = 0;
    for (int k = 0; k < n; ++k) {
        const LinePair pair(a, b, k);
        bool match = pairMatches(pair, single);
        if (!match && single && narrowLeftOfB && edgesBothMiss(pair))
            match = neighbourPiecesMatch(pair, pieces, rectA, rectB);
        if (match) ++matches;
    }
    // Seven tenths of the pairs must match: 3 of 4 will do, since 30 >= 28, but 2 of 3 will not,
    // since 20 < 21.
    if (10 * matches >= 7 * n) return kLinesCorrespond;
    // One matching pair is enough when every gap between lines has free rows in common on both
    // sides.
    if (n >= 2 && LYT_CountGapOverlaps(a, b) == n - 1 && matches >= 1) return kLinesCorrespond;
    return kLinesDiffer;
}

int LYT_LinesMatchOrOverlap(const RangeList& a, const RangeList& b, const RangeList& pieces, const ImageRect& rectA,
                            const ImageRect& rectB, SegmentSettings& settings, unsigned char** rows) {
    const int direct = LYT_LinesMatch(a, b, pieces, rectA, rectB, settings);
    if (direct != kLinesUncountable) return direct;
    // The union also covers the gap between the two rectangles, so each row is projected across
    // both sides at once.
    const ImageRect both = rectOf(std::min(rectA.left, rectB.left), std::min(rectA.top, rectB.top),
                                  std::max(rectA.right, rectB.right), std::max(rectA.bottom, rectB.bottom));
    RangeList joined;
    const int savedTolerance = settings.tolerance;
    if (!findLinesIn(both, joined, settings, rows, true)) return kLinesFailed;
    settings.tolerance = savedTolerance;
    if (joined.count() == 0) return kLinesUnionEmpty;
    // The joined lines must equal the longer list in number, or the comparison is uncountable and
    // ends as kLinesDiffer. Equal counts get here only when both lists are empty, with the same
    // outcome.
    const RangeList& longer = a.count() >= b.count() ? a : b;
    const ImageRect& longerRect = a.count() >= b.count() ? rectA : rectB;
    return LYT_LinesMatch(joined, longer, pieces, both, longerRect, settings) == kLinesCorrespond ? kLinesCorrespond
                                                                                                 : kLinesDiffer;
}

bool LYT_LinesOverlapAtEnds(const RangeList& a, const RangeList& b) {
    const bool aSingle = a.count() == 1;
    const bool bSingle = b.count() == 1;
    // Exactly one of the lists must hold a single line. That line has to agree with some line of
    // the other list at both top and bottom, within 2 rows: 100 .. 130 agrees with 102 .. 129.
    if (aSingle == bSingle) return false;
    const RangeList& one = aSingle ? a : b;
    const RangeList& other = aSingle ? b : a;
    for (int i = 0; i < other.count(); ++i)
        if (std::abs(one.starts[0] - other.starts[i]) <= 2 && std::abs(one.ends[0] - other.ends[i]) <= 2) return true;
    return false;
}

int LYT_CountGapOverlaps(const RangeList& a, const RangeList& b) {
    if (a.count() != b.count()) return 0;
    int count = 0;
    for (int k = 0; k + 1 < a.count(); ++k) {
        const int top = std::max(a.ends[k], b.ends[k]);
        const int bottom = std::min(a.starts[k + 1], b.starts[k + 1]);
        // The difference of 2 is the smallest that leaves a shared blank row: lines ending at 40
        // and 42, with the next starting at 50 and 44, share row 43.
        if (bottom - top > 1) ++count;
    }
    return count;
}

int LYT_MinLineHeight(const RangeList& lines) {
    if (lines.count() == 0) return 0;
    int smallest = lines.length(0);
    for (int i = 1; i < lines.count(); ++i) smallest = std::min(smallest, lines.length(i));
    return smallest;
}

// Counts from the first to the last row with ink, including blank rows between them. A rectangle
// without ink gives its full height, not 0.
int LYT_InkExtent(unsigned char** rows, const ImageRect& rect) {
    int first = -1, last = -1;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
            if (rows[y][x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first < 0 ? rect.bottom - rect.top + 1 : last - first + 1;
}

int LYT_FindInkEdge(const RangeList& ranges, const ImageRect& rect, int index, unsigned char** rows, bool fromBottom) {
    if (index < 0 || index >= ranges.count()) return -1;
    // The range is a span of columns, clipped to the rectangle; if nothing is left of it, no row
    // can match and the result is -1.
    const int left = std::max<int>(ranges.starts[index], rect.left);
    const int right = std::min<int>(ranges.ends[index], rect.right);
    const int step = fromBottom ? -1 : 1;
    // Both bounds are tested since the walk may go either way.
    for (int y = fromBottom ? rect.bottom : rect.top; y >= rect.top && y <= rect.bottom; y += step)
        for (int x = left; x <= right; ++x)
            if (rows[y][x]) return y;
    return -1;
}

bool LYT_IsLopsidedGap(const RangeList& pieces, const std::vector<int>& gaps, int first, int k, int limit) {
    const int last = pieces.count() - 1;
    if (last - first < 1 || k < first || k >= last) return false;
    const int left = pieces.ends[k] - pieces.starts[first] + 1;
    const int right = pieces.ends[last] - pieces.starts[k + 1];
    // One side must be below the limit and the other above it; a side exactly at the limit rules
    // the gap out.
    const bool lopsided = (left < limit && right > limit) || (right < limit && left > limit);
    if (!lopsided) return false;
    const int narrower = std::min(left, right);
    const int wider = std::max(left, right);
    const int g = gaps[k];
    // With two pieces there is no other gap to compare with. For limit 100, wider side 300 and gap
    // 80 the bounds are 30, 90 and 24, so the narrower side must stay below 24.
    if (last - first == 1) return narrower < 3 * limit / 10 && narrower < 3 * wider / 10 && narrower < 3 * g / 10;
    // With more pieces, the gap must be at least ten times as wide as each of the others: 50
    // passes beside gaps of up to 5.
    for (int j = first; j < last; ++j)
        if (j != k && g < 10 * gaps[j]) return false;
    return true;
}

int LYT_WidestGap(const int* profile, int n, int* start, int* width) {
    if (!profile || !start || !width) return 0;
    *start = 0;
    *width = 0;
    int i = 0;
    while (i < n && profile[i] == 0) ++i;  // leading blanks are no gap
    while (i < n) {
        if (profile[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && profile[j] == 0) ++j;
        // A run that reaches the end is no gap either, and of equal gaps the first is kept. The
        // profile 0 0 5 0 0 3 0 0 0 gives start 3 and width 2.
        if (j < n && j - i > *width) {
            *start = i;
            *width = j - i;
        }
        i = j;
    }
    return 1;
}

int LYT_CountRuns(const int* profile, int n, int* count) {
    if (!profile || !count) return 0;
    int runs = 0;
    for (int i = 0; i < n; ++i)
        if (profile[i] != 0 && (i == 0 || profile[i - 1] == 0)) ++runs;
    *count = runs;
    return 1;
}

bool LYT_IsNarrowFragment(unsigned char** rows, const ImageRect& rect, const SegmentSettings& settings) {
    const int w = rect.right - rect.left + 1;
    const int h = rect.bottom - rect.top + 1;
    // A rectangle narrower than two thirds of its height is not taken for a fragment.
    if (w <= 0 || h <= 0 || 3 * w < 2 * h) return false;
    WorkArray<int> columns(w);
    if (!columns) return false;
    LYT_ColumnProjection(rows, columns.data(), rect);
    int runs = 0;
    LYT_CountRuns(columns.data(), w, &runs);
    int gapStart = 0, gap = 0;
    LYT_WidestGap(columns.data(), w, &gapStart, &gap);
    long ink = 0;
    int firstInk = -1, lastInk = -1;
    for (int i = 0; i < w; ++i) {
        ink += columns[i];
        if (columns[i]) {
            if (firstInk < 0) firstInk = i;
            lastInk = i;
        }
    }
    // Also keeps the division by ink below from dividing by zero.
    if (ink == 0) return false;
    const int span = lastInk - firstInk + 1;
    // Integer division makes this an area of at least 6 times the ink, for two runs with a small
    // gap between them.
    const bool sparsePair = runs == 2 && gap < w / 10 && static_cast<long>(h) * w / ink > 5;
    if (span < settings.W / 10 && (runs == 1 || sparsePair)) return true;
    // Outside the page-width test, a single run still counts when it fills less than a fifth of
    // the rectangle.
    return span < w / 5 && runs == 1;
}

// Measures how far the ink at the top of rest reaches down before a blank row or a clear valley in
// the projection, and compares that depth with the height of the line.
bool LYT_LineContinues(unsigned char** rows, const ImageRect& line, const ImageRect& rest) {
    const int lineH = line.bottom - line.top + 1;
    const int restH = rest.bottom - rest.top + 1;
    if (restH < lineH || restH <= 0) return false;
    WorkArray<int> profile(restH);
    if (!profile) return false;
    LYT_RowProjection(rows, profile.data(), rest);
    int highest = 0;
    int valley = -1;
    int valleyValue = 0;
    int highestAfter = 0;
    int stop = restH;
    for (int r = 0; r < restH; ++r) {
        const int v = profile[r];
        if (v == 0) {
            stop = valley >= 0 ? valley : r;
            break;
        }
        if (valley < 0) {
            highest = std::max(highest, v);
            // Rows in the first half of the line height cannot open a valley. With lineH 40 and a
            // highest row of 160, the valley may open from row 20 on, at a value of 20 or less.
            if (r >= lineH / 2 && 8 * v <= highest) {
                valley = r;
                valleyValue = v;
            }
            continue;
        }
        // The valley moves down to the lowest row seen, so the cut falls there and not where the
        // ink first thinned out.
        if (v < valleyValue) {
            valley = r;
            valleyValue = v;
        }
        highestAfter = std::max(highestAfter, v);
        // The valley is confirmed once the ink rises again: from a value of 12, a row of 21 is
        // enough. Without such a rise or a blank row, stop remains restH.
        if (v > valleyValue + 8 || 4 * valleyValue <= highestAfter) {
            stop = valley;
            break;
        }
    }
    return stop > 2 * lineH;
}

}  // namespace qx
