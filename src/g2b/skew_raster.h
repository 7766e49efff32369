// Packed rows to byte rows and back, for the page deskew that measures and turns a byte
// raster (one byte a pixel, 1 = ink).
#pragma once

namespace qx {

// Unpacks the w/8 whole bytes of each of h packed rows (most significant bit first) into
// byte rows of 0 and 1; the pixels of a last partial byte are not written.
void IMG_UnpackRows(unsigned char** bytes, unsigned char** packed, int w, int h);
// Packs the w/8 whole bytes of each of h byte rows; each packed byte is assigned, not
// or-ed into.
void IMG_PackRows(unsigned char** packed, unsigned char** bytes, int w, int h);
// IMG_PackRows over a rectangle whose corners carry x in the low and y in the high 16
// bits: the whole bytes from column x0 through column x1, rows y0 through y1.
void IMG_PackRowsRect(unsigned char** bytes, unsigned char** packed, unsigned topLeft, unsigned bottomRight);

}  // namespace qx
