// Per-field statistics of how well a field's characters were recognised, and the hand
// over of a field's text from the line that carries it to the result store.
#pragma once

#include <cstdint>

namespace qx {

struct FidContext;
struct FieldEntry;

// Recognition scores above this count a character as strong, below kWeakScore as weak.
constexpr int kStrongScore = 700;
constexpr int kWeakScore = 550;

struct FieldStats {
    int32_t inUse;
    int32_t strong;
    int32_t count;
    int32_t weak;
};

// Statistics indexed by field id 0 to 12 (0 unused).
constexpr int kFieldStatsRecords = 13;

// Adds the counts of the entry's characters to the record of field k; 1, or 0 for a
// null entry, an entry without line or k outside 1 to 12.
int IDC_CountFieldChars(const FieldEntry* entry, int k, FieldStats* statistics);
// How plausible the entry's text is as field k, in per cent (digits for the number and
// the validity period).
int IDC_FieldPlausibility(const FieldEntry* entry, int k);
// Hands the first line carrying field k over once: *index gets its index (-1 when none)
// and text, when not null, its field text (at most capacity - 1 bytes); 1.
int IDC_TakeFieldText(FidContext* context, int k, int* index, char* text, int capacity);
// Number of field-id slots over all entries that hold k.
int IDC_CountFieldAssignments(const FidContext* context, int k);
// The text keeps only its two-byte characters; 1, 0 for null.
int IDC_KeepDoubleByte(char* text);

}  // namespace qx
