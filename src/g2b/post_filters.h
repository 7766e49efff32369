// Clean-up filters of the byte-binary image (1 = ink) that keep its middle text line:
// the band filter the gray-to-binary driver runs after binarisation, and the middle-line
// filter of the same family.
#pragma once

#include "image/image_record.h"

namespace qx {

// Keeps the band of text rows nearest the vertical middle and clears the rows of cut
// neighbouring lines above and below it. 1 after filtering; 0 for a rectangle under
// 3 x 3 pixels, short memory or no band (image untouched); -1 for a null image, no rows
// or an image that is not byte binary. chinese: the language is Chinese.
int G2B_PostFilter(TMastImage* image, ImageRect rect, int chinese);

// On a byte-binary image: keeps the middle text band (rows and the ink connected to it)
// and clears the rest; 1, 0 when there is no band or no memory.
int G2B_IsolateMiddleLine(TMastImage* image);

// Erases from the seed every 8-connected ink pixel of `mask`, in both `image` and
// `mask` (byte rasters of the same size); returns the number of pixels erased.
int G2B_EraseConnected(unsigned char** image, unsigned char** mask, int width, int height, int x, int y);

}  // namespace qx
