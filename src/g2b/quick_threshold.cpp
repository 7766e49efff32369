// Quick block-threshold binarisation: a percentile of the sampled gradients as the one
// threshold, a band fill over whole bands and a one-rule clean-up.
#include "g2b/quick_threshold.h"

#include <algorithm>

#include "g2b/percentile_scan.h"
#include "g2b/threshold_grid.h"

namespace qx {

namespace {
constexpr int kMaxQuickThreshold = 110;
}

int G2B_BinarizeQuick(TMastImage* image, int percentile, int edgeMode) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image) || image->width - 1 < 2 || image->height - 1 < 2) return 0;
    ThresholdGrid grid;
    if (!grid.form({0, 0, image->width - 1, image->height - 1})) return 0;
    int32_t* hist = grid.histogram();
    const int samples = grid.sample(*image, [hist](int, int, int dv, int dh) {
        ++hist[dv];
        ++hist[dh];
    });
    if (samples < kGridLeastSamples) return 0;
    const int passing = firstPassing(hist, 2LL * samples, {percentile, 100});
    const int t = std::min(std::max(passing, 0), kMaxQuickThreshold);
    const GridMember member = edgeMode == 1 ? GridMember::QuickWithEdgeCells : GridMember::Quick;
    grid.binarise(*image, {t, t, t, t}, settingsFor(member, grid));
    return 1;
}

}  // namespace qx
