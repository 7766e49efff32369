// Byte-buffer routines: overlap-safe copies, fills, comparisons and n-byte numbers.
#include "base/bytes.h"

#include <cstring>

#include "base/memory.h"

namespace qx {

namespace {

// Fills of more than this many bytes write whole 32-bit words in the middle.
constexpr long kWordFillThreshold = 40;

void fillWords(unsigned char* p, unsigned char byte, long n) {
    long i = 0;
    while (i < n && reinterpret_cast<uintptr_t>(p + i) % sizeof(uint32_t) != 0) p[i++] = byte;
    const uint32_t word = byte * 0x01010101u;
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &word, sizeof word);
    while (i < n) p[i++] = byte;
}

}  // namespace

void* MEM_Copy(void* dst, const void* src, long n) {
    if (!dst || !src || dst == src || n < 1) return dst;
    auto* to = static_cast<unsigned char*>(dst);
    const auto* from = static_cast<const unsigned char*>(src);
    if (to < from) {
        for (long i = 0; i < n; ++i) to[i] = from[i];
    } else {
        for (long i = n; i-- > 0;) to[i] = from[i];
    }
    return dst;
}

void* MEM_Move(void* dst, const void* src, long n) { return MEM_Copy(dst, src, n); }

void* MEM_Set(void* dst, int value, long n) {
    if (!dst || n < 1) return dst;
    auto* p = static_cast<unsigned char*>(dst);
    const auto byte = static_cast<unsigned char>(value);
    if (n > kWordFillThreshold) {
        fillWords(p, byte, n);
    } else {
        for (long i = 0; i < n; ++i) p[i] = byte;
    }
    return dst;
}

int MEM_Compare(const void* a, const void* b, long n) {
    if (!a || !b) return -1;
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (long i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

void* MEM_Dup(const void* src, long n) {
    if (!src || n < 1) return nullptr;
    void* copy = MEM_Calloc(n, 1);
    if (copy) std::memcpy(copy, src, static_cast<size_t>(n));
    return copy;
}

long MEM_CopyUntil(void* dst, const void* src, int stop, long n) {
    if (!dst || !src || n < 1) return 0;
    auto* to = static_cast<unsigned char*>(dst);
    const auto* from = static_cast<const unsigned char*>(src);
    const auto stopByte = static_cast<unsigned char>(stop);
    long copied = 0;
    while (copied < n) {
        to[copied] = from[copied];
        if (from[copied++] == stopByte) break;
    }
    return copied;
}

const unsigned char* MEM_FindByte(const void* p, int byte, long n) {
    if (!p || n < 1) return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(p);
    const auto wanted = static_cast<unsigned char>(byte);
    for (long i = 0; i < n; ++i)
        if (bytes[i] == wanted) return bytes + i;
    return nullptr;
}

int MEM_IsZeroBackward(const void* p, long n) {
    if (!p || n < 1) return 0;
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (long i = n; i-- > 0;)
        if (bytes[i] != 0) return 0;
    return 1;
}

uint32_t MEM_ReadUInt(const void* p, int n, int reversed) {
    if (!p || n < 1) return 0;
    const auto* bytes = static_cast<const unsigned char*>(p);
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = value << 8 | bytes[reversed ? n - 1 - i : i];
    return value;
}

void MEM_WriteUInt(void* p, int n, uint32_t value, int reversed) {
    if (!p || n < 1) return;
    auto* bytes = static_cast<unsigned char*>(p);
    for (int i = n; i-- > 0;) {
        bytes[reversed ? n - 1 - i : i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

namespace {

// The set bits of a 64-bit word: pairs, then nibbles, then bytes summed by one product.
int bitsOfWord(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555ULL;
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

}  // namespace

int MEM_BitsOfByte(unsigned char byte) { return bitsOfWord(byte); }

long MEM_CountBits(const void* p, long n) {
    if (!p || n < 1) return 0;
    const auto* bytes = static_cast<const unsigned char*>(p);
    long bits = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        bits += bitsOfWord(word);
    }
    for (; i < n; ++i) bits += bitsOfWord(bytes[i]);
    return bits;
}

void UTL_ClearWord(uint32_t* word) {
    if (word) *word = 0;
}

}  // namespace qx
