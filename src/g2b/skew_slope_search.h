// A skew search over a byte raster by the sharpness of its row projection, narrowing the
// step by bisection. Steps are 5/16 of a degree, up to 16 either way; positive steps are
// text rising to the right.
#pragma once

#include <cstdint>

namespace qx {

// The sharpness (sum of squared row counts) of the raster's row projection taken along
// lines turned by `step` (|step| <= 16); 0 for a larger step or null rows.
int64_t PRE_SlopeScore(unsigned char** raster, int w, int h, int step);
// Scores steps -1, +1 and 0, then narrows the step on the better side by bisection over
// 1..16 (8, then 4 or 12, then an even step, then an odd neighbour); the step, -16..16.
int PRE_SearchSkewSlope(unsigned char** raster, int w, int h);

}  // namespace qx
