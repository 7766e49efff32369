// The identification result set: per field id a group of candidates, each candidate
// holding the texts found for that field on one or more lines. The identification stage
// fills it; the field records are built from it.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

constexpr int kResultGroups = 15;         // one per field id 0 to 14; group 0 is never filled
constexpr int kCandidatesPerGroup = 5;
constexpr int kEmbeddedEntries = 5;
constexpr int kOtherTextGroup = 14;       // text that belongs to no selected field

// One text of a candidate with the line it was read on.
struct FidResultEntry {
    char* text;               // owned copy
    int16_t box[4];           // left, top, right, bottom of the line in the caller's image
    int16_t workBox[4];       // the same in the processed image
    QX_LineEntry* line;       // owned copy of the line record
    uint32_t scoreA;          // percentage score of the field on that line
    uint32_t scoreB;
};

struct FidCandidate {
    int16_t box[4];           // of its first line
    int16_t extraCount;       // entries of extra; 1 at creation
    int16_t entryCount;       // texts held, 0 = empty
    FidResultEntry embedded[kEmbeddedEntries];
    FidResultEntry* extra;    // optional further entries, null at creation
    FidResultEntry* entryArray;  // the embedded entries
};

struct FidGroup {
    int16_t capacity;         // candidates of the group (5)
    int16_t used;             // candidates started
    FidCandidate* candidates;
};

// One zeroed allocation: the group headers, then the candidates, group g owning
// candidates 5g to 5g + 4.
struct FidResults {
    FidGroup groups[kResultGroups];
    FidCandidate candidates[kResultGroups * kCandidatesPerGroup];
};

// A new empty result set, or null.
FidResults* FID_CreateResultSet();
// Frees every entry's text and line copy, the extra arrays and the set; null is accepted.
void FID_FreeResultSet(FidResults* results);
// Frees the texts and line copies of n entries and, unless keepArray, the array.
void FID_FreeEntries(FidResultEntry* entries, int n, int keepArray);

}  // namespace qx
