// Run tables: the long horizontal ink runs of a packed page, one row and the first and
// last byte column per run. Pre-processing keeps the table of its last long-run test
// and hands it to layout, which reads it as it is.
#pragma once

#include <cstdint>

namespace qx {

struct PreContext;

// The arrays behind a run table's header, in their order.
enum RunArray : int {
    kRunSpare0,
    kRunSpare1,
    kRunSpare2,
    kRunRow,          // the run's row
    kRunFirstColumn,  // its first byte column
    kRunLastColumn,   // its last byte column
    kRunArrayCount,
};

// One zeroed allocation: this header, then kRunArrayCount arrays of n u16 values, one
// after the other; entry i of each array belongs together. Freed with RGN_FreeBuffer.
struct RunTable {
    int16_t capped;   // 1 when a capped allocator cut the row count; 0 from RUN_AllocTable
    int16_t rows;     // row capacity, set only by a capped allocator
    int16_t spare;
    int16_t count;    // entries in use
    uint16_t* arrays[kRunArrayCount];

    uint16_t row(int i) const { return arrays[kRunRow][i]; }
    uint16_t firstColumn(int i) const { return arrays[kRunFirstColumn][i]; }
    uint16_t lastColumn(int i) const { return arrays[kRunLastColumn][i]; }
};

// A zeroed table with room for n entries and its array addresses filled; null for a
// negative n or without memory.
RunTable* RUN_AllocTable(int n);
// Replaces the context's table by a new one of page-height rows holding the first run
// longer than an eighth of the page (its width, or its height for a page 8 times taller
// than wide) inside the box of byte columns x0..x1 and rows y0..y1 of the context's
// page. 1 when the table was made, found run or not; 0 without a context, page or
// rows, for an empty box, or without memory (the context then holds no table).
int RUN_BuildForRect(PreContext* ctx, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
// The same over the whole of the context's image, keeping every long run in row order
// up to one per image row.
int RUN_BuildForImage(PreContext* ctx);

}  // namespace qx
