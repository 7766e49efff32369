// The side scans of the card quadrilateral finder and the helpers they share. The
// rules are told once for a side with its neighbours; what differs between the four
// sides (axis, direction, limits and a few thresholds) is asked of the side.
#include "card/side_scans.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qx {
namespace {

// Corner tolerances of the overshoot test, in pixels.
constexpr int kLeastCornerTolerance = 6;
constexpr int kMostCornerTolerance = 10;
// How far (pixels) a start position may lie inside its limit before the scan starts one
// further out.
constexpr int kStartSlack = 30;
// A flagged side keeps candidates that are shorter than it only within this many
// degrees of its own direction.
constexpr int kFlaggedAngleSpread = 5;
// A side whose extent is below a quarter of the side rectangle's is dropped first.
constexpr int kShortSideQuarters = 4;
// The mid mark sits this far inside a side rectangle smaller than 16 pixels.
constexpr int kTinyRectExtent = 16;
constexpr int kTinyRectMark = 8;
// Vertical candidates may end this many pixels short of the horizontal neighbours.
constexpr int kVerticalEndSlack = 8;

int16_t i16(int value) { return static_cast<int16_t>(value); }

int keyOf(const CardLine& line, bool vertical) { return vertical ? line.keyX : line.keyY; }
// The ends of a line along its own axis.
int startAlong(const CardLine& line, bool vertical) { return vertical ? line.y0 : line.x0; }
int endAlong(const CardLine& line, bool vertical) { return vertical ? line.y1 : line.x1; }
// Its two ends across its axis (x for a vertical line).
int leastAcross(const CardLine& line, bool vertical) {
    return vertical ? std::min(line.x0, line.x1) : std::min(line.y0, line.y1);
}
int mostAcross(const CardLine& line, bool vertical) {
    return vertical ? std::max(line.x0, line.x1) : std::max(line.y0, line.y1);
}

// What distinguishes one side's scan from another's.
struct SideOf {
    CardSide side;
    bool vertical;
    bool outwardToStart;  // the outward direction runs toward position 0 (left, top)
    CardSide first;       // the neighbour at the first corner (top or left)
    CardSide second;      // the neighbour at the second corner (bottom or right)

    explicit SideOf(CardSide s)
        : side(s),
          vertical(isVerticalSide(s)),
          outwardToStart(s == CardSide::Left || s == CardSide::Top),
          first(vertical ? CardSide::Top : CardSide::Left),
          second(vertical ? CardSide::Bottom : CardSide::Right) {}
    // The corner end a neighbour is measured at: 1 for the left and top sides.
    int cornerEnd() const { return outwardToStart ? 1 : 2; }
};

int extentAlongSide(const Rect16& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

// The least length that counts as long.
int floorLength(const SideOf& s, WorkSize size, const Rect16& bounds) {
    switch (s.side) {
        case CardSide::Left:
        case CardSide::Right:
            return std::max(size.height / 4, (bounds.bottom - bounds.top) / 4);
        case CardSide::Top:
            return size.width / 4;
        case CardSide::Bottom:
            break;
    }
    return std::max(size.width / 4, (bounds.right - bounds.left) / 4);
}

// Where the research modes start looking: near the inner edge of the common extent of
// the sides, but not inside the side's own line.
int researchLimit(const SideOf& s, WorkSize size, const Rect16& r, const Rect16& c, const CardLine& own) {
    const bool present = isPresent(own);
    int limit = 0;
    switch (s.side) {
        case CardSide::Left:
            limit = std::min(c.left + kStartSlack, size.width - (r.bottom - r.top) / 2);
            if (present && limit >= std::max(own.x0, own.x1)) limit = std::max(own.x0, own.x1);
            break;
        case CardSide::Right:
            limit = std::max(c.right - kStartSlack, (r.bottom - r.top) / 2);
            if (present && limit <= std::min(own.x0, own.x1)) limit = std::min(own.x0, own.x1);
            break;
        case CardSide::Top:
            limit = std::min(c.top + kStartSlack, size.height - (r.right - r.left) / 2);
            if (present && limit >= std::max(own.y0, own.y1)) limit = std::max(own.y0, own.y1);
            break;
        case CardSide::Bottom:
            limit = std::max(c.bottom - kStartSlack, (r.right - r.left) / 2);
            if (present && limit <= std::min(own.y0, own.y1)) limit = std::min(own.y0, own.y1);
            break;
    }
    return limit;
}

// The research start: the first position at the limit, moved one further out when its
// line lies well inside. The left and top scans start at the last position when no
// line reaches the limit.
int researchStart(const SideOf& s, WorkSize size, const LineCandidates& list, int limit) {
    const int mark40 = i16(2 * size.width / 5);
    const int mark60 = i16(size.width - mark40);
    if (s.outwardToStart) {
        int p = 0;
        while (p < list.count && keyOf(list.at(p), s.vertical) < limit) ++p;
        if (p == list.count) return list.count - 1;
        const int reference = s.side == CardSide::Left ? mark40 : limit;
        if (leastAcross(list.at(p), s.vertical) - reference > kStartSlack) --p;
        return p;
    }
    int p = list.count - 1;
    while (p > 0 && keyOf(list.at(p), s.vertical) > limit) --p;
    const int reference = s.side == CardSide::Right ? mark60 : limit;
    if (reference - mostAcross(list.at(p), s.vertical) > kStartSlack) ++p;
    return p;
}

int firstPassStart(const SideOf& s, const CandidateLists& lists) {
    switch (s.side) {
        case CardSide::Left:
            return lists.leftLast;
        case CardSide::Right:
            return std::max(lists.rightFirst, 0);
        case CardSide::Top:
            return lists.upperLast;
        case CardSide::Bottom:
            break;
    }
    return std::max(lists.lowerFirst, 0);
}

// The mark a line must lie beyond for the scan to stop at it.
int midMark(const SideOf& s, WorkSize size, const Rect16& r, ScanMode mode) {
    const bool research = mode == ScanMode::Research || mode == ScanMode::ResearchLoose;
    if (!research) {
        switch (s.side) {
            case CardSide::Left:
                return size.width;
            case CardSide::Top:
                return size.height;
            default:
                return 0;
        }
    }
    const int m = std::max(r.right - r.left, r.bottom - r.top);
    const bool tiny = m < kTinyRectExtent;
    switch (s.side) {
        case CardSide::Left:
            return tiny ? r.right - kTinyRectMark : r.right - m / 2;
        case CardSide::Right:
            return tiny ? r.left + kTinyRectMark : r.left + m / 2;
        case CardSide::Top:
            return std::max(kTinyRectMark, r.bottom - m / 2);
        case CardSide::Bottom:
            break;
    }
    return tiny ? r.top + kTinyRectMark : r.top + m / 2;
}

bool beyondMidMark(const SideOf& s, int key, int mark) { return s.outwardToStart ? key < mark : key > mark; }

// With both perpendicular sides there, a candidate's length becomes the part of it that
// lies between them.
void clipLengthsToSides(const SideOf& s, LineCandidates& list, const CardSides& sides, const Rect16& r) {
    const CardLine& top = sides.top();
    const CardLine& bottom = sides.bottom();
    for (int i = 0; i < list.count; ++i) {
        CardLine& l = list.lines[i];
        switch (s.side) {
            case CardSide::Left:
                l.length = std::min(l.y1, bottom.y0) - std::max(l.y0, top.y0);
                break;
            case CardSide::Right:
                l.length = std::min(l.y1, bottom.y1) - std::max(l.y0, top.y1);
                break;
            default:
                l.length = std::min(l.x1, static_cast<int>(r.right)) - std::max(l.x0, static_cast<int>(r.left));
                break;
        }
    }
}

// One corner of a candidate with a neighbouring side.
struct Corner {
    int fit = 1;       // 1 fits, 0 overshoots, -1 a long neighbour runs on past it
    int crossing = 1;  // the same for the candidate running past the neighbour
    int distance = 0;  // how far the neighbour runs past the candidate
    int overshoot = 0; // how far the candidate runs past the neighbour
};

// Whether a candidate ends short of the neighbour's end at this corner: its far end
// (first corner) or near end (second corner) against the neighbour's end on the own
// side (y of a horizontal neighbour, x of a vertical one).
bool liesBeyond(const SideOf& s, const CardLine& l, const CardLine& n, bool firstCorner) {
    const int slack = s.vertical ? kVerticalEndSlack : 0;
    const int neighbourEnd = s.vertical ? (s.outwardToStart ? n.y0 : n.y1) : (s.outwardToStart ? n.x0 : n.x1);
    if (firstCorner) return endAlong(l, s.vertical) - slack < neighbourEnd;
    return startAlong(l, s.vertical) + slack > neighbourEnd;
}

Corner measureCorner(const SideOf& s, WorkSize size, const CardLine& l, const CardLine& n, bool firstCorner,
                     int floor) {
    Corner c;
    if (!isPresent(n)) return c;
    const int axis = s.vertical ? 1 : 0;
    c.fit = CRD_CornerOvershoot(size, l, n, axis, s.cornerEnd(), c.distance, kCornerDivisor);
    c.crossing = CRD_CornerOvershoot(size, n, l, 1 - axis, firstCorner ? 1 : 2, c.overshoot, kCornerDivisor);
    if (liesBeyond(s, l, n, firstCorner)) c.fit = l.length > floor ? 0 : -1;
    return c;
}

// The outer candidate of a neighbour lies inside the crossing the candidate would make.
bool outerCandidateObjects(const SideOf& s, const SideSearch& search, const Corner& corner, CardSide neighbour,
                           bool firstCorner) {
    const int position = search.results[outerEntry(neighbour)];
    if (corner.crossing == 1 || position == kNoPosition) return false;
    const bool neighbourVertical = !s.vertical;
    const LineCandidates& list = neighbourVertical ? search.lists.vertical : search.lists.horizontal;
    const int outerKey = keyOf(list.at(position), neighbourVertical);
    const int sideKey = keyOf(search.sides[neighbour], neighbourVertical);
    if (firstCorner) return outerKey > sideKey - 3 * corner.overshoot / 4;
    return outerKey < sideKey + 3 * corner.overshoot / 4;
}

// The second acceptance of the research modes also asks that the neighbours do not run
// far past the candidate compared with its distance from the rectangle's far side.
bool neighboursStayShort(const SideOf& s, const CardLine& l, const Rect16& r, int d1, int d2) {
    const int run = 5 * std::max(-d1, -d2);
    switch (s.side) {
        case CardSide::Left:
            return true;
        case CardSide::Right:
            return run < l.keyX - r.left;
        case CardSide::Top:
            return run < r.bottom - l.keyY;
        case CardSide::Bottom:
            break;
    }
    return run < l.keyY - r.top;
}

// A flagged right side that stands upright keeps its first acceptance for candidates
// close to its direction or at least as long.
bool rightSideRefuses(const SideOf& s, const SideSearch& search, const CardLine& l) {
    if (s.side != CardSide::Right || !search.flags[static_cast<int>(CardSide::Right)]) return false;
    const CardLine& right = search.sides.right();
    if (std::abs(90 - right.angle) >= 5) return false;
    return std::abs(l.angle - right.angle) > 5 && l.length < right.length;
}

// The mode-1 stop needs the line to cross the middle fifth of the image along it.
bool crossesMiddle(const SideOf& s, WorkSize size, const CardLine& l) {
    const int extent = s.vertical ? size.height : size.width;
    const int low = i16(2 * extent / 5);
    const int high = i16(extent - low);
    return startAlong(l, s.vertical) <= high && endAlong(l, s.vertical) >= low;
}

int refinementLimit(const SideOf& s, WorkSize size) {
    switch (s.side) {
        case CardSide::Left:
            return std::min(18, size.width / 32);
        case CardSide::Right:
            return std::min(30, size.width / 32);
        default:
            break;
    }
    return std::min(30, size.height / 32);
}

int overlapAlong(const CardLine& a, const CardLine& b, bool vertical) {
    return std::min(endAlong(a, vertical), endAlong(b, vertical)) -
           std::max(startAlong(a, vertical), startAlong(b, vertical));
}

// A longer line close beyond the chosen one that overlaps it for most of its length
// takes its place. The left and top refinements never reach position 0.
int refine(const SideOf& s, WorkSize size, const LineCandidates& list, int best) {
    const int limit = refinementLimit(s, size);
    const int step = s.outwardToStart ? -1 : 1;
    if (s.outwardToStart && best <= 0) return best;
    const int stop = s.outwardToStart ? 0 : list.count;
    for (int q = best; q != stop; q += step) {
        const CardLine& candidate = list.at(q);
        const CardLine& chosen = list.at(best);
        if (std::abs(keyOf(candidate, s.vertical) - keyOf(chosen, s.vertical)) >= limit) break;
        if (2 * overlapAlong(candidate, chosen, s.vertical) > chosen.length && candidate.length > chosen.length)
            best = q;
    }
    return best;
}

int scan(SideSearch& search, CardSide side, const Rect16& bounds, ScanMode mode) {
    const SideOf s(side);
    const WorkSize size = search.size;
    LineCandidates& list = search.lists.along(side);
    CardSides& sides = search.sides;
    CardLine& own = sides[side];
    const bool research = mode == ScanMode::Research || mode == ScanMode::ResearchLoose;

    const int floor = floorLength(s, size, bounds);
    const Rect16 r = CRD_SideBoundsRect(size, search.stats, sides);
    const Rect16 c = CRD_SideOverlapRect(size, sides);
    if (isPresent(own) && kShortSideQuarters * own.length < extentAlongSide(r, s.vertical)) markAbsent(own);

    if (list.count == 0) return kNoPosition;
    const int start = research ? researchStart(s, size, list, researchLimit(s, size, r, c, own))
                               : firstPassStart(s, search.lists);
    if (start < 0 || start >= list.count) return kNoPosition;
    const int mark = midMark(s, size, r, mode);
    if (isPresent(sides[s.first]) && isPresent(sides[s.second])) clipLengthsToSides(s, list, sides, r);

    int minLength = mode == ScanMode::Outer ? floor : own.length >> 1;
    int best = kNoPosition;
    const bool flagged = search.flags[static_cast<int>(side)] != 0;
    const int step = s.outwardToStart ? -1 : 1;
    const int stop = s.outwardToStart ? -1 : list.count;
    for (int p = start; p != stop; p += step) {
        const CardLine& l = list.at(p);
        if (flagged && l.length < own.length && std::abs(l.angle - own.angle) > kFlaggedAngleSpread) continue;
        const Corner first = measureCorner(s, size, l, sides[s.first], true, floor);
        const Corner second = measureCorner(s, size, l, sides[s.second], false, floor);
        if (outerCandidateObjects(s, search, first, s.first, true)) continue;
        if (outerCandidateObjects(s, search, second, s.second, false)) continue;
        if (first.fit == -1 || second.fit == -1 || std::max(first.fit, second.fit) != 1) continue;

        if (l.length >= minLength && first.fit == 1 && second.fit == 1 && !rightSideRefuses(s, search, l)) {
            best = p;
            if (mode == ScanMode::ResearchLoose) minLength = 7 * l.length / 10;
            else if (mode != ScanMode::Outer) minLength = l.length;
            // The right scan weighs the line itself, the others the raised minimum.
            const int compared = side == CardSide::Right ? l.length : minLength;
            const bool acrossMiddle = mode != ScanMode::FirstPass || crossesMiddle(s, size, l);
            if (compared > floor && beyondMidMark(s, keyOf(l, s.vertical), mark) && acrossMiddle) break;
        } else if (research && l.length > std::max(minLength, floor) &&
                   neighboursStayShort(s, l, r, first.distance, second.distance)) {
            best = p;
            minLength = 7 * l.length / 10;
        }
    }
    if (mode != ScanMode::FirstPass && best >= 0) best = refine(s, size, list, best);
    if (research && best >= 0) own = list.at(best);
    return best;
}

}  // namespace

CardSides absentSides() {
    CardSides sides{};
    for (CardLine& line : sides.lines) markAbsent(line);
    return sides;
}

int CRD_CornerOvershoot(WorkSize size, const CardLine& a, const CardLine& b, int axis, int end, int& distance,
                        int divisor) {
    int tolerance = std::clamp(b.length / std::max(divisor, 1), kLeastCornerTolerance, kMostCornerTolerance);
    GeoPoint p{};
    GEO_LineIntersection(segmentOf(a), segmentOf(b), p);
    const bool nearEdge =
        p.x < tolerance || p.y < tolerance || p.x > size.width - tolerance || p.y > size.height - tolerance;
    if (nearEdge) tolerance = kLeastCornerTolerance;
    int d = 0;
    int reach = 0;
    if (axis == 0) {
        d = end == 1 ? p.y - b.y0 : b.y1 - p.y;
        reach = size.height / 2;
    } else if (axis == 1) {
        d = end == 1 ? p.x - b.x0 : b.x1 - p.x;
        reach = size.width / 2;
    } else {
        return 1;
    }
    distance = d;
    if (b.length > std::max(a.length, reach) && 2 * d > b.length) return -1;
    return d <= tolerance ? 1 : 0;
}

Rect16 CRD_SideOverlapRect(WorkSize size, const CardSides& sides) {
    int left = 0, top = 0, right = size.width, bottom = size.height;
    const CardLine& l = sides.left();
    const CardLine& r = sides.right();
    const CardLine& t = sides.top();
    const CardLine& b = sides.bottom();
    if (isPresent(l)) {
        top = std::max(l.y0, 0);
        bottom = std::min(bottom, l.y1);
    }
    if (isPresent(r)) {
        top = std::max(top, r.y0);
        bottom = std::min(bottom, r.y1);
    }
    if (isPresent(t)) {
        left = std::max(t.x0, 0);
        right = std::min(right, t.x1);
    }
    if (isPresent(b)) {
        left = std::max(left, b.x0);
        right = std::min(right, b.x1);
    }
    if (!isPresent(t) && !isPresent(b)) left = right = size.width / 2;
    if (!isPresent(l) && !isPresent(r)) top = bottom = size.height / 2;
    return {i16(left), i16(top), i16(right), i16(bottom)};
}

Rect16 CRD_SideBoundsRect(WorkSize size, const ProjectionStats& stats, const CardSides& sides) {
    int left = size.width, top = size.height, right = 0, bottom = 0;
    const CardLine& l = sides.left();
    const CardLine& r = sides.right();
    const CardLine& t = sides.top();
    const CardLine& b = sides.bottom();
    if (isPresent(l)) {
        top = std::min(top, l.y0);
        bottom = std::max(l.y1, 0);
    }
    if (isPresent(r)) {
        top = std::min(top, r.y0);
        bottom = std::max(bottom, r.y1);
    }
    if (isPresent(t)) {
        left = std::min(left, t.x0);
        right = std::max(t.x1, 0);
    }
    if (isPresent(b)) {
        left = std::min(left, b.x0);
        right = std::max(right, b.x1);
    }
    if (isPresent(l)) left = l.keyX;
    if (isPresent(r)) right = r.keyX;
    if (isPresent(t)) top = t.keyY;
    if (isPresent(b)) bottom = b.keyY;
    if (left == size.width) left = 0;
    if (top == size.height) top = 0;
    if (right == 0) right = size.width;
    if (bottom == 0) bottom = size.height;
    if (!isPresent(l)) left = std::min(left, static_cast<int>(stats.textLeft));
    if (!isPresent(r)) right = std::max(right, static_cast<int>(stats.textRight));
    if (!isPresent(t)) top = std::min(top, static_cast<int>(stats.textTop));
    if (!isPresent(b)) bottom = std::max(bottom, static_cast<int>(stats.textBottom));
    return {i16(left), i16(top), i16(right), i16(bottom)};
}

int CRD_CountSides(const CardSides& sides) {
    return static_cast<int>(std::count_if(sides.lines.begin(), sides.lines.end(), isPresent));
}

int CRD_ScanSide(SideSearch& search, CardSide side, const Rect16& bounds, ScanMode mode) {
    return scan(search, side, bounds, mode);
}
int CRD_ScanLeftSide(SideSearch& search, const Rect16& bounds, ScanMode mode) {
    return scan(search, CardSide::Left, bounds, mode);
}
int CRD_ScanRightSide(SideSearch& search, const Rect16& bounds, ScanMode mode) {
    return scan(search, CardSide::Right, bounds, mode);
}
int CRD_ScanTopSide(SideSearch& search, const Rect16& bounds, ScanMode mode) {
    return scan(search, CardSide::Top, bounds, mode);
}
int CRD_ScanBottomSide(SideSearch& search, const Rect16& bounds, ScanMode mode) {
    return scan(search, CardSide::Bottom, bounds, mode);
}

}  // namespace qx
