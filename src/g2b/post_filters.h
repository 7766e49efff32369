// Clean-up filters of the byte-binary image (1 = ink) that the gray-to-binary driver
// runs after binarisation, and further filters of the same family.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

// Keeps the band of text rows nearest the vertical middle and clears the rows of cut
// neighbouring lines above and below it. 1 after filtering; 0 for a rectangle under
// 3 x 3 pixels, short memory or no band (image untouched); -1 for a null image, no rows
// or an image that is not byte binary. chinese: the language is Chinese.
int G2B_PostFilter(TMastImage* image, ImageRect rect, int chinese);

// Erases a horizontal rule along the top of a wide line image; 1 when one was removed.
int G2B_RemoveTopRule(TMastImage* image);

// Erases a horizontal rule along the bottom of a wide line image; 1 after erasing, 0 for
// a null image, no rows or an image not wide enough. The language is not used.
int G2B_RemoveBottomRule(TMastImage* image, int language);

// The top-rule algorithm applied to the lowest ink run of each column, for images at
// least twice as wide as high and 50 pixels wide.
int G2B_RemoveBottomRule2(TMastImage* image);

// On a gray image: flattens a second bright peak close to the main one into it and
// lowers every level above the brightest 10 % to that level; 1, 0 for no image.
int G2B_ClipBrightLevels(TMastImage* image);

// On a byte-binary image: keeps the middle text band (rows and the ink connected to it)
// and clears the rest; 1, 0 when there is no band or no memory.
int G2B_IsolateMiddleLine(TMastImage* image);

// Erases from the seed every 8-connected ink pixel of `mask`, in both `image` and
// `mask` (byte rasters of the same size); returns the number of pixels erased.
int G2B_EraseConnected(unsigned char** image, unsigned char** mask, int width, int height, int x, int y);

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
