// Small edits of box arrays and binary rows that the text correction and the box passes
// share: absorbing a run of boxes into its first one, emptying a box's reading and a
// column projection.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

// Box first absorbs boxes first + 1 .. last (its y range and x1 grow to cover them, its
// candidate list keeps only its own first character); later boxes move down and count
// drops by last - first. The box's code is not changed. Nothing for an empty range or
// indices outside the count.
void BLK_MergeBoxRange(CharBoxRecord* boxes, int first, int last, int16_t& count);
// Empties the box's code and first candidate, so that the box writes nothing.
void BLK_ClearBoxCode(CharBoxRecord& box);
// out[0..width-1] = set pixels per column over rows 0..height-1; returns out.
int32_t* BLK_ColumnProjection(const unsigned char* const* rows, int32_t* out, int width,
                              int height);

}  // namespace qx
