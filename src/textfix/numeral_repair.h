// Punctuation marks and digits are told more by their size and their place in the text
// line than by their shape: "，" and "’" differ only in height above the line, "." and
// "·" in sitting low or centred, "二" and "工" in one upright stroke. These rules settle
// them, and turn runs of digit look-alikes between Chinese characters into digits.
#pragma once

#include "block/block_object.h"

namespace qx {

// The rectangle of a reading and the band of its line (top and bottom rows).
struct ReadingPlace {
    int x0, y0, x1, y1;
    int bandTop, bandBottom;
};

// One walk over the boxes: two-byte readings through LSP_FixPunctChar, one-byte ones
// through LSP_RepairPunctuation, Latin runs between Chinese boxes to digits or
// capitals, and the letter case of single Latin letters. 1.
int LSP_FixNumeralsPunct(BlockObject* block);
// Rules for a two-byte reading (changed in place, at least 4 bytes) in its place; 1
// when the reading changed.
int LSP_FixPunctChar(char* reading, int x0, int y0, int x1, int y1, int bandTop, int bandBottom,
                     BlockObject* block);
// Rules for a one- or two-byte ASCII reading (changed in place, at least 4 bytes) in its
// place, with the boxes before and after it (either may be null); 1 when it changed.
int LSP_RepairPunctuation(char* reading, int x0, int y0, int x1, int y1, int bandTop, int bandBottom,
                          BlockObject* block, const CharBoxRecord* previous, const CharBoxRecord* next);

}  // namespace qx
