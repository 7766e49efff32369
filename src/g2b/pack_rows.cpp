// Row packing of the binarisers that hand on a packed page.
#include "g2b/pack_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "image/image_record.h"

namespace qx {

namespace {

// The bits of the last pixels of a row (ink, 0, gives a set bit).
unsigned char packedByte(const unsigned char* pixels, int count) {
    unsigned bits = 0;
    for (int b = 0; b < count; ++b) bits |= (pixels[b] == 0 ? 0x80u : 0u) >> b;
    return static_cast<unsigned char>(bits);
}

// Eight pixels read as one word (pixel k in byte k): 0x01 in each byte that is 0, and
// these eight bits gathered into one byte, pixel k at 0x80 >> k. The multiplier moves
// the bit of byte k to bit 63 - k; no two of its partial products meet, so nothing
// carries.
unsigned char packedWord(const unsigned char* pixels) {
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr uint64_t kLowBits = 0x0101010101010101ULL;
    constexpr uint64_t kGather = 0x8040201008040201ULL;
    uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    const uint64_t nonZero = (((word & kLow7) + kLow7) | word) >> 7 & kLowBits;
    const uint64_t zero = nonZero ^ kLowBits;
    return static_cast<unsigned char>((zero * kGather) >> 56);
}

}  // namespace

void packInkRows(TMastImage& image) {
    // The word trick reads pixel k from byte k of the word.
    if constexpr (std::endian::native != std::endian::little) {
        packInkRowsPlain(image);
        return;
    }
    const int width = image.width;
    const int whole = width / 8;
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = image.rows[y];
        // Byte i is built from pixels 8i..8i+7, which lie at or after it, so the row
        // can be packed onto itself from the left.
        for (int i = 0; i < whole; ++i) row[i] = packedWord(row + 8 * i);
        if (whole * 8 < width) row[whole] = packedByte(row + 8 * whole, width - 8 * whole);
    }
    IMG_SetKindPacked(&image);
}

void packInkRowsPlain(TMastImage& image) {
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = image.rows[y];
        for (int i = 0; 8 * i < image.width; ++i) {
            unsigned char bits = 0;
            for (int b = 0; b < 8 && 8 * i + b < image.width; ++b)
                if (row[8 * i + b] == 0) bits |= static_cast<unsigned char>(0x80 >> b);
            row[i] = bits;
        }
    }
    IMG_SetKindPacked(&image);
}

}  // namespace qx
