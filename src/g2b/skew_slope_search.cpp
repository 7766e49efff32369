// Skew search by projection sharpness: along the right slope the text lines fall into few
// projection rows, and the sum of squared row counts peaks.
#include "g2b/skew_slope_search.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace qx {
namespace {

// Sines and cosines of k x 5/16 degrees x 100000, k = 0..16.
constexpr std::array<int64_t, 17> kSine{0,    545,  1091, 1636, 2181, 2727, 3272, 3817, 4362,
                                        4907, 5451, 5996, 6540, 7084, 7628, 8172, 8716};
constexpr std::array<int64_t, 17> kCosine{100000, 99999, 99994, 99987, 99976, 99963, 99946, 99927, 99905,
                                          99880,  99851, 99820, 99786, 99749, 99709, 99666, 99619};
constexpr int kMaxStep = 16;
constexpr int64_t kScale = 100000;

}  // namespace

int64_t PRE_SlopeScore(unsigned char** raster, int w, int h, int step) {
    if (!raster || w < 1 || h < 1 || std::abs(step) > kMaxStep) return 0;
    const int64_t sn = step < 0 ? -kSine[-step] : kSine[step], cs = kCosine[std::abs(step)];
    // A line rising to the right (rows falling as columns grow) is level once each pixel's
    // row is moved down by x sin: its projected row is y cos + x sin.
    const int64_t offset = sn < 0 ? -sn * w : 0;
    std::vector<int64_t> rows(static_cast<size_t>((h * cs + std::llabs(sn) * w) / kScale + 2));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (raster[y][x]) ++rows[static_cast<size_t>((y * cs + x * sn + offset) / kScale)];
    int64_t score = 0;
    for (int64_t count : rows) score += count * count;
    return score;
}

int PRE_SearchSkewSlope(unsigned char** raster, int w, int h) {
    if (!raster || w < 1 || h < 1) return 0;
    const int64_t level = PRE_SlopeScore(raster, w, h, 0);
    const int64_t rising = PRE_SlopeScore(raster, w, h, 1), falling = PRE_SlopeScore(raster, w, h, -1);
    if (rising <= level && falling <= level) return 0;
    const int side = rising >= falling ? 1 : -1;
    int best = 1;
    int64_t bestScore = side > 0 ? rising : falling;
    const auto beatsBest = [&](int candidate) {
        const int64_t score = PRE_SlopeScore(raster, w, h, side * candidate);
        if (score <= bestScore) return false;
        best = candidate;
        bestScore = score;
        return true;
    };
    // Each level moves the candidate up by half the last move when it beat the best so
    // far, down otherwise: 8, then 4 or 12, then 2, 6, 10 or 14, then an odd step.
    int candidate = 8;
    for (int half : {4, 2, 1}) candidate += beatsBest(candidate) ? half : -half;
    beatsBest(candidate);
    return side * best;
}

}  // namespace qx
