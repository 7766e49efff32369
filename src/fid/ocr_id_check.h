// Plausibility of one recognised identity-card field list without scores, and the card
// rectangle derived from two labelled fields.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// 1 when the expected fields of the list's card face are there with plausible texts.
int IDC_IsRightOcrId(const BField* list);
// The card's box (left, top, right, bottom) from the name and number, or from the
// authority and validity, tested against the image margins; kind 1, 2 or 3. 0 when absent.
int IDC_CheckResultById(const BField* list, const int16_t size[2], uint16_t box[4], int* kind);
// The image position of the first (mode 0) or last (mode 1) character of the record's text;
// flag is set when the last character is double-byte. 0 when it is not found.
int IDC_LabelCharPosition(const BField* record, int32_t point[2], int mode, int* flag);

}  // namespace qx
