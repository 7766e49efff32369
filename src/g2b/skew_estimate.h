// The page skew estimate: the page's text bands are probed with straight lines of fixed
// slopes, and the slope along which most probes pass between the lines wins. Steps k run
// from -7 to 7: |k| = j + 1 names the j-th slope of a pass's list, positive k is text
// rising to the right (rows decrease as columns increase), 0 is level.
#pragma once

#include <array>
#include <cstdlib>

#include "image/image_record.h"

namespace qx {

constexpr int kSkewSlopes = 7;

// One pass: slopes 1/n in probe order, with the sine and cosine (x 10000) of each.
struct SkewPass {
    std::array<int, kSkewSlopes> slopes;
    std::array<int, kSkewSlopes> sine;
    std::array<int, kSkewSlopes> cosine;

    // The sine of step k with its sign; 1 for k = 0, so that a level pass still counts.
    constexpr int sineOf(int k) const { return k == 0 ? 1 : (k > 0 ? sine[k - 1] : -sine[-k - 1]); }
    // The cosine of step k; 0 for k = 0, which is never rotated.
    constexpr int cosineOf(int k) const { return k == 0 ? 0 : cosine[std::abs(k) - 1]; }
};

// About 6 to 27 degrees.
inline constexpr SkewPass kCoarseSkew{{9, 7, 6, 5, 4, 3, 2},
                                      {1104, 1414, 1644, 1961, 2425, 3162, 4472},
                                      {9939, 9899, 9864, 9806, 9701, 9487, 8944}};
// About 0.8 to 4.8 degrees.
inline constexpr SkewPass kFineSkew{{71, 50, 35, 25, 18, 14, 12},
                                    {141, 200, 286, 400, 555, 712, 830},
                                    {9999, 9998, 9996, 9992, 9985, 9975, 9965}};

// What PRE_MeasureLineSkew gives when no probe at all crossed the band clean.
constexpr int kNoClearProbe = -100;

struct LineSkew {
    int step;    // -7..7, or kNoClearProbe
    int weight;  // 1 + the text-to-gap changes seen along the winning slope
};

// The step of one pass over the ink box of a byte raster (ink where not 0); 0 when the
// box is smaller than 100 x 100, holds no or more than 32 text bands, or nothing is
// decided.
int PRE_EstimateSkew(unsigned char** raster, const ImageRect& box, const SkewPass& pass);
// The step of one text band (or pair of bands) given as a box of the raster.
LineSkew PRE_MeasureLineSkew(unsigned char** raster, const ImageRect& box, const SkewPass& pass);
// The same estimate over tiles of the box instead of text bands.
int PRE_EstimateSkewTiled(unsigned char** raster, const ImageRect& box, const SkewPass& pass);

}  // namespace qx
