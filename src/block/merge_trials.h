// Trial merges of neighbouring character boxes: the union of two or three boxes is read
// with the classifier, the reading is checked against the code the merge pass expects,
// against shape tests and against the reading of the neighbouring pair, and the box
// array is rewritten with the merged box or left as it was. A companion re-splits a run
// of boxes into the number of characters its stems show.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

struct LrcContext;

// A score of a trial reading that means "not read yet".
constexpr uint16_t kNoReading = 100;
// Bytes of a trial code text: up to three code bytes and the terminator.
constexpr int kTrialCodeBytes = 4;

// What the trials of one pass remember between calls. The pair reading is the union of
// boxes i and i+1, the next-pair reading that of boxes i+1 and i+2, the triple reading
// that of boxes i to i+2. A rejected trial can leave its readings here; the rewrites the
// expected-code rules make in the pair reading stay visible to later trials.
struct MergeTrialState {
    char pairCode[kTrialCodeBytes] = {};       // K
    uint16_t pairScore = kNoReading;           // S
    ShortCandidates pairCands = {};            // L
    char nextCode[kTrialCodeBytes] = {};       // K2, the next pair
    uint16_t nextScore = kNoReading;           // S2
    ShortCandidates nextCands = {};            // L2
    char tripleCode[kTrialCodeBytes] = {};     // K3
    uint16_t tripleScore = 0;                  // S3
};

// Merges boxes i and i+1 when their union reads as the expected code; the score when
// merged, else 0.
int Mer2(LrcContext* context, BlockObject* block, int i, const char* expected,
         MergeTrialState& state);
// Merges boxes i to i+2 when their union reads as the expected code; the score when
// merged, else 0. The triple reading is left in the state.
int Mer3(LrcContext* context, BlockObject* block, int i, const char* expected,
         MergeTrialState& state);
// Reads the union of boxes i and i+1 into code (kTrialCodeBytes); its score, 0 when box
// i+1 does not exist.
int Mer2Cf(LrcContext* context, BlockObject* block, int i, char* code);
// 1 with the code, score and candidates of box i's trial record when it holds a reading
// of exactly this rectangle (the two-box one, or the three-box one with twoBox clear;
// variant picks the kind), else 0.
int BLK_LookupTrialCache(LrcContext* context, const BlockObject* block, int i, char* code,
                         uint16_t* score, int x0, int y0, int x1, int y1, ShortCandidates* cands,
                         bool twoBox, bool variant);
// Re-splits boxes first to last into the characters their stems show; the number of
// boxes now standing in their place, 0 when nothing changed.
int BLK_ResplitRun(LrcContext* context, BlockObject* block, int first, int last);

// The union rectangle of a trial; the write-back takes it over.
struct TrialRect {
    int x0, y0, x1, y1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};
// Writes a merged reading into box last, moves boxes last.. down to index first and
// lowers the count. twoBox also clears the deleted byte, sets the merged byte and takes
// cands; a three-box merge takes cands too (the reader's latest list).
void BLK_WriteMergedBox(BlockObject* block, int first, int last, const TrialRect& rect,
                        const char* code, uint16_t score, const ShortCandidates& cands,
                        bool twoBox);

}  // namespace qx
