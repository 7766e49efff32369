// Re-decoding runs of Chinese boxes by character succession: per run, a best path over
// the boxes' candidates, scored by their recognition scores and by the weights and word
// flags of the succession table; the chosen codes go to the boxes' output codes.
#pragma once

#include <cstdint>

#include "block/block_object.h"
#include "postproc/opp_entry.h"

namespace qx {

// Pair results of OPP_ScnPairScore.
enum ScnPairResult : uint16_t {
    kPairWordEnd = 1,            // outside a word, no word bits: pair is a word with its end
    kPairPlain = 2,
    kPairNoWord = 3,             // outside a word, no word bits: pair absent or word without end
    kPairContinuesWord = 16,
    kPairLeavesWord = 32,
    kPairBreaksWord = 48,        // inside a word: pair absent or its word state does not fit
    kPairFitsWordBits = 256,
    kPairAbsentAfterBits = 768,
    kPairPlainFitsBits = 1024,
};

// Decodes every run of Chinese boxes of the block; 1.
int OPP_CorrectScnLine(BlockObject* block, OppScnEntry* entry);
// Fills run position from a box's long candidate list.
void OPP_ScnFillSlot(OppScnEntry* entry, uint8_t position, const LongCandidates& cands);
// Path score of every candidate of the position := its recognition score.
void OPP_ScnInitPaths(OppScnEntry* entry, uint8_t position);
// Scores the pair (predecessor, current) from the predecessor's successor list; the
// pair's score byte goes to *score, the result code is returned.
uint16_t OPP_ScnPairScore(ScnCandidate& predecessor, std::span<const uint8_t> successors, ScnCandidate& current,
                          uint8_t* score);
// The factor (512 = 1.0) of a pair result.
uint32_t OPP_ScnPairFactor(uint16_t result);
// Links candidate c of position k to its best predecessor.
void OPP_ScnLinkCandidate(OppScnEntry* entry, uint8_t position, uint8_t candidate);
// Decodes the positions 0 .. runLength - 1 and writes the chosen codes to the boxes.
void OPP_ScnDecodeRun(BlockObject* block, OppScnEntry* entry);
// Adjacent Hanzi pairs of a GBK text that the succession table knows, plus the
// space-delimited ASCII words of 2..254 letters the English entry knows.
int OPP_ScnCountKnown(OppScnEntry* entry, const char* text);
// True at the first adjacent Hanzi pair of the text that the succession table knows.
bool OPP_ScnHasKnownPair(const OppScnEntry* entry, const char* text);
// GBK codes (stored form) in the GB2312 Hanzi rows.
bool OPP_IsGbHanzi(uint16_t code);
// The common characters that often stand alone as a word.
bool OPP_IsCommonSingleHanzi(uint16_t code);

}  // namespace qx
