// The working copy the card's text-shape counts are made on: the caller's image, gray,
// brought near 1440 pixels on its longer side and quickly binarised to 1 (ink) and 0.
#pragma once

#include "image/image_record.h"
#include "qxbcr.h"

namespace qx {

// A copy of the image as a raster of 1 (ink) and 0, its longer side near 1440 pixels
// unless it lies in 900..1800; a byte-binary image keeps its bytes. Null when a step
// fails. The caller owns the copy.
ImagePtr inkCopyOf(const TMastImage& image);

}  // namespace qx
