// Camera frames of luminance plus chrominance turned into colour pixels: 4:2:0 semi-planar
// (NV12), 4:2:0 planar (I420) and 4:2:2 planar. Output pixels are three bytes, red,
// green, blue, rows from the bottom row up, width * 3 bytes a row without padding.
// Chrominance planes of odd sizes round up: (width + 1) / 2 samples a row.
#pragma once

#include <cstdint>

namespace qx {

// Luminance block, then interleaved U, V pairs, one pair for each 2 x 2 block.
// 1, or 0 for a null buffer or a size below 1.
int IMG_Nv12ToColor(const uint8_t* frame, uint8_t* out, int width, int height);
// Luminance block, then a quarter-size U block and a quarter-size V block.
int IMG_I420ToColor(const uint8_t* frame, uint8_t* out, int width, int height);
// Luminance block, then two half-width chrominance blocks, the first Cr, the second Cb.
int IMG_Yuv422ToColor(const uint8_t* frame, uint8_t* out, int width, int height);

}  // namespace qx
