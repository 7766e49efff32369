// Verification rounds over the side lines of the card quadrilateral finder.
#include "card/side_verification.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qx {
namespace {

// The share (per cent) of the rectangle's larger extent its smaller one must reach;
// less for a tilted pair of top and bottom lines.
constexpr int kTiltedShare = 45;
constexpr int kUprightShare = 50;
constexpr int kTiltedAngleSum = 10;
// A side may end this many pixels short of its neighbour's end.
constexpr int kEndSlack = 8;
// A side whose ends lie this far (pixels) off both neighbours' ends is misplaced.
constexpr int kMisplacedGap = 30;

int16_t i16(int value) { return static_cast<int16_t>(value); }
long long product(long long a, long long b) { return a * b; }

int keyOf(const CardLine& line, CardSide side) { return isVerticalSide(side) ? line.keyX : line.keyY; }
// Left and top lie inside when their key exceeds the reference; right and bottom when
// it falls short of it.
bool inwardOf(CardSide side, int key, int reference) {
    return (side == CardSide::Left || side == CardSide::Top) ? key > reference : key < reference;
}
int textEdge(const ProjectionStats& stats, CardSide side) {
    switch (side) {
        case CardSide::Left:
            return stats.textLeft;
        case CardSide::Right:
            return stats.textRight;
        case CardSide::Top:
            return stats.textTop;
        case CardSide::Bottom:
            break;
    }
    return stats.textBottom;
}

int distanceOf(GeoPoint a, GeoPoint b) { return GEO_PointDistance(a.x, a.y, b.x, b.y); }

GeoPoint crossing(const CardLine& a, const CardLine& b) {
    GeoPoint p{};
    GEO_LineIntersection(segmentOf(a), segmentOf(b), p);
    return p;
}

// What the verification of one side compares it with.
struct Neighbours {
    CardSide side;
    CardSide first, second;
    int half;          // a neighbour shorter than this is short
    ShapeMode mode;    // the shape test that may excuse the side
    int axis, end;     // how a neighbour's run past the side is measured
};

// The neighbour's end on the side's own edge: y of a horizontal neighbour, x of a
// vertical one, at its start for the left and top sides and at its end otherwise.
int neighbourEnd(CardSide side, const CardLine& n) {
    const bool startSide = side == CardSide::Left || side == CardSide::Top;
    if (isVerticalSide(side)) return startSide ? n.y0 : n.y1;
    return startSide ? n.x0 : n.x1;
}

// The side's far end falls short of the first neighbour's end, or its near end of the
// second's.
bool liesBeyond(CardSide side, const CardLine& s, const CardLine& n, bool firstCorner) {
    const bool vertical = isVerticalSide(side);
    if (firstCorner) return (vertical ? s.y1 : s.x1) - kEndSlack < neighbourEnd(side, n);
    return (vertical ? s.y0 : s.x0) + kEndSlack > neighbourEnd(side, n);
}

// A short neighbour that lies away from the image edge is dropped.
bool awayFromEdge(CardSide side, const CardLine& n, bool firstCorner, WorkSize size) {
    const int w8 = i16(size.width / 8), h8 = i16(size.height / 8);
    const int wR = i16(size.width - w8), hB = i16(size.height - h8);
    if (isVerticalSide(side)) return firstCorner ? n.keyY > h8 : n.keyY < hB;
    return firstCorner ? n.keyX > w8 : n.keyX < wR;
}

// How far the ends of the side lie outside its neighbours' ends, across the side.
struct Gaps {
    int first, second;
};
Gaps gapsOf(CardSide side, const CardLine& s, const CardLine& n1, const CardLine& n2) {
    switch (side) {
        case CardSide::Left:
            return {n1.x0 - s.x0, n2.x0 - s.x1};
        case CardSide::Right:
            return {s.x0 - n1.x1, s.x1 - n2.x1};
        case CardSide::Top:
            return {n1.y0 - s.y0, n2.y0 - s.y1};
        case CardSide::Bottom:
            break;
    }
    return {s.y0 - n1.y1, s.y1 - n2.y1};
}

// The right and bottom sides are also dropped at a weak corner when they are short
// against their neighbours or their neighbours run far past them.
bool extraDrop(CardSide side, const CardSides& sides, int d1, int d2) {
    const CardLine& s = sides[side];
    if (side == CardSide::Right) {
        const CardLine& left = sides.left();
        return 2 * s.length < left.length ||
               2 * std::min(sides.top().length, sides.bottom().length) < s.keyX - left.keyX;
    }
    if (side == CardSide::Bottom) {
        const int o = std::max({d1, d2, 0});
        return 3 * o > std::max(sides.left().length, sides.right().length);
    }
    return false;
}

struct CornerCheck {
    int fit = 1;
    int distance = 0;
};

// One corner: the fit of the neighbour's run past the side, the beyond rule and the
// short-neighbour rule.
CornerCheck checkCorner(SideSearch& search, const Neighbours& nb, bool firstCorner) {
    CardSides& sides = search.sides;
    CardLine& s = sides[nb.side];
    CardLine& n = sides[firstCorner ? nb.first : nb.second];
    CornerCheck c;
    if (!isPresent(n)) return c;
    c.fit = CRD_CornerOvershoot(search.size, s, n, nb.axis, nb.end, c.distance, kCornerDivisor);
    if (liesBeyond(nb.side, s, n, firstCorner) && s.length < n.length) {
        const bool topSide = nb.side == CardSide::Top;
        const bool rightAtBottom = nb.side == CardSide::Right && !firstCorner;
        if (topSide) c.fit = 0;
        if (rightAtBottom || CRD_CheckSideShape(search.size, search.stats, sides, nb.mode) != kShapeRejected)
            markAbsent(s);
    }
    if (c.fit == 0 && s.length > n.length && n.length < nb.half) {
        c.fit = 1;
        if (awayFromEdge(nb.side, n, firstCorner, search.size)) markAbsent(n);
    }
    return c;
}

// True when the side stays as it is; false when it is to be searched again.
bool sideHolds(SideSearch& search, const Neighbours& nb, const Rect16& r) {
    CardSides& sides = search.sides;
    if (!isPresent(sides[nb.side])) return false;
    const CornerCheck first = checkCorner(search, nb, true);
    const CornerCheck second = checkCorner(search, nb, false);
    CardLine& s = sides[nb.side];
    if (std::min(first.fit, second.fit) < 1) {
        const bool weak = CRD_CheckSideShape(search.size, search.stats, sides, nb.mode) != kShapeOblong;
        if (weak || extraDrop(nb.side, sides, first.distance, second.distance)) {
            markAbsent(s);
            return false;
        }
    }
    const CardLine& n1 = sides[nb.first];
    const CardLine& n2 = sides[nb.second];
    const Gaps gaps = gapsOf(nb.side, s, n1, n2);
    if (std::min(n1.length, n2.length) > nb.half && gaps.first > kMisplacedGap && gaps.second > kMisplacedGap)
        return false;
    const int extent = isVerticalSide(nb.side) ? r.bottom - r.top : r.right - r.left;
    return first.fit == 1 && second.fit == 1 && isPresent(s) && 3 * s.length >= extent;
}

}  // namespace

int CRD_CheckSideShape(WorkSize size, const ProjectionStats& stats, const CardSides& sides, ShapeMode mode) {
    const Rect16 r = CRD_SideBoundsRect(size, stats, sides);
    const int share =
        std::abs(sides.top().angle) + std::abs(sides.bottom().angle) > kTiltedAngleSum ? kTiltedShare : kUprightShare;
    int wid = r.right - r.left;
    int hgt = r.bottom - r.top;
    const int threshold = std::max(wid, hgt) * share / 100;
    if (mode == ShapeMode::Width && wid < threshold) return kShapeRejected;
    if (mode == ShapeMode::Height && hgt < threshold) return kShapeRejected;

    const int present = CRD_CountSides(sides);
    int dT = 0, dL = 0;
    if (present == 4) {
        const GeoPoint tl = crossing(sides.left(), sides.top());
        const GeoPoint tr = crossing(sides.right(), sides.top());
        const GeoPoint bl = crossing(sides.left(), sides.bottom());
        dT = distanceOf(tl, tr);
        dL = distanceOf(tl, bl);
        // The measured sides, lengthened by the lean of the shorter pair.
        if (dL < dT) {
            wid = dT;
            hgt = dL + std::max(sides.left().x0 - sides.left().x1, 0);
        } else {
            wid = dT + std::max(sides.top().y1 - sides.top().y0, 0);
            hgt = dL;
        }
    }
    if (mode == ShapeMode::Full) {
        if (present == 1) {
            const CardLine& left = sides.left();
            const CardLine& right = sides.right();
            const CardLine& top = sides.top();
            const CardLine& bottom = sides.bottom();
            wid = (isPresent(right) ? right.keyX : size.width) - (isPresent(left) ? left.keyX : 0);
            hgt = (isPresent(bottom) ? bottom.keyY : size.height) - (isPresent(top) ? top.keyY : 0);
        }
        const int big = std::max(wid, hgt), small = std::min(wid, hgt);
        if (19 * small < 10 * big) return kShapeRejected;
        if (11 * std::min({dT, dL, small}) > 10 * big) return kShapeRejected;
        if (16 * product(wid, hgt) < product(size.width, size.height)) return kShapeRejected;
    }
    return 10 * std::min(wid, hgt) <= 8 * std::max(wid, hgt) ? kShapeOblong : kShapeSquare;
}

void CRD_RescanInnerSides(SideSearch& search, const Rect16& bounds) {
    for (CardSide side : kAllSides) {
        CardLine& line = search.sides[side];
        if (!isPresent(line) || !inwardOf(side, keyOf(line, side), textEdge(search.stats, side))) continue;
        const ShapeMode mode = isVerticalSide(side) ? ShapeMode::Width : ShapeMode::Height;
        if (CRD_CheckSideShape(search.size, search.stats, search.sides, mode) != kShapeRejected) continue;
        const CardLine saved = line;
        markAbsent(line);
        CRD_ScanSide(search, side, bounds, ScanMode::ResearchLoose);
        // A line further in than the old one is no better bound of the card.
        if (isPresent(line) && inwardOf(side, keyOf(line, side), keyOf(saved, side))) line = saved;
    }
}

void CRD_VerifySides(SideSearch& search, const Rect16& r) {
    const int halfW = std::min(search.size.width / 4, (r.right - r.left) / 2);
    const int halfH = std::min(search.size.height / 4, (r.bottom - r.top) / 2);
    for (CardSide side : kAllSides) {
        const bool vertical = isVerticalSide(side);
        const bool startSide = side == CardSide::Left || side == CardSide::Top;
        const Neighbours nb{side,
                            vertical ? CardSide::Top : CardSide::Left,
                            vertical ? CardSide::Bottom : CardSide::Right,
                            vertical ? halfW : halfH,
                            vertical ? ShapeMode::Height : ShapeMode::Width,
                            vertical ? 1 : 0,
                            startSide ? 1 : 2};
        if (!sideHolds(search, nb, r)) CRD_ScanSide(search, side, r, ScanMode::Research);
    }
}

}  // namespace qx
