// The engine's one allocation layer: every block is zero-filled and rounded up to a
// multiple of 4 bytes, and a failed allocation is logged. Records that cross the C
// interface and byte buffers shared between modules are allocated here; plain C++
// objects use new and the standard containers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx {

// Runtime allocation without zero-fill; 0 bytes gives null.
void* MEM_RawAlloc(size_t size);
// Runtime release; null is ignored.
void MEM_RawFree(void* block);
// A zero-filled block of size rounded up to 4; null for 0, negative or on failure.
void* MEM_Alloc(long size);
// MEM_Alloc(count * size); null when either is 0 or the product overflows.
void* MEM_Calloc(long count, long size);
// Releases a non-null block.
void MEM_Free(void* block);
// A new zeroed block holding the first min(newSize, oldSize) bytes of the old one;
// the old block is always released.
void* MEM_Realloc(void* block, long newSize, long oldSize);
// Releases the block held and stores a new zeroed one; 1 when it exists.
int MEM_Replace(void** holder, long size);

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

}  // namespace qx
