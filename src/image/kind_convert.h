// Changing the pixel kind of an image, in place or into a new record.
#pragma once

#include "image/image_record.h"

namespace qx {

// Colour to gray in place, gray = (306 red + 601 green + 117 blue) >> 10; the image, or
// null when it is not colour or memory runs out.
TMastImage* IMG_ColorToGray(TMastImage* image);
// Colour to gray in place, gray = the largest of the three samples.
TMastImage* IMG_ColorToGrayMax(TMastImage* image);
// Packed to byte binary (1 = ink) in place; null when not packed or without memory.
TMastImage* IMG_UnpackBinary(TMastImage* image);
// Byte binary to packed (nonzero = set bit) in place; null when not byte binary.
TMastImage* IMG_PackBinary(TMastImage* image);
// A gray crop of any kind: binary ink 0 and background 255, colour (11 first + 59
// second + 30 third byte) / 100.
TMastImage* IMG_CropToGray(const TMastImage* source, const ImageRect* rect);
// Byte binary, one pixel per packed byte: 1 where the byte is not 0.
TMastImage* IMG_PackedToByteColumns(const TMastImage* source);
// Byte binary at half size: 1 where any pixel of the 2 x 2 cell is set.
TMastImage* IMG_PackedHalfToBytes(const TMastImage* source);
// Byte binary, one pixel per packed byte and row pair: 1 where either byte is not 0.
TMastImage* IMG_PackedRowPairsToBytes(const TMastImage* source);

}  // namespace qx
