// Cutting a rectangle out of a page image into a clean binary image for one more
// recognition attempt, and the three gray-image steps that clean it: a 1-2-1 smoothing,
// a binarisation of two-tone images and one at the mean gray value.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// How the cut is cleaned: smoothed first when tall enough, or enlarged when low.
enum RegionCutMode : int {
    kCutSmoothed = 1,
    kCutEnlarged = 2,
};

// A corner packed as the rectangle arguments carry it: x in the low, y in the high 16 bits.
constexpr int32_t packCorner(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xffffu));
}

// The inclusive rectangle (leftTop, rightBottom) of the image as a new image owned by
// the caller: byte binary (ink 1) for gray and colour pages, a plain copy of other kinds.
// Null for a null image, a mode other than 1 and 2, or a rectangle outside the image.
TMastImage* IDC_CutRegion(const TMastImage* image, int32_t leftTop, int32_t rightBottom, int mode);
// Smooths a gray image with the weights 1-2-1 along its rows, then its columns; images
// below 4 pixels either way stay. 1, or 0 for a null image or row array.
int IMG_Smooth121(TMastImage* image);
// Binarises a gray image of at most two values, the darker becoming ink (1); 0 and the
// image unchanged for any other image.
int IMG_BinarizeTwoLevel(TMastImage* image);
// Binarises a gray image at its mean value: darker pixels become ink (1). 0 for a null
// or empty image.
int IMG_BinarizeMean(TMastImage* image);

}  // namespace qx
