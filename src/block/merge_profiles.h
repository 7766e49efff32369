// Bounded reads of a block's column profiles and pixels for the merge and shape tests.
// A column or row outside the block reads as empty, so that a union at the block's edge
// never reaches past the arrays.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

inline bool columnInBlock(const BlockObject& block, int c) { return c >= 0 && c < block.width; }

// Set pixels of column c; 0 outside.
inline int inkAt(const BlockObject& block, int c) {
    return columnInBlock(block, c) && block.colInk ? block.colInk[c] : 0;
}
// Vertical ink runs of column c; 0 outside.
inline int runsAt(const BlockObject& block, int c) {
    return columnInBlock(block, c) && block.colRuns ? block.colRuns[c] : 0;
}
// First ink row of column c; height - 1 (an empty column) outside.
inline int topAt(const BlockObject& block, int c) {
    return columnInBlock(block, c) && block.colTop ? block.colTop[c] : block.height - 1;
}
// Rows between column c's lowest ink and the block's last row; height - 1 outside.
inline int bottomAt(const BlockObject& block, int c) {
    return columnInBlock(block, c) && block.colBottom ? block.colBottom[c] : block.height - 1;
}
// The last ink row of column c, read from the bottom profile.
inline int lastInkRowAt(const BlockObject& block, int c) { return block.height - 1 - bottomAt(block, c); }

// Pixel at row r, column c of the block image; 0 outside.
inline bool inkPixel(const BlockObject& block, int r, int c) {
    if (!block.image || !block.image->rows) return false;
    if (r < 0 || r >= block.height || r >= block.image->height) return false;
    if (!columnInBlock(block, c) || c >= block.image->width) return false;
    const unsigned char* row = block.image->rows[r];
    return row && row[c] != 0;
}

// The block's profiles and image are there to be read.
inline bool hasProfiles(const BlockObject* block) {
    return block && block->colInk && block->colRuns && block->colTop && block->colBottom &&
           block->image && block->image->rows;
}

}  // namespace qx
