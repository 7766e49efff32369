// The plain-text renderings of a field list (identity card, business card) and the
// field detail written to the log.
#pragma once

#include "engine/options.h"
#include "qxbcr.h"

namespace qx {

// Identity-card text: the fields in the card's print order with their keys, or, without
// slots, every field with text in list order and an empty key. 1, 0 for a null list.
int PRT_IdCardText(const FieldKeySlot* slots, const BField* list, char* out, int size);
// Business-card text in the business-card print order (or list order without slots);
// the number of characters in out.
int PRT_CardFields(const FieldKeySlot* slots, const BField* list, char* out, int size);
// Logs every enabled field with its rectangle and each character's rectangle and
// candidates; 1, 0 for a null list.
int PRT_FieldDetail(const FieldKeySlot* slots, const BField* list);

// Links b into a's list after a (after non-zero) or before it; returns b.
BField* insertFieldRecord(BField* a, BField* b, int after);

// The text framed as "\r\n" + text + "\r\n" into out, the text cut so that the whole
// keeps within size - 1 characters; 0 without text or room.
int PRT_OcrInfo(const char* text, char* out, int size);

}  // namespace qx
