// The engine's self-contained binariser outside the recognition pipeline: the
// block-threshold grid with one gradient threshold taken as a percentile.
#pragma once

#include "qxbcr.h"

namespace qx {

// Binarises a gray image in place to 0 (ink) and 255, keeping the gray kind. The
// threshold is the smallest gradient at or below which more than `percentile` % of the
// sampled gradients lie (at most 110); edgeMode 1 gives the side columns thresholds.
// 1; 0 for an image under 3 x 3, a grid under 5 x 5 cells, short memory or fewer than
// 100 samples (image untouched); -1 for a null image or one without rows.
int G2B_BinarizeQuick(TMastImage* image, int percentile, int edgeMode);

}  // namespace qx
