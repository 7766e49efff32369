// Repairs of a recognised Latin line from the geometry of its character boxes: touching
// and broken letters (r n for m, r i for n, a stem and a bracket for D, v v for w, two
// strokes for H), capitals read inside small words, and marks read as letters.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct LrcContext;

// Text byte that marks a position for removal when the line pass ends.
constexpr char kDeletedPosition = 1;

// Corrects text (single-byte, kBlockTextBytes) in place word by word; map holds the box
// index of block->boxes behind each text byte (150 and above: none) and follows the
// text's changes. Boxes whose codes change are rewritten with BLK_AssignBoxCode.
void BLK_CorrectLatinLine(LrcContext* context, BlockObject* block, char* text, uint8_t* map);

}  // namespace qx
