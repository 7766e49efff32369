// The capped run-table allocator: one block holding the header and its six arrays.
#include "layout/capped_run_table.h"

#include "base/memory.h"
#include "g2b/run_table.h"

namespace qx {
namespace {

constexpr int kMaxRows = 2000;

}  // namespace

// For n = 2500 the table gets 2000 rows and the flag 1; n = 0 gives a bare header.
RunTable* RUN_AllocTableCapped(int n) {
    if (n < 0) return nullptr;
    const bool capped = n > kMaxRows;
    const int rows = capped ? kMaxRows : n;
    const long arrayBytes = static_cast<long>(rows) * static_cast<long>(sizeof(uint16_t));
    const long bytes = static_cast<long>(sizeof(RunTable)) + kRunArrayCount * arrayBytes;
    auto* block = static_cast<unsigned char*>(MEM_Alloc(bytes));
    if (!block) return nullptr;
    auto* table = reinterpret_cast<RunTable*>(block);
    table->capped = capped ? 1 : 0;
    table->rows = static_cast<int16_t>(rows);
    table->count = 0;
    auto* arrays = reinterpret_cast<uint16_t*>(block + sizeof(RunTable));
    // The arrays lie end to end behind the header, so with 2000 rows the second starts at element
    // 2000. They belong to the header's allocation and must not be freed on their own.
    for (int i = 0; i < kRunArrayCount; ++i) table->arrays[i] = arrays + static_cast<long>(i) * rows;
    return table;
}

}  // namespace qx
