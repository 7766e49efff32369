// BinImage: a view of byte-per-pixel rows (0 background, nonzero ink) through a region
// of interest, into which component labelling writes its labels. A record made by
// LYT_CreateBinImage owns its rows; one that wraps another image's rows owns nothing.
#pragma once

#include <cstdint>

namespace qx {

struct BinImage {
    unsigned char** rows;        // entry y is row y's first pixel
    uint16_t width, height;
    uint16_t roiLeft, roiTop;    // region of interest, inclusive, in this order
    uint16_t roiRight, roiBottom;
    uint8_t labelMap[256];       // old label to new label; every per-label pass refills it
};

// The region of interest cut to the rows; empty when left > right or top > bottom.
struct BinRegion {
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};
BinRegion clippedRegion(const BinImage& image);

// A record with zeroed rows and the whole image as region; without rows when a size is
// 0; null for a negative size (or one above 65535) or without memory.
BinImage* LYT_CreateBinImage(int width, int height);
// Frees the rows and the record; null-safe.
void LYT_FreeBinImage(BinImage* image);
// New zeroed rows of the size holding the old top-left pixels; the region stays. The
// record unchanged for a size below 1 or the same size; null (the record freed) when
// the rows cannot be allocated.
BinImage* LYT_ResizeBinImage(BinImage* image, int width, int height);
// Copies the first min(width, image width) bytes of each common row into the record.
int LYT_CopyRowsIn(BinImage* image, unsigned char** source, int width, int height);
// Copies the record's rows out the same way.
int LYT_CopyRowsOut(unsigned char** target, int width, int height, const BinImage* image);
// Halves the region in place (any ink in a 2 x 2 cell gives 1) and shrinks it, or with
// enlarge set doubles its top-left quarter back over it.
int LYT_ScaleInPlace(BinImage* image, int enlarge);
// Halves keeping labels (the first nonzero pixel of each 2 x 2 cell): mode 1 into a new
// record, mode 2 in place with the rows resized, mode 3 only the region in place.
// Null for another mode or on failure (a failed mode 2 frees the record).
BinImage* LYT_HalveLabels(BinImage* image, int mode);

}  // namespace qx
