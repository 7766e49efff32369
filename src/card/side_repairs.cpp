// Side repairs by angle and text: the rule groups run in a fixed order, each reading
// the sides as the groups before it left them.
#include "card/side_repairs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "card/side_verification.h"

namespace qx {
namespace {

// Text-band sums from which a page counts as text.
constexpr int kTextBands = 5;
constexpr int kSomeRowBands = 4;
// The rectangle of the band checks reaches this far past the image.
constexpr int kBeyondImage = 10;

int16_t i16(int value) { return static_cast<int16_t>(value); }

CardLine verticalLineAt(int x, int y0, int y1) { return {x, y0, x, y1, x, (y0 + y1) >> 1, y1 - y0, 90, 0}; }
CardLine horizontalLineAt(int y, int x0, int x1) { return {x0, y, x1, y, (x0 + x1) >> 1, y, x1 - x0, 0, 0}; }

// A line across the whole image at the coordinate, along the side's axis.
CardLine fullLineAt(CardSide side, int coordinate, WorkSize size) {
    return isVerticalSide(side) ? verticalLineAt(coordinate, 0, size.height)
                                : horizontalLineAt(coordinate, 0, size.width);
}

bool insideText(CardSide side, const CardLine& s, const ProjectionStats& st) {
    switch (side) {
        case CardSide::Left:
            return s.keyX > st.textLeft;
        case CardSide::Right:
            return s.keyX < st.textRight;
        case CardSide::Top:
            return s.keyY > st.textTop;
        case CardSide::Bottom:
            break;
    }
    return s.keyY < st.textBottom;
}

int contentEdge(CardSide side, const ProjectionStats& st) {
    switch (side) {
        case CardSide::Left:
            return st.contentLeft;
        case CardSide::Right:
            return st.contentRight;
        case CardSide::Top:
            return st.contentTop;
        case CardSide::Bottom:
            break;
    }
    return st.contentBottom;
}

int textEdge(CardSide side, const ProjectionStats& st) {
    switch (side) {
        case CardSide::Left:
            return st.textLeft;
        case CardSide::Right:
            return st.textRight;
        case CardSide::Top:
            return st.textTop;
        case CardSide::Bottom:
            break;
    }
    return st.textBottom;
}

bool flagged(const SideFlags& flags, CardSide side) { return flags[static_cast<int>(side)] == 1; }

// A pair of parallel side lines that both lean far off the upright, or one that leans
// alone while the other does not mirror it, on a card whose top and bottom lie level.
void dropLeaningUprights(CardSides& sides, const ProjectionStats& st) {
    CardLine& left = sides.left();
    CardLine& right = sides.right();
    if (CRD_CountSides(sides) != 4 || std::abs(sides.top().angle) + std::abs(sides.bottom().angle) >= 6) return;
    if (std::abs(left.angle - right.angle) < 6 && std::abs(90 - left.angle) > 20) {
        markAbsent(left);
        markAbsent(right);
    }
    const bool notMirrored = std::abs(left.angle + right.angle - 180) > 15 && st.rowTextSum >= kSomeRowBands;
    if (std::abs(left.angle - 90) > 15 && notMirrored) markAbsent(left);
    if (std::abs(right.angle - 90) > 15 && notMirrored) markAbsent(right);
}

// On a page of text, side lines far off their axis are no card edges.
void dropSteepLinesOnText(CardSides& sides, const SideFlags& flags, const ProjectionStats& st) {
    if (std::max(st.rowTextSum, st.colTextSum) < kTextBands) return;
    CardLine& left = sides.left();
    CardLine& right = sides.right();
    const bool leftOff = std::abs(left.angle - 90) > 20;
    if (leftOff && ((!isPresent(right) && !flagged(flags, CardSide::Left)) || std::abs(left.angle - right.angle) < 30))
        markAbsent(left);
    const bool rightOff = std::abs(right.angle - 90) > 20;
    if (rightOff && ((!isPresent(left) && !flagged(flags, CardSide::Right)) || std::abs(left.angle - right.angle) < 30))
        markAbsent(right);
    for (CardLine* line : {&sides.top(), &sides.bottom()}) {
        const int tilt = std::abs(line->angle);
        if (tilt > 20 || (CRD_CountSides(sides) < 4 && tilt > 8)) markAbsent(*line);
    }
}

// Opposite sides more than 20 degrees apart keep only the lines that cover their side.
void dropDisagreeingPairs(CardSides& sides, const SideFlags& flags, const ProjectionStats& st) {
    CardLine& left = sides.left();
    CardLine& right = sides.right();
    if (isPresent(left) && isPresent(right) && std::abs(left.angle - right.angle) > 20) {
        if (!flagged(flags, CardSide::Left)) markAbsent(left);
        if (!flagged(flags, CardSide::Right)) markAbsent(right);
    }
    CardLine& top = sides.top();
    CardLine& bottom = sides.bottom();
    if (isPresent(top) && isPresent(bottom) && std::abs(top.angle - bottom.angle) > 20) {
        auto drops = [&](const CardLine& l, CardSide side) {
            return !flagged(flags, side) || (st.rowTextSum >= kSomeRowBands && std::abs(l.angle) > 5);
        };
        const bool dropTop = drops(top, CardSide::Top);
        const bool dropBottom = drops(bottom, CardSide::Bottom);
        if (dropTop) markAbsent(top);
        if (dropBottom) markAbsent(bottom);
    }
}

// A page of text rows has level top and bottom edges: a tilted line that covers little
// is laid level just outside the text.
void levelByTextRows(CardSides& sides, const SideFlags& flags, ProjectionStats& st) {
    CardLine& top = sides.top();
    CardLine& bottom = sides.bottom();
    if (st.orientation == kTextInRows) {
        if (isPresent(top) && std::abs(top.angle) >= 4 && !flags[static_cast<int>(CardSide::Top)])
            top.y0 = top.y1 = std::min(st.textTop - 4, top.keyY);
        if (isPresent(bottom) && std::abs(bottom.angle) >= 4 && !flags[static_cast<int>(CardSide::Bottom)])
            bottom.y0 = bottom.y1 = std::max(bottom.keyY, st.textBottom + 4);
    }
    const int topTilt = std::abs(top.angle);
    const bool nearlyLevel = (1 <= topTilt && topTilt <= 3) || (top.angle == 0 && std::abs(bottom.angle) < 4);
    if (st.orientation == kTextUndecided && nearlyLevel) st.orientation = kTextInRows;
}

// The sides with every absent one replaced by a line across the image at the content
// bound.
CardSides filledWithContentBounds(const CardSides& sides, const ProjectionStats& st, WorkSize size) {
    CardSides filled = sides;
    for (CardSide side : kAllSides)
        if (!isPresent(filled[side])) filled[side] = fullLineAt(side, contentEdge(side, st), size);
    return filled;
}

// The shape of the side rectangle, checked again with the content bounds for absent
// sides and against the text direction when the page holds text.
int shapeWithText(WorkSize size, const CardSides& sides, const ProjectionStats& st) {
    const int text = std::max(st.rowTextSum, st.colTextSum);
    int r = CRD_CheckSideShape(size, st, sides, ShapeMode::Full);
    if (r != kShapeOblong || text <= kTextBands) return r;
    const CardSides filled = filledWithContentBounds(sides, st, size);
    r = CRD_CheckSideShape(size, st, filled, ShapeMode::Full);
    if (r != kShapeOblong || text <= kTextBands) return r;
    const int width = filled.right().keyX - filled.left().keyX;
    const int height = filled.bottom().keyY - filled.top().keyY;
    const bool across = st.colTextSum < st.rowTextSum && width < height;
    const bool down = st.colTextSum > st.rowTextSum && width > height;
    return across || down ? kShapeRejected : r;
}

// The bands a side leaves outside: the rectangle of the whole image and more, with the
// side's edge moved to the side.
BandCounts bandsBeyond(CardSide side, const CardLine& s, const ProjectionStats& st, WorkSize size) {
    Rect16 rect{i16(-kBeyondImage), i16(-kBeyondImage), i16(size.width + kBeyondImage),
                i16(size.height + kBeyondImage)};
    switch (side) {
        case CardSide::Left:
            rect.left = i16(s.keyX);
            break;
        case CardSide::Right:
            rect.right = i16(s.keyX);
            break;
        case CardSide::Top:
            rect.top = i16(s.keyY);
            break;
        case CardSide::Bottom:
            rect.bottom = i16(s.keyY);
            break;
    }
    return PRJ_CountBandsOutside(st, rect);
}

struct BandCheck {
    WorkSize size;
    CardSides& sides;
    const SideFlags& flags;
    const ProjectionStats& st;
    int present;  // sides present before the checks
    int shape;    // the shape verdict before them
    int tolerance;
};

// A side stays only when it covers its side, few bands lie beyond it, and it cuts
// through few bands (unless putting the side at the text's edge would spoil the shape).
void checkBands(const BandCheck& b, CardSide side) {
    CardLine& s = b.sides[side];
    const bool always = b.present < 3 && b.shape != kShapeOblong;
    if (!always && !(isPresent(s) && insideText(side, s, b.st) && b.st.orientation > 0)) return;
    const BandCounts counts = bandsBeyond(side, s, b.st, b.size);
    const bool vertical = isVerticalSide(side);
    int crossing = vertical ? counts.rows : counts.columns;
    const int other = vertical ? counts.columns : counts.rows;
    const int crossingLimit = side == CardSide::Right ? 2 : 3;
    if (crossing > crossingLimit && b.shape != kShapeRejected) {
        CardSides moved = b.sides;
        moved[side] = fullLineAt(side, textEdge(side, b.st), b.size);
        if (CRD_CheckSideShape(b.size, b.st, moved, ShapeMode::Full) == kShapeRejected) crossing = 0;
    }
    bool special = false;
    if (b.shape == kShapeRejected && b.present < 3) {
        if (vertical) {
            const Rect16 r = CRD_SideBoundsRect(b.size, b.st, b.sides);
            special = r.right - r.left < r.bottom - r.top;
        } else {
            special = insideText(side, s, b.st);
        }
    }
    const int ownLimit = side == CardSide::Left ? 1 : side == CardSide::Right ? 2 : 3;
    const bool fewCrossed = (crossing <= 3 && b.present >= 2) || crossing <= ownLimit;
    const bool stays = flagged(b.flags, side) && other <= b.tolerance && !special && fewCrossed;
    if (!stays) markAbsent(s);
}

// An absent side becomes the content bound, widened to the ends of the covering
// neighbours.
void rebuildAbsentSides(CardSides& sides, const SideFlags& flags, const ProjectionStats& st) {
    auto covering = [&](CardSide side) { return flagged(flags, side) && isPresent(sides[side]); };
    if (!isPresent(sides.left())) {
        int x = st.contentLeft;
        if (covering(CardSide::Top)) x = std::min(x, sides.top().x0);
        if (covering(CardSide::Bottom)) x = std::min(x, sides.bottom().x0);
        sides.left() = verticalLineAt(x, st.contentTop, st.contentBottom);
    }
    if (!isPresent(sides.right())) {
        int x = st.contentRight;
        if (covering(CardSide::Top)) x = std::max(x, sides.top().x1);
        if (covering(CardSide::Bottom)) x = std::max(x, sides.bottom().x1);
        sides.right() = verticalLineAt(x, st.contentTop, st.contentBottom);
    }
    if (!isPresent(sides.top())) {
        int y = st.contentTop;
        if (covering(CardSide::Left)) y = std::min(y, sides.left().y0);
        if (covering(CardSide::Right)) y = std::min(y, sides.right().y0);
        sides.top() = horizontalLineAt(y, st.contentLeft, st.contentRight);
    }
    if (!isPresent(sides.bottom())) {
        int y = st.contentBottom;
        if (covering(CardSide::Left)) y = std::max(y, sides.left().y1);
        if (covering(CardSide::Right)) y = std::max(y, sides.right().y1);
        sides.bottom() = horizontalLineAt(y, st.contentLeft, st.contentRight);
    }
}

}  // namespace

int CRD_CheckOppositeSides(CardLine left, CardLine right, CardLine top, CardLine bottom, int mode) {
    if (!isPresent(left) || !isPresent(right) || !isPresent(top) || !isPresent(bottom)) return -1;
    GeoPoint tl{}, tr{}, bl{}, br{};
    GEO_LineIntersection(segmentOf(left), segmentOf(top), tl);
    GEO_LineIntersection(segmentOf(right), segmentOf(top), tr);
    GEO_LineIntersection(segmentOf(left), segmentOf(bottom), bl);
    GEO_LineIntersection(segmentOf(right), segmentOf(bottom), br);
    auto balanced = [](int a, int b) { return 10LL * std::min(a, b) >= 8LL * std::max(a, b) ? 1 : 0; };
    if (mode == 1)
        return balanced(GEO_PointDistance(tl.x, tl.y, bl.x, bl.y), GEO_PointDistance(tr.x, tr.y, br.x, br.y));
    if (mode == 0)
        return balanced(GEO_PointDistance(tl.x, tl.y, tr.x, tr.y), GEO_PointDistance(bl.x, bl.y, br.x, br.y));
    return 1;
}

BandCounts PRJ_CountBandsOutside(const ProjectionStats& stats, const Rect16& rect) {
    auto count = [&rect](const auto& bands, const auto& flags, int n) {
        int outside = 0;
        for (int i = 0; i < std::min<int>(n, static_cast<int>(std::size(bands))); ++i) {
            if (flags[i] != 1) continue;
            const auto& band = bands[i];
            const bool inside = GEO_PointInRect(rect, band.left, band.top) && GEO_PointInRect(rect, band.right, band.bottom);
            if (!inside) ++outside;
        }
        return outside;
    };
    return {count(stats.rowBands, stats.rowFlags, stats.rowBandCount),
            count(stats.colBands, stats.colFlags, stats.colBandCount)};
}

void CRD_FixSidesByText(WorkSize size, CardSides& sides, const SideFlags& flags, ProjectionStats& stats, int mode) {
    dropLeaningUprights(sides, stats);
    dropSteepLinesOnText(sides, flags, stats);
    dropDisagreeingPairs(sides, flags, stats);
    levelByTextRows(sides, flags, stats);
    const int shape = shapeWithText(size, sides, stats);
    const BandCheck check{size, sides, flags, stats, CRD_CountSides(sides), shape, mode == 1 ? 2 : 1};
    for (CardSide side : kAllSides) checkBands(check, side);
    rebuildAbsentSides(sides, flags, stats);
}

}  // namespace qx
