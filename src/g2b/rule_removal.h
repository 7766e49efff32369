// Rule filters of the byte-binary image (1 = ink) that the gray-to-binary driver runs
// after binarisation: a horizontal rule along the top or the bottom of a wide line image.
#pragma once

#include "image/image_record.h"

namespace qx {

// Erases a horizontal rule along the top of a wide line image; 1 when one was removed.
int G2B_RemoveTopRule(TMastImage* image);

// Erases a horizontal rule along the bottom of a wide line image; 1 after erasing, 0 for
// a null image, no rows or an image not wide enough. The language is not used.
int G2B_RemoveBottomRule(TMastImage* image, int language);

// The top-rule algorithm applied to the lowest ink run of each column, for images at
// least twice as wide as high and 50 pixels wide.
int G2B_RemoveBottomRule2(TMastImage* image);

}  // namespace qx
