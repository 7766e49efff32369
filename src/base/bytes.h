// Byte-buffer routines of the engine: copy, fill, compare, duplicate, and big- or
// little-endian numbers of n bytes. A null pointer or a count below 1 does nothing.
#pragma once

#include <cstdint>

namespace qx {

// Copies n bytes; safe for overlapping ranges (forward when dst lies below src, else
// backward); nothing for null or equal pointers. Returns dst.
void* MEM_Copy(void* dst, const void* src, long n);
// The same overlap-safe copy under its second name.
void* MEM_Move(void* dst, const void* src, long n);
// Fills n bytes with the low byte of value; returns dst.
void* MEM_Set(void* dst, int value, long n);
// 0 when n is 0 or the bytes are equal, else the difference of the first differing
// bytes (unsigned); -1 for a null pointer.
int MEM_Compare(const void* a, const void* b, long n);
// A new zeroed block of n bytes holding a copy of src; null for a null src or n < 1.
void* MEM_Dup(const void* src, long n);
// Copies up to and including the stop byte, at most n bytes; returns the number copied.
long MEM_CopyUntil(void* dst, const void* src, int stop, long n);
// The first of the n bytes that equals the byte, or null.
const unsigned char* MEM_FindByte(const void* p, int byte, long n);
// 1 when the n bytes from p are all zero (scanned from the last one back), else 0.
int MEM_IsZeroBackward(const void* p, long n);

// n bytes as an unsigned number, the first byte most significant; with reversed set
// the last byte is most significant (little-endian). 0 for null or n < 1.
uint32_t MEM_ReadUInt(const void* p, int n, int reversed);
// Writes value as n bytes in the order MEM_ReadUInt reads them.
void MEM_WriteUInt(void* p, int n, uint32_t value, int reversed);

// The set bits of one byte, and of n bytes (0 for null or n < 1). Counted with shifts
// and masks, eight bytes a word: the standard bit count, built for every x86-64, becomes
// a library call for each byte, and these counts run over whole binary rows.
int MEM_BitsOfByte(unsigned char byte);
long MEM_CountBits(const void* p, long n);

// Stores 0 into a 32-bit word; nothing for null.
void UTL_ClearWord(uint32_t* word);

}  // namespace qx
