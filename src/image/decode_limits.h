// How large an image a file may make the engine decode. Compressed files can describe
// far more pixels than they hold, so their sizes are checked against this before any
// pixel storage is allocated.
#pragma once

namespace qx {

// A 100-megapixel photograph; cards are read at a few megapixels.
constexpr long kMaxDecodedPixels = 100'000'000;
// The record's width and height are 16-bit.
constexpr int kMaxImageSide = 32767;

}  // namespace qx
