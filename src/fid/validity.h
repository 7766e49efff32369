// The validity period on the back of an identity card, YYYY.MM.DD-YYYY.MM.DD or
// YYYY.MM.DD-长期: repaired from the text alone or rebuilt from the character boxes,
// using that the end repeats the start's month and day 5, 10 or 20 years later.
#pragma once

namespace qx {

struct FieldEntry;

// How the end of a period relates to its start. An identity card runs 5, 10 or 20 years,
// so its end repeats the start's month and day; a temporary card runs a few months, so
// its end date is read as it stands.
enum class ValidityTerm { Years, Months };

// Field 9: repairs the validity text in place, also reading 长 and 期 from other (may be
// null); field 7: removes the authority label. 1 when the long-term form was written.
int IDC_RepairFieldText(FieldEntry* entry, char* text, int field, const FieldEntry* other,
                        ValidityTerm term = ValidityTerm::Years);
// Field 9: rebuilds the validity text from the line's boxes when the quick check fails,
// setting needsReview when a digit had to be changed; field 7: removes the authority label.
int IDC_CorrectValidity(FieldEntry* entry, char* text, int field, int* needsReview);
// 0, 1 or 2: the number of plausible dates of a finished validity text.
int IDC_CheckValidityDates(const char* text);

}  // namespace qx
