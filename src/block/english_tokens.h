// Repair of short Latin tokens of a block's text (web addresses, telephone numbers,
// legal forms, words with a digit inside): every token is classed as a number, a word
// or a capitals word and its characters are rewritten toward that class, with the
// boxes behind them (through the text map) giving sizes and candidates.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

// Rewrites text in place (its length changes only for "www" and ".ru") and stores every
// changed character in its box; the length the text had on entry (0 for an empty text).
int BLK_RepairEnglishTokens(BlockObject& block, uint8_t* map, char* text, int language);

}  // namespace qx
