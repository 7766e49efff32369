// The last trial the merge pass makes for a box: boxes i and i+1 merge without an
// expected code when the union's reading is plausible for its size and shape and beats
// the two boxes' own scores and the reading of the next pair.
#pragma once

#include "block/merge_trials.h"

namespace qx {

// Merges boxes i and i+1 when their union reads well enough; the score when merged, else
// 0. forced skips the shape and score checks and the strong-box rule.
int Mer2Any(LrcContext* context, BlockObject* block, int i, MergeTrialState& state, bool forced);

}  // namespace qx
