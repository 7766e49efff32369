// Cutting rectangles out of images: copies, byte-cell copies of packed pages, binary
// crops for recognition (optionally at half scale) and views into another image's rows.
#pragma once

#include "image/image_record.h"

namespace qx {

// The part of an image a crop takes: start column and row, width and height.
struct CropWindow {
    int x, y, w, h;
};

// The window IMG_Crop takes for a rectangle; the whole image for a null or degenerate one.
CropWindow cropWindow(const TMastImage& source, const ImageRect* rect);
// The source's region of interest moved into a crop of that window.
void moveRoiIntoCrop(const TMastImage& source, TMastImage& crop, const CropWindow& window);

// A new image of the rectangle's pixels; a null or degenerate rectangle (left >= right
// or top >= bottom) copies the whole image. Null without a source, rows or memory.
TMastImage* IMG_Crop(const TMastImage* source, const ImageRect* rect);
// Replaces *target with a crop of source; 1 when a copy was made.
int IMG_CropInto(TMastImage** target, const TMastImage* source, const ImageRect* rect);
// IMG_Crop through an out-parameter; 1 when *out holds the copy.
int IMG_CropTo(TMastImage** out, const TMastImage* source, const ImageRect* rect);
// A crop in which a packed result becomes byte binary with one byte cell per pixel.
TMastImage* IMG_CropAsBytes(const TMastImage* source, const ImageRect* rect);
// A byte-binary copy (1 = ink) of a binary image's rectangle, optionally halved with
// each 2 x 2 cell or-ed; null for gray sources.
TMastImage* IMG_CropToByteBinary(const TMastImage* source, const ImageRect* rect, int halve);
// With asView set, a record whose rows point into the source's rows (packed sources
// are widened to whole bytes and the bits outside the rectangle cleared in the shared
// boundary bytes); otherwise IMG_Crop.
TMastImage* IMG_CropView(TMastImage* source, const ImageRect* rect, int asView);

}  // namespace qx
