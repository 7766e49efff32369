// Dictionary word search: a depth-first search over the character slots of a word, one
// candidate pick per slot, each pick extending the trie node of the one before; prefixes
// that no dictionary knows are cut off. The best hypothesis is written into the boxes,
// and when it covers only the start of the word the search begins again after it.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct OppEntry;
struct WordPick;
struct WordPickList;

constexpr int kHypothesisBytes = 64;     // hypothesis texts, their terminator included
constexpr uint16_t kNoCandidate = 65535; // no previous pick

// Corrects the current word from its slots; false for null arguments or a hypothesis of
// more picks than a list holds.
bool OPP_SearchWord(BlockObject* block, OppEntry* entry);
// Advances pick to the next usable candidate of slot s and sets its trie node; q is the
// candidate of the previous pick in slot s - 1 (kNoCandidate: none).
void OPP_NextPick(BlockObject* block, OppEntry* entry, uint16_t s, WordPick* pick, const WordPick* previous,
                  uint16_t q);
// Letters of the working hypothesis with candidate c of slot s, then the rest of the
// word; count receives the letters up to slot s. False when the rest is too long.
bool OPP_CollectPickText(OppEntry* entry, uint16_t s, uint8_t c, char text[kHypothesisBytes],
                         uint16_t slots[kHypothesisBytes], uint8_t* count);
// Cuts the best hypothesis back to a part the dictionaries know as a piece or a word.
void OPP_TrimBestList(BlockObject* block, OppEntry* entry, uint8_t first);
// The candidate strings of the list's picks joined, the i-th from slot first + i.
void OPP_HypothesisText(const BlockObject* block, const OppEntry* entry, const WordPickList* list, char* text,
                        uint8_t first);
// Raises the word-end flags of the working hypothesis's top pick by what the
// dictionaries know of its text.
void OPP_EvaluateHypothesis(BlockObject* block, OppEntry* entry, uint8_t first);
// Sets a pick's word-end flags and its running score from the previous pick.
void OPP_PickScore(BlockObject* block, OppEntry* entry, uint16_t slot, WordPick* pick, const WordPick* previous);
// Writes the letters of the best hypothesis's picks into their boxes' first candidates;
// true always.
bool OPP_ApplyBestWord(BlockObject* block, uint8_t first, uint8_t count, OppEntry* entry);
// Writes the rewritten boxes of the word into the text, shifting text and map where the
// letter count changed; returns the text position after the word.
uint16_t OPP_WriteWordText(BlockObject* block, OppEntry* entry);

}  // namespace qx
