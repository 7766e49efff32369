// A run table whose row count is capped, for pages too tall to keep a run per row.
#pragma once

namespace qx {

struct RunTable;

// A zeroed run table for n rows, n cut at 2000 (the capped flag then 1), with its row
// capacity and array addresses filled; null for a negative n or without memory.
RunTable* RUN_AllocTableCapped(int n);

}  // namespace qx
