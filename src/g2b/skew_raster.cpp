// Conversions between packed rows and byte rows. Only whole bytes move: the last partial
// byte of a row is the caller's to handle.
#include "g2b/skew_raster.h"

namespace qx {
namespace {

unsigned char packByte(const unsigned char* pixels) {
    unsigned char bits = 0;
    for (int b = 0; b < 8; ++b)
        if (pixels[b]) bits = static_cast<unsigned char>(bits | (0x80 >> b));
    return bits;
}

}  // namespace

void IMG_UnpackRows(unsigned char** bytes, unsigned char** packed, int w, int h) {
    if (!bytes || !packed) return;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w / 8; ++i)
            for (int b = 0; b < 8; ++b) bytes[y][8 * i + b] = (packed[y][i] >> (7 - b)) & 1;
}

void IMG_PackRows(unsigned char** packed, unsigned char** bytes, int w, int h) {
    if (!bytes || !packed) return;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w / 8; ++i) packed[y][i] = packByte(bytes[y] + 8 * i);
}

void IMG_PackRowsRect(unsigned char** bytes, unsigned char** packed, unsigned topLeft, unsigned bottomRight) {
    if (!bytes || !packed) return;
    const int x0 = topLeft & 0xffff, y0 = topLeft >> 16;
    const int x1 = bottomRight & 0xffff, y1 = bottomRight >> 16;
    for (int y = y0; y <= y1; ++y)
        for (int i = x0 / 8; i < (x1 + 1) / 8; ++i) packed[y][i] = packByte(bytes[y] + 8 * i);
}

}  // namespace qx
