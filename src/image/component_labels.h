// Connected-component labelling inside a BinImage: the labels are written into the
// pixel bytes themselves, at most 254 of them, and per-label passes renumber them,
// measure them and erase them.
#pragma once

#include <cstdint>

#include "image/bin_image.h"
#include "qxbcr.h"

namespace qx {

// One component's label, pixel count and inclusive box.
struct LabelBox {
    uint8_t label;
    uint16_t pixelCount;
    uint16_t left, top, right, bottom;
};

// A component's box without a count.
struct LabelRect {
    uint16_t left, top, right, bottom;
    uint8_t label;
};

// Labels the region's ink 1..N in the raster order of each component's first pixel
// (connectivity 1: 8-connected, else 4-connected), compacting the last generation when
// compactAtEnd is set; N, 0 without rows or ink, -1 for a null record or no memory.
int LYT_LabelComponents(BinImage* image, int connectivity, int compactAtEnd);
// The same with every neighbour tested against the region; kept to check the faster
// fill against.
int LYT_LabelComponentsPlain(BinImage* image, int connectivity, int compactAtEnd);
// Erases the labels of lo..hi (0: 1 and 255) with 1 to 3 pixels and renumbers the
// others from lo in their order; the number erased.
int LYT_CompactLabels(BinImage* image, int lo, int hi);
// Renumbers the labels 1.. by leftmost column (ties: topmost); 1, or 0 without labels.
int LYT_CollectLabels(BinImage* image, uint8_t* count);
// The same with the labels met by walking the columns; kept to check the one-pass
// numbering against.
int LYT_CollectLabelsPlain(BinImage* image, uint8_t* count);
// One box per label: for labels 1..*count when *count is set, else for every label found
// in raster order (*count receives their number). Null without labels or memory; the
// caller frees the array with MEM_Free.
LabelBox* LYT_LabelRegion(BinImage* image, uint8_t* count);
// Like LYT_LabelRegion with the labels found column by column and no counts.
LabelRect* LYT_LabelBoxesByColumn(BinImage* image, uint8_t* count);
// The boxes of the listed labels, in list order.
LabelRect* LYT_LabelBoxesOf(BinImage* image, const uint8_t* labels, int n);
// Clears every pixel of the region that holds label.
void LYT_EraseLabel(BinImage* image, int label);
// Clears every nonzero pixel of the region whose value lies in lo..hi.
void LYT_EraseLabelRange(BinImage* image, int lo, int hi);
// Labels 8-connected with compaction, copies the labels into image's rows when they
// are other rows, then halves by mode; the number of components.
int LYT_LabelAndHalve(BinImage* image, TMastImage* copy, int mode);

// The same operations for pixels whose bit 7 is a mark that survives labelling. Labels
// live in the low seven bits: ink to be labelled holds 1 there, labels run 2..127 while
// labelling and 1..126 afterwards.
int LYT_LabelComponentsMarked(BinImage* image, int connectivity, int compactAtEnd);
int LYT_CompactLabelsMarked(BinImage* image, int lo, int hi);
// With *count set, labels 1..*count keep their numbers; 0 numbers them by column.
int LYT_CollectLabelsMarked(BinImage* image, uint8_t* count);
LabelBox* LYT_LabelRegionMarked(BinImage* image, uint8_t* count);
// Boxes of the labels in the raster order of their first pixel.
LabelRect* LYT_LabelRectsMarked(BinImage* image, uint8_t* count);

}  // namespace qx
