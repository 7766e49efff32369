// The constant byte tables every pattern record refers to: the weight table and the
// bit-count table that the classifiers' inner loops read instead of computing.
#include <array>
#include <cstring>

#include "ocr/recognizer.h"

namespace qx {
namespace {

// Indexed by the byte value, 16 entries to a row, so byte 16 reads 67, the first entry of the
// second row. The order must be kept, and an entry left out would shift the rest and silently put
// a 0 at the end.
constexpr std::array<uint8_t, 256> kWeightTable = {
    197, 207, 0,  0,  0,  0,  0,  4,  0,  0,  0,  0,  0,  0,  0,  27,
    67,  61,  35, 31, 39, 37, 33, 19, 16, 26, 30, 16, 12, 28, 13, 20,
    12,  21,  19, 27, 17, 22, 24, 17, 26, 14, 21, 13, 19, 11, 11, 18,
    10,  23,  16, 21, 22, 20, 25, 19, 26, 10, 25, 15, 19, 15, 55, 40,
    35,  33,  32, 32, 34, 51, 56, 39, 34, 32, 29, 29, 35, 57, 56, 42,
    39,  37,  37, 37, 38, 54, 55, 42, 37, 35, 33, 33, 37, 57, 39, 25,
    21,  18,  19, 19, 21, 33, 41, 21, 18, 19, 14, 13, 21, 39, 38, 25,
    23,  22,  22, 22, 21, 28, 33, 22, 21, 19, 18, 17, 16, 30, 3,  7,
    9,   10,  10, 4,  4,  9,  11, 12, 12, 4,  3,  8,  10, 12, 11, 4,
    3,   7,   9,  11, 10, 4,  2,  5,  7,  8,  8,  3,  2,  4,  6,  7,
    8,   4,   2,  3,  3,  3,  2,  2,  5,  7,  6,  6,  5,  4,  7,  8,
    7,   7,   6,  5,  8,  10, 8,  8,  7,  6,  7,  10, 8,  8,  7,  6,
    3,   4,   3,  3,  2,  2,  4,  9,  9,  11, 9,  3,  9,  17, 18, 18,
    14,  6,   11, 19, 19, 18, 14, 6,  12, 19, 18, 17, 12, 5,  12, 18,
    17,  15,  11, 5,  8,  11, 10, 8,  6,  5,  3,  7,  7,  8,  7,  4,
    5,   9,   10, 10, 10, 6,  5,  9,  10, 11, 11, 6,  4,  8,  9,  11,
};

// Adds up the set bits of each byte value by shifting it down to 0: 13 is 1101 in binary and gives
// 3, while 0 never enters the loop and keeps its 0.
constexpr std::array<uint8_t, 256> makeBitCounts() {
    std::array<uint8_t, 256> counts{};
    for (int b = 0; b < 256; ++b)
        for (int v = b; v; v >>= 1) counts[b] += v & 1;
    return counts;
}
constexpr std::array<uint8_t, 256> kBitCounts = makeBitCounts();

}  // namespace

// Both targets must have room for 256 bytes, as neither pointer nor size is checked. The caller
// gets its own copies, and the result is 1 in every case.
int CC_FillByteTables(uint8_t* weights, uint8_t* bitCounts) {
    std::memcpy(weights, kWeightTable.data(), kWeightTable.size());
    std::memcpy(bitCounts, kBitCounts.data(), kBitCounts.size());
    return 1;
}

}  // namespace qx
