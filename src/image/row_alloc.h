// Row tables: an array of row pointers with spare null entries past the last row, and
// the rows it points to, either in one block or allocated one by one.
#pragma once

namespace qx {

// A zeroed table of rows + spare entries whose rows share one block, each byte set to
// fill when fill >= 0; null for fewer than 1 row or on failure, the bare table for
// fewer than 1 row byte.
unsigned char** MEM_Alloc2D(int rowBytes, int rows, int fill);
// MEM_Alloc2D for a caller that writes the first usedBytes of every row before reading
// them: those bytes are not cleared, the rest of each row is set to fill (0 to 255).
unsigned char** MEM_Alloc2DForOverwrite(int rowBytes, int rows, int usedBytes, int fill);
// The same table with every row allocated separately.
unsigned char** MEM_AllocRows(int rowBytes, int rows, int fill);
// Frees a table made by MEM_Alloc2D: the block behind the first entry, then the table.
void MEM_Free2D(unsigned char** table, int rowBytes, int rows);
// Frees a table made by MEM_AllocRows: every non-null row, then the table.
void MEM_FreeRows(unsigned char** table, int rows);

}  // namespace qx
