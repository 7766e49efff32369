// Blank rectangles and solid components, the shape tests of card classification, noise
// removal and the blur measure.
#include "g2b/component_tests.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/memory.h"

namespace qx {
namespace {

constexpr int kColumnAxis = 1;

// The pixels of one line of a component and the span between its first and last one.
struct LineSpan {
    int32_t count;
    int32_t low;
    int32_t high;
};

bool hasGap(const LineSpan& line) { return line.high - line.low + 1 > line.count; }

// A rectangle one row high or one column wide, or upside down, is blank unread.
bool isDegenerate(int left, int top, int right, int bottom, unsigned char** rows) {
    return top == bottom || left == right || top > bottom || !rows;
}

// Eight bytes a test: the noise filters ask about many strips beside every component.
bool isSpanBlank(const unsigned char* bytes, int count) {
    constexpr int kWord = sizeof(uint64_t);
    int x = 0;
    for (; x + kWord <= count; x += kWord) {
        uint64_t word;
        std::memcpy(&word, bytes + x, kWord);
        if (word) return false;
    }
    for (; x < count; ++x)
        if (bytes[x]) return false;
    return true;
}

}  // namespace

int IMG_IsRectBlank(int left, int top, int right, int bottom, unsigned char** rows) {
    if (isDegenerate(left, top, right, bottom, rows)) return 1;
    for (int y = top; y <= bottom; ++y)
        if (!isSpanBlank(rows[y] + left, right - left + 1)) return 0;
    return 1;
}

int IMG_IsRectBlankPlain(int left, int top, int right, int bottom, unsigned char** rows) {
    if (isDegenerate(left, top, right, bottom, rows)) return 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rows[y][x]) return 0;
    return 1;
}

int IMG_HistThresholdCheck(const ComponentEntry* component, int axis, int parts) {
    if (!component) return 0;
    const bool columns = axis == kColumnAxis;
    const int n = columns ? component->width : component->height;
    if (n == 0) return 1;
    if (!component->points && component->count > 0) return 0;
    // Count, low and high of every line in one zeroed block.
    auto* lines = MEM_New<LineSpan>(n);
    if (!lines) return 0;
    for (int i = 0; i < n; ++i) {
        lines[i].low = columns ? component->y1 : component->x1;
        lines[i].high = columns ? component->y0 : component->x0;
    }
    for (uint32_t i = 0; i < component->count; ++i) {
        const ComponentPoint& p = component->points[i];
        const int slot = columns ? p.x - component->x0 : p.y - component->y0;
        const int across = columns ? p.y : p.x;
        if (slot < 0 || slot >= n) continue;
        LineSpan& line = lines[slot];
        ++line.count;
        line.low = std::min(line.low, across);
        line.high = std::max(line.high, across);
    }
    const int p = parts < 1 ? n : parts;
    const int enough = std::max(n / p, 2);
    int split = 0;
    for (int i = 0; i < n && split < enough; ++i)
        if (hasGap(lines[i])) ++split;
    MEM_Free(lines);
    return split < enough ? 1 : 0;
}

}  // namespace qx
