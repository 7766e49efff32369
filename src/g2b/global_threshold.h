// Whether a page needs local thresholds at all, and the one global threshold of the
// pages that do not.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// Statistics of the local binariser's sample points.
struct G2BLevelStats {
    int32_t counts[256];      // samples per gray level
    int32_t sampleCount;      // N
    int32_t levelSum;         // sum of the sample levels, set just before G2B_OtsuThreshold
    int32_t runCount;         // samples in the longest run of non-empty levels
    int32_t runLevelSum;      // sum of level x count over that run
    int32_t darkWindowSum;    // samples in the chosen dark window
    int32_t brightWindowSum;  // samples in the chosen bright window
    // Flat-patch counts per level on input; afterwards the flat-level list: entries
    // 0..n-1 hold levels and entry 255 holds n.
    int32_t flat[256];
};

enum G2BMode : int32_t { kModeGlobal = -1, kModeLocal = 0, kModeLocalFlat = 1 };

// A two-level image is marked by this value in `inverted` before the threshold is set.
constexpr int32_t kTwoLevelMark = -3;

struct G2BModeDecision {
    int32_t mode;
    int32_t threshold;  // global: first level of the Otsu search run, then the threshold
    int32_t inverted;   // global: one past the run (or kTwoLevelMark), then 1 for light ink
    int32_t lowBound;   // top level of the dark window; the upper level of a two-level image
    int32_t highBound;  // bottom level of the bright window
};

// Decides between one global threshold and local thresholds from the level, flat-patch
// and gradient histograms (257 entries, the sample count last); 0 for a null argument.
int G2B_DecideMode(G2BLevelStats* stats, int32_t* flat, const int32_t* gradient,
                   G2BModeDecision* decision);

// Sets the global threshold and polarity of a page decided global; 0 for a null argument.
int G2B_OtsuThreshold(G2BLevelStats* stats, G2BModeDecision* decision);

// Binarises the whole image: 1 where the level is at or below the threshold (at or
// above it when inverted), else 0; 0 for a null image, 1 otherwise.
int G2B_ApplyThreshold(int threshold, int inverted, TMastImage* image);

}  // namespace qx
