// Global and rectangle binarisations of a gray image, and the histogram class that
// chooses the rectangle's threshold.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

// Global binarisation of a gray image against a reference level, ink written as 255 and
// background as 0; single-pixel gaps between ink on opposite sides are filled. 1, or 0
// when the image lies too close to the reference level (left unchanged) or is missing.
int G2B_BinarizeGlobalFill(TMastImage* image, int reference);

// Thresholds a rectangle of a gray image (inclusive bounds) to 0 (ink) and 255 from the
// mean level across steep steps, the hint or an Otsu split, by the histogram's class.
int G2B_BinarizeRegion(TMastImage* image, int left, int top, int right, int bottom, int hint);

// Classifies a level histogram by the spread between its first and last strong bins
// (count above 2): 1 (narrow) to 5 (wide), 6 when it has no strong bin.
int G2B_HistShapeClass(const int32_t* hist);

}  // namespace qx
