// Vertical shear that removes a small skew: each column slides up or down by its
// distance from the left edge times the sine of the angle.
#pragma once

#include "image/image_record.h"

namespace qx {

// Shears by n thirds of a degree, n in -15..15; 1 (also for 0), 0 outside or without
// an image or memory.
int IMG_SkewThirdDegrees(TMastImage* image, int n);
// Shears by the whole degree (0..15) whose sine x 100000 is nearest to |value|, with
// the opposite sign; 1, or 0 without an image or memory.
int IMG_SkewNearestDegree(TMastImage* image, int value);
// The signed step IMG_SkewNearestDegree shears by for value.
int nearestSkewStep(int value);

}  // namespace qx
