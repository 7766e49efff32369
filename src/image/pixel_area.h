// Copying, masking, counting and clearing areas of pixels. Every rectangle is cut to
// the images involved before a pixel is touched.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

// Copies a binary source's rectangle (null: the common size, and the source's
// resolution) into a binary or gray target at the same place: byte values as they
// are, set or clear bits, or 0 for ink and 255 for background. 0 for a gray source.
int IMG_CopyPixelsInto(TMastImage* target, const TMastImage* source, const ImageRect* rect);
// The same between two gray images; other kinds give 0.
int IMG_CopyGrayInto(TMastImage* target, const TMastImage* source, const ImageRect* rect);
// Copies the row bytes of a rectangle (byte columns) whatever the kinds; without a
// rectangle every row and the resolution, flags, attributes and region as well.
int IMG_CopyRowsInto(TMastImage* target, const TMastImage* source, const ImageRect* rect);
// Clears every pixel of a byte-binary or packed target whose byte-binary mask pixel is
// 0; a half-scale target reads the mask at (x / 2, y / 2). 0 for other masks or targets.
int IMG_MaskBy(TMastImage* target, const TMastImage* mask);
// Ink pixels (nonzero pixels, or set bits) in each of the h rows of a rectangle.
int IMG_RectRowInk(const TMastImage* image, int x, int y, int w, int h, uint16_t* counts);
// Ink pixels in each of the w columns of a rectangle; counts is cleared first.
int IMG_RectColumnInk(const TMastImage* image, int x, int y, int w, int h, uint16_t* counts);
// The box of the nonzero bytes in pixels; 0 when there is none.
int IMG_InkBounds(const TMastImage* image, ImageRect* bounds);
// Clears ink that touches the left or right border of a byte image: every column from
// the border up to the first column (among the 50 outermost) without ink.
int IMG_ClearBorderInk(TMastImage* image);
// Sets every pixel outside the rectangle's interior, its edges included, to value.
int IMG_FillOutsideRect(TMastImage* image, const ImageRect* rect, int value);
// Copies a rectangle of a byte image to (x, y) of the same image, overlap allowed; the
// rectangle is cut to the image and written back.
int IMG_MoveRect(TMastImage* image, int x, int y, ImageRect* rect);
// Moves a rectangle to the top-left corner; packed images by whole bytes, with the bits
// before the rectangle cleared in its first byte.
int IMG_MoveRectToOrigin(TMastImage* image, ImageRect* rect);

}  // namespace qx
