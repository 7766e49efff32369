// Straightening the image of one text line: the slope is measured from the centres of
// its character-sized components, and a line tilted by four thirds of a degree or more
// is replaced by its rotated copy.
#pragma once

#include "image/image_record.h"

namespace qx {

// Largest step of SKW_RotateImageRect: 16 steps of 5/16 of a degree make 5 degrees.
constexpr int kLineRotateSteps = 16;

// What SKW_RotateImageRect does with the rotated content.
enum LineRotateMode : int {
    kRotateBackIntoImage = 0,  // written back around the rectangle
    kRotateReplaceRows = 1,    // the image becomes the rotated raster
};

// Measures the slope of a byte line image (ink where not 0, at most 255 rows) and, when
// it reaches 4 thirds of a degree, rotates the rectangle's content (mode
// kRotateReplaceRows). 1 when the slope was measured, rotated or not; 0 for a missing or
// too tall image or when there is too little text to measure. The image's ink reads 1
// afterwards.
int SKW_DeskewLine(TMastImage* image, ImageRect rect);
// Rotates the rectangle's content about its centre by k steps of 5/16 of a degree
// (|k| <= 16; positive k makes a line that rises to the right level). 1, or 0 when |k|
// is larger or the raster cannot be allocated; a mode other than the two changes
// nothing.
int SKW_RotateImageRect(TMastImage* image, const ImageRect& rect, int k, int mode);

}  // namespace qx
