// The document's rectangle from the border lines of a shrunk, smoothed copy.
#include "card/content_rect.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "card/edge_primitives.h"

namespace qx {
namespace {

// Images below this size on their longer side are taken whole, less a one-pixel frame.
constexpr int kAnalysedSide = 500;
// The shrunk copy stays below this many tenths of pixels on its longer side.
constexpr int kShrunkTenths = 6000;
// Lines taken per orientation.
constexpr int kLinesPerSide = 20;
// A rectangle is drawn in to the edge box up to this margin of work pixels.
constexpr int kEdgeBoxMargin = 5;
// A result narrower or lower than this (image pixels) falls back to the edge box.
constexpr int kMinContentSide = 50;

int16_t i16(int v) { return static_cast<int16_t>(v); }

// The shrink rate k / 10: as large as keeps the copy below 600 pixels.
int shrinkRate(int longer) {
    for (int k = 8; k >= 2; --k)
        if (k * longer < kShrunkTenths) return k;
    return 1;
}

// The extents of the lines of one orientation.
struct LineRange {
    int xMin, xMax, yMin, yMax;
    bool hasXRange() const { return xMin < xMax; }
    bool hasYRange() const { return yMin < yMax; }
};

LineRange horizontalRange(const SegmentList& lines, int width, int height) {
    LineRange r{width, 0, height, 0};
    for (const Segment& s : lines) {
        r.xMin = std::min(r.xMin, s.x0);
        r.xMax = std::max(r.xMax, s.x1);
        r.yMin = std::min({r.yMin, s.y0, s.y1});
        r.yMax = std::max({r.yMax, s.y0, s.y1});
    }
    return r;
}

LineRange verticalRange(const SegmentList& lines, int width, int height) {
    LineRange r{width, 0, height, 0};
    for (const Segment& s : lines) {
        r.xMin = std::min({r.xMin, s.x0, s.x1});
        r.xMax = std::max({r.xMax, s.x0, s.x1});
        r.yMin = std::min(r.yMin, s.y0);
        r.yMax = std::max(r.yMax, s.y1);
    }
    return r;
}

void sortKeyed(KeyedLines& keyed) {
    const int n = static_cast<int>(keyed.lines.size());
    keyed.index.resize(n);
    for (int i = 0; i < n; ++i) keyed.index[i] = i;
    std::vector<int> keys = keyed.keys;
    if (n > 1) UTL_QuickSortInt(keys.data(), 0, n - 1, keyed.index.data());
}

KeyedLines keyedHorizontal(const SegmentList& lines) {
    KeyedLines keyed;
    for (int i = 0; i < std::min(lines.count, kLinesPerSide); ++i) {
        keyed.lines.push_back(lines[i]);
        keyed.keys.push_back(lines[i].y0);
    }
    sortKeyed(keyed);
    return keyed;
}

// Vertical lines are stood upright at their outer end: the right one for lines in the
// right half, the left one otherwise.
KeyedLines keyedVertical(const SegmentList& lines, int width) {
    KeyedLines keyed;
    for (int i = 0; i < std::min(lines.count, kLinesPerSide); ++i) {
        const Segment& s = lines[i];
        const int x = s.x0 + s.x1 > 2 * (width / 2) ? std::min(std::max(s.x0, s.x1), width)
                                                    : std::max(std::min(s.x0, s.x1), 0);
        keyed.lines.push_back({x, std::min(s.y0, s.y1), x, std::max(s.y0, s.y1)});
        keyed.keys.push_back(x);
    }
    sortKeyed(keyed);
    return keyed;
}

int keyOf(const KeyedLines& keyed, int k) { return keyed.keys[keyed.index[k]]; }

// The position in key order of the last line whose key is at most value, or -1.
int lastAtMost(const KeyedLines& keyed, int value) {
    int k = -1;
    while (k + 1 < keyed.count() && keyOf(keyed, k + 1) <= value) ++k;
    return k;
}

// A side line found around the point: its position value and its length.
struct SideFound {
    int value;
    int length;
};

std::optional<SideFound> leftLine(const KeyedLines& v, const KeyedLines& h, int cx, int cy, int height) {
    for (int k = lastAtMost(v, cx); k >= 0; --k) {
        const Segment& s = v.nth(k);
        if (s.y0 > cy || cy > s.y1) continue;
        const int length = s.y1 - s.y0;
        if (10 * length > 7 * height || GEO_VLineIsBorder(h, s.x0, s.y0, s.y1, cy, height, 0)) return SideFound{s.x0, length};
    }
    return std::nullopt;
}

// Every qualifying line to the right takes over from a shorter one, so the farthest wins.
std::optional<SideFound> rightLine(const KeyedLines& v, const KeyedLines& h, int cx, int cy, int height) {
    std::optional<SideFound> found;
    for (int k = lastAtMost(v, cx) + 1; k < v.count(); ++k) {
        const Segment& s = v.nth(k);
        if (s.y0 > cy || cy > s.y1) continue;
        const int length = s.y1 - s.y0;
        if (length < (found ? found->length : 0)) continue;
        const bool border = GEO_VLineIsBorder(h, s.x0, s.y0, s.y1, cy, height, 1) != 0;
        const bool longLine = 10 * length > 7 * height;
        if (found ? border : (longLine || border)) found = SideFound{s.x0, length};
    }
    return found;
}

bool spansX(const Segment& s, int cx) { return s.x0 <= cx && cx <= s.x1; }

std::optional<SideFound> topLine(const KeyedLines& h, const KeyedLines& v, int cx, int cy, int width) {
    for (int k = lastAtMost(h, cy); k >= 0; --k) {
        const Segment& s = h.nth(k);
        if (!spansX(s, cx)) continue;
        const int length = std::abs(s.x1 - s.x0);
        if (10 * length > 7 * width || GEO_HLineIsBorder(v, s.y0, s.y1, s.x0, s.x1, cx, width, 0))
            return SideFound{std::min(s.y0, s.y1), length};
    }
    return std::nullopt;
}

std::optional<SideFound> bottomLine(const KeyedLines& h, const KeyedLines& v, int cx, int cy, int width) {
    for (int k = lastAtMost(h, cy) + 1; k < h.count(); ++k) {
        const Segment& s = h.nth(k);
        if (!spansX(s, cx)) continue;
        const int length = std::abs(s.x1 - s.x0);
        if (10 * length > 7 * width || GEO_HLineIsBorder(v, s.y0, s.y0, s.x0, s.x1, cx, width, 1))
            return SideFound{std::max(s.y0, s.y1), length};
    }
    return std::nullopt;
}

int lengthOf(const std::optional<SideFound>& side) { return side ? side->length : 0; }

// t: a tenth of a line's length, the part near each end where a crossing line may meet it.
bool crossesInside(int position, int from, int to) {
    const int a = std::min(from, to), b = std::max(from, to), t = (to - from) / 10;
    return a + t < position && position < b - t;
}

bool nearAnEnd(int position, int from, int to) {
    const int a = std::min(from, to), b = std::max(from, to), t = (to - from) / 10;
    return position <= a + t || position >= b - t;
}

ImageRect unionOf(const ImageRect& a, const ImageRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Pulls each side lying outside the edge box in to the box, leaving a margin.
void drawInToBox(ImageRect& rect, const Rect16& box, int sw, int sh) {
    if (rect.left < box.left) rect.left = i16(std::max(box.left - kEdgeBoxMargin, 0));
    if (rect.right > box.right) rect.right = i16(std::min(box.right + kEdgeBoxMargin, sw));
    if (rect.top < box.top) rect.top = i16(std::max(box.top - kEdgeBoxMargin, 0));
    if (rect.bottom > box.bottom) rect.bottom = i16(std::min(box.bottom + kEdgeBoxMargin, sh));
}

ImageRect scaledBack(const ImageRect& r, int k, int width, int height) {
    return {i16(std::max(10 * r.left / k, 0)), i16(std::max(10 * r.top / k, 0)), i16(std::min(10 * r.right / k, width - 1)),
            i16(std::min(10 * r.bottom / k, height - 1))};
}

ImageRect rectOf(const Rect16& box) { return {box.left, box.top, box.right, box.bottom}; }

// The rectangle in work pixels of the shrunk copy, and the edge box.
struct WorkResult {
    ImageRect rect;
    Rect16 edgeBox;
};

std::optional<WorkResult> analyseShrunk(unsigned char* const* rows, int width, int height, int k) {
    const int sw = k * width / 10, sh = k * height / 10;
    std::vector<unsigned char> shrunk;
    try {
        shrunk.assign(static_cast<size_t>(std::max(sw, 1)) * std::max(sh, 1), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!gausifilter(rows, shrunk.data(), width, height, k, 10)) return std::nullopt;
    SegmentList segments;
    WorkResult result{};
    if (!GEO_CollectEdgeRuns(shrunk.data(), sw, sh, segments, result.edgeBox)) return std::nullopt;
    SegmentList horizontal, vertical;
    GEO_FindCardLinesA(segments.begin(), segments.count, horizontal, vertical, sw, sh);
    GEO_ContentRectFromLines(horizontal, vertical, sw, sh, result.rect);

    const int w = std::abs(result.rect.right - result.rect.left), h = std::abs(result.rect.bottom - result.rect.top);
    if (5 * w < h || 5 * h < w)
        result.rect = rectOf(result.edgeBox);
    else
        drawInToBox(result.rect, result.edgeBox, sw, sh);
    return result;
}

}  // namespace

int GEO_DetectLines(unsigned char* const* rows, int width, int height, ImageRect* rect) {
    if (!rows || !rect || width < 0 || height < 0) return 0;
    const int longer = std::max(width, height);
    if (longer < kAnalysedSide) {
        *rect = {1, 1, i16(width - 2), i16(height - 2)};
        return 1;
    }
    const int k = shrinkRate(longer);
    const std::optional<WorkResult> work = analyseShrunk(rows, width, height, k);
    if (!work) return 0;
    ImageRect result = scaledBack(work->rect, k, width, height);
    if (result.bottom - result.top < kMinContentSide || result.right - result.left < kMinContentSide)
        result = scaledBack(rectOf(work->edgeBox), k, width, height);
    *rect = result;
    return 1;
}

void GEO_ContentRectFromLines(const SegmentList& horizontal, const SegmentList& vertical, int width, int height,
                              ImageRect& rect) {
    const LineRange h = horizontalRange(horizontal, width, height);
    const LineRange v = verticalRange(vertical, width, height);
    int cx = width / 2, cy = height / 2;
    if (h.hasXRange())
        cx = (h.xMin + h.xMax) / 2;
    else if (v.hasYRange())
        cx = (v.xMin + v.xMax) / 2;
    if (v.hasYRange())
        cy = (v.yMin + v.yMax) / 2;
    else if (h.hasXRange())
        cy = (h.yMin + h.yMax) / 2;

    const KeyedLines keyedH = keyedHorizontal(horizontal);
    const KeyedLines keyedV = keyedVertical(vertical, width);
    rect = GEO_RectAroundPoint(width / 2, height / 2, keyedH, keyedV, width, height);
    // Content far to the right of the centre: look again from its left third.
    if (10 * rect.left > 4 * width) cx = std::max(std::min(cx, 3 * width / 8), h.xMin + (h.xMax - h.xMin) / 3);
    if (cx != width / 2 || cy != height / 2)
        rect = unionOf(rect, GEO_RectAroundPoint(cx, cy, keyedH, keyedV, width, height));
}

ImageRect GEO_RectAroundPoint(int cx, int cy, const KeyedLines& horizontal, const KeyedLines& vertical, int width,
                              int height) {
    const auto left = leftLine(vertical, horizontal, cx, cy, height);
    const auto right = rightLine(vertical, horizontal, cx, cy, height);
    const auto top = topLine(horizontal, vertical, cx, cy, width);
    const auto bottom = bottomLine(horizontal, vertical, cx, cy, width);
    ImageRect rect{i16(left ? left->value : 0), i16(top ? top->value : 0), i16(right ? right->value : width - 1),
                   i16(bottom ? bottom->value : height - 1)};
    // A side whose line is short beside the lines across it is the image border.
    const int across = std::max(lengthOf(top), lengthOf(bottom));
    if (3 * lengthOf(left) < across) rect.left = 0;
    if (3 * lengthOf(right) < across) rect.right = i16(width);
    const int along = std::max(lengthOf(left), lengthOf(right));
    if (3 * lengthOf(top) < along) rect.top = 0;
    if (3 * lengthOf(bottom) < along) rect.bottom = i16(height);
    return rect;
}

int GEO_VLineIsBorder(const KeyedLines& horizontal, int x, int yTop, int yBottom, int cy, int height, int mode) {
    const int aboveAt = lastAtMost(horizontal, cy);
    const int length = std::abs(yBottom - yTop);
    const bool isShort = 10 * length < 6 * height;
    if (aboveAt >= 0) {
        const Segment& above = horizontal.nth(aboveAt);
        if (crossesInside(x, above.x0, above.x1) && isShort) return 0;
    }
    if (horizontal.count() == 0) return 100 * length > 65 * height ? 1 : 0;
    if (aboveAt + 1 >= horizontal.count()) return 1;
    const Segment& below = horizontal.nth(aboveAt + 1);
    const bool clearOfRightEdge = mode != 1 || std::min(below.x0, below.x1) <= x - 40;
    if (nearAnEnd(x, below.x0, below.x1) && clearOfRightEdge) return 1;
    return isShort ? 0 : 1;
}

int GEO_HLineIsBorder(const KeyedLines& vertical, int ya, int yb, int x0, int x1, int cx, int width, int mode) {
    const int leftAt = lastAtMost(vertical, cx);
    const int length = x1 - x0;
    const bool isShort = 10 * std::abs(length) < 6 * width;
    const int yLeft = mode == 0 ? ya : std::min(ya, yb);
    const int yRight = mode == 0 ? yb : std::min(ya, yb);
    if (leftAt >= 0) {
        const Segment& left = vertical.nth(leftAt);
        if (isShort && crossesInside(yLeft, left.y0, left.y1)) return 0;
    }
    if (vertical.count() == 0) return 100 * length > 65 * width ? 1 : 0;
    if (leftAt + 1 >= vertical.count()) return 1;
    const Segment& right = vertical.nth(leftAt + 1);
    if (nearAnEnd(yRight, right.y0, right.y1)) return 1;
    return isShort ? 0 : 1;
}

}  // namespace qx
