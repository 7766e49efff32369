// Word hypotheses of the Latin word search: one pick per character position, kept on a
// fixed stack of 64, and the rule that tells which of two hypotheses is the better one.
#pragma once

#include <cstdint>

namespace qx {

struct OppEntry;

constexpr int kWordPickCapacity = 64;

// One character position of a word hypothesis.
struct WordPick {
    int8_t pick;            // index of the chosen candidate in the character slot
    uint16_t node;          // trie node reached after this pick; kNoNode: prefix in no dictionary
    uint8_t endFlags;       // word-end flags of that node (OPP_IsWordEnd values)
    uint16_t score;         // running score of the hypothesis up to this pick
    uint8_t letterCount;    // set by the word search
    uint16_t boxIndex;      // box of the pick's slot
    uint16_t slotIndex;     // character position in the word
    uint8_t inEndingTable;  // the node lies in the endings table rather than the general one
};

// A hypothesis: picks[0 .. top], bottom first.
struct WordPickList {
    WordPick picks[kWordPickCapacity];
    int8_t top;             // -1 when empty
    uint8_t dictionaryFlag;
    uint16_t measure;       // slot at which the hypothesis's ending begins
    uint8_t measureSet;
};

// Every list operation takes a null list as a failure (false, or 0 for the count).
bool OPP_ListInit(WordPickList* list);
// False when the list already holds 64 picks.
bool OPP_ListPush(WordPickList* list, const WordPick& pick);
// False when empty; else the top pick goes to *out (when given) and leaves the list.
bool OPP_ListPop(WordPickList* list, WordPick* out);
// False when empty; else copies the top pick.
bool OPP_ListPeek(const WordPickList* list, WordPick* out);
int OPP_ListCount(const WordPickList* list);
bool OPP_ListIsEmpty(const WordPickList* list);
bool OPP_ListCopy(WordPickList* to, const WordPickList* from);
// Picks below the top one whose prefix no dictionary holds.
int OPP_ListCountDead(const WordPickList* list);
// 1 when a is the better hypothesis, -1 when b is, 0 when neither.
int8_t OPP_CompareLists(const WordPickList* a, const WordPickList* b, const OppEntry* entry);

}  // namespace qx
