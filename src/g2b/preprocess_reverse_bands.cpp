// A dark band is a run of rows with at least two thirds ink, ended by the first row with
// less than a quarter; it is inverted when it is at least 51 rows high and mostly ink,
// or when it fills nearly all of a mostly dark leaf.
#include "g2b/preprocess_reverse_bands.h"

#include <algorithm>
#include <cstdint>

#include "base/bytes.h"
#include "image/block_tree.h"

namespace qx {
namespace {

constexpr int kMinBandRows = 51;

int setBits(const unsigned char* row, int x, int w) {
    return static_cast<int>(MEM_CountBits(row + x, w));
}

struct Band {
    int start, end;       // inclusive rows
    int64_t bandInk = 0;  // set bits of the dark rows from the start on
    int64_t blockInk = 0;
};

Band findDarkBand(const LytBlock& leaf, unsigned char** rows, int height) {
    const int w = leaf.w;
    const int dark = 16 * w / 3;  // two thirds of the leaf's pixel width
    const int light = 2 * w;      // a quarter of it
    const int last = leaf.y + leaf.h - 1;
    Band band{-1, -1};
    for (int y = leaf.y; y <= last; ++y) {
        const int bits = setBits(rows[y], leaf.x, w);
        band.blockInk += bits;
        if (band.start < 0) {
            if (bits >= dark) band.start = std::min(y, height - 1);
        } else if (band.end < 0 && bits < light) {
            band.end = y;
        }
        if (band.start >= 0 && bits >= dark) band.bandInk += bits;
    }
    if (band.start < 0) band.start = leaf.y;
    if (band.end < 0) band.end = last;
    return band;
}

bool isReverseVideo(const LytBlock& leaf, const Band& band) {
    const int64_t rowsOfBand = band.end - band.start + 1;
    const int64_t bandArea = 8LL * leaf.w * rowsOfBand;
    const int64_t blockArea = 8LL * leaf.w * leaf.h;
    if (2 * band.bandInk > bandArea) return true;
    const bool darkBlock = 2 * band.blockInk > blockArea;
    const bool bandFillsBlock = bandArea * 10 > blockArea * 9;
    const bool bandFairlyDark = band.bandInk * 20 > bandArea * 9;
    return darkBlock && bandFillsBlock && bandFairlyDark;
}

void invertRows(unsigned char** rows, int rowBytes, int from, int to) {
    for (int y = from; y <= to; ++y)
        for (int i = 0; i < rowBytes; ++i) rows[y][i] = static_cast<unsigned char>(~rows[y][i]);
}

int invertLeaf(const LytBlock& leaf, unsigned char** rows, int rowBytes, int height) {
    if (leaf.w < rowBytes / 2) return 0;
    // A leaf reaching past the page is cut to it.
    LytBlock inside = leaf;
    inside.w = static_cast<uint16_t>(std::clamp(std::min<int>(leaf.w, rowBytes - leaf.x), 0, 0xffff));
    inside.h = static_cast<uint16_t>(std::clamp(std::min<int>(leaf.h, height - leaf.y), 0, 0xffff));
    if (leaf.x < 0 || leaf.y < 0 || inside.w == 0 || inside.h == 0) return 1;
    const Band band = findDarkBand(inside, rows, height);
    if (band.end - band.start + 1 < kMinBandRows) return 1;
    if (isReverseVideo(inside, band)) invertRows(rows, rowBytes, band.start, band.end);
    return 1;
}

}  // namespace

int LYT_InvertReverseBands(LytBlock* block, unsigned char** rows, int rowBytes, int height) {
    if (!block || !rows || rowBytes < 1 || height < 1) return 0;
    if (block->childCount > 0 && block->children) {
        for (int i = 0; i < block->childCount; ++i) LYT_InvertReverseBands(block->children[i], rows, rowBytes, height);
        return 1;
    }
    return invertLeaf(*block, rows, rowBytes, height);
}

}  // namespace qx
