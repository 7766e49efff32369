// The bank-card border: the longest segment on each side of an inner rectangle, or
// a side made of collinear pieces, and the corners where the four sides cross.
#include "card/bank_card_border.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "base/log.h"
#include "card/border_search.h"
#include "card/rect_resample.h"
#include "card/edge_lines.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

// Length of the working copy's longer side. With a search area 600 pixels wide and 400 high the
// copy is 300 by 200, and a working x of 150 maps back to 150 * 600 / 300 = 300 pixels from the
// area's left edge.
constexpr int kWorkingSide = 300;
// The search reaches a sixth of the rectangle, and at least this many pixels, beyond it.
constexpr int kMinReach = 20;
// Pieces of a side must lie within this many degrees of the side's direction.
constexpr int kSupportAngle = 5;

void reportBadArguments() { LOG_Printf("\nGetBandCardBorder ERROR\n"); }

// Clamps instead of casting straight away, so a crossing far outside the picture ends at the
// type's limit: 40000 becomes 32767 and does not wrap to a negative coordinate.
int16_t i16(int v) {
    return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Both slope tests are strict, so a segment at exactly 45 degrees is neither steep nor flat and
// belongs to no side.
bool steep(const Segment& s) { return std::abs(s.y1 - s.y0) > std::abs(s.x1 - s.x0); }
bool flat(const Segment& s) { return std::abs(s.x1 - s.x0) > std::abs(s.y1 - s.y0); }

// Which side of the inner rectangle a segment can be, the first test that fits.
std::optional<CardSide> sideOf(const Segment& s, const Rect16& inner) {
    // Both ends must lie on or beyond the inner edge. In the corner zones, where a segment is
    // beyond two edges at once, the slope decides: a steep one goes to the left or right, a flat
    // one to the top or bottom.
    if (s.x0 <= inner.left && s.x1 <= inner.left && steep(s)) return CardSide::Left;
    if (s.x0 >= inner.right && s.x1 >= inner.right && steep(s)) return CardSide::Right;
    if (s.y0 <= inner.top && s.y1 <= inner.top && flat(s)) return CardSide::Top;
    if (s.y0 >= inner.bottom && s.y1 >= inner.bottom && flat(s)) return CardSide::Bottom;
    return std::nullopt;
}

bool runsDown(CardSide side) { return side == CardSide::Left || side == CardSide::Right; }

int extentAlong(const Segment& s, CardSide side) {
    return runsDown(side) ? std::abs(s.y1 - s.y0) : std::abs(s.x1 - s.x0);
}

// Stricter than sideOf: a segment that lies exactly on the inner edge can be the side itself, but
// it does not count as a supporting piece.
bool whollyBeyond(const Segment& s, const Rect16& inner, CardSide side) {
    switch (side) {
        case CardSide::Left: return s.x0 < inner.left && s.x1 < inner.left;
        case CardSide::Right: return s.x0 > inner.right && s.x1 > inner.right;
        case CardSide::Top: return s.y0 < inner.top && s.y1 < inner.top;
        case CardSide::Bottom: return s.y0 > inner.bottom && s.y1 > inner.bottom;
    }
    return false;
}

// Takes the first end point as the start and the second as the end along the side. Pieces that
// just touch do not overlap: 0 to 50 and 50 to 120 pass as separate pieces.
bool overlapsAlong(const Segment& s, const Segment& line, CardSide side) {
    if (runsDown(side)) return s.y0 < line.y1 && s.y1 > line.y0;
    return s.x0 < line.x1 && s.x1 > line.x0;
}

int directionOf(const Segment& s) { return GEO_VectorAngle(s.x1 - s.x0, s.y1 - s.y0); }

using SideLines = std::array<std::optional<Segment>, 4>;

// The longest segment along each side; a later one replaces it only when longer.
SideLines longestPerSide(const SegmentList& segments, const Rect16& inner) {
    SideLines sides;
    for (const Segment& s : segments) {
        const std::optional<CardSide> side = sideOf(s, inner);
        if (!side) continue;
        std::optional<Segment>& held = sides[static_cast<int>(*side)];
        if (!held || extentAlong(s, *side) > extentAlong(*held, *side)) held = s;
    }
    return sides;
}

// In the order of CardSide, so one index serves the side, its slot in SideLines and its mask bit.
constexpr int kSideBits[4] = {kSideLeft, kSideRight, kSideTop, kSideBottom};

int foundSides(const SideLines& sides, const SegmentList& segments, const Rect16& inner, int width, int height) {
    int mask = 0;
    for (int k = 0; k < 4; ++k) {
        if (!sides[k]) continue;
        const CardSide side = static_cast<CardSide>(k);
        // A side must cover a fifth of the picture, alone or with its collinear pieces.
        const int measure = runsDown(side) ? height : width;
        // Multiplied out to avoid rounding: in a picture 200 high a left side of 41 pixels is
        // enough (205 > 200), one of 40 is not. The collinear pieces are summed when the segment
        // alone is too short.
        const bool alone = 5 * extentAlong(*sides[k], side) > measure;
        if (alone || 5 * CRD_SideSupport(segments, *sides[k], inner, k) > measure) mask |= kSideBits[k];
    }
    return mask;
}

// Reads all four slots without a check, so the caller must first have the full side mask; a bit is
// set there for filled slots alone. q is written once all four crossings exist and stays as it was
// otherwise.
bool crossCorners(const SideLines& s, QuadCorners& q) {
    GeoPoint tl{}, tr{}, bl{}, br{};
    const auto& left = *s[0];
    const auto& right = *s[1];
    const auto& top = *s[2];
    const auto& bottom = *s[3];
    if (!GEO_LineIntersection(left, top, tl) || !GEO_LineIntersection(right, top, tr) ||
        !GEO_LineIntersection(left, bottom, bl) || !GEO_LineIntersection(right, bottom, br))
        return false;
    q = {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y};
    return true;
}

}  // namespace

int CRD_FindSegments(const TMastImage* image, SegmentList& segments) {
    segments.clear();
    if (!image || !image->rows || IMG_IsPacked(image) || IMG_IsColor(image)) return 0;
    std::vector<unsigned char> buffer;
    try {
        // The max with 0 keeps a negative size from turning into a huge unsigned one.
        buffer.resize(static_cast<size_t>(std::max<int>(image->width, 0)) * std::max<int>(image->height, 0));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The image holds a pointer for each row, while the edge run search gets one block with
    // exactly width bytes per row, so the rows are packed together first.
    for (int y = 0; y < image->height; ++y)
        std::memcpy(buffer.data() + static_cast<size_t>(y) * image->width, image->rows[y], image->width);
    Rect16 edgeBox{};
    return GEO_CollectEdgeRuns(buffer.data(), image->width, image->height, segments, edgeBox);
}

int CRD_SideSupport(const SegmentList& segments, const Segment& sideLine, const Rect16& inner, int sideValue) {
    if (sideValue < 0 || sideValue > 3) return 0;
    const CardSide side = static_cast<CardSide>(sideValue);
    int support = runsDown(side) ? sideLine.y1 - sideLine.y0 : sideLine.x1 - sideLine.x0;
    const int direction = directionOf(sideLine);
    for (const Segment& s : segments) {
        // The side line is normally in the list too; it overlaps itself and so is not counted
        // twice. A line of 30 with separate pieces of 15 and 10 in its direction gives 55, which
        // passes the fifth of a 200 pixel side that 30 alone misses.
        if (!whollyBeyond(s, inner, side) || overlapsAlong(s, sideLine, side)) continue;
        if (std::abs(directionOf(s) - direction) >= kSupportAngle) continue;
        support += extentAlong(s, side);
    }
    return support;
}

// Changes the image it is given: colour becomes gray and the pixels are smoothed. Pass a private
// copy, as CRD_GetBankCardBorder does.
int CRD_FindCardSides(TMastImage* image, const Rect16& inner, QuadCorners& corners, QuadCorners& /*second*/) {
    if (!image || !image->rows || IMG_IsPacked(image)) return 0;
    if (IMG_IsColor(image) && !IMG_ColorToGray(image)) return 0;
    IMG_Smooth3x3(image, 1);
    SegmentList segments;
    if (!CRD_FindSegments(image, segments)) return 0;
    const SideLines sides = longestPerSide(segments, inner);
    const int mask = foundSides(sides, segments, inner, image->width, image->height);
    // Four sides that do not cross properly count as nothing found, so a full mask always comes
    // with filled corners. With a partial mask the corners are left untouched.
    if (mask == kAllSides && !crossCorners(sides, corners)) return 0;
    return mask;
}

int CRD_GetBankCardBorder(const TMastImage* image, const ImageRect& rect, BankCardCorners& out) {
    // Filled before any check, so every failing return and every partial mask leaves kNotFound in
    // all slots.
    out.fill(static_cast<int16_t>(kNotFound));
    const int mx = std::max((rect.right - rect.left) / 6, kMinReach);
    const int my = std::max((rect.bottom - rect.top) / 6, kMinReach);
    if (!image || !image->rows || rect.left >= rect.right || rect.top >= rect.bottom) {
        reportBadArguments();
        return 0;
    }
    const int x0 = std::max(rect.left - mx, 1), y0 = std::max(rect.top - my, 1);
    const int x1 = std::min(rect.right + mx, image->width - 1), y1 = std::min(rect.bottom + my, image->height - 1);
    // A rectangle outside the picture leaves nothing to search (and no scale to divide by).
    if (x1 <= x0 || y1 <= y0) {
        reportBadArguments();
        return 0;
    }
    const int m = std::max(x1 - x0, y1 - y0);
    const int w = (x1 - x0) * kWorkingSide / m, h = (y1 - y0) * kWorkingSide / m;
    // The integer division can take a very thin area to nothing: 700 by 2 pixels gives a height of
    // 2 * 300 / 700 = 0.
    if (w < 1 || h < 1) {
        reportBadArguments();
        return 0;
    }
    TMastImage* raw = nullptr;
    if (!IMG_Create(&raw, w, h, image->flags & kImageKindMask, 0, image->tag)) return 0;
    ImagePtr working(raw);
    working->flags = image->flags;
    if (!IMG_ScaleRectInto(image, working.get(), {i16(x0), i16(y0), i16(x1), i16(y1)})) return 0;

    // The sides are looked for outside an inner rectangle that lies as far inside the
    // expected one as the search reaches beyond it.
    const int ix = mx * 2 * kWorkingSide / m, iy = my * 2 * kWorkingSide / m;
    // For a rectangle from x 100 to 400 the reach is 50, so the area runs from 50 to 450. With m =
    // 400 the inner edge is at 100 * 300 / 400 = 75, which is x 150 in the image, 50 pixels inside
    // the expected edge.
    const Rect16 inner{i16(ix), i16(iy), i16(w - ix), i16(h - iy)};
    QuadCorners corners{}, second{};
    const int mask = CRD_FindCardSides(working.get(), inner, corners, second);
    if (mask == kAllSides) {
        const int found[8] = {corners.tlX, corners.tlY, corners.trX, corners.trY,
                              corners.blX, corners.blY, corners.brX, corners.brY};
        // Even slots are x and get the area's left edge added, odd ones are y and get its top.
        // Slots 8 to 15 keep kNotFound.
        for (int k = 0; k < 8; ++k) out[k] = i16(found[k] * m / kWorkingSide + (k % 2 == 0 ? x0 : y0));
    }
    return mask;
}

}  // namespace qx
