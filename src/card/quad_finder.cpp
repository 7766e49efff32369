// The card quadrilateral finder: candidates, the side passes, the final rules and the
// corners, and the entry that runs it on a reduced copy of the image.
#include "card/quad_finder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "card/edge_primitives.h"
#include "card/side_verification.h"
#include "image/image_crop.h"
#include "image/image_scale.h"

namespace qx {
namespace {

// Candidates more than this many degrees off their axis are no side lines.
constexpr int kMostAxisDeviation = 45;
// Merged border lines sort this many pixels further out than they lie, so that an
// edge found as a merged line wins over detector pieces along it.
constexpr int kMergedLineShift = 8;
// Text-band counts from which the page counts as having text.
constexpr int kSomeTextBands = 4;
// The working copy's longer side, and the scale base that gets it there.
constexpr int kWorkingSide = 600;
// Divided by the longer side this gives a percentage: a side of 2400 gives 25 percent, which is
// 600 pixels.
constexpr int kWorkingScaleBase = 60000;
// Sides above 6000 hit this floor and stay larger than the working side: 9000 would need 6
// percent, gets 10 and ends at 900 pixels.
constexpr int kLeastScalePercent = 10;

int16_t i16(int value) { return static_cast<int16_t>(value); }
// Widens before multiplying, so that products of image sides cannot overflow an int.
long long product(long long a, long long b) { return a * b; }

int textBands(const ProjectionStats& stats) { return std::max(stats.rowTextSum, stats.colTextSum); }

// ---- candidates ------------------------------------------------------------------

// Sort key of a candidate: its position, with merged lines moved away from the centre.
int sortKey(int key, int source, int extent) {
    if (source != 1) return key;
    // In an extent of 400, a merged line at 100 sorts as 92 and one at 300 as 308. Only the sort
    // key moves; the line keeps its coordinates.
    return 2 * key < extent ? key - kMergedLineShift : key + kMergedLineShift;
}

// Sorts keys in place and records the matching order of the lines, which stay where they are.
// splitAt relies on the keys being ascending afterwards.
void sortCandidates(LineCandidates& list, int* keys) {
    for (int i = 0; i < list.count; ++i) list.order[i] = i;
    if (list.count > 0) UTL_QuickSortInt(keys, 0, list.count - 1, list.order.data());
}

// The last position whose key is at most the centre and the first one beyond it.
void splitAt(const int* keys, int count, int centre, int& last, int& first) {
    // Keys 40, 90 and 310 with centre 200 give last 1 and first 2. Without a key up to the centre
    // last stays kNoPosition, and without one beyond it first stays count, so scans from there
    // find nothing.
    last = kNoPosition;
    first = count;
    for (int i = 0; i < count; ++i) {
        if (keys[i] <= centre) last = i;
        else if (first == count) first = i;
    }
}

// Sorts the lines into horizontal and vertical candidates, fills in their length, keys and angle,
// and splits both lists at the image centre into upper and lower, left and right halves. Lines
// beyond a list's capacity are dropped in input order.
void collectCandidates(WorkSize size, int cy, int cx, const CardLineList& lines, const ProjectionStats& stats,
                       CandidateLists& lists) {
    int hKeys[kMaxCardLines] = {};
    int vKeys[kMaxCardLines] = {};
    const bool manyBands = std::max(stats.colTextSum, stats.rowBandCount) >= kSomeTextBands;
    for (const CardLine& line : lines) {
        const GeoPoint a{line.x0, line.y0}, b{line.x1, line.y1};
        const int dx = std::abs(line.x1 - line.x0), dy = std::abs(line.y1 - line.y0);
        if (dx > dy) {
            LineCandidates& h = lists.horizontal;
            if (h.count >= kMaxCardLines) continue;
            CardLine c = line;
            // The length is signed, so it is positive only for a line stored from left to right;
            // later length comparisons count on that order.
            c.length = line.x1 - line.x0;
            c.keyX = (line.x0 + line.x1) >> 1;
            // The height is taken where the line crosses the centre column, so tilted lines of
            // different extent are ordered by their position at the same column.
            c.keyY = GEO_LineYAtX(a, b, cx);
            c.angle = GEO_VectorAngle(line.x1 - line.x0, line.y0 - line.y1);
            // Brings directions just below the full circle to small negative angles: 358 becomes
            // -2 and passes the deviation test, which would otherwise reject it.
            if (c.angle > 270) c.angle -= 360;
            if (std::abs(c.angle) > kMostAxisDeviation) continue;
            hKeys[h.count] = sortKey(c.keyY, c.source, size.height);
            h.lines[h.count++] = c;
        } else {
            LineCandidates& v = lists.vertical;
            if (v.count >= kMaxCardLines) continue;
            CardLine c = line;
            c.length = line.y1 - line.y0;
            // With many bands the midpoint serves as position; otherwise it is the column where
            // the line crosses the centre row, which for a short tilted line can lie well away
            // from its ends.
            c.keyX = manyBands ? (line.x0 + line.x1) >> 1 : GEO_LineXAtY(a, b, cy);
            c.keyY = (line.y0 + line.y1) >> 1;
            // The differences are arranged so that an upright line stored from top to bottom has
            // an angle of 90, the value the later vertical tests compare with.
            c.angle = GEO_VectorAngle(line.x0 - line.x1, line.y1 - line.y0);
            if (std::abs(90 - c.angle) > kMostAxisDeviation) continue;
            vKeys[v.count] = sortKey(c.keyX, c.source, size.width);
            v.lines[v.count++] = c;
        }
    }
    sortCandidates(lists.horizontal, hKeys);
    sortCandidates(lists.vertical, vKeys);
    // The split must follow the sort, because it returns positions in sorted order, not indices
    // into lines.
    splitAt(hKeys, lists.horizontal.count, cy, lists.upperLast, lists.lowerFirst);
    splitAt(vKeys, lists.vertical.count, cx, lists.leftLast, lists.rightFirst);
}

// ---- outward replacement -----------------------------------------------------------

// The first-pass line of a side is replaced by a line further out that is about as
// long, runs in the same direction and meets the neighbours more closely.
struct Outward {
    // The state of one side's outward walk. It refers to the shared search, so a replaced side is
    // seen at once by the helpers.
    SideSearch& search;
    CardSide side;
    int firstPass;   // the first-pass position
    int ref, tol;    // the bottom side's angle window
    int gap;         // how far (pixels) a candidate may lie from the first-pass line
};

// s is the side's current line and l the next candidate further out. The walk ends when s already
// lies outside the text and, except on the right side, l is a clear jump away. With at most four
// text bands it does not end early.
bool stopsOutward(const Outward& o, const CardLine& s, const CardLine& l) {
    const ProjectionStats& st = o.search.stats;
    const bool text = textBands(st) > kSomeTextBands;
    switch (o.side) {
        case CardSide::Left:
            return s.keyX - l.keyX > 20 && text && s.x0 < st.textLeft;
        case CardSide::Right:
            return text && s.x1 > st.textRight;
        case CardSide::Top:
            return s.keyY - l.keyY > 30 && text && s.keyY < st.rowBands[0].top;
        case CardSide::Bottom:
            break;
    }
    // With the text ending at 480, a bottom line at 500 tilted by 2 degrees is kept when the next
    // candidate lies at 540; at 525 the walk would go on.
    return l.keyY - s.keyY > 30 && text && s.keyY > st.textBottom && std::abs(s.angle) < 6;
}

bool anglesAgree(const Outward& o, const CardLine& s, const CardLine& l) {
    switch (o.side) {
        case CardSide::Left:
            // Angles are whole degrees, so this allows a difference of one. With text in rows, a
            // candidate within one degree of upright is also accepted, however tilted the current
            // line is.
            return std::abs(l.angle - s.angle) < 2 || (o.search.stats.orientation == kTextInRows && std::abs(l.angle - 90) < 2);
        case CardSide::Right:
            return std::abs(l.angle - s.angle) < 2;
        case CardSide::Top:
            return std::abs(l.angle - s.angle) <= 2;
        case CardSide::Bottom:
            break;
    }
    return std::abs(l.angle - o.ref) < o.tol;
}

// True when the text reaches beyond the side's current line, which means the line cuts through it.
// replaceOutward then lets a nearly axis-parallel candidate pass the distance rule.
bool insideText(const Outward& o, const CardLine& s) {
    const ProjectionStats& st = o.search.stats;
    switch (o.side) {
        case CardSide::Left:
            return s.keyX > st.textLeft;
        case CardSide::Right:
            return s.keyX < st.textRight;
        case CardSide::Top:
            return s.y0 > st.textTop;
        case CardSide::Bottom:
            break;
    }
    return s.y1 < st.textBottom;
}

int overshootOf(WorkSize size, const CardLine& neighbour, const CardLine& line, int axis, int end) {
    int d = 0;
    CRD_CornerOvershoot(size, neighbour, line, axis, end, d, kCornerDivisor);
    return d;
}

// How far a line runs past its two neighbours: above the top and below the bottom for
// a vertical side, left of the left and right of the right for a horizontal one.
struct Runs {
    int first, second;
};
// The neighbours are read from the shared sides at each call, so one that was already moved
// outward is measured at its new place.
Runs runsPast(const Outward& o, const CardLine& line) {
    const CardSides& sides = o.search.sides;
    if (isVerticalSide(o.side))
        return {overshootOf(o.search.size, sides.top(), line, 0, 1), overshootOf(o.search.size, sides.bottom(), line, 0, 2)};
    return {overshootOf(o.search.size, sides.left(), line, 1, 1), overshootOf(o.search.size, sides.right(), line, 1, 2)};
}

// Whether the outer candidates of the neighbours lie inside the neighbours' lines by
// less than 8/10 of the candidate's run past them; also true when there are none.
bool outerCandidatesAllowGapRule(const Outward& o, const Runs& runs) {
    const SideSearch& s = o.search;
    const bool vertical = isVerticalSide(o.side);
    const CardSide n1 = vertical ? CardSide::Top : CardSide::Left;
    const CardSide n2 = vertical ? CardSide::Bottom : CardSide::Right;
    const int p1 = s.results[outerEntry(n1)], p2 = s.results[outerEntry(n2)];
    if (p1 == kNoPosition && p2 == kNoPosition) return true;
    const LineCandidates& list = vertical ? s.lists.horizontal : s.lists.vertical;
    auto key = [&](const CardLine& l) { return vertical ? l.keyY : l.keyX; };
    // With the top line at 50 and a run of 40 past it, an outer top candidate at 30 fires because
    // 30 is above 50 - 32 = 18, while one at 10 does not. An absent candidate does not fire, and
    // one firing neighbour is enough.
    const bool firstFires = p1 != kNoPosition && key(list.at(p1)) > key(s.sides[n1]) - 80 * runs.first / 100;
    const bool secondFires = p2 != kNoPosition && key(list.at(p2)) < key(s.sides[n2]) + 80 * runs.second / 100;
    return firstFires || secondFires;
}

// The distance is taken from the first-pass line, not from the current one, so successive
// replacements cannot creep outward past the limit one small step at a time.
bool farFromFirstPass(const Outward& o, const CardLine& l) {
    const LineCandidates& list = o.search.lists.along(o.side);
    const CardLine& first = list.at(o.firstPass);
    const bool vertical = isVerticalSide(o.side);
    const int distance = vertical ? std::abs(l.keyX - first.keyX) : std::abs(l.keyY - first.keyY);
    return distance >= o.gap;
}

bool nearAxis(const Outward& o, const CardLine& l) {
    return isVerticalSide(o.side) ? std::abs(l.angle - 90) < 3 : std::abs(l.angle) < 3;
}

// The bottom side's window of acceptable angles, fixed from its first-pass line.
void bottomAngleWindow(const ProjectionStats& stats, const CardLine& first, int& ref, int& tol) {
    ref = first.angle;
    tol = 2;
    const int size = std::abs(first.angle);
    if (size > 4) {
        ref = 0;
        tol = std::min(size, 6);
    }
    if (stats.rowTextSum >= kSomeTextBands && size > 5) tol = 90;
}

// Walks from the first-pass position toward the image border and moves the side to a candidate
// whose total overshoot at the two neighbours is smaller. A side without a first-pass line is left
// as it is.
void replaceOutward(SideSearch& search, CardSide side, int gapX, int gapY) {
    const int p = search.results[firstPassEntry(side)];
    if (p == kNoPosition) return;
    LineCandidates& list = search.lists.along(side);
    Outward o{search, side, p, 0, 0, isVerticalSide(side) ? gapX : gapY};
    if (side == CardSide::Bottom) bottomAngleWindow(search.stats, list.at(p), o.ref, o.tol);
    // A reference into the shared sides: assigning a candidate to it changes the side itself, and
    // the following candidates are compared with the new line.
    CardLine& s = search.sides[side];
    const bool towardStart = side == CardSide::Left || side == CardSide::Top;
    const int runShare = side == CardSide::Bottom ? 8 : 9;
    int run = s.length;
    for (int q = towardStart ? p - 1 : p + 1; towardStart ? q >= 0 : q < list.count; q += towardStart ? -1 : 1) {
        const CardLine& l = list.at(q);
        if (stopsOutward(o, s, l)) break;
        if (10 * l.length <= runShare * run || !anglesAgree(o, s, l)) continue;
        // The bar rises even if this candidate is turned down below. After one of length 400 the
        // next must be longer than 360, although the current line may have only 300.
        run = std::max(s.length, l.length);
        const Runs candidate = runsPast(o, l);
        const Runs current = runsPast(o, s);
        // A candidate far from the first-pass line is skipped while the gap rule applies, unless
        // it is nearly axis-parallel and the current line cuts through the text.
        if (outerCandidatesAllowGapRule(o, candidate) && farFromFirstPass(o, l) &&
            !(nearAxis(o, l) && insideText(o, s)))
            continue;
        // The comparison is strict, so on equal overshoot the inner line stays.
        if (std::abs(candidate.first) + std::abs(candidate.second) < std::abs(current.first) + std::abs(current.second))
            s = l;
    }
}

// ---- final rules -----------------------------------------------------------------

void verificationRounds(SideSearch& search, const Rect16& bounds) {
    // Computed afresh at each use, because the rescans and verifications in between may change the
    // sides that the rectangle is built from.
    auto sideRect = [&] { return CRD_SideBoundsRect(search.size, search.stats, search.sides); };
    search.flags = CRD_SideCoverFlags(search.size, search.sides, sideRect());
    CRD_RescanInnerSides(search, bounds);
    CRD_VerifySides(search, sideRect());
    search.flags = CRD_SideCoverFlags(search.size, search.sides, sideRect());
    CRD_RescanInnerSides(search, bounds);
    CRD_VerifySides(search, sideRect());
    CRD_RescanInnerSides(search, bounds);
}

// Few sides, little text and tilted top or bottom lines: no outline to warp.
int foundValue(const CardSides& sides, const ProjectionStats& stats, int n) {
    const int tilt = std::max(std::abs(sides.top().angle), std::abs(sides.bottom().angle));
    // Three sides, two text bands and a top line tilted by 7 degrees give 0, which makes the entry
    // crop the image instead of reporting corners. Four sides pass whatever the tilt.
    return (n != 4 && textBands(stats) < kSomeTextBands && tilt > 5) ? 0 : kQuadFound;
}

// Short side lines are dropped where few sides were found, or where the text reaches
// beyond them.
void dropShortSides(WorkSize size, const ProjectionStats& st, CardSides& sides, int n) {
    // Measured once before a side is dropped, so that the four tests use the same limits. In a 600
    // x 400 copy with a rectangle of 480 x 300, horizontal lines need 160 pixels and vertical ones
    // 100.
    const Rect16 r = CRD_SideBoundsRect(size, st, sides);
    const int minH = std::max((r.right - r.left) / 3, size.width / 6);
    const int minV = std::max((r.bottom - r.top) / 3, size.height / 6);
    int t = textBands(st);
    // Four sides with nearly level top and bottom lines are tested against the text rectangle even
    // when few text bands were found.
    if (n == 4 && std::abs(sides.top().angle) + std::abs(sides.bottom().angle) < 6) t = 5;
    const bool text = t > 4;
    CardLine& left = sides.left();
    CardLine& right = sides.right();
    CardLine& top = sides.top();
    CardLine& bottom = sides.bottom();
    if (left.length < minV && (n < 4 || (text && left.keyX + 8 > st.textLeft))) markAbsent(left);
    if (right.length < minV && (n < 4 || (text && right.keyX - 8 < st.textRight))) markAbsent(right);
    // With exactly three sides found, a short top line goes only if the text reaches it, while the
    // other sides go for their length alone. The caller may pass 0 for n, which drops short sides
    // without looking at the text.
    if (top.length < minH && (n < 3 || (text && top.keyY + 8 > st.textTop))) markAbsent(top);
    if (bottom.length < minH && (n < 4 || (text && bottom.keyY - 8 < st.textBottom))) markAbsent(bottom);
}

Rect16 extentOfSides(const CardSides& sides) {
    // The starting values are replaced by the first line within the picture. Right and bottom
    // cannot fall below 0, but an absent side's negative coordinates do pull left and top down;
    // cropToRect limits them later.
    int left = 10000, top = 10000, right = 0, bottom = 0;
    for (const CardLine& l : sides.lines) {
        left = std::min({left, l.x0, l.x1});
        top = std::min({top, l.y0, l.y1});
        right = std::max({right, l.x0, l.x1});
        bottom = std::max({bottom, l.y0, l.y1});
    }
    return {i16(left), i16(top), i16(right), i16(bottom)};
}

// The result of the intersection is not checked here. The point starts at (0, 0), and degenerate
// corners are left to the shape test at the end of the search.
GeoPoint crossing(const CardLine& a, const CardLine& b) {
    GeoPoint p{};
    GEO_LineIntersection(segmentOf(a), segmentOf(b), p);
    return p;
}

// ---- the entry ---------------------------------------------------------------------

}  // namespace

// Smooths and detects on gray levels, filling both the segments and the mask that the projections
// are measured on. A gray input is smoothed in place, which is why it must be a working copy; a
// color one is left unchanged. False when the gray copy cannot be made or the detection fails.
bool detectSegmentsOnCopy(TMastImage& copy, TMastImage& mask, SegmentList& segments) {
    if (copy.flags == QX_IMAGE_COLOR) {
        ImagePtr gray(IMG_ColorToGrayCopy(&copy));
        if (!gray) return false;
        IMG_Smooth3x3Inner(gray.get());
        return EDG_DetectSegmentsImage(gray.get(), segments, &mask) != 0;
    }
    IMG_Smooth3x3Inner(&copy);
    return EDG_DetectSegmentsImage(&copy, segments, &mask) != 0;
}

namespace {

// Corners are scaled back without rounding, and a failed fit does not end the search.
constexpr FinderSettings kFirstFinder{kWorkingSide, kWorkingScaleBase, 0, false, detectSegmentsOnCopy};

CardLineList lineListOf(const SegmentList& segments, const SegmentList& horizontal, const SegmentList& vertical) {
    CardLineList list;
    // Segments shrunk to a point have no direction and are left out. Keys, length and angle stay 0
    // here because collectCandidates computes them.
    for (const Segment& s : segments)
        if (s.x0 != s.x1 || s.y0 != s.y1) list.add({s.x0, s.y0, s.x1, s.y1, 0, 0, 0, 0, 0});
    // The final 1 marks the source as a merged line, which is what sortKey tests for.
    for (const SegmentList* lines : {&horizontal, &vertical})
        for (const Segment& s : *lines)
            list.add({s.x0, s.y0, s.x1, s.y1, (s.x0 + s.x1) >> 1, (s.y0 + s.y1) >> 1, 0, 0, 1});
    return list;
}

// Maps working-copy coordinates to the input image: at 25 percent a corner at 150 becomes 600.
// Division truncates, so at 30 percent 100 becomes 333. The rounding applies to the corners, not
// to the crop rectangle.
void scaleBack(CardQuadResult& result, int percent, int rounding) {
    int* corners[] = {&result.tlX, &result.tlY, &result.trX, &result.trY,
                      &result.blX, &result.blY, &result.brX, &result.brY};
    for (int* v : corners) *v = (*v + rounding) * 100 / percent;
    Rect16& c = result.cropRect;
    for (int16_t* v : {&c.left, &c.top, &c.right, &c.bottom}) *v = i16(*v * 100 / percent);
}

// A quadrilateral too small for the picture, with a side of under 2 pixels, or with
// opposite sides or its width and height too unequal, is no card outline.
bool plausibleShape(const QuadCorners& q, int width, int height) {
    const long long wt = q.trX - q.tlX, wb = q.brX - q.blX;
    const long long hl = q.blY - q.tlY, hr = q.brY - q.trY;
    // The minimum of 2 also rejects mirrored corners, whose two negative sides would give a
    // positive product. In a 1000 x 800 image a shape of 400 x 250 passes the area test and one of
    // 300 x 250 fails, since it covers less than a tenth.
    return 10 * hl * wt >= product(width, height) && std::min({wt, wb, hl, hr}) >= 2 &&
           std::max(wt, wb) <= 2 * std::min(wt, wb) && std::max(hl, hr) <= 2 * std::min(hl, hr) &&
           std::max(wt, hl) <= 6 * std::min(wt, hl);
}

// Crops the image to the rectangle limited to the image; an absent side's x of -1024
// would otherwise move the crop's far edge.
void cropToRect(TMastImage& image, const Rect16& r) {
    const ImageRect crop{std::max<int16_t>(r.left, 0), std::max<int16_t>(r.top, 0),
                         std::min<int16_t>(r.right, static_cast<int16_t>(image.width - 1)),
                         std::min<int16_t>(r.bottom, static_cast<int16_t>(image.height - 1))};
    ImagePtr cut(IMG_Crop(&image, &crop));
    // If the crop cannot be made, the image keeps its full content. After the swap cut holds the
    // old pixels and releases them on return.
    if (cut) IMG_SwapData(&image, cut.get());
}

}  // namespace

// A side is flagged when its overlap with the rectangle exceeds two fifths of the rectangle's
// extent and a sixth of the image's. For a rectangle from y 40 to 340 in a 400-pixel-high image
// the limit is 120, so a left line from 50 to 200 is flagged.
SideFlags CRD_SideCoverFlags(WorkSize size, const CardSides& sides, const Rect16& r) {
    const int a = std::max(2 * (r.right - r.left) / 5, size.width / 6);
    const int b = std::max(2 * (r.bottom - r.top) / 5, size.height / 6);
    auto coversRows = [&](const CardLine& l) { return std::min<int>(l.y1, r.bottom) - std::max<int>(l.y0, r.top) > b; };
    auto coversColumns = [&](const CardLine& l) {
        return std::min<int>(l.x1, r.right) - std::max<int>(l.x0, r.left) > a;
    };
    return {coversRows(sides.left()) ? 1 : 0, coversRows(sides.right()) ? 1 : 0, coversColumns(sides.top()) ? 1 : 0,
            coversColumns(sides.bottom()) ? 1 : 0};
}

int CRD_CheckSideSupport(const CardSides& sides, const QuadCorners& q) {
    // The distances must stand in the same order as sides.lines, since the two are compared index
    // by index.
    const int distances[4] = {GEO_PointDistance(q.tlX, q.tlY, q.blX, q.blY), GEO_PointDistance(q.trX, q.trY, q.brX, q.brY),
                              GEO_PointDistance(q.tlX, q.tlY, q.trX, q.trY), GEO_PointDistance(q.blX, q.blY, q.brX, q.brY)};
    // The comparison is strict, so an empty side between two equal corners counts as unsupported.
    auto allAbove = [&](int tenths) {
        for (int i = 0; i < 4; ++i)
            if (!(10LL * sides.lines[i].length > static_cast<long long>(tenths) * distances[i])) return false;
        return true;
    };
    bool isLong = false;
    for (int i = 0; i < 4; ++i) isLong |= 10LL * sides.lines[i].length > 8LL * distances[i];
    // Normally one side line must cover over 80 percent of its edge and the rest over 60.
    // Coverages of 85, 70, 65 and 50 percent fail here and succeed below only for a nearly
    // axis-aligned outline, where 40 is enough.
    if (isLong && allAbove(6)) return 1;
    const CardLine& left = sides.left();
    const CardLine& right = sides.right();
    const CardLine& top = sides.top();
    const CardLine& bottom = sides.bottom();
    const bool axisAligned = std::abs(left.angle - right.angle) < 2 && std::abs(left.angle - 90) < 2 &&
                             std::abs(top.angle - bottom.angle) < 2 && std::abs(top.angle) < 2;
    if (!axisAligned || !isLong) return 0;
    return allAbove(4) ? 1 : 0;
}

int CRD_FitCardSides(WorkSize size, int centreRow, int centreColumn, const CardLineList& lines,
                     const ProjectionStats& stats, CardQuadResult& result) {
    CandidateLists lists;
    collectCandidates(size, centreRow, centreColumn, lines, stats, lists);
    CardSides sides = absentSides();
    ScanResults results;
    results.fill(kNoPosition);
    SideFlags flags{};
    // Holds references to the locals above, so what the scans and replacements change is seen here
    // and by each later step.
    SideSearch search{size, stats, lists, sides, flags, results};
    const Rect16 bounds{stats.contentLeft, stats.contentTop, stats.contentRight, stats.contentBottom};

    for (CardSide side : kAllSides) {
        const int p = CRD_ScanSide(search, side, bounds, ScanMode::FirstPass);
        results[firstPassEntry(side)] = p;
        // Stored inside the loop, so the scan of the next side already sees the lines found before
        // it.
        if (p >= 0) sides[side] = lists.along(side).at(p);
    }
    // Runs after the first-pass lines are in place and records positions without changing the
    // sides; the gap rule in replaceOutward reads them.
    for (CardSide side : kAllSides) results[outerEntry(side)] = CRD_ScanSide(search, side, bounds, ScanMode::Outer);
    const int gapX = std::max(size.width / 20, 10), gapY = std::max(size.height / 20, 10);
    for (CardSide side : kAllSides) replaceOutward(search, side, gapX, gapY);
    verificationRounds(search, bounds);

    int n = CRD_CountSides(sides);
    // Must come before n may be reset below, so that the verdict rests on the number of sides
    // really found.
    result.found = foundValue(sides, stats, n);
    const long long longestAcross = std::max(sides.top().length, sides.bottom().length);
    const long long longestDown = std::max(sides.left().length, sides.right().length);
    // Sides spanning less than a thirty-second of the picture count as none, which makes
    // dropShortSides remove the short ones. In a 600 x 400 copy, lengths of 100 and 70 give 224000
    // against 240000 and fall under this.
    if (n > 2 && 32 * longestAcross * longestDown < product(size.width, size.height)) n = 0;
    dropShortSides(size, stats, sides, n);

    result.cropRect = extentOfSides(sides);
    const GeoPoint tl = crossing(sides.left(), sides.top());
    const GeoPoint tr = crossing(sides.right(), sides.top());
    const GeoPoint bl = crossing(sides.left(), sides.bottom());
    const GeoPoint br = crossing(sides.right(), sides.bottom());
    // Assigns the corner part alone, so found and cropRect set above survive.
    static_cast<QuadCorners&>(result) = {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y};
    return CRD_CheckSideSupport(sides, result);
}

// Works on a copy and touches the input only in the final crop. A return of 0 therefore has two
// meanings: an early failure, with the image unchanged, or no outline found, with the image
// possibly cropped.
int CRD_FindCardQuadWith(TMastImage* image, CardQuadResult* result, const FinderSettings& settings) {
    // A packed image has no gray levels to find edges in, and its rows are too short
    // for the byte-wise filters.
    if (!image || !result || !image->rows || IMG_IsPacked(image)) return 0;
    ImagePtr copy(IMG_Crop(image, nullptr));
    if (!copy) return 0;
    const int longer = std::max<int>(image->width, image->height);
    int percent = 100;
    if (longer > settings.largestSide) {
        percent = std::max(settings.scaleBase / longer, kLeastScalePercent);
        if (!IMG_ScalePercent(copy.get(), percent)) return 0;
    }
    // Taken after scaling, because the lines, statistics and limits that follow are in
    // working-copy pixels.
    const WorkSize size = WorkSize::of(*copy);
    TMastImage* maskImage = nullptr;
    if (!IMG_Create(&maskImage, size.width, size.height, QX_IMAGE_GRAY, 0, image->tag)) return 0;
    ImagePtr mask(maskImage);
    SegmentList segments;
    if (!settings.detect(*copy, *mask, segments)) return 0;

    // Zeroed first, because PRJ_ProjectionStats returns without filling the record for a view that
    // is too long.
    ProjectionStats stats{};
    PRJ_ProjectionStats(mask.get(), &stats);
    SegmentList horizontal, vertical;
    if (!GEO_FindCardLinesB(segments.begin(), segments.count, horizontal, vertical, size.width, size.height))
        return 0;
    // The fit needs just the lines and the statistics, so both working images are released before
    // it.
    mask.reset();
    copy.reset();
    const CardLineList lines = lineListOf(segments, horizontal, vertical);
    const int fitted = CRD_FitCardSides(size, size.height >> 1, size.width >> 1, lines, stats, *result);
    if (settings.failWhenFitFails && !fitted) return 0;

    scaleBack(*result, percent, settings.cornerRounding);
    // Clears the corners but not found, so a return of 1 can come with corners that are all zero;
    // callers have to check for that.
    if (!plausibleShape(*result, image->width, image->height)) static_cast<QuadCorners&>(*result) = {};
    if (result->found) return 1;
    cropToRect(*image, result->cropRect);
    return 0;
}

int CRD_FindCardQuad(TMastImage* image, CardQuadResult* result) {
    return CRD_FindCardQuadWith(image, result, kFirstFinder);
}

}  // namespace qx
