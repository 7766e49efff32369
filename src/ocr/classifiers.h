// The template classifiers CC_Classify chooses from by pattern kind, and the index
// search they share. Each fills the list through CC_InsertCandidate and returns the
// index of its best template, -1 when none passed, 0 without a pattern.
#pragma once

#include <cstdint>

#include "ocr/candidate_list.h"

namespace qx {

struct Recognizer;
struct PatternRecord;

// Kinds 0 to 5 with codes of up to three bytes: 4-bit features, cumulative limits.
int CH_CC_Com(Recognizer& recognizer, CandidateList& list);
// Kind 5 with two-byte codes.
int CH_CC_Com5(Recognizer& recognizer, CandidateList& list);
// Staged classifiers of kinds 6 to 11: graded (6, 7, 11, no solid ink), split sum (6, 7,
// 11 with solid ink), 3-3-2 fields (8 to 10) and 3-3-2 fields with solid ink (8, 9).
int CH_CC_Com5B(Recognizer& recognizer, CandidateList& list);
int CH_CC_Com5D(Recognizer& recognizer, CandidateList& list);
int CH_CC_Com5C(Recognizer& recognizer, CandidateList& list);
int CH_CC_Com5E(Recognizer& recognizer, CandidateList& list);

// The templates and keys around the character's index feature.
struct TemplateRange {
    uint32_t firstTemplate = 0;
    uint32_t lastTemplate = 0;
    int keyLo = 0;
    int keyHi = 0;
};
// Keys within the half-width around the index feature and the first templates of their
// buckets; the whole list without an index.
TemplateRange GetRange(Recognizer& recognizer, int width, bool fixedWidth);
// Bisection over the templates [low, high) for one whose feature 7 equals value; low
// receives its index and the template is returned (any one with the value, or the last
// probed).
const uint8_t* CC_SearchFeature7(const PatternRecord& pattern, int value, uint32_t& low, uint32_t high);
// The number of differing bits of a[first..first+count) and b[first..first+count).
int CC_BitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int first, int count);

// Rearranges and quantises the raw record of kind-5 two-byte data in place: mode 2 one
// value a byte, mode 1 nibble pairs.
void CC_PackFeatures5(uint8_t* raw, int mode);

}  // namespace qx
