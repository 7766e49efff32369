// Line tables and character records: the storage in which recognised text leaves block
// recognition and travels on to the field records.
#include "image/line_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/memory.h"

namespace qx {

namespace {

// The first entry is placed at table + 1, so the header's size must be a multiple of the entry's
// alignment, or the entries would be misaligned.
static_assert(sizeof(LineTable) % alignof(QX_LineEntry) == 0, "entries follow the header aligned");

// The capacity is stored as int16_t, which sets the limit of 32767 entries; 0 is accepted and
// gives a header without entries.
bool isTableSize(int n) { return n >= 0 && n <= std::numeric_limits<int16_t>::max(); }

// The table's header and entries as one zeroed block.
LineTable* newTable(int n) {
    const long bytes = static_cast<long>(sizeof(LineTable)) + static_cast<long>(n) * static_cast<long>(sizeof(QX_LineEntry));
    auto* table = static_cast<LineTable*>(MEM_Alloc(bytes));
    if (!table) return nullptr;
    table->capacity = static_cast<int16_t>(n);
    // This points into the table's own block, so entries is not freed by itself: one MEM_Free of
    // the table releases both.
    table->entries = reinterpret_cast<QX_LineEntry*>(table + 1);
    return table;
}

// Entries that were never filled also pass through here, still zeroed by newTable, so null members
// are normal. Afterwards the pointers are null and count is 0.
void freeEntry(QX_LineEntry& entry) {
    CHR_FreeRecords(&entry.records);
    MEM_FreeAndNull(entry.text);
    MEM_FreeAndNull(entry.buffer);
    entry.count = 0;
}

QX_CharRecord separatorRecord() {
    QX_CharRecord separator{};
    // The sizeof includes the terminating zero, so three bytes are copied: CR, LF and 0. The rest
    // of the record, its slots included, stays 0.
    std::memcpy(separator.codes[0], kLineSeparatorCode, sizeof kLineSeparatorCode);
    return separator;
}

int16_t shifted(int16_t value, int delta) { return static_cast<int16_t>(value + delta); }

}  // namespace

int LINE_AllocTable(LineTable** table, int n) {
    if (!table || !isTableSize(n)) return 0;
    // The old table is freed before the new one is requested, so running out of memory leaves a
    // null pointer, whereas a bad n has already returned with the old table intact.
    LINE_FreeTable(table);
    *table = newTable(n);
    return *table != nullptr;
}

int LINE_ReserveTable(LineTable** table, int n) {
    if (!table || !isTableSize(n)) return 0;
    LineTable* old = *table;
    if (old && old->capacity >= n) return 1;
    LineTable* grown = newTable(n);
    if (!grown) return 0;
    if (old) {
        // Only used entries move over; storage attached to an entry at or beyond used is freed
        // with the old table. The clamp keeps the index inside both tables.
        const int used = std::clamp<int>(old->used, 0, old->capacity);
        for (int i = 0; i < used; ++i) {
            grown->entries[i] = old->entries[i];
            old->entries[i] = QX_LineEntry{};  // so that freeing the old table releases nothing of it
        }
        grown->used = static_cast<int16_t>(used);
        LINE_FreeTable(&old);
    }
    *table = grown;
    return 1;
}

int LINE_FreeTable(LineTable** table) {
    if (!table || !*table) return 1;
    LineTable* doomed = *table;
    // The loop runs to capacity rather than used, so an entry that got storage but was not yet
    // counted is released too.
    for (int i = 0; i < doomed->capacity; ++i) freeEntry(doomed->entries[i]);
    MEM_Free(doomed);
    *table = nullptr;
    return 1;
}

int LINE_JoinTexts(const LineTable* table, char* buffer, int capacity) {
    if (!table || !buffer || capacity < 1) return 0;
    buffer[0] = '\0';
    int counted = 0;
    size_t end = 0;
    const int used = std::clamp<int>(table->used, 0, table->capacity);
    for (int i = 0; i < used; ++i) {
        const char* text = table->entries[i].text ? table->entries[i].text : "";
        const int length = static_cast<int>(std::strlen(text));
        // Two bytes are reserved for each text, even for entry 0, which writes no separator, so
        // the end never passes counted and the closing zero fits. With capacity 12, "AB" and "CDE"
        // bring counted to 4 and then 9, while the buffer holds 7 bytes before its zero.
        if (counted + length + 2 >= capacity) continue;  // a text that does not fit is left out
        if (i > 0) {
            std::memcpy(buffer + end, "\r\n", 2);
            end += 2;
        }
        std::memcpy(buffer + end, text, static_cast<size_t>(length) + 1);
        end += static_cast<size_t>(length);
        counted += length + 2;
    }
    return counted;
}

int CHR_AllocRecords(QX_CharRecord** records, int n) {
    if (!records || n < 1) return 0;
    CHR_FreeRecords(records);
    *records = MEM_New<QX_CharRecord>(n);
    if (!*records) return 0;
    for (int i = 0; i < n; ++i) (*records)[i].slots = kCharRecordSlots;
    return 1;
}

int CHR_FreeRecords(QX_CharRecord** records) {
    if (!records) return 1;
    MEM_FreeAndNull(*records);
    return 1;
}

int CHR_AppendRecords(EngineContext*, QX_CharRecord** records, int32_t* count,
                      const QX_CharRecord* source, int n) {
    if (!records || !count || n < 0 || (n > 0 && !source)) return 0;
    // Without an array the old count is ignored, whatever *count says.
    const int old = *records ? std::max(*count, 0) : 0;
    // An empty line still ends the one before it with its separator.
    if (n == 0 && old == 0) return 0;
    // Three old and two new records give 3 + 1 + 2 = 6; with n = 0 the result is 4, ending in the
    // separator.
    const int separators = old > 0 ? 1 : 0;
    const long total = static_cast<long>(old) + separators + n;
    if (total > std::numeric_limits<int32_t>::max()) return 0;
    auto* joined = MEM_New<QX_CharRecord>(total);
    if (!joined) return 0;
    QX_CharRecord* cursor = joined;
    if (old > 0) {
        cursor = std::copy_n(*records, old, cursor);
        *cursor++ = separatorRecord();
    }
    if (n > 0) std::copy_n(source, n, cursor);
    // The old array is released only after both copies, so source may point into it, as when a
    // line is appended to itself.
    MEM_Free(*records);
    *records = joined;
    *count = static_cast<int32_t>(total);
    return *count;
}

int CHR_AppendLineRecords(EngineContext* unused, QX_LineEntry* destination, const QX_LineEntry* source) {
    if (!destination || !source) return 0;
    // Only the records and their count grow; the destination's text, buffer and language stay as
    // they were.
    return CHR_AppendRecords(unused, &destination->records, &destination->count, source->records, source->count);
}

int CHR_OffsetBoxes(LineTable* table, int dx, int dy) {
    if (!table) return 0;
    const int used = std::clamp<int>(table->used, 0, table->capacity);
    for (int i = 0; i < used; ++i) {
        QX_LineEntry& line = table->entries[i];
        if (!line.records) continue;
        for (int k = 0; k < line.count; ++k) {
            QX_CharRecord& record = line.records[k];
            record.x0 = shifted(record.x0, dx);
            record.x1 = shifted(record.x1, dx);
            record.y0 = shifted(record.y0, dy);
            record.y1 = shifted(record.y1, dy);
        }
    }
    return 1;
}

}  // namespace qx
