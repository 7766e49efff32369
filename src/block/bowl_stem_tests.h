// Two shape tests on a box's pixels for letters that the classifier confuses with a
// neighbour of similar outline: a narrow stem ('i', 'l' or 't') and a round bowl ('c' or
// 'e', 'a' or 's', and accented letters of code page 1252 with a bar across). Both only
// read the block.
#pragma once

#include "block/block_object.h"

namespace qx {

// 'i', 'l' or 't' for a narrow box, by the gap under a dot, the width of its upper and
// middle rows and the ink of its right column.
int BLK_CheckStemLetter(const BlockObject& block, const CharBoxRecord& box, int code);
// The letter the box's outline supports for code ('c' or 'e'; 'a', 's' or 'e'; plain or
// barred accented letters); code itself when no test applies.
int BLK_CheckBowlLetter(const BlockObject& block, const CharBoxRecord& box, int code);

}  // namespace qx
