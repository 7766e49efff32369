// Splits that read parts of a box again and decide from the new readings whether the box
// is really two characters: at the middle, as a check of a two-letter reading, an L
// joined with the next box's stem into a u, and the re-reading of cut pieces.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

struct LrcContext;

// Cuts box b near its middle (or at col when it is not 0), reads both halves and
// replaces the box by two when they read better; 1 when it did.
int SpMid(LrcContext* context, BlockObject* block, int b, int16_t* count,
          ShortCandidates* leftCands, ShortCandidates* rightCands, int col);
// Reads the two halves of a two-letter component reading; 1 (and the box's skipFlag
// set) when they confirm it.
int SpMidOk(LrcContext* context, CharBoxRecord* box, BlockObject* block);
// Re-reads box b with the right stem of the next box as a u or U; 1 when both boxes
// were rewritten. The passes give mode 1.
int SpNb(LrcContext* context, BlockObject* block, int b, int mode);
// Reads every piece of a cut component, moves borders where a piece reads as a bar of
// the next letter, and lowers charHeight by 2 when too many pieces read badly; 1.
int ReSpl(LrcContext* context, BlockObject* block);
// Moves the border between box b - 1 and box b of one component left onto the stroke of
// box b's letter; 1 when it moved.
int BLK_ShiftBorderLeft(BlockObject* block, int b);

}  // namespace qx
