// Changing the size of an image in place by a percentage, and two fixed-factor forms.
#pragma once

#include "image/image_record.h"

namespace qx {

// Scales to (size * percent + 50) / 100; 100, or a percentage outside 10..1000, leaves
// the image as it is. 1 when done or nothing was to do, 0 on failure.
int IMG_ScalePercent(TMastImage* image, int percent);
// Enlarges by 101..1000 per cent with bilinear blocks; 1 also outside the range; 0 for a
// plain packed image or without memory.
int IMG_Enlarge(TMastImage* image, int percent);
// Reduces by 10..99 per cent with box averages into a gray (or colour) record; 1 also
// outside the range; 0 for a packed image or without memory.
int IMG_Reduce(TMastImage* image, int percent);
// Scales in place by factor / 10 (11..20) with nearest pixels; the rows become
// separately allocated. 1 also outside the range; 0 without memory.
int IMG_ScaleRowsTenths(TMastImage* image, int factor);
// A new byte image of half the size whose pixel is the first nonzero pixel of its 2 x 2
// cell, or 0.
TMastImage* IMG_HalveFirstInk(const TMastImage* source);

}  // namespace qx
