// The field-identification stage of identity cards: its context, the field entries
// built from the recognised lines, the run over them, and the results gathered into
// the result set.
#pragma once

#include "qxbcr.h"

namespace qx {

struct FidContext;
struct FieldEntry;
struct FieldStats;

// Module tag reported in the version string.
constexpr char kFidVersion[] = "FID00";

// A zeroed context of the language and engine, or null.
FidContext* FID_CreateContext(int language, EngineContext* engine);
// New empty result set and no entries; 0 without memory.
int FID_PrepareContext(FidContext* context);
// Releases the result set and the entries.
void FID_ReleaseResults(FidContext* context);
// Releases everything and the context; nulls the pointer.
void FID_FreeContext(FidContext** context);
// Copies the module tag, at most size - 1 characters.
int FID_GetVersion(char* buffer, int size);

// Runs the stage over the context's layout tree; 1 when the identity-card correction ran
// and succeeded.
int IDC_PostProcessFields(FidContext* context);
// Removes punctuation of identity cards and compacts the blanks of every line.
int IDC_NormalizeLineTexts(FidContext* context);
// Gives every line without a field the field of other text.
int IDC_MarkOtherLines(FidContext* context);
// Stores the texts of every field into the result set.
int IDC_CollectFieldResults(FidContext* context);
// Assigns field id with text and scores a, b to the entry; 0 for id < 1, a null text or
// an entry whose field slots are full.
int IDC_AssignField(FieldEntry* entry, int id, const char* text, int a, int b);
// Removes field id from the entry's slots (the line no longer carries it); 1 when found.
int IDC_RemoveField(FieldEntry* entry, int id);
// scoreA of the field := 100 x strong / counted characters of its statistics record
// (0 when none were counted); scoreB := value.
int IDC_SetFieldScore(FieldEntry* entry, int id, const FieldStats* statistics, int value);

}  // namespace qx
