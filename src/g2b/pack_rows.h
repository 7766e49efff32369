// Packing a 0/255 image to one bit a pixel in its own row buffers.
#pragma once

#include "qxbcr.h"

namespace qx {

// Packs every row in place, most significant bit first, a set bit for each pixel of
// value 0 (ink); the last byte's unused low bits are 0. The kind becomes packed.
void packInkRows(TMastImage& image);
// The same packing a pixel at a time: the reference the tests hold packInkRows to.
void packInkRowsPlain(TMastImage& image);

}  // namespace qx
