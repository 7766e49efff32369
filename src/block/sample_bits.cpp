// Point sampling of a byte image region into a 0/1 grid.
#include "block/sample_bits.h"

namespace qx {
namespace {

bool isHit(uint8_t pixel, int value) { return value == kAnyInk ? pixel != 0 : pixel == value; }

}  // namespace

int BLK_SampleToBits(const uint8_t* const* rows, uint8_t* const* outRows, int outWidth, int outHeight, int x, int y,
                     int xStep, int yStep, int value) {
    if (!rows || !outRows || outWidth < 1 || outHeight < 1) return 0;
    for (int r = 0; r < outHeight; ++r) {
        // Integer division rounds down, so with yStep 10 and outHeight 4 the rows read are y, y +
        // 2, y + 5 and y + 7. For a positive yStep the last one stays below y + yStep; columns
        // work alike.
        const uint8_t* source = rows[y + r * yStep / outHeight];
        uint8_t* out = outRows[r];
        for (int c = 0; c < outWidth; ++c) out[c] = isHit(source[x + c * xStep / outWidth], value) ? 1 : 0;
    }
    return 1;
}

}  // namespace qx
