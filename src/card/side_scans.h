// The records of the card quadrilateral finder and the side scans that choose one line
// for each side of a card. A scan walks its side's candidates from the centre outward
// (or, when searching again, from near the ends of the sides already found), asks at
// the two corners each candidate would form whether it fits the neighbouring sides, and
// keeps the outermost long line that fits. One algorithm serves the four sides; they
// differ in axis, direction, limits and a few rules.
#pragma once

#include <array>

#include "card/bank_card_border.h"
#include "card/line_geometry.h"
#include "card/projection_bands.h"
#include "image/image_record.h"

namespace qx {

// A candidate or side line in working-image pixels.
struct CardLine {
    int x0, y0, x1, y1;
    int keyX;    // vertical: x at the middle row (or the midpoint); horizontal: midpoint x
    int keyY;    // horizontal: y at the middle column; vertical: midpoint y
    int length;  // signed extent along the main axis; the scans replace it by an overlap
    int angle;   // whole degrees: horizontal lines near 0, vertical ones near 90
    int source;  // 0 a raw detector segment, 1 a merged border line
};

// The x0 of a side that is absent. Marking a side absent changes only x0, so an absent
// side still lends its other fields to the rules that read records as they stand.
constexpr int kAbsentSide = -1024;
// Candidates kept per orientation, and lines in the finder's list.
constexpr int kMaxCardLines = 200;

inline bool isPresent(const CardLine& line) { return line.x0 != kAbsentSide; }
inline void markAbsent(CardLine& line) { line.x0 = kAbsentSide; }
inline Segment segmentOf(const CardLine& line) { return {line.x0, line.y0, line.x1, line.y1}; }

// The four side lines: left and right vertical, top and bottom horizontal.
struct CardSides {
    std::array<CardLine, 4> lines;

    CardLine& operator[](CardSide side) { return lines[static_cast<int>(side)]; }
    const CardLine& operator[](CardSide side) const { return lines[static_cast<int>(side)]; }
    CardLine& left() { return lines[0]; }
    CardLine& right() { return lines[1]; }
    CardLine& top() { return lines[2]; }
    CardLine& bottom() { return lines[3]; }
    const CardLine& left() const { return lines[0]; }
    const CardLine& right() const { return lines[1]; }
    const CardLine& top() const { return lines[2]; }
    const CardLine& bottom() const { return lines[3]; }
};

// All four sides absent, every other field 0.
CardSides absentSides();

constexpr CardSide kAllSides[] = {CardSide::Left, CardSide::Right, CardSide::Top, CardSide::Bottom};

inline bool isVerticalSide(CardSide side) { return side == CardSide::Left || side == CardSide::Right; }

// Positions chosen by the finder's passes; -1 for none. The first pass of a side writes
// its entry of kFirstPassEntry, the outer-candidate pass its entry of kOuterEntry.
using ScanResults = std::array<int, 12>;
constexpr int kFirstPassEntry[4] = {1, 3, 5, 7};
constexpr int kOuterEntry[4] = {8, 9, 10, 11};
constexpr int kNoPosition = -1;

inline int firstPassEntry(CardSide side) { return kFirstPassEntry[static_cast<int>(side)]; }
inline int outerEntry(CardSide side) { return kOuterEntry[static_cast<int>(side)]; }

// Per side (left, right, top, bottom): 1 when the side line covers much of the side
// rectangle.
using SideFlags = std::array<int, 4>;

// Candidates of one orientation and their order by sort key: a scan works on positions
// in this order.
struct LineCandidates {
    std::array<CardLine, kMaxCardLines> lines{};
    std::array<int, kMaxCardLines> order{};
    int count = 0;

    CardLine& at(int position) { return lines[order[position]]; }
    const CardLine& at(int position) const { return lines[order[position]]; }
};

// Both candidate lists with their split positions: upperLast is the last horizontal
// position whose sort key is at most the centre row (-1 when none), lowerFirst the
// first one beyond it (the list size when none); leftLast and rightFirst likewise for
// the vertical list and the centre column.
struct CandidateLists {
    LineCandidates horizontal;
    LineCandidates vertical;
    int upperLast = kNoPosition, lowerFirst = 0;
    int leftLast = kNoPosition, rightFirst = 0;

    LineCandidates& along(CardSide side) { return isVerticalSide(side) ? vertical : horizontal; }
};

// First pass from the centre (stops at the first long line across the middle), an
// outward search again from near the perpendicular sides' ends (writes the side), the
// outer candidate (the outermost fitting line of the least length), and the search
// again that also accepts later lines down to 7/10 of the last accepted length.
enum class ScanMode { FirstPass = 1, Research = 2, Outer = 3, ResearchLoose = 4 };

struct WorkSize {
    int width, height;
    static WorkSize of(const TMastImage& image) { return {image.width, image.height}; }
};

// What the scans and the rounds after them look at and change.
struct SideSearch {
    WorkSize size;
    const ProjectionStats& stats;
    CandidateLists& lists;
    CardSides& sides;
    SideFlags& flags;
    ScanResults& results;
};

// The finder's corner tests allow a line's length / kCornerDivisor (held to 6..10
// pixels) of overshoot.
constexpr int kCornerDivisor = 23;

// How far line b runs past its crossing with line a, written to distance: along y for
// axis 0 (end 1: above the crossing, end 2: below), along x for axis 1 (end 1: to the
// left, end 2: to the right). 1 when within a tolerance of b's length / divisor (6 to
// 10, 6 near the image edge), 0 when further, -1 when a long b runs on for more than
// half its length. Another axis gives 1 and leaves the distance alone.
int CRD_CornerOvershoot(WorkSize size, const CardLine& a, const CardLine& b, int axis, int end, int& distance,
                        int divisor);
// The extent the present sides have in common.
Rect16 CRD_SideOverlapRect(WorkSize size, const CardSides& sides);
// The rectangle the present side keys enclose, widened to the text where a side is
// absent.
Rect16 CRD_SideBoundsRect(WorkSize size, const ProjectionStats& stats, const CardSides& sides);
// The number of present sides, 0 to 4.
int CRD_CountSides(const CardSides& sides);

// The scans: the chosen position in the side's candidate list, or -1. The research
// modes copy the chosen line into the side. bounds are the content bounds in the
// finder's passes and the side rectangle in the verification.
int CRD_ScanLeftSide(SideSearch& search, const Rect16& bounds, ScanMode mode);
int CRD_ScanRightSide(SideSearch& search, const Rect16& bounds, ScanMode mode);
int CRD_ScanTopSide(SideSearch& search, const Rect16& bounds, ScanMode mode);
int CRD_ScanBottomSide(SideSearch& search, const Rect16& bounds, ScanMode mode);
// The scan of the named side.
int CRD_ScanSide(SideSearch& search, CardSide side, const Rect16& bounds, ScanMode mode);

}  // namespace qx
