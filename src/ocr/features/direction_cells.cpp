// Gradient-direction cell features: every edge pixel's 3 x 3 gradient picks a row of
// eight direction weights from the pattern's direction table; the weights are summed
// over each cell and its shifted neighbourhood, normalised by the energy of the whole
// character and compared with one threshold per cell and direction.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "ocr/features/cell_features.h"
#include "ocr/features/stroke_cleanup.h"

namespace qx {
namespace {

constexpr int kDirections = 8;
constexpr int kGradientSteps = 9;  // each gradient component runs from -4 to 4
constexpr int kDirectionRows = kGradientSteps * kGradientSteps;
// The weights of the whole character are brought to this many shares before a cell's
// sum is compared with its thresholds.
constexpr int kEnergyShares = 80;

// A threshold the pattern data do not carry can never be reached.
int thresholdAt(std::span<const uint8_t> thresholds, int i) {
    return i < int(thresholds.size()) ? thresholds[i] : 256;
}

// The direction-table row of pixel (x, y) of a row with the rows above and below it:
// Sobel-like gradients of a 0/1 image, each component in -4 .. 4. -1 for a background
// pixel or one without gradient.
int directionRowAt(const uint8_t* above, const uint8_t* row, const uint8_t* below, int x) {
    if (!row[x]) return -1;
    auto px = [](const uint8_t* r, int i) { return r[i] ? 1 : 0; };
    const int gy = (px(below, x - 1) + 2 * px(below, x) + px(below, x + 1)) -
                   (px(above, x - 1) + 2 * px(above, x) + px(above, x + 1));
    const int gx = (px(above, x + 1) + 2 * px(row, x + 1) + px(below, x + 1)) -
                   (px(above, x - 1) + 2 * px(row, x - 1) + px(below, x - 1));
    if (gx == 0 && gy == 0) return -1;
    return (gy + 4) * kGradientSteps + (gx + 4);
}

// The table row of pixel (x, y) as an edge pixel, -1 when it is none. Edge pixels lie in
// rows 1 to h - 1 and columns 1 to w - 2; the last row stands in for the missing row
// below it.
int edgeRowAt(const uint8_t* const* rows, int w, int h, int y, int x) {
    if (y < 1 || y > h - 1 || x < 1 || x > w - 2) return -1;
    const uint8_t* below = y < h - 1 ? rows[y + 1] : rows[y];
    return directionRowAt(rows[y - 1], rows[y], below, x);
}

// An energy below one share (total under 80) is treated like no edge at all: it leaves
// nothing to normalise by.
uint32_t energyShareOf(int64_t total) { return total > 0 ? uint32_t(total / kEnergyShares) : 0; }

// An inclusive window, clipped to the image.
struct Window {
    int top;
    int bottom;
    int left;
    int right;
};

using DirectionSums = std::array<int64_t, kDirections>;

// The map of direction weights per pixel, and T, the character's energy per share.
struct DirectionMap {
    std::span<int16_t> values;  // (y * w + x) * 8 + direction
    int width;
    int height;
    uint32_t energyShare;       // 0: no edge worth measuring

    int16_t at(int y, int x, int k) const { return values[(size_t(y) * width + x) * kDirections + k]; }

    void addWindow(Window win, DirectionSums& acc) const {
        const int top = std::max(win.top, 0), left = std::max(win.left, 0);
        const int bottom = std::min(win.bottom, height - 1), right = std::min(win.right, width - 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                for (int k = 0; k < kDirections; ++k) acc[k] += at(y, x, k);
    }
};

DirectionMap buildDirectionMap(const uint8_t* const* rows, std::span<const int16_t> table,
                               std::span<int16_t> map, int w, int h) {
    DirectionMap result{map, w, h, 0};
    std::fill(map.begin(), map.end(), int16_t(0));
    int64_t total = 0;
    for (int y = 1; y <= h - 1; ++y) {
        for (int x = 1; x <= w - 2; ++x) {
            const int tableRow = edgeRowAt(rows, w, h, y, x);
            if (tableRow < 0) continue;
            for (int k = 0; k < kDirections; ++k) {
                const int16_t weight = table[size_t(tableRow) * kDirections + k];
                map[(size_t(y) * w + x) * kDirections + k] = weight;
                total += weight;
            }
        }
    }
    result.energyShare = energyShareOf(total);
    return result;
}

// The same weights as running totals: entry (y, x) holds the weights of rows 0 to y - 1
// and columns 0 to x - 1, so that a window costs four reads whatever its size. The
// totals fit 32 bits: 48 x 48 weights of 16 bits each. Sized for the work image.
constexpr int kSummedSideMax = 48;
constexpr int kSummedSide = kSummedSideMax + 1;

struct SummedDirections {
    std::array<std::array<int32_t, kDirections>, kSummedSide * kSummedSide> total;
    int width = 0;
    int height = 0;
    uint32_t energyShare = 0;

    const std::array<int32_t, kDirections>& at(int y, int x) const { return total[size_t(y) * kSummedSide + x]; }
    std::array<int32_t, kDirections>& at(int y, int x) { return total[size_t(y) * kSummedSide + x]; }

    void addWindow(Window win, DirectionSums& acc) const {
        const int top = std::max(win.top, 0), left = std::max(win.left, 0);
        const int bottom = std::min(win.bottom, height - 1), right = std::min(win.right, width - 1);
        if (top > bottom || left > right) return;
        const auto& a = at(top, left);
        const auto& b = at(top, right + 1);
        const auto& c = at(bottom + 1, left);
        const auto& d = at(bottom + 1, right + 1);
        for (int k = 0; k < kDirections; ++k) acc[k] += int64_t(d[k]) - b[k] - c[k] + a[k];
    }
};

bool fitsSummed(int w, int h) { return w <= kSummedSideMax && h <= kSummedSideMax; }

// A row of eight 16-bit weights as two halves of four 32-bit lanes.
struct WeightLanes {
    __m128i low;
    __m128i high;
};

WeightLanes widenedWeights(const int16_t* weights) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    return {_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16), _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16)};
}

__m128i loadLanes(const int32_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
void storeLanes(int32_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// Each entry is the entry above it plus the weights of its row up to its column; the
// eight directions are added four lanes at a time. The energy, the sum of all weights,
// is then the last entry's eight totals.
void buildSummedDirections(SummedDirections& sums, const uint8_t* const* rows, std::span<const int16_t> table,
                           int w, int h) {
    sums.width = w;
    sums.height = h;
    for (int x = 0; x <= w; ++x) sums.at(0, x).fill(0);
    for (int y = 0; y < h; ++y) {
        __m128i runningLow = _mm_setzero_si128(), runningHigh = _mm_setzero_si128();
        sums.at(y + 1, 0).fill(0);
        for (int x = 0; x < w; ++x) {
            const int tableRow = edgeRowAt(rows, w, h, y, x);
            if (tableRow >= 0) {
                const WeightLanes weights = widenedWeights(table.data() + size_t(tableRow) * kDirections);
                runningLow = _mm_add_epi32(runningLow, weights.low);
                runningHigh = _mm_add_epi32(runningHigh, weights.high);
            }
            const int32_t* above = sums.at(y, x + 1).data();
            int32_t* here = sums.at(y + 1, x + 1).data();
            storeLanes(here, _mm_add_epi32(loadLanes(above), runningLow));
            storeLanes(here + 4, _mm_add_epi32(loadLanes(above + 4), runningHigh));
        }
    }
    int64_t energy = 0;
    for (int32_t total : sums.at(h, w)) energy += total;
    sums.energyShare = energyShareOf(energy);
}

bool tablesUsable(std::span<const int16_t> table, std::span<int16_t> map, int w, int h) {
    return w >= 3 && h >= 2 && table.size() >= size_t(kDirectionRows * kDirections) &&
           map.size() >= size_t(w) * h * kDirections;
}

// One bit per direction, direction 0 in bit 7: the cell's share of the character's
// energy, rounded and scaled by `scale`, against its threshold byte. The division is
// unsigned, as the stored thresholds expect.
uint8_t directionBits(const DirectionSums& acc, uint32_t share, int scale, std::span<const uint8_t> thresholds,
                      int cell) {
    uint8_t bits = 0;
    for (int k = 0; k < kDirections; ++k) {
        const uint32_t numerator = uint32_t(scale * acc[k] + share);
        const uint32_t v = std::min<uint32_t>(numerator / (2 * share), 255);
        if (int(v) >= thresholdAt(thresholds, cell * kDirections + k)) bits |= uint8_t(0x80 >> k);
    }
    return bits;
}

// Cell sums of the equal grid take in the cell and the cell shifted two pixels each way.
template <class Sums>
int gridCells(uint8_t* bits, const Sums& sums, std::span<const uint8_t> thresholds, int w, int h, int gridX,
              int gridY) {
    constexpr int kShift = 2;
    constexpr int kCellScale = 16;
    const int ch = std::max(h / gridY, 1), cw = std::max(w / gridX, 1);
    int cell = 0;
    for (int y0 = 0; y0 < h - 1; y0 += ch) {
        for (int x0 = 0; x0 < w - 1; x0 += cw) {
            const int y1 = y0 + ch, x1 = x0 + cw;
            DirectionSums acc{};
            sums.addWindow({y0, y1 - 1, x0, x1 - 1}, acc);
            sums.addWindow({y0, y1 - 1, x0 + kShift, x1 + kShift - 1}, acc);
            sums.addWindow({y0, y1 - 1, x0 - kShift, x1 - kShift - 1}, acc);
            sums.addWindow({y0 + kShift, y1 + kShift - 1, x0, x1 - 1}, acc);
            sums.addWindow({y0 - kShift, y1 - kShift - 1, x0, x1 - 1}, acc);
            bits[cell] = directionBits(acc, sums.energyShare, kCellScale, thresholds, cell);
            ++cell;
        }
    }
    return cell;
}

// The fixed 5 x 5 grid inside the empty frame, whose middle band is wider; each cell
// adds its eight neighbours shifted two pixels, the diagonal ones as high as the cell
// is wide.
template <class Sums>
int fiveByFiveCells(uint8_t* bits, const Sums& sums, std::span<const uint8_t> thresholds) {
    constexpr int kBands[] = {1, 10, 19, 29, 38, 47};
    constexpr int kShift = 2;
    constexpr int kCellScale = 6;
    int cell = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int r0 = kBands[i], r1 = kBands[i + 1], c0 = kBands[j], c1 = kBands[j + 1];
            const int cs = c1 - c0;
            const int down = r0 + kShift, downEnd = r0 + cs + kShift - 1;
            const int up = r0 - kShift, upEnd = r0 + cs - kShift - 1;
            const int right = c0 + kShift, rightEnd = c1 + kShift - 1;
            const int left = c0 - kShift, leftEnd = c1 - kShift - 1;
            DirectionSums acc{};
            sums.addWindow({r0, r1 - 1, c0, c1 - 1}, acc);
            sums.addWindow({r0, r1 - 1, right, rightEnd}, acc);
            sums.addWindow({r0, r1 - 1, left, leftEnd}, acc);
            sums.addWindow({r0 + kShift, r1 + kShift - 1, c0, c1 - 1}, acc);
            sums.addWindow({r0 - kShift, r1 - kShift - 1, c0, c1 - 1}, acc);
            sums.addWindow({down, downEnd, right, rightEnd}, acc);
            sums.addWindow({up, upEnd, right, rightEnd}, acc);
            sums.addWindow({up, upEnd, left, leftEnd}, acc);
            sums.addWindow({down, downEnd, left, leftEnd}, acc);
            bits[cell] = directionBits(acc, sums.energyShare, kCellScale, thresholds, cell);
            ++cell;
        }
    }
    return cell;
}

// The cells of one grid from whichever sums suit the image: running totals for images
// up to the work image's side, the per-pixel map beyond.
template <class Cells>
int directionCells(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> table,
                   std::span<int16_t> directionMap, int w, int h, bool plain, Cells cells) {
    if (plain || !fitsSummed(w, h)) {
        const DirectionMap map = buildDirectionMap(rows, table, directionMap, w, h);
        return map.energyShare == 0 ? 0 : cells(map);
    }
    // One table per thread, kept from character to character: at 77 KB it is too large
    // for the stack of a host's thread, and every entry a window reads is written by
    // the build first.
    thread_local SummedDirections sums;
    buildSummedDirections(sums, rows, table, w, h);
    return sums.energyShare == 0 ? 0 : cells(sums);
}

int directionCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> table,
                    std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h, int gridX,
                    int gridY, bool plain) {
    if (!tablesUsable(table, directionMap, w, h) || gridX < 1 || gridY < 1) return 0;
    return directionCells(bits, rows, table, directionMap, w, h, plain, [&](const auto& sums) {
        return gridCells(bits, sums, thresholds, w, h, gridX, gridY);
    });
}

int directionCells5(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> table,
                    std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h, bool plain) {
    if (!tablesUsable(table, directionMap, w, h)) return 0;
    CC_RepairThinStrokes(rows, w, h);
    return directionCells(bits, rows, table, directionMap, w, h, plain,
                          [&](const auto& sums) { return fiveByFiveCells(bits, sums, thresholds); });
}

}  // namespace

int CC_DirectionCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int gridX, int gridY) {
    return directionCells6(bits, rows, directionTable, thresholds, directionMap, w, h, gridX, gridY, false);
}

int CC_DirectionCells6Plain(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> directionTable,
                            std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                            int gridX, int gridY) {
    return directionCells6(bits, rows, directionTable, thresholds, directionMap, w, h, gridX, gridY, true);
}

int CC_DirectionCells5(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int, int) {
    return directionCells5(bits, rows, directionTable, thresholds, directionMap, w, h, false);
}

int CC_DirectionCells5Plain(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> directionTable,
                            std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                            int, int) {
    return directionCells5(bits, rows, directionTable, thresholds, directionMap, w, h, true);
}

}  // namespace qx
