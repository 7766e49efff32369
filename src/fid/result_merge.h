// Field lists of successive camera frames merged into one kept result, field by field,
// and the decision when that result is final.
#pragma once

#include "qxbcr.h"

namespace qx {

// Frames in a row that change nothing before a plausible result counts as final.
constexpr int kStableFrames = 8;

// Merges the new frame into the kept list; 1 when the kept result is final.
int IDC_CheckResult(BField** kept, BField* newList);
// 1 when the new list was merged (changed: whether the kept list changed), 0 when rejected.
int IDC_MergeResults(BField** kept, BField* newList, int* changed);
// 17, 20 or 24: the card face the list's scores support; 0 when none.
int IDC_DetectResultSide(const BField* list);
// 1 when every field of the list's card kind is read with good scores.
int IDC_IsResultComplete(const BField* list);
// 1 when the list passes the relaxed check of a result that stopped changing.
int IDC_IsResultStable(const BField* list);
// Frees the texts and clears the scores of the front (front nonzero) or back fields; 1.
int IDC_ClearFieldsBySide(BField** list, int front);
// Clears the list's card kind and every record's text and scores.
void IDC_ClearAllFields(BField* list);
// 1 when the authority and validity, or the address and number, look read.
int IDC_IsBackComplete(const BField* list);

}  // namespace qx
