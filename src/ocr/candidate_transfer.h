// Taking results out of a recogniser: copying and merging candidate lists, exporting
// them to plain arrays, and scoring a character against the templates of one code.
#pragma once

#include <cstdint>

namespace qx {

struct CandidateList;
struct Recognizer;

// Copies the working list into the copy list that the readers read: count, width and
// every entry. 0 for null.
int CC_CopyCandidates(Recognizer* recognizer);
// Merges the source list into the first `depth` positions of the target: each position
// takes the best source entry that beats it, the entry it displaces going back into the
// source. 1 when the target's first entry changed.
int CC_MergeCandidateLists(CandidateList& target, CandidateList& source, int depth);
// Copies every code (each buffer holds the list's code width) and score of the copy list
// (which not 0) or of the working list into the caller's arrays; 1.
int CC_ExportCandidates(Recognizer* recognizer, char* const* codes, uint16_t* scores, int which);
// The index of the template of `code` (or of the rejection code) nearest to the current
// character; the winner's code goes back into `code` (4 bytes), its distance into
// `distance` (9999 for the rejection code). Without such a template: 0 and 30000.
int CC_MatchCodeDistance(Recognizer* recognizer, char* code, int* distance);
// (2000 - distance) / 2 of the nearest template of the code; 0 from a distance of 2000 on.
int CC_CodeScore(Recognizer* recognizer, const char* code);

}  // namespace qx
