// Sampling a region of a byte image into a small grid of 0/1 cells.
#pragma once

#include <cstdint>

namespace qx {

// Any nonzero pixel counts as a hit.
constexpr int kAnyInk = -1;

// Fills outHeight rows of outWidth bytes: cell (r, c) is 1 when the source pixel at row
// y + r * yStep / outHeight and column x + c * xStep / outWidth equals value (with
// kAnyInk, is nonzero), else 0. The sampled region must lie inside the source. 0 for
// null rows or an empty grid, else 1.
int BLK_SampleToBits(const uint8_t* const* rows, uint8_t* const* outRows, int outWidth, int outHeight, int x, int y,
                     int xStep, int yStep, int value);

}  // namespace qx
