// Corrects one recognised Latin line: walks the block's text character by character,
// mends a few glyph confusions on the spot, gathers each word's letters into the entry's
// character slots and runs the dictionary word search on words that hold an uncertain
// letter. The case, digit and token passes run over the whole line before and after the
// walk, and a final confusion-alphabet pass closes it.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct OppEntry;

constexpr int kPositionTextBytes = 4;  // one box's text bytes and their terminator

// Corrects the block's text and boxes; false for null arguments and for a line that
// cannot be read into slots (a box of more than ten candidates, a box of more than three
// text bytes, a word longer than the slots) or whose word search fails.
bool OPP_CorrectLine(BlockObject* block, OppEntry* entry);
// Baseline slope of the line's letters, times 1000; 0 when the bottoms step up and down
// alike or there are too few of them.
int32_t OPP_LineSlope(const BlockObject* block);
// Copies the text bytes from position i that belong to i's box into buffer, zero-ended;
// false when the box has more text bytes than the buffer holds.
bool OPP_GetPositionText(const BlockObject* block, int i, char* buffer, int capacity);
// Sets the pass mark of the box of every slot of the current word.
void OPP_MarkWordBoxes(BlockObject* block, const OppEntry* entry);
// Punctuation, the space and the terminator: bytes that end words and fence off numbers.
bool OPP_IsPunct(uint8_t c);

}  // namespace qx
