// Contour profiles from the crossing lists of every row and column.
#include "ocr/features/contour_profiles.h"

#include <algorithm>
#include <cstdlib>

namespace qx {
namespace {

// The values one scan line contributes to its five profiles.
struct LineMeasure {
    uint8_t first;
    uint8_t last;
    uint8_t second;
    uint8_t secondLast;
    uint8_t crossings;
};

// A crossing is a position whose pixel differs from the one before (the pixel before
// the line counts as background); a line that ends in ink also lists its last position.
template <class Pixel>
LineMeasure measureLine(int n, Pixel pixel) {
    std::array<int, kMaxProfileLines + 1> cross{};
    int count = 0;
    bool previous = false;
    for (int p = 0; p < n; ++p) {
        const bool ink = pixel(p);
        if (ink != previous) cross[count++] = p;
        previous = ink;
    }
    if (previous && (count == 0 || cross[count - 1] != n - 1)) cross[count++] = n - 1;

    LineMeasure m;
    m.crossings = uint8_t(count);
    m.first = uint8_t(count == 0 || cross[0] == 0 ? n : cross[0]);
    m.last = uint8_t(count == 0 ? n : n - cross[count - 1]);
    m.second = uint8_t(count < 3 || cross[2] == 0 ? n : cross[2]);
    m.secondLast = uint8_t(count < 3 ? n : n - cross[count - 3]);
    return m;
}

}  // namespace

ContourProfiles measureContours(const uint8_t* const* rows, int width, int height) {
    ContourProfiles p;
    p.width = width;
    p.height = height;
    for (int x = 0; x < width; ++x) {
        const LineMeasure m = measureLine(height, [&](int y) { return rows[y][x] != 0; });
        p.margin[kTop1][x] = m.first;
        p.margin[kBottom1][x] = m.last;
        p.margin[kTop2][x] = m.second;
        p.margin[kBottom2][x] = m.secondLast;
        p.columnCrossings[x] = m.crossings;
    }
    for (int y = 0; y < height; ++y) {
        const LineMeasure m = measureLine(width, [&](int x) { return rows[y][x] != 0; });
        p.margin[kLeft1][y] = m.first;
        p.margin[kRight1][y] = m.last;
        p.margin[kLeft2][y] = m.second;
        p.margin[kRight2][y] = m.secondLast;
        p.rowCrossings[y] = m.crossings;
    }
    return p;
}

int clampedVariation(std::span<const uint8_t> profile, int count) {
    int sum = 0;
    int previous = kMarginClamp;
    for (int i = 0; i < count; ++i) {
        const int v = clampMargin(profile[i]);
        sum += std::abs(v - previous);
        previous = v;
    }
    return sum;
}

int profileSum(std::span<const uint8_t> profile, int first, int count, bool clamp) {
    int sum = 0;
    for (int i = first; i < first + count; ++i) sum += clamp ? clampMargin(profile[i]) : profile[i];
    return sum;
}

int countSimpleLines(std::span<const uint8_t> crossings, int first, int count) {
    // A stroke crossed by a line gives two crossings; up to five means at most two strokes.
    constexpr int kSimpleLineCrossings = 5;
    int lines = 0;
    for (int i = first; i < first + count; ++i)
        if (crossings[i] <= kSimpleLineCrossings) ++lines;
    return lines;
}

GroupChanges groupChanges(std::span<const uint8_t> profile) {
    constexpr int kFirstLine = 3;
    constexpr int kGroupLines = 9;
    constexpr int kLastLine = kFirstLine + 5 * kGroupLines - 1;  // 47
    GroupChanges changes;
    const int last = std::min<int>(kLastLine, int(profile.size()) - 1);
    if (last < kFirstLine) return changes;
    int previous = profile[kFirstLine - 1];
    for (int i = kFirstLine; i <= last; ++i) {
        const int group = (i - kFirstLine) / kGroupLines;
        if (profile[i] > previous) ++changes.rises[group];
        if (profile[i] < previous) ++changes.falls[group];
        previous = profile[i];
    }
    return changes;
}

}  // namespace qx
