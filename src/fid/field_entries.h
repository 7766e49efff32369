// The field entries of the identification stage: one per recognised line, holding the
// line's box, text and line copy, the fields assigned to it and their scores; their
// storage, and the two tests that link a new line to the lines above it.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct FidContext;
struct LytBlock;

// Field ids of the identification stage. 1 to 11 are the identity-card field types;
// the ethnic group is reported as kFieldFolk. kFieldOther marks a line of no field and
// is stored in result group 14.
enum FieldId : int {
    kFieldNone = 0,
    kFieldName = 1,
    kFieldNameCh = 2,
    kFieldIdNumber = 3,
    kFieldSex = 4,
    kFieldBirthDate = 5,
    kFieldAddress = 6,
    kFieldAuthority = 7,
    kFieldIssueDate = 8,
    kFieldValidity = 9,
    kFieldNation = 10,
    kFieldFolk = 11,
    kFieldOther = 12,
};

constexpr int kFieldIdCount = 13;          // ids 0 to 12
constexpr int kFieldSlots = 4;             // field ids one line can carry
constexpr int kEntryTextSize = 512;        // bytes of an entry's text buffer
constexpr int kAssignedLevel = 200;        // fieldLevel of a field assigned to the line

// The text one field found on a line. The record owns its copy of the text.
struct FieldText {
    char* text;
    int32_t id;
    int32_t length;           // bytes of text
    int32_t scoreA;
    int32_t scoreB;
    FieldText* next;          // the next record of the same field
};

struct FieldEntry {
    int32_t x, y, w, h;                   // box of the node holding the line
    char* text;                           // kEntryTextSize bytes
    QX_LineEntry* line;                   // private copy of the line record
    FieldText* fieldText[kFieldIdCount];  // per field id
    int32_t fieldIds[kFieldSlots];        // in order of assignment
    int32_t fieldLevel[kFieldIdCount - 1];  // per field id 1 to 12 (index id - 1)
    int32_t scoreA[kFieldIdCount];
    int32_t scoreB[kFieldIdCount];
    int32_t slotCount;                    // fieldIds in use; raised by storage requests
    int32_t slotCountCopy;                // below 1: the entry holds no storage
    int32_t row;                          // row number in reading order
};

// Builds the context's entries from the recognised lines of the layout tree; 1, or 0
// when there is no line or no memory (the array is then freed). With switch 4 off it
// does nothing and gives 1.
int IDC_PrepareFieldEntries(FidContext* context, LytBlock* root);
// Adds the non-empty text lines of the tree to counter and returns them.
int IDC_CountTextLines(const LytBlock* node, int* counter);
// Fills the context's entries from index *next on in reading order; 0 when a storage failed.
int IDC_BuildFieldEntries(FidContext* context, const LytBlock* node, int* next, int* row);
// Copies n bytes dropping apostrophes and reading "()" as 0 or O; 0 for bad arguments.
int IDC_CopyLineText(char* dest, const char* source, int n);
// An array of n zeroed entries, or null.
FieldEntry* IDC_AllocFieldEntries(int n);
// Releases the storage of n entries and the array, and nulls the pointer.
void IDC_FreeFieldArray(FieldEntry** entries, int n);
// Frees a stand-alone entry made by the row joiner (its line copy with records and
// text, its text, the entry) and nulls the pointer.
void IDC_FreeEntry(FieldEntry** entry);
// Gives the entry its buffers on the first request and counts every request in
// slotCount; 1, or 0 for size < 1 or without memory (the entry is then released).
int IDC_PrepareEntryStorage(FieldEntry* entry, int n, int size);
// Releases the entry's buffers and field texts and zeroes it, when it holds storage.
void IDC_ReleaseEntryStorage(FieldEntry* entry);
// How the horizontal extents of lines a and b relate: 0 unrelated, 1 left-aligned,
// 2 right-aligned, 3 centred.
int IDC_LineRelation(const FidContext* context, int a, int b);
// The line above line i in the same column, or -1.
int IDC_FindLineAbove(const FidContext* context, int i);
// Box = union of box and other when merge is set and box is not degenerate, else other.
int IDC_UnionBox(int16_t box[4], const int16_t other[4], int merge);
// Sets both rectangles of the field record empty; null is ignored.
void IDC_ResetBox(BField* record);


}  // namespace qx
