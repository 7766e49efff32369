// Gray morphology over a square window: the brightest or darkest value around each
// pixel. A maximum followed by a minimum closes dark gaps narrower than the window; the
// other order removes bright specks.
#pragma once

#include "image/image_record.h"

namespace qx {

// Replaces every pixel of a gray image by the maximum (minimum) of the (2r + 1) square
// around it; the frame of r pixels, which has no whole window, repeats the nearest
// filtered row and column. 1; 0 for a null or non-gray image, a negative radius, an
// image smaller than the window, or without memory.
int IMG_MaxFilter(TMastImage* image, int radius);
int IMG_MinFilter(TMastImage* image, int radius);

}  // namespace qx
