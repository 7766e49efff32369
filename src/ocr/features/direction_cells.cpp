// Gradient-direction cell features: every edge pixel's 3 x 3 gradient picks a row of
// eight direction weights from the pattern's direction table; the weights are summed
// over each cell and its shifted neighbourhood, normalised by the energy of the whole
// character and compared with one threshold per cell and direction.
#include <algorithm>
#include <cstdint>
#include <vector>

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

// The map of direction weights per pixel, and T, the character's energy per share.
struct DirectionMap {
    std::span<int16_t> values;  // (y * w + x) * 8 + direction
    int width;
    int height;
    uint32_t energyShare;       // 0: no edge worth measuring

    int16_t at(int y, int x, int k) const { return values[(size_t(y) * width + x) * kDirections + k]; }
};

// Sobel-like gradients of a 0/1 image; each component lies in -4 .. 4. The last row
// stands in for the missing row below it.
DirectionMap buildDirectionMap(const uint8_t* const* rows, std::span<const int16_t> table,
                               std::span<int16_t> map, int w, int h) {
    DirectionMap result{map, w, h, 0};
    std::fill(map.begin(), map.end(), int16_t(0));
    int64_t total = 0;
    for (int y = 1; y <= h - 1; ++y) {
        const uint8_t* above = rows[y - 1];
        const uint8_t* row = rows[y];
        const uint8_t* below = y < h - 1 ? rows[y + 1] : rows[y];
        for (int x = 1; x <= w - 2; ++x) {
            if (!row[x]) continue;
            auto px = [](const uint8_t* r, int i) { return r[i] ? 1 : 0; };
            const int gy = (px(below, x - 1) + 2 * px(below, x) + px(below, x + 1)) -
                           (px(above, x - 1) + 2 * px(above, x) + px(above, x + 1));
            const int gx = (px(above, x + 1) + 2 * px(row, x + 1) + px(below, x + 1)) -
                           (px(above, x - 1) + 2 * px(row, x - 1) + px(below, x - 1));
            if (gx == 0 && gy == 0) continue;
            const int tableRow = (gy + 4) * kGradientSteps + (gx + 4);
            for (int k = 0; k < kDirections; ++k) {
                const int16_t weight = table[size_t(tableRow) * kDirections + k];
                map[(size_t(y) * w + x) * kDirections + k] = weight;
                total += weight;
            }
        }
    }
    // An energy below one share (total under 80) is treated like no edge at all: it
    // leaves nothing to normalise by.
    result.energyShare = total > 0 ? uint32_t(total / kEnergyShares) : 0;
    return result;
}

bool tablesUsable(std::span<const int16_t> table, std::span<int16_t> map, int w, int h) {
    return w >= 3 && h >= 2 && table.size() >= size_t(kDirectionRows * kDirections) &&
           map.size() >= size_t(w) * h * kDirections;
}

// An inclusive window, clipped to the image.
struct Window {
    int top;
    int bottom;
    int left;
    int right;
};

void addWindow(const DirectionMap& map, Window win, std::array<int64_t, kDirections>& acc) {
    const int top = std::max(win.top, 0), left = std::max(win.left, 0);
    const int bottom = std::min(win.bottom, map.height - 1), right = std::min(win.right, map.width - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (int k = 0; k < kDirections; ++k) acc[k] += map.at(y, x, k);
}

// One bit per direction, direction 0 in bit 7: the cell's share of the character's
// energy, rounded and scaled by `scale`, against its threshold byte. The division is
// unsigned, as the stored thresholds expect.
uint8_t directionBits(const std::array<int64_t, kDirections>& acc, uint32_t share, int scale,
                      std::span<const uint8_t> thresholds, int cell) {
    uint8_t bits = 0;
    for (int k = 0; k < kDirections; ++k) {
        const uint32_t numerator = uint32_t(scale * acc[k] + share);
        const uint32_t v = std::min<uint32_t>(numerator / (2 * share), 255);
        if (int(v) >= thresholdAt(thresholds, cell * kDirections + k)) bits |= uint8_t(0x80 >> k);
    }
    return bits;
}

}  // namespace

int CC_DirectionCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int gridX, int gridY) {
    if (!tablesUsable(directionTable, directionMap, w, h) || gridX < 1 || gridY < 1) return 0;
    const DirectionMap map = buildDirectionMap(rows, directionTable, directionMap, w, h);
    if (map.energyShare == 0) return 0;

    // Cell sums take in the cell and the cell shifted two pixels each way.
    constexpr int kShift = 2;
    constexpr int kCellScale = 16;
    const int ch = std::max(h / gridY, 1), cw = std::max(w / gridX, 1);
    int cell = 0;
    for (int y0 = 0; y0 < h - 1; y0 += ch) {
        for (int x0 = 0; x0 < w - 1; x0 += cw) {
            const int y1 = y0 + ch, x1 = x0 + cw;
            std::array<int64_t, kDirections> acc{};
            addWindow(map, {y0, y1 - 1, x0, x1 - 1}, acc);
            addWindow(map, {y0, y1 - 1, x0 + kShift, x1 + kShift - 1}, acc);
            addWindow(map, {y0, y1 - 1, x0 - kShift, x1 - kShift - 1}, acc);
            addWindow(map, {y0 + kShift, y1 + kShift - 1, x0, x1 - 1}, acc);
            addWindow(map, {y0 - kShift, y1 - kShift - 1, x0, x1 - 1}, acc);
            bits[cell] = directionBits(acc, map.energyShare, kCellScale, thresholds, cell);
            ++cell;
        }
    }
    return cell;
}

int CC_DirectionCells5(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int, int) {
    if (!tablesUsable(directionTable, directionMap, w, h)) return 0;
    CC_RepairThinStrokes(rows, w, h);
    const DirectionMap map = buildDirectionMap(rows, directionTable, directionMap, w, h);
    if (map.energyShare == 0) return 0;

    // Band edges of the 5 x 5 grid inside the empty frame; the middle band is wider.
    constexpr int kBands[] = {1, 10, 19, 29, 38, 47};
    constexpr int kShift = 2;
    constexpr int kCellScale = 6;
    int cell = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int r0 = kBands[i], r1 = kBands[i + 1], c0 = kBands[j], c1 = kBands[j + 1];
            // The diagonal windows take their height from the cell's width.
            const int cs = c1 - c0;
            const int down = r0 + kShift, downEnd = r0 + cs + kShift - 1;
            const int up = r0 - kShift, upEnd = r0 + cs - kShift - 1;
            const int right = c0 + kShift, rightEnd = c1 + kShift - 1;
            const int left = c0 - kShift, leftEnd = c1 - kShift - 1;
            std::array<int64_t, kDirections> acc{};
            addWindow(map, {r0, r1 - 1, c0, c1 - 1}, acc);
            addWindow(map, {r0, r1 - 1, right, rightEnd}, acc);
            addWindow(map, {r0, r1 - 1, left, leftEnd}, acc);
            addWindow(map, {r0 + kShift, r1 + kShift - 1, c0, c1 - 1}, acc);
            addWindow(map, {r0 - kShift, r1 - kShift - 1, c0, c1 - 1}, acc);
            addWindow(map, {down, downEnd, right, rightEnd}, acc);
            addWindow(map, {up, upEnd, right, rightEnd}, acc);
            addWindow(map, {up, upEnd, left, leftEnd}, acc);
            addWindow(map, {down, downEnd, left, leftEnd}, acc);
            bits[cell] = directionBits(acc, map.energyShare, kCellScale, thresholds, cell);
            ++cell;
        }
    }
    return cell;
}

}  // namespace qx
