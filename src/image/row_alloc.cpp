// Row tables behind every image: the table always ends in spare null entries, so that
// code reading one row past the last finds a null pointer rather than garbage.
#include "image/row_alloc.h"

#include <cstring>

#include "base/memory.h"
#include "image/image_record.h"

namespace qx {
namespace {

unsigned char** allocTable(int rows) {
    return MEM_New<unsigned char*>(static_cast<long>(rows) + kSpareRowEntries);
}

// The rows come zeroed from the allocation layer: a fill of 0 leaves them as they are,
// so that pages of a large image are not written before anything is drawn on them.
void fillRow(unsigned char* row, int rowBytes, int fill) {
    if (fill >= 0 && (fill & 0xff) != 0) std::memset(row, fill & 0xff, static_cast<size_t>(rowBytes));
}

}  // namespace

unsigned char** MEM_Alloc2D(int rowBytes, int rows, int fill) {
    if (rows < 1) return nullptr;
    unsigned char** table = allocTable(rows);
    if (!table || rowBytes < 1) return table;
    auto* block = MEM_New<unsigned char>(static_cast<long>(rowBytes) * rows);
    if (!block) {
        MEM_Free(table);
        return nullptr;
    }
    for (int i = 0; i < rows; ++i) {
        table[i] = block + static_cast<long>(i) * rowBytes;
        fillRow(table[i], rowBytes, fill);
    }
    return table;
}

unsigned char** MEM_Alloc2DForOverwrite(int rowBytes, int rows, int usedBytes, int fill) {
    if (rows < 1) return nullptr;
    unsigned char** table = allocTable(rows);
    if (!table || rowBytes < 1) return table;
    auto* block = static_cast<unsigned char*>(MEM_AllocForOverwrite(static_cast<long>(rowBytes) * rows));
    if (!block) {
        MEM_Free(table);
        return nullptr;
    }
    const int used = usedBytes < rowBytes ? usedBytes : rowBytes;
    for (int i = 0; i < rows; ++i) {
        table[i] = block + static_cast<long>(i) * rowBytes;
        std::memset(table[i] + used, fill & 0xff, static_cast<size_t>(rowBytes - used));
    }
    return table;
}

unsigned char** MEM_AllocRows(int rowBytes, int rows, int fill) {
    if (rows < 1) return nullptr;
    unsigned char** table = allocTable(rows);
    if (!table || rowBytes < 1) return table;
    for (int i = 0; i < rows; ++i) {
        table[i] = MEM_New<unsigned char>(rowBytes);
        if (!table[i]) {
            MEM_FreeRows(table, rows);
            return nullptr;
        }
        fillRow(table[i], rowBytes, fill);
    }
    return table;
}

void MEM_Free2D(unsigned char** table, int rowBytes, int rows) {
    if (!table) return;
    MEM_Free(table[0]);
    MEM_Free(table);
}

void MEM_FreeRows(unsigned char** table, int rows) {
    if (!table) return;
    for (int i = 0; i < rows; ++i) {
        MEM_Free(table[i]);
        table[i] = nullptr;
    }
    MEM_Free(table);
}

}  // namespace qx
