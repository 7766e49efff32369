// The two kinds of post-processor entry, the work areas they own and the views they keep
// into the dictionary data. Both kinds start with the language code, which tells them apart.
#pragma once

#include <cstdint>
#include <span>

#include "postproc/char_slots.h"
#include "postproc/glyph_rules.h"
#include "postproc/word_picks.h"

struct EngineContext;

namespace qx {

// Language codes of an entry (English and the two multi-language codes are with the
// letter rules).
constexpr uint16_t kOppFirstEuropean = 1;      // 1..10: sections of the ten-language file
constexpr uint16_t kOppLastEuropean = 10;
constexpr uint16_t kOppFirstCentral = 11;      // 11..14: sections of the four-language file
constexpr uint16_t kOppLastCentral = 14;
constexpr uint16_t kOppSimplifiedChinese = 256;

// Trie index that names no node.
constexpr uint16_t kNoNode = 65535;

// Look-up kinds and the tables they read.
constexpr int kKindGeneral = 0;  // table 3, the general dictionary (also any unknown kind)
constexpr int kKindWhole = 1;    // table 0, whole words
constexpr int kKindPiece = 2;    // table 2, word pieces
constexpr int kKindEnding = 3;   // table 1, word endings
constexpr int kTrieTables = 4;
constexpr int kSectionSlots = 11;  // English and up to ten sections of a multi-language file

// One trie of a dictionary section: nodeCount little-endian 32-bit node words. A null
// table (no nodes) finds nothing.
struct TrieTable {
    const uint8_t* nodes;
    uint32_t nodeCount;
};

// The start of both entry kinds.
struct OppEntryHead {
    uint16_t language;
};

// A Latin-script entry over the tries of one language, or of several (codes 254, 255).
struct OppEntry : OppEntryHead {
    uint8_t wordLength;         // characters held in the slots
    uint16_t averageScore;      // of the line's letters
    // The five word flags: cleared at the start of each line.
    uint8_t needsSearch;        // the word holds an uncertain character
    uint8_t boxesRewritten;     // the search rewrote the word's boxes: rewrite its text
    uint8_t searchOpen;         // work flag of the search
    uint8_t joinedToPrevious;   // no space or comma stands before the word
    uint8_t wordFlag5;
    CharSlot slots[kSlotCapacity];
    WordPickList best;
    WordPickList work;
    uint32_t averageWidth;      // of the boxes of the line's letters
    uint32_t averageHeight;
    uint16_t slope;             // baseline slope of the line, x 1000
    TrieTable tables[kTrieTables];                    // current tables, in table order
    TrieTable sectionTables[kTrieTables][kSectionSlots];  // multi-language entries only
    std::span<const uint8_t> multiData;               // the multi-language file; empty otherwise
    // The file buffers the tables point into, handed back when the entry is released.
    unsigned char* mainData;
    unsigned char* englishData;
    EngineContext* resources;
};

constexpr int kScnCandidates = 15;
constexpr int kScnRunSlots = 256;
constexpr uint32_t kNoSuccessorList = 0xFFFFFFFF;

// One candidate of a run position.
struct ScnCandidate {
    uint16_t code;              // GBK code as stored: lead byte low, trail byte high
    uint8_t back;               // best candidate at the previous position
    uint8_t inWord;             // inside a dictionary word
    uint8_t wordBits;           // word-length class
    uint8_t nextInWord;         // proposal for a following character
    uint8_t nextWordBits;
    uint32_t pathScore;         // best score of a path ending here; unsigned, wraps
    uint32_t successorOffset;   // of this code's successor list; kNoSuccessorList when none
    uint16_t recogScore;
};

// One box of a run of Chinese boxes.
struct ScnRunSlot {
    uint8_t count;              // at most kScnCandidates
    uint16_t boxIndex;
    ScnCandidate cands[kScnCandidates];
};

// A Simplified-Chinese entry: the succession table and an English entry for the Latin
// words inside Chinese text.
struct OppScnEntry : OppEntryHead {
    uint16_t runLength;         // boxes in the run, up to kScnRunSlots
    ScnRunSlot slots[kScnRunSlots];
    std::span<const uint8_t> codeIndex;   // N codes of two bytes, lead byte first
    std::span<const uint8_t> offsets;     // N little-endian u32 list offsets
    uint16_t codeCount;
    std::span<const uint8_t> successors;  // the successor-list area
    OppEntry* english;
    unsigned char* data;                  // the file buffer, handed back on release
    EngineContext* resources;
};

}  // namespace qx
