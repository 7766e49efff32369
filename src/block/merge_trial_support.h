// The steps the merge trials share: the union of a group of boxes, the pair reading
// (trial cache first, then the classifier), the next-pair reading and the "h" checks.
// Used by the trials and the merge pass only.
#pragma once

#include <algorithm>

#include "block/merge_trials.h"

namespace qx {

// Label value that selects no pixels as second label, and all ink as first label.
constexpr int kNoLabel = -1;

// The boxes up to index last exist (and lie inside the array).
inline bool boxesExist(const BlockObject& block, int last) {
    return last >= 0 && last < std::min<int>(block.boxCount, kBoxCapacity);
}

// First byte of a box's code text.
unsigned char codeByte(const CharBoxRecord& box);
// The union of boxes first..last: x0 of first and x1 of last (or the outer columns of
// both with spanOfAll), the outer rows of all, tightened to the pixels of the labels.
TrialRect tightenedUnion(BlockObject& block, int first, int last, bool spanOfAll, int labelA, int labelB);
// Box i+1's label when it differs from box i's, else none.
int pairSecondLabel(const BlockObject& block, int i);
// Fills the pair reading for the union of boxes i and i+1 unless one is held: the trial
// cache first, then the classifier.
void readPairUnion(LrcContext* context, BlockObject& block, int i, const TrialRect& rect,
                   MergeTrialState& state, const char* tag);
// Fills the next-pair reading (boxes i+1 and i+2) unless one is held.
void readNextPair(LrcContext* context, BlockObject& block, int i, MergeTrialState& state);
// An "h" made of boxes i and i+1 is refused: two row bands in box i, or box i+1 is a
// stem of its own that belongs with the stroke after it.
bool hRuleRejects(const BlockObject& block, int i, const TrialRect& rect);

}  // namespace qx
