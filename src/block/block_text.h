// Turning a block's final boxes into its line text: the per-box character rules, the
// spaces between words, the text-to-box map, and the passes that run on the text
// afterwards (Latin line pass, token repair, plausibility filter, word correction,
// re-spacing).
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct LrcContext;

// Writes the block's text and textMap from boxes and runs the text passes; boxes merged
// by the rules leave the array. Nothing without a map buffer.
void BLK_CorrectLine(LrcContext* context, BlockObject* block);
// Drops or adds single spaces of text by the gaps between the boxes behind it; the map
// is left as it is. 1.
int BLK_RespaceText(BlockObject* block, char* text, uint8_t* map);

}  // namespace qx
