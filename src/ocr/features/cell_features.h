// Bit features of the Chinese pattern kinds, one byte per cell of the character image:
// in which of eight directions its edges run (gradient directions, kinds 6 to 8), or
// how strongly four Gabor filters respond (kinds 9 and above). Each bit compares one
// normalised cell value with a threshold byte of the pattern data.
#pragma once

#include <cstdint>
#include <span>

namespace qx {

// Gradient directions over a grid of equal cells (kinds 6 and 7, called with 6 x 6).
// Returns the number of bytes written, or 0 when no pixel has an edge. The direction map
// (48 x 48 x 8 values) is work space: images up to 48 x 48 are summed from running
// totals of their own and leave it as it was, larger ones overwrite it.
int CC_DirectionCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int gridX, int gridY);
// Gradient directions over the fixed 5 x 5 grid of kind 8, after thickening thin strokes
// in place. Returns 25, or 0 when no pixel has an edge.
int CC_DirectionCells5(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> directionTable,
                       std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                       int gridX, int gridY);
// The same two, always summing each window pixel by pixel over the direction map; the
// forms above must give the same bytes.
int CC_DirectionCells6Plain(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> directionTable,
                            std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                            int gridX, int gridY);
int CC_DirectionCells5Plain(uint8_t* bits, uint8_t* const* rows, std::span<const int16_t> directionTable,
                            std::span<const uint8_t> thresholds, std::span<int16_t> directionMap, int w, int h,
                            int gridX, int gridY);

// Convolves the image with the four 15 x 15 kernels whose pre-summed rows the filter
// table holds, into four maps of w values per row. A table shorter than the full
// 23,040 values gives no response at all.
void GaborProcess(std::span<int16_t> map0, std::span<int16_t> map1, std::span<int16_t> map2,
                  std::span<int16_t> map3, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                  int h, int w);
// Gabor responses over 5 x 5 cells (kinds 9, 10, 12 and above); returns 25. The work
// area holds the four response maps. The profile arguments are not used.
int CC_GaborCells5(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                   std::span<const uint8_t> thresholds, std::span<int16_t> workArea,
                   const uint8_t* leftProfile, const uint8_t* rightProfile, int w, int h);
// The same over 6 x 6 cells (kind 11); returns 36.
int CC_GaborCells6(uint8_t* bits, const uint8_t* const* rows, std::span<const int16_t> filterTable,
                   std::span<const uint8_t> thresholds, std::span<int16_t> workArea,
                   const uint8_t* leftProfile, const uint8_t* rightProfile, int w, int h);

}  // namespace qx
