// The solid-ink test: characters that reach the recogniser with parts filled in solid
// have no inner edges there, so the cell features see nothing. These tests find large
// solid regions, force bits into the cell features where the image is nearly solid, and
// give the feature flag that switches the classifiers to their alternative stage.
#pragma once

#include <cstdint>

#include "ocr/features/extractors.h"

namespace qx {

// 1 when a mostly-ink region grown from the n x n square at (r0, c0) becomes larger than
// 20 x 17 pixels (either way round); `limit` bounds the right and lower sides.
int CC_GrowSolidRegion(const uint8_t* const* rows, int r0, int c0, int n, int limit);
// The test of kinds 6 and 7 (6 x 6 cells of 8 x 8 pixels); 1 or 0.
int CC_DenseBlockFlag6(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad);
// The test of kinds 8, 9, 10 and 12 and above (the 5 x 5 cells); needs two solid regions.
int CC_DenseBlockFlag5(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad, int kind);
// A variant of the kind-6 test that needs two solid regions and marks other bits.
int CC_DenseBlockFlag6B(const uint8_t* const* rows, int h, int w, uint8_t* bits, const InkQuad& quad);
// The survey and the fallback rule alone, without region growth or bit marking.
int CC_DenseBlockTest(const uint8_t* const* rows, int h, int w, const InkQuad& quad);

}  // namespace qx
