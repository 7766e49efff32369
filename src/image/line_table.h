// The text lines that recognition attaches to a layout node, and the character records
// that every line carries: allocation, growth, joining, shifting and release.
#pragma once

#include <cstdint>

#include "qxbcr.h"

// The character record crosses the interface and is read byte by byte by callers.
static_assert(sizeof(QX_CharRecord) == 84, "the character record is 84 bytes");

// One recognised line (or text piece) of a node. The entry owns its records, its text
// and its work buffer. Field records keep shallow copies of it as their source line.
struct QX_LineEntry {
    int32_t count;            // character records held
    QX_CharRecord* records;
    char* text;               // zero-terminated GBK/ASCII
    uint8_t* buffer;          // style byte per text byte (150 bytes), or null
    // The line's tag word: the dominant style of its double-byte characters plus 1, 0 none.
    uint32_t language;
};

namespace qx {

// Header and entries are one allocation; entries stand right behind the header.
struct LineTable {
    int16_t capacity;         // entries allocated
    int16_t used;             // entries filled; the next line is stored here
    QX_LineEntry* entries;
};

// Candidate slots a freshly made character record offers the recogniser.
constexpr uint16_t kCharRecordSlots = 10;
// The first code of the record that separates the characters of two lines.
constexpr char kLineSeparatorCode[] = "\r\n";

// Replaces the table held by a zeroed one of capacity n; 0 for a null address, a bad n
// or without memory.
int LINE_AllocTable(LineTable** table, int n);
// Makes sure the table has room for n entries, moving the used ones into a larger table;
// 0 without memory (the old table stays).
int LINE_ReserveTable(LineTable** table, int n);
// Frees every entry's records, text and buffer, then the table, and nulls the pointer; 1.
int LINE_FreeTable(LineTable** table);
// Appends the used lines' texts to buffer, separated by CR LF, leaving out a text that
// does not fit capacity; the number of bytes counted.
int LINE_JoinTexts(const LineTable* table, char* buffer, int capacity);

// Replaces the array held by n zeroed records with 10 candidate slots each; 0 for a null
// address, a bad n or without memory.
int CHR_AllocRecords(QX_CharRecord** records, int n);
// Frees the array and nulls the pointer; 1.
int CHR_FreeRecords(QX_CharRecord** records);
// Appends n records to the array, with one separator record between old and new ones;
// the new count, 0 without memory (then nothing changed).
int CHR_AppendRecords(EngineContext* unused, QX_CharRecord** records, int32_t* count,
                      const QX_CharRecord* source, int n);
// Appends the source line's records onto the destination line's.
int CHR_AppendLineRecords(EngineContext* unused, QX_LineEntry* destination, const QX_LineEntry* source);
// Moves every character box of every used line by (dx, dy); 1.
int CHR_OffsetBoxes(LineTable* table, int dx, int dy);

}  // namespace qx
