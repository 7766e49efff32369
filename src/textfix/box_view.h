// Small views of character boxes that the line-correction passes share: which reading a
// box holds, its size with the axes exchanged for text lying on its side, and its
// neighbours in the working list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "block/block_object.h"

namespace qx {

// The first byte of a code as a byte value.
inline int leadOf(const char* code) { return static_cast<unsigned char>(code[0]); }
inline bool isTwoByte(const char* code) { return leadOf(code) >= 128; }
inline bool isOneByte(const char* code) { return code[0] != 0 && code[1] == 0 && leadOf(code) < 128; }
inline bool sameCode(const char* code, const char* text) { return std::strcmp(code, text) == 0; }
// The code is exactly one of the two-byte characters of set.
inline bool codeInSet(const char* code, const char* set) {
    if (!isTwoByte(code) || code[2] != 0) return false;
    for (const char* s = set; s[0] && s[1]; s += 2)
        if (s[0] == code[0] && s[1] == code[1]) return true;
    return false;
}
// Chinese and Latin by the re-reading (lead byte 128 and above).
inline bool isChineseBox(const CharBoxRecord* box) { return box && isTwoByte(box->code2); }
inline bool isLatinBox(const CharBoxRecord* box) { return box && box->code2[0] != 0 && !isTwoByte(box->code2); }
inline bool isAlnumReading(const char* code) {
    const int c = leadOf(code);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Copies a code of at most three bytes into a four-byte cell.
inline void setCode(char* cell, const char* code) {
    const size_t n = strnlen(code, kCandCodeBytes - 1);
    std::memmove(cell, code, n);
    cell[n] = 0;
}
// The box takes its first reading as its re-reading.
inline void takeFirstReading(CharBoxRecord& box) {
    setCode(box.code2, box.code);
    box.score2 = box.score;
}
// The box's first reading takes the re-reading.
inline void confirmReReading(CharBoxRecord& box) {
    setCode(box.code, box.code2);
    box.score = box.score2;
}

// The box at i of the working list, or null outside it.
inline CharBoxRecord* boxAt(BlockObject& block, int i) {
    return i >= 0 && i < block.boxCount && i < kBoxCapacity ? &block.boxes[i] : nullptr;
}
inline int heightOf(const CharBoxRecord* box) { return box ? box->h : 0; }

}  // namespace qx
