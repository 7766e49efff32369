// The local-threshold binariser of the gray-to-binary driver: a smooth surface of
// local thresholds built from cells on strong edges, capped by four quadrant
// thresholds, followed by the removal of specks and one-pixel lines.
#pragma once

#include <array>
#include <cstdint>

#include "image/image_record.h"

namespace qx {

// Binarises the rectangle of a gray image in place (kind byte binary, 1 = ink): 1;
// 0 for a rectangle under 3 x 3 pixels or short memory (image untouched); -1 for a null
// image or one without rows.
int G2B_BinarizeLocal(TMastImage* image, ImageRect rect);

// The same for Chinese pages, with two global shortcuts: the histogram valley and the
// dominant paper band.
int G2B_BinarizeLocal2(TMastImage* image, ImageRect rect);

// A second entry to G2B_BinarizeLocal2 with the same steps.
int G2B_BinarizeLocal2B(TMastImage* image, ImageRect rect);

// G2B_BinarizeLocal writing ink 0 and background 255 on its local path (dark text
// only); with pack nonzero the rows are then packed (kind packed, set bit = ink),
// without it the image keeps its gray kind. Its global path leaves byte binary.
int G2B_BinarizeLocalPacked(TMastImage* image, ImageRect rect, int pack);

// Sorts the first values[9] entries ascending and returns the middle one (the fifth
// smallest of nine).
int G2B_Median(std::array<int, 10>& values);

// 1 when one of the 3 x 3 level-map values around a cell (the rows above, at and
// below it, each pointing at the cell's column) is one of the listed flat levels;
// 0 otherwise, for an empty list or a null pointer. The list holds its levels first
// and their number in entry 255.
int G2B_HasFlatLevel(const uint8_t* above, const uint8_t* at, const uint8_t* below,
                     const int32_t* flatList);

}  // namespace qx
