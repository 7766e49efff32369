// The two cheap stages of the staged classifiers: the character's bit bytes are compared
// with every prototype of a sub-record, the best-matching codes are kept in a shortlist,
// and a kernel scores the full templates of those codes into the candidate list. The
// kernel leaves the stage's best score and code in the recogniser for the gates.
#pragma once

#include <cstdint>

#include "ocr/candidate_list.h"

namespace qx {

struct Recognizer;
struct Shortlist;
struct SubRecord;

// Stage 1 over sub-record A, stage 2 over sub-record B; both return the kernel's result.
int CC_ShortlistStage1(Recognizer& recognizer, CandidateList& list, InsertionState& state);
int CC_ShortlistStage2(Recognizer& recognizer, CandidateList& list, InsertionState& state, int previous);
// The shortlist of a sub-record by bit distance alone (no solid ink); returns its count.
int CC_ShortlistByTable(Recognizer& recognizer, const SubRecord& sub, Shortlist& shortlist, int featureOffset);
// Appends the code while there is room (0), else replaces the lowest entry when the
// score beats it; returns the lowest score found.
int CC_InsertShortlist(Shortlist& shortlist, int score, const uint8_t* code, int& count, int capacity);

// The kernels: score the templates of every shortlisted code of the stage's sub-record.
// Kernel A (kinds 6, 7, 11) returns the number of candidates it appended, the others 0.
int CC_RescoreKernelA(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1);
int CC_RescoreKernel8(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1);
int CC_RescoreKernel9(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1);
int CC_RescoreKernel10(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                       InsertionState& state, bool stage1);

}  // namespace qx
