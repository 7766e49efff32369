// Gabor cell features: the character convolved with four 15 x 15 filters, the positive
// and negative responses summed over cells and compared, after scaling to the range of
// the whole character, with thresholds of the pattern data.
//
// The filter table holds every kernel row pre-summed for each pattern of eight pixels
// (the centre tap and the seven to its right) and of seven pixels (the seven to its
// left), so that one kernel row costs two table reads per filter.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ocr/features/cell_features.h"
#include "ocr/features/timed_step.h"

namespace qx {
namespace {

constexpr int kFilters = 4;
constexpr int kKernelSide = 15;
constexpr int kKernelHalf = 7;
constexpr int kRightPatterns = 256;  // taps x .. x + 7
constexpr int kLeftPatterns = 128;   // taps x - 7 .. x - 1
constexpr size_t kRightTableValues = size_t(kFilters) * kKernelSide * kRightPatterns;
constexpr size_t kFilterTableValues = kRightTableValues + size_t(kFilters) * kKernelSide * kLeftPatterns;
// Row bits are held in one 64-bit number with this many background pixels past its end.
constexpr int kRowPadding = 8;
constexpr int kMaxRowPixels = 64 - kRowPadding;

// A row as a number, pixel 0 most significant, with kRowPadding background pixels after
// the last one.
uint64_t packRow(const uint8_t* row, int w) {
    uint64_t bits = 0;
    for (int x = 0; x < w; ++x) bits = (bits << 1) | (row[x] ? 1u : 0u);
    return bits << kRowPadding;
}

// The n pixels from `start` (which may lie left of the image) as an n-bit number, the
// first pixel most significant; pixels outside the image are background.
unsigned pixelRun(uint64_t packed, int w, int start, int n) {
    const int shift = w + kRowPadding - start - n;
    if (shift >= 64) return 0;  // the run lies wholly left of the image
    return unsigned(packed >> shift) & ((1u << n) - 1);
}

}  // namespace

void GaborProcess(std::span<int16_t> map0, std::span<int16_t> map1, std::span<int16_t> map2,
                  std::span<int16_t> map3, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                  int h, int w) {
    static Clock* clock = nullptr;
    const TimedStep timed("GaborProcess", clock);
    const std::array<std::span<int16_t>, kFilters> maps = {map0, map1, map2, map3};
    const bool usable = filterTable.size() >= kFilterTableValues && w <= kMaxRowPixels;
    std::vector<uint64_t> packed(size_t(std::max(h, 0)));
    if (usable)
        for (int y = 0; y < h; ++y) packed[y] = packRow(rows[y], w);

    for (int y = 0; y < h; ++y) {
        const int firstRow = std::max(0, y - kKernelHalf), lastRow = std::min(y + kKernelHalf, h - 1);
        for (int x = 0; x < w; ++x) {
            std::array<int16_t, kFilters> acc{};
            for (int r = firstRow; usable && r <= lastRow; ++r) {
                const int k = r - y + kKernelHalf;
                const unsigned right = pixelRun(packed[r], w, x, 8);
                const unsigned left = pixelRun(packed[r], w, x - kKernelHalf, kKernelHalf);
                for (int f = 0; f < kFilters; ++f) {
                    const size_t kernelRow = size_t(f) * kKernelSide + k;
                    // A part of all background adds nothing, whatever its entry holds.
                    if (left) acc[f] = int16_t(acc[f] + filterTable[kRightTableValues + kernelRow * kLeftPatterns + left]);
                    if (right) acc[f] = int16_t(acc[f] + filterTable[kernelRow * kRightPatterns + right]);
                }
            }
            for (int f = 0; f < kFilters; ++f) maps[f][size_t(y) * w + x] = acc[f];
        }
    }
}

namespace {

constexpr int kCellSide = 8;
constexpr int kValuesPerCell = 2 * kFilters;  // pos0..pos3, neg0..neg3
// Responses are summed in units of 128, so a cell of 64 pixels stays within 16 bits.
constexpr int kResponseShift = 7;
// The range of the character's cell values is spread over this many steps.
constexpr int kQuantSteps = 32;

struct CellGrid {
    int firstStart;  // row and column of the first cell
    int step;        // distance between cell starts
    int margin;      // cells start below side - margin
};

int thresholdAt(std::span<const uint8_t> thresholds, size_t i) {
    return i < thresholds.size() ? thresholds[i] : kQuantSteps + 1;
}

int gaborCells(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> filterTable,
               std::span<const uint8_t> thresholds, std::span<int16_t> workArea, int w, int h, CellGrid grid) {
    // Four maps of h x h values, one after the other; a work area too small for them is
    // replaced by a buffer of our own.
    const size_t mapValues = size_t(h) * std::max(h, w);
    std::vector<int16_t> ownArea;
    if (workArea.size() < kFilters * mapValues) {
        ownArea.assign(kFilters * mapValues, 0);
        workArea = ownArea;
    }
    std::array<std::span<int16_t>, kFilters> maps;
    for (int f = 0; f < kFilters; ++f) maps[f] = workArea.subspan(f * mapValues, mapValues);
    GaborProcess(maps[0], maps[1], maps[2], maps[3], rows, filterTable, h, w);

    std::vector<int16_t> values;
    for (int y0 = grid.firstStart; y0 < h - grid.margin; y0 += grid.step) {
        for (int x0 = grid.firstStart; x0 < w - grid.margin; x0 += grid.step) {
            std::array<int16_t, kValuesPerCell> cell{};
            for (int f = 0; f < kFilters; ++f) {
                for (int y = y0; y < std::min(y0 + kCellSide, h); ++y) {
                    for (int x = x0; x < std::min(x0 + kCellSide, w); ++x) {
                        const int v = maps[f][size_t(y) * w + x];
                        if (v > 0) cell[f] = int16_t(cell[f] + (v >> kResponseShift));
                        if (v < 0) cell[kFilters + f] = int16_t(cell[kFilters + f] - (v >> kResponseShift));
                    }
                }
            }
            values.insert(values.end(), cell.begin(), cell.end());
        }
    }
    if (values.empty()) return 0;

    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const int smallest = *low;
    const int range = *high - *low == 0 ? 1 : *high - *low;
    const int cells = int(values.size()) / kValuesPerCell;
    for (int c = 0; c < cells; ++c) {
        uint8_t byte = 0;
        for (int i = 0; i < kValuesPerCell; ++i) {
            const size_t at = size_t(c) * kValuesPerCell + i;
            const int q = ((values[at] - smallest) * kQuantSteps) / range;
            if (q >= thresholdAt(thresholds, at)) byte |= uint8_t(0x80 >> i);
        }
        bits[c] = byte;
    }
    return cells;
}

}  // namespace

int CC_GaborCells5(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                   std::span<const uint8_t> thresholds, std::span<int16_t> workArea, const uint8_t*,
                   const uint8_t*, int w, int h) {
    // Cells of 8 x 8 pixels one pixel apart, inside the empty frame.
    return gaborCells(bits, rows, filterTable, thresholds, workArea, w, h, CellGrid{1, 9, 3});
}

int CC_GaborCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                   std::span<const uint8_t> thresholds, std::span<int16_t> workArea, const uint8_t*,
                   const uint8_t*, int w, int h) {
    return gaborCells(bits, rows, filterTable, thresholds, workArea, w, h, CellGrid{0, 8, 1});
}

}  // namespace qx
