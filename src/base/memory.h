// The engine's one allocation layer: every block is rounded up to a multiple of 4 bytes
// and zero-filled (except those asked for overwriting), and a failed allocation is
// logged. Records that cross the C interface and byte buffers shared between modules are
// allocated here; plain C++ objects use new and the standard containers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace qx {

// Runtime allocation without zero-fill; 0 bytes gives null.
void* MEM_RawAlloc(size_t size);
// Runtime release; null is ignored.
void MEM_RawFree(void* block);
// A zero-filled block of size rounded up to 4; null for 0, negative or on failure.
void* MEM_Alloc(long size);
// MEM_Alloc for a block its caller writes whole before reading it: the same checks,
// rounding, failure hook and log, without the zero-fill.
void* MEM_AllocForOverwrite(long size);
// MEM_Alloc(count * size); null when either is 0 or the product overflows.
void* MEM_Calloc(long count, long size);
// Releases a non-null block.
void MEM_Free(void* block);
// A new zeroed block holding the first min(newSize, oldSize) bytes of the old one;
// the old block is always released.
void* MEM_Realloc(void* block, long newSize, long oldSize);
// Releases the block held and stores a new zeroed one; 1 when it exists.
int MEM_Replace(void** holder, long size);

// How many allocations have failed for want of memory since the process started (not
// counting sizes refused as out of range). A caller that cannot follow every failure
// through the routines it calls compares the count before and after them.
long MEM_ExhaustedCount();

// For tests of the failure paths: from the nth allocation after this call on (1: the
// very next one), MEM_Alloc, MEM_AllocForOverwrite and MEM_RawAlloc refuse every request
// as if memory had run out; 0 switches the refusals off. A library that no test touches
// never refuses.
void MEM_FailAllocationsFrom(long n);
// Allocations asked for since MEM_FailAllocationsFrom last set a limit, refused ones
// included; 0 while no limit is set.
long MEM_AllocationsCounted();

// One zeroed block holding a table of rows pointers and the rows, each of columns
// elements of elementSize bytes. With border set the table and every row reach one
// element further on both sides: indices -1 .. columns and -1 .. rows are valid. Null
// for fewer than 1 column or row, or elements of fewer than 1 byte.
unsigned char** MEM_AllocMatrix(int columns, int rows, int elementSize, int border);
// Frees a table made by MEM_AllocMatrix with the same border; null is ignored.
void MEM_FreeMatrix(unsigned char** table, int columns, int rows, int border);

// Typed forms of the same layer.
template <class T>
T* MEM_New(long count = 1) {
    return static_cast<T*>(MEM_Calloc(count, static_cast<long>(sizeof(T))));
}

template <class T>
void MEM_FreeAndNull(T*& pointer) {
    MEM_Free(pointer);
    pointer = nullptr;
}

namespace detail {

// A matrix block: the row-pointer table first, then the rows, every row reached through
// the table. unitsPerElement counts T units per element (1 for typed matrices, the
// element size for byte matrices).
template <class T>
T** buildMatrix(int columns, int rows, int unitsPerElement, int border) {
    if (columns < 1 || rows < 1 || unitsPerElement < 1) return nullptr;
    const long edge = border ? 1 : 0;
    const long tableRows = rows + 2 * edge;
    const long rowUnits = (columns + 2 * edge) * unitsPerElement;
    constexpr long kAlign = alignof(std::max_align_t);
    const long tableBytes = (tableRows * static_cast<long>(sizeof(T*)) + kAlign - 1) / kAlign * kAlign;
    const long maxUnits = (std::numeric_limits<long>::max() - tableBytes) / static_cast<long>(sizeof(T));
    if (rowUnits > maxUnits / tableRows) return nullptr;
    void* block = MEM_Alloc(tableBytes + tableRows * rowUnits * static_cast<long>(sizeof(T)));
    if (!block) return nullptr;
    T** table = static_cast<T**>(block);
    T* data = reinterpret_cast<T*>(static_cast<unsigned char*>(block) + tableBytes);
    for (long i = 0; i < tableRows; ++i) table[i] = data + i * rowUnits + edge * unitsPerElement;
    return table + edge;
}

}  // namespace detail

// MEM_AllocMatrix with elements of type T (plain values: numbers, bytes, small records).
template <class T>
T** MEM_NewMatrix(int columns, int rows, int border) {
    return detail::buildMatrix<T>(columns, rows, 1, border);
}

template <class T>
void MEM_FreeMatrix(T** table, int /*columns*/, int /*rows*/, int border) {
    if (table) MEM_Free(border ? table - 1 : table);
}

}  // namespace qx
