// Contour profiles from the crossing lists of every row and column.
#include "ocr/features/contour_profiles.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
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

// The same measures of a line of at most 64 pixels held as a mask, pixel p in bit p.
// Crossings are the bits where a pixel differs from the one before; a line that ends in
// ink also has its last position among them, which a set already holding it keeps once.
constexpr int kMaskBits = 64;

uint64_t lowestBits(int n) { return n >= kMaskBits ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }
int lowestBit(uint64_t v) { return __builtin_ctzll(v); }
int highestBit(uint64_t v) { return kMaskBits - 1 - __builtin_clzll(v); }

LineMeasure measureMask(uint64_t ink, int n) {
    uint64_t cross = (ink ^ (ink << 1)) & lowestBits(n);
    if ((ink >> (n - 1)) & 1) cross |= uint64_t(1) << (n - 1);
    const int count = std::popcount(cross);

    LineMeasure m;
    m.crossings = uint8_t(count);
    if (count == 0) {
        m.first = m.last = m.second = m.secondLast = uint8_t(n);
        return m;
    }
    const int first = lowestBit(cross);
    const int last = highestBit(cross);
    m.first = uint8_t(first == 0 ? n : first);
    m.last = uint8_t(n - last);
    if (count < 3) {
        m.second = m.secondLast = uint8_t(n);
        return m;
    }
    uint64_t fromLow = cross & (cross - 1);
    fromLow &= fromLow - 1;
    const int third = lowestBit(fromLow);
    uint64_t fromHigh = cross & ~(uint64_t(1) << last);
    fromHigh &= ~(uint64_t(1) << highestBit(fromHigh));
    m.second = uint8_t(third == 0 ? n : third);
    m.secondLast = uint8_t(n - highestBit(fromHigh));
    return m;
}

// A row of up to 64 pixels as a mask.
uint64_t rowMask(const uint8_t* row, int width) {
    constexpr int kLanes = 16;
    uint64_t mask = 0;
    int x = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; x + kLanes <= width; x += kLanes) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const unsigned background = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        mask |= uint64_t(~background & 0xFFFFu) << x;
    }
    for (; x < width; ++x)
        if (row[x]) mask |= uint64_t(1) << x;
    return mask;
}

// Bit x of word y to bit y of word x, for a square of 64 words: swaps of ever smaller
// blocks, 32 x 32 down to 1 x 1.
void transposeBits(std::array<uint64_t, kMaskBits>& a) {
    uint64_t keep = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, keep ^= keep << j) {
        for (int k = 0; k < kMaskBits; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((a[k] >> j) ^ a[k | j]) & keep;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
    }
}

void measureByMasks(ContourProfiles& p, const uint8_t* const* rows) {
    std::array<uint64_t, kMaskBits> masks{};
    for (int y = 0; y < p.height; ++y) masks[y] = rowMask(rows[y], p.width);
    for (int y = 0; y < p.height; ++y) {
        const LineMeasure m = measureMask(masks[y], p.width);
        p.margin[kLeft1][y] = m.first;
        p.margin[kRight1][y] = m.last;
        p.margin[kLeft2][y] = m.second;
        p.margin[kRight2][y] = m.secondLast;
        p.rowCrossings[y] = m.crossings;
    }
    transposeBits(masks);
    for (int x = 0; x < p.width; ++x) {
        const LineMeasure m = measureMask(masks[x], p.height);
        p.margin[kTop1][x] = m.first;
        p.margin[kBottom1][x] = m.last;
        p.margin[kTop2][x] = m.second;
        p.margin[kBottom2][x] = m.secondLast;
        p.columnCrossings[x] = m.crossings;
    }
}

}  // namespace

ContourProfiles measureContoursPlain(const uint8_t* const* rows, int width, int height) {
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

// Lines of up to 64 pixels are measured as bit masks, every row and every column a word.
ContourProfiles measureContours(const uint8_t* const* rows, int width, int height) {
    if (width < 1 || height < 1 || width > kMaskBits || height > kMaskBits)
        return measureContoursPlain(rows, width, height);
    ContourProfiles p;
    p.width = width;
    p.height = height;
    measureByMasks(p, rows);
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
