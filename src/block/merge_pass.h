// The merge pass of block recognition: walks the character boxes from left to right,
// repairs the codes of thin and short boxes, and asks for trial merges where the codes
// and geometry of neighbouring boxes fit a known pattern of a Latin character cut into
// pieces.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// Runs the pass over the block's boxes, rewriting the box array in place; returns the box
// count it started with.
int BLK_MergePass(LrcContext* context, BlockObject* block);

}  // namespace qx
