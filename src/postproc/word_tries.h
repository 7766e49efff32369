// Look-ups in the letter tries of a Latin entry and in the successor lists of the
// Chinese succession table.
//
// Trie node word: bits 0-7 the letter (lower-case form), bit 8 "has a next sibling",
// bit 9 "has children", bits 10-15 word-end flags, bits 16-31 an index: the first child
// when bit 9 is set, else the next sibling; with both bits set the first child is at the
// index and the next sibling right after it. The first letters of all words form the
// sibling list that starts at node 0; siblings rise in letter order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "postproc/opp_entry.h"

namespace qx {

constexpr uint32_t kNodeHasSibling = 1u << 8;
constexpr uint32_t kNodeHasChild = 1u << 9;

// The first child of a node word, kNoNode when it has none.
uint16_t OPP_FirstChild(uint32_t node);
// The next sibling of a node word, kNoNode when it has none.
uint16_t OPP_NextSibling(uint32_t node);
// The table a look-up kind reads (kKind*).
const TrieTable& OPP_TableOfKind(const OppEntry& entry, int kind);
// The node word at index, 0 (a leaf without letter) outside the table.
uint32_t OPP_NodeAt(const TrieTable& table, uint32_t index);
// The child of node (kNoNode: the root list) that holds letter, or -1; letter 0 gives node.
// Wider than a node index, so that indices from 32768 up stay apart from -1.
int32_t OPP_FindChild(const OppEntry* entry, uint16_t node, uint8_t letter, int kind);
// The node reached by walking word from node; kNoNode at the first letter missing.
uint16_t OPP_WalkWord(const OppEntry* entry, uint16_t node, const char* word, int kind);
// Word-end flags of a node: 0 for none, else a multiple of 4 up to 252 (larger ranks higher).
uint8_t OPP_IsWordEnd(const OppEntry* entry, uint16_t node, int kind);
// True when the word ends at a node with word-end flags; kinds 1 and 3 fall back to kind 0.
bool OPP_CheckWord(const OppEntry* entry, const char* word, int kind);
// The n-th child of node (kNoNode: of the root) and its letter; kNoNode when there is none.
uint16_t OPP_NthChild(const OppEntry* entry, uint16_t node, uint8_t n, uint8_t* letter, int kind);
// Word-end flags of word in the general table of language (a multi-language entry first
// makes that language's table current, and keeps it so).
uint8_t OPP_CheckWordInLanguage(OppEntry* entry, const char* word, uint16_t language);

// The successor-list offset of a code (stored form: lead byte low), or -1.
int32_t OPP_ScnFindCode(const OppScnEntry* entry, uint16_t code);
// True when the list at offset holds code (stored form).
bool OPP_ScnHasSuccessor(std::span<const uint8_t> successors, uint32_t offset, uint16_t code);

// A successor-list entry.
struct ScnSuccessor {
    uint16_t code;  // stored form
    uint8_t weight;
    uint8_t flags;
};
// The first entry of the list at offset whose code is not below code (stored values
// compared), when it exists.
std::optional<ScnSuccessor> OPP_ScnFirstNotBelow(std::span<const uint8_t> successors, uint32_t offset, uint16_t code);

}  // namespace qx
