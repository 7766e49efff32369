// Reverse-video bands (light print on a dark band) turned into dark print on light rows
// before the page's components are taken.
#pragma once

namespace qx {

struct LytBlock;

// Over the packed page rows (rowBytes bytes, height rows), inverts the whole page rows of
// every dark band found in a leaf of the block tree (x and w of the blocks in bytes).
// 1, or 0 for null arguments, a zero row length or height, and for a leaf narrower than
// half a row.
int LYT_InvertReverseBands(LytBlock* block, unsigned char** rows, int rowBytes, int height);

}  // namespace qx
