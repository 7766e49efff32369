// BField lists: the records in which the engine hands recognised fields to the host.
// Allocation in blocks, release, text setting, linking, and the list built from the
// identification result set.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct FidContext;

// Size of the scratch buffer in which the texts of one candidate are joined.
constexpr int kFieldScratchSize = 2032;
// Field type of text that belongs to no selected field.
constexpr int16_t kFieldOtherText = 14;
// Corners of an empty rectangle: any box merged into it replaces it.
constexpr int16_t kEmptyRectLow = 0x7fff;
constexpr int16_t kEmptyRectHigh = 0;

// n zeroed records linked in one block; null for n < 1 or without memory.
BField* FLD_AllocList(int n);
// Frees the whole list that holds the record (one = 0) or only the record; null is ignored.
void FLD_FreeList(BField* record, int one);
// Replaces the record's text with a copy, growing both text buffers when needed; 0 for
// null arguments or without memory.
int FLD_SetText(const char* text, BField* record);
// Copies the line record into the record's own source-line copy; 0 for null arguments.
int FLD_SetSourceLine(BField* record, const QX_LineEntry* line);
// Links b after a (after non-zero) or before it, first taking b out of its own list;
// returns b, null for a null a or b.
BField* FLD_InsertRecord(BField* a, BField* b, int after);
// The field list of an identity card from the context's result set; null when it holds
// no text (the result set is then released).
BField* FLD_BuildFromResults(FidContext* context, char* scratch);

// A new single record with the source's type, text, both rectangles and match values.
BField* FLD_CopyRecord(const BField* source);
// Trims the text and makes every blank-separated word after the first a record of its
// own behind the record; returns the first new record, or the record.
BField* FLD_SplitWords(const char* text, BField* record, int lineIndex, int keepFirst);
// Appends the record at the end of the list, or makes it the head of an empty one.
BField* FLD_AppendRecord(BField** head, BField* record);
// FLD_SetText under the record-first order of the other record functions.
int setFieldText(BField* record, const char* text);
// A zeroed buffer of max(60, n) + 4 bytes, and its release.
uint8_t* allocFieldBuffer(int n);
void freeFieldBuffer(uint8_t* buffer);

// Loaded field data of the record module: a package buffer, a buffer and 46 slots.
constexpr int kFieldDataSlots = 46;
struct FieldDataSlot {
    uint8_t* packageData;     // released through the data-package layer
    uint8_t* buffer;          // freed unless borrowed
    uint8_t borrowed;
    uint8_t* second;
    int32_t count;
};
struct FieldDataTable {
    uint8_t* packageData;
    uint8_t* buffer;
    FieldDataSlot* slots[kFieldDataSlots];
};
// Releases the slot's data and clears it.
void releaseFieldDataSlot(EngineContext* engine, FieldDataSlot* slot);
// Releases every slot, the table's own data and the table; nulls the pointer.
void freeFieldDataTable(EngineContext* engine, FieldDataTable** table);

}  // namespace qx
