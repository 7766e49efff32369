// The 320x240 mode: small camera frames are doubled and binarised on a grid of 2 x 2
// cells, one per pixel of the frame.
#pragma once

#include "image/image_record.h"

namespace qx {

// Doubles the gray image in place and binarises the result (kind byte binary, 1 = ink):
// the result of G2B_BinarizeHalfGrid; -1 for a null image or one without rows.
int G2B_BinarizeUpscaled(TMastImage* image);

// Replaces a gray image in place by one of (width-1)*k x (height-1)*k pixels,
// interpolated for k = 2 and repeated otherwise; returns the rounded mean level of the
// new image, 0 when nothing was written (the image is then unchanged).
int IMG_Upscale(TMastImage* image, int k);

// The light local-threshold binariser of the 320x240 mode on a rectangle: 1; 0 for a
// rectangle under 3 x 3 pixels or short memory; -1 for a null image or no rows.
int G2B_BinarizeHalfGrid(TMastImage* image, ImageRect rect);

}  // namespace qx
