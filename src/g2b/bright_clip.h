// Clipping the bright levels of a gray image.
#pragma once

#include "image/image_record.h"

namespace qx {

// On a gray image: flattens a second bright peak close to the main one into it and
// lowers every level above the brightest 10 % to that level; 1, 0 for no image.
int G2B_ClipBrightLevels(TMastImage* image);

}  // namespace qx
