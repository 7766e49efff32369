// Skew correction of a binary image in steps of a third of a degree: the text region
// with the most lines is scored along candidate skews up to 5 degrees either way, and
// the image is straightened in place by two shears that move whole bytes.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

// Largest step: 15 thirds of a degree make 5 degrees.
constexpr int kBinarySkewSteps = 15;

// Straightens the binary image in place; 1 after a correction or when it is level,
// 0 for a null image, missing rows, an empty search area or short memory. Packed images
// are measured and sheared as they are; a byte-binary image (1 = ink) is packed for the
// work and unpacked again.
int SKW_DeskewBinary(TMastImage* image);
// The sharpness of the rectangle's row profile along step k: the variance of the halved
// ink counts of scan lines every second row, the lines slanted by k/3 degrees.
int64_t SKW_ProfileScore(unsigned char** rows, int rowBytes, int height, const ImageRect& rect, int k);
// Maps (x, y) through a turn of k thirds of a degree: x stays, y becomes cos y + sin x
// (rounded); 0 for null outputs, a negative x or y, or |k| > 15; else 1.
int SKW_MapPointY(int* outX, int* outY, int x, int y, int k);
// Shears packed rows vertically in place by k thirds of a degree, moving whole bytes:
// byte column c moves by 8c sines, the left edge staying. 0 for null rows or |k| > 15.
int SKW_ShearPackedRows(unsigned char** rows, int rowBytes, int height, int k);

}  // namespace qx
