// Bands of small marks, stroke counts and hatched components.
#include "card/mark_detectors.h"

#include <algorithm>
#include <vector>

#include "card/card_raster.h"

namespace qx {

namespace {

// Marks of this size (exclusive upper bound L) take part in the bands.
constexpr int kSmallestMark = 3;
// The divided width is clamped to 4..16: at width 640 the bound is 10, so sides of 3 to 9 pass,
// while below 320 only sides of 3 do.
constexpr int kMarkSizeDivisor = 64;
constexpr int kMarkSizeLow = 4;
constexpr int kMarkSizeHigh = 16;
// A mark counts over its extent widened by this many of its own sizes on each side.
constexpr int kMarkReach = 2;
constexpr int kShortestBand = 4;

constexpr int kSmallestWindow = 3;
constexpr int kWindowWidthDivisor = 128;
constexpr int kStrokeCoverPercent = 60;

constexpr int kHatchStrokeParts = 200;
constexpr int kHatchStrokes = 5;
constexpr int kHatchFillLowPercent = 2;
constexpr int kHatchFillHighPercent = 13;
constexpr int kHatchMiddlePercent = 15;

// These accessors let one code path serve both axes: "along" is the axis on which positions are
// counted, "across" the one at right angles to it.
int extentAlong(const ComponentEntry& c, int axis) { return axis == kAlongColumns ? c.width : c.height; }
int extentAcross(const ComponentEntry& c, int axis) { return axis == kAlongColumns ? c.height : c.width; }
int startAlong(const ComponentEntry& c, int axis) { return axis == kAlongColumns ? c.x0 : c.y0; }
int along(const ComponentPoint& p, int axis) { return axis == kAlongColumns ? p.x : p.y; }
int across(const ComponentPoint& p, int axis) { return axis == kAlongColumns ? p.y : p.x; }

// The marks of one band must be spread over at least half of it: a single wide cluster
// of marks is a smudge, not a band of print.
bool marksSpread(const std::vector<int>& centres, int start, int end) {
    // Starting crossed over, the range stays empty when no centre lies in the band, and the test
    // below fails. For the band 10..29, centres at 12 and 21 span 10 of 20 positions and pass; 12
    // and 20 span 9 and fail.
    int first = end + 1;
    int last = start - 1;
    for (const int c : centres)
        if (c >= start && c <= end) first = std::min(first, c), last = std::max(last, c);
    return last >= first && 2 * (last - first + 1) >= end - start + 1;
}

}  // namespace

int IMG_FindMarkBands(const ComponentList* list, int width, int height, int level, int axis, int* bands,
                      int maximum) {
    if (!list || !bands || width < 1 || height < 1) return -1;
    const int limit = std::clamp(width / kMarkSizeDivisor, kMarkSizeLow, kMarkSizeHigh);
    const int length = axis == kAlongColumns ? width : height;
    std::vector<int> count(length, 0);
    std::vector<int> centres;
    for (const ComponentEntry& e : list->entries) {
        const bool small = e.width >= kSmallestMark && e.height >= kSmallestMark && e.width < limit && e.height < limit;
        if (isErased(e) || !small) continue;
        const int size = extentAlong(e, axis);
        const int start = startAlong(e, axis);
        // A mark of size 4 starting at 20 counts over 12..31, five times its size. Clamping both
        // ends keeps the indices inside count.
        const int from = std::max(start - kMarkReach * size, 0);
        const int to = std::min(start + size - 1 + kMarkReach * size, length - 1);
        for (int i = from; i <= to; ++i) ++count[i];
        // Centres are kept apart from the widened counts because the reach alone would stretch a
        // tight cluster into a wide band.
        centres.push_back(start + size / 2);
    }
    int found = 0;
    for (int i = 0; i < length && found < maximum;) {
        // Whole-number form of count > 0.75 * level: at level 4 a count of 3 fails (12 against 12)
        // and 4 passes.
        if (4 * count[i] <= 3 * level) {
            ++i;
            continue;
        }
        int end = i;
        while (end + 1 < length && 4 * count[end + 1] > 3 * level) ++end;
        if (end - i + 1 >= kShortestBand && marksSpread(centres, i, end)) {
            bands[2 * found] = i;
            bands[2 * found + 1] = end;
            ++found;
        }
        // A rejected run is skipped as a whole too, so no shorter part of it is tried.
        i = end + 1;
    }
    return found;
}

int IMG_CountStrokes(const ComponentEntry* component, int axis, int parts) {
    if (!component || !component->points || parts < 1) return -1;
    const ComponentEntry& c = *component;
    const int extent = extentAlong(c, axis);
    const int cross = extentAcross(c, axis);
    // The second bound uses the component's width on either axis. With extent and width 900 and
    // 200 parts, min(4, 7) gives 4. An extent below the window yields no strokes.
    const int window = std::max(std::min(extent / parts, c.width / kWindowWidthDivisor), kSmallestWindow);
    // Per position along the axis, the positions across that hold ink there.
    std::vector<std::vector<bool>> ink(extent, std::vector<bool>(cross, false));
    const int alongStart = startAlong(c, axis);
    const int acrossStart = axis == kAlongColumns ? c.y0 : c.x0;
    for (uint32_t k = 0; k < c.count; ++k) {
        const ComponentPoint& p = c.points[k];
        // Points are absolute, so the box origin is subtracted; each point must lie inside the box
        // or the index runs out of range.
        ink[along(p, axis) - alongStart][across(p, axis) - acrossStart] = true;
    }
    int strokes = 0;
    bool inStroke = false;
    std::vector<bool> covered(cross);
    for (int i = 0; i + window <= extent; ++i) {
        std::fill(covered.begin(), covered.end(), false);
        // Joining the ink of neighbouring positions lets a slightly tilted or broken stroke still
        // reach the cover.
        for (int j = i; j < i + window; ++j)
            for (int a = 0; a < cross; ++a) covered[a] = covered[a] || ink[j][a];
        const int cover = static_cast<int>(std::count(covered.begin(), covered.end(), true));
        const bool stroke = 100 * cover > kStrokeCoverPercent * cross;
        // Only the step into a covered run counts. With a window of 3, full lines at 5 and 8 merge
        // into one stroke, while 5 and 9 leave the window 6..8 blank and give two.
        if (stroke && !inStroke) ++strokes;
        inStroke = stroke;
    }
    return strokes;
}

int IDC_HasHatchedComponent(const ComponentList* list, int minWidth, int minHeight) {
    if (!list) return -1;
    for (const ComponentEntry& e : list->entries) {
        if (isErased(e) || e.width <= minWidth || e.height <= minHeight) continue;
        const long box = static_cast<long>(e.width) * e.height;
        const long fill = 100L * e.count;
        // Both limits are inclusive: a 200 x 100 box passes with 400 to 2600 ink pixels. This
        // cheap test comes before the costly stroke counts.
        if (fill < kHatchFillLowPercent * box || fill > kHatchFillHighPercent * box) continue;
        // A component without points gives -1 here and is skipped, so the loop below can read its
        // points.
        if (IMG_CountStrokes(&e, kAlongColumns, kHatchStrokeParts) < kHatchStrokes ||
            IMG_CountStrokes(&e, kAlongRows, kHatchStrokeParts) < kHatchStrokes)
            continue;
        // Thirds are taken across the width only; the middle one absorbs the remainder, as columns
        // 33..66 of 100.
        const int third = e.width / 3;
        long middle = 0;
        for (uint32_t k = 0; k < e.count; ++k) {
            const int x = e.points[k].x - e.x0;
            middle += x >= third && x < e.width - third;
        }
        if (100 * middle > kHatchMiddlePercent * static_cast<long>(e.count)) return 1;
    }
    return 0;
}

}  // namespace qx
