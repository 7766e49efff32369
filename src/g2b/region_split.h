// The recursive region splitter that page pre-processing runs before it looks for
// reverse-video bands: a block is cut into bands at wide blank row runs, each band into
// pieces at blank column runs, each piece into bands again, until nothing cuts.
#pragma once

namespace qx {

struct LytBlock;

// True when, cutting the block after its column offset c, many more rows hold ink on
// both sides than on one side only: the cut would run through text lines. work holds
// 2 x h ints.
bool RGN_CutHasInkBothSides(int c, const LytBlock& block, unsigned char** rows, int W, int H, int* work);
// Splits the block into regions by rows, or by columns when no row band is cut;
// 0 for null arguments or without memory.
int RGN_SplitNode(LytBlock* block, unsigned char** rows, int W, int H);
// Cuts the block into bands at blank row runs and splits each band by columns; 0 when
// an allocation failed. work holds w + 2h ints of the largest block.
int RGN_SplitRows(LytBlock* block, unsigned char** rows, int W, int H, int* work);
// Cuts the block into pieces at blank column runs and splits each piece by rows; 0
// when an allocation failed.
int RGN_SplitColumns(LytBlock* block, unsigned char** rows, int W, int H, int* work);

}  // namespace qx
