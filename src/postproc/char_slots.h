// Character slots: the work area of the word being corrected, one slot per letter, each
// holding the letter's recognition candidates. A box may read as up to three letters and
// then fills up to three slots; letters that recognition often splits in two (r n for m)
// get a merged candidate, and a slot whose candidates are close marks the word for the
// dictionary search.
#pragma once

#include <cstdint>
#include <span>

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct OppEntry;

constexpr int kSlotCapacity = 64;        // letters of one word
constexpr int kSlotCandidates = 10;      // candidates of one slot
constexpr int kSlotTextBytes = 4;        // up to three letters and their terminator
constexpr int kMaxBoxCandidates = 10;    // a box listing more fails the line

// Position flags of a slot: where its letter stands in the word and the text.
constexpr uint16_t kAtLineStart = 1;
constexpr uint16_t kBeforeMore = 2;      // more text follows the position
constexpr uint16_t kAtTextEnd = 4;       // the position is the last of the text
constexpr uint16_t kWordFirst = 16;
constexpr uint16_t kWordInside = 32;
constexpr uint16_t kBeforeNonLetter = 64;

// Marks of a slot candidate.
constexpr uint8_t kNotDuplicate = 255;

// One reading of a slot's letter.
struct SlotCandidate {
    char text[kSlotTextBytes];  // zero-ended; empty for the companion of a merged letter
    uint16_t score;             // recognition score, 0 to 1000
    uint8_t duplicateOf;        // earlier candidate that reads alike, kNotDuplicate none
    uint8_t skipped;            // the word search does not pick it
    uint8_t filled;             // taken from a box candidate
    uint8_t readingLength;      // letters of the box reading it came from
};

// Change codes a slot gets when the word search rewrites its box.
constexpr uint8_t kChangeMoreLetters = 1;
constexpr uint8_t kChangeFewerLetters = 2;
constexpr uint8_t kChangeSameLength = 4;

// One letter of the word being corrected.
struct CharSlot {
    uint8_t count;              // candidates in use, at most kSlotCandidates
    uint16_t charClass;         // letter class of the letter
    uint8_t shape;              // shape code; only on the first slot of a text position
    uint16_t positionFlags;     // kWordFirst, kAtTextEnd, ...
    uint16_t boxIndex;
    uint16_t textPos;           // text position of the letter's box
    uint8_t textLength;         // bytes of that position's text
    uint8_t changeCode;         // kChange..., 0 when the search left the box
    uint8_t lengthDiff;         // letters added or removed, or the letter count
    uint8_t mixed;              // box readings of different lengths, or a merged letter
    uint8_t letterIndex;        // index of the letter within its text position
    uint8_t letterCount;        // letters of the text position
    SlotCandidate cands[kSlotCandidates];
};

// Two letters read from one box that may be one letter, considered only while the two
// letters' mean score is at most the threshold.
struct MergeRule {
    char pair[3];
    char letter;
    uint16_t threshold;
};

// The merge rules in the order they are looked up.
std::span<const MergeRule> OPP_MergeTable();

// Fills slots from the entry's word length on with the letters of one box; returns how
// many letters the position stands for (1 to 3; 0 fills none).
int OPP_FillSlots(CharBoxRecord* box, OppEntry* entry, int boxIndex, int textPos, uint16_t charClass,
                  uint8_t shape, uint16_t positionFlags, char* positionText);
// Adds the merged reading of slots k and k + 1 of one box as candidates; returns slot k's
// candidate count.
int OPP_AddMergedLetters(BlockObject* block, OppEntry* entry, int k);
// Marks the word for the dictionary search when slot s is uncertain (c against e, close
// candidates); returns the number of text bytes of the position.
int OPP_CheckSlotUncertainty(BlockObject* block, int textPos, OppEntry* entry, int s, const char* positionText);
// Marks the candidates of slot s that cannot be its letter skipped, and the word for the
// search when two or more stay usable.
void OPP_PruneSlotCandidates(std::span<CharBoxRecord> boxes, int boxIndex, OppEntry* entry, int s);
// The same for a slot whose box readings have different lengths: readings are grouped by
// length and the weak groups dropped.
void OPP_PruneMixedSlot(std::span<CharBoxRecord> boxes, int boxIndex, OppEntry* entry, int s);

}  // namespace qx
