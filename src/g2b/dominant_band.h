// The second global shortcut of the Chinese-page binariser: one threshold for pages
// whose paper fills one band of 50 gray levels, with a clear valley to the text mode.
#pragma once

#include <cstdint>

namespace qx {

// 1 with *threshold set (ink is level <= T for polarity 0, >= T for polarity 1); 2 to
// go on with local thresholds (*threshold may still be written); -1 for a null
// histogram. levelMap holds nr x nc cell levels, row by row.
int G2B_DominantBandThreshold(const int32_t* hist, int* threshold, int samples, int polarity,
                              const uint8_t* levelMap, int nc, int nr);

}  // namespace qx
