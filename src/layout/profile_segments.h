// The two lists by which the column splitters describe a block: the pieces of its
// column projection (runs of ink columns) and the text lines of a part of it (runs of
// ink rows), the routines that find them, and the comparisons of two line lists that
// tell whether the two sides of a gap share their lines.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image_record.h"

namespace qx {

// Inclusive ranges in page coordinates: columns for pieces, rows for lines.
struct RangeList {
    std::vector<int> starts;
    std::vector<int> ends;

    int count() const { return static_cast<int>(starts.size()); }
    void add(int start, int end) {
        starts.push_back(start);
        ends.push_back(end);
    }
    void clear() {
        starts.clear();
        ends.clear();
    }
    int length(int i) const { return ends[i] - starts[i] + 1; }
};

// What the segmenters are told; the callers fill it afresh for each analysis.
struct SegmentSettings {
    int threshold = 0;      // a profile entry above it is ink
    int minThickness = 3;
    int tolerance = 0;      // blank entries allowed inside a run
    int minLength = 0;      // shortest run kept
    int W = 0, H = 0;       // page size in cells and rows
    int heightLimit = 20;   // a line must be taller than this to stand on its own
    bool cappedCounts = false;  // line profiles count ink up to 3 per row
};

// Cuts the profile entries, entry 0 standing at position first, into pieces of ink
// positions first .. last; 0 when first >= last.
int LYT_SegmentProfile(const int* profile, int first, int last, RangeList& pieces, const SegmentSettings& settings);

// Cuts the row profile of the rectangle (one entry per row from its top) into text
// lines; rows is the page, used for the fragment tests and, for very wide rectangles
// when reproject is set, for a fresh projection.
int LYT_FindLines(const int* profile, RangeList& lines, const ImageRect& rect, SegmentSettings& settings,
                  unsigned char** rows, bool reproject);
// LYT_FindLines, then for narrow rectangles lines that almost touch are joined and the
// lines found again with a tolerance from their mean height.
int LYT_FindLinesRefined(const int* profile, RangeList& lines, const ImageRect& rect, SegmentSettings& settings,
                         unsigned char** rows, bool reproject);
// The row profile of the rectangle (plain or capped as the settings say), then
// LYT_FindLinesRefined.
int findLinesIn(const ImageRect& rect, RangeList& lines, SegmentSettings& settings, unsigned char** rows,
                bool reproject);

// Values of the line comparisons.
enum LineComparison : int {
    kLinesFailed = -1,
    kLinesDiffer = 0,
    kLinesCorrespond = 1,
    kLinesUncountable = 2,  // the counts differ or are 0
    kLinesUnionEmpty = 3,   // the union of the two rectangles holds no line
};

// Whether two line lists of the same count correspond, pair by pair.
int LYT_LinesMatch(const RangeList& a, const RangeList& b, const RangeList& pieces, const ImageRect& rectA,
                   const ImageRect& rectB, const SegmentSettings& settings);
// LYT_LinesMatch; for lists of different counts the lines of the union of the two
// rectangles are compared with the longer list.
int LYT_LinesMatchOrOverlap(const RangeList& a, const RangeList& b, const RangeList& pieces, const ImageRect& rectA,
                            const ImageRect& rectB, SegmentSettings& settings, unsigned char** rows);
// True when exactly one list has a single line and it lies within 2 rows at both ends
// of a line of the other.
bool LYT_LinesOverlapAtEnds(const RangeList& a, const RangeList& b);
// For two lists of one count: the gaps between consecutive lines that overlap across
// the two lists by more than one row.
int LYT_CountGapOverlaps(const RangeList& a, const RangeList& b);
// The smallest line height of the list; 0 for an empty list.
int LYT_MinLineHeight(const RangeList& lines);
// Rows from the first to the last ink row of the rectangle; its height without ink.
int LYT_InkExtent(unsigned char** rows, const ImageRect& rect);
// The first row of the rectangle, from the top or from the bottom, in which the
// columns of range index hold ink; -1 when none does.
int LYT_FindInkEdge(const RangeList& ranges, const ImageRect& rect, int index, unsigned char** rows, bool fromBottom);
// True when gap k between the pieces first .. last separates one side narrower than the
// limit from one wider, and the gap stands out (see the definition).
bool LYT_IsLopsidedGap(const RangeList& pieces, const std::vector<int>& gaps, int first, int k, int limit);
// The widest run of 0 entries between ink entries that does not start at entry 0;
// start and width 0 when there is none. 0 for null arguments.
int LYT_WidestGap(const int* profile, int n, int* start, int* width);
// The number of runs of non-zero entries; 0 for null arguments.
int LYT_CountRuns(const int* profile, int n, int* count);

// A narrow piece of ink that belongs to a neighbouring line rather than being one.
bool LYT_IsNarrowFragment(unsigned char** rows, const ImageRect& rect, const SegmentSettings& settings);
// True when the ink below a line goes on, without a clear valley, for more than twice
// the line's height: the line is the top of something taller.
bool LYT_LineContinues(unsigned char** rows, const ImageRect& line, const ImageRect& rest);

}  // namespace qx
