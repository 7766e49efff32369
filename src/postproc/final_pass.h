// The last pass over a corrected Latin line: every word is checked against the word
// tries, and an unknown one is tried with single-letter substitutions from fixed
// confusion alphabets and a few two-letter rewrites (m and rn, w and vv); the first
// variant the dictionary knows is written into the text.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct OppEntry;

constexpr uint8_t kSpecialLevel = 255;  // substitutions that are not alphabet entries

// Checks and repairs the words of the block's text; null arguments do nothing.
void OPP_FinishLine(BlockObject* block, OppEntry* entry);
// The letter to try for c at a confusion level, or c itself when there is none.
uint8_t OPP_AlternativeLetter(uint8_t c, uint8_t level, uint16_t score, const OppEntry* entry, int wordLength);
// With a substitution already in word, tries one more change at each letter from next
// on; true when a variant is known, which is then written into the text from textPos.
bool OPP_SearchFollowing(BlockObject* block, OppEntry* entry, char* word, int length, int textPos, int next,
                         int kind);

}  // namespace qx
