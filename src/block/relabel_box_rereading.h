// The last step of the relabel pass: the working boxes are walked once more with the
// re-estimated character height, and boxes that still hold two characters (a doubled o,
// an L that is half a U, a reading that does not fit the box) are split where their two
// parts read better than the whole.
#pragma once

#include "block/block_object.h"

namespace qx {

struct LrcContext;

// The box pass stops once a split brings the box count above this.
constexpr int kRereadBoxLimit = 148;
// The pass mark of the two boxes a split makes.
constexpr int kSplitMark = 4;

// One part of a box that is split in two: its rectangle, reading and candidates.
struct SplitPart {
    int x0, y0, x1, y1;
    const char* code;
    int score;
    const ShortCandidates* cands;
};

// Re-reads and splits the doubtful boxes; refHeight is H as the height estimate set it,
// entryHeight H when the relabel pass began.
void rereadBoxes(LrcContext* context, BlockObject* block, int refHeight, int entryHeight);
// Replaces box b by the two parts, shifting the boxes behind it one place up; b + 1, or
// 0 when b < 0, b >= *count or b >= kBoxCapacity - 2.
int BLK_ReplaceByTwo(CharBoxRecord* boxes, int b, int16_t* count, const SplitPart& left,
                     const SplitPart& right);

}  // namespace qx
