// The passes over a whole block tree that every layout routine ends with: shrinking
// leaves to their ink, blank margins, the change to pixel units and the removal of
// blocks that held no ink. rows is the packed page seen as byte cells (a cell is ink
// when its byte is not 0); W is the page width in cells and H its height in rows.
#pragma once

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// Shrinks every leaf to the box of its ink; a leaf without ink gets empty = 1 and a
// size of 0. 0 only for a null block or null rows.
int LYT_ShrinkToInk(LytBlock* block, unsigned char** rows, int W, int H);
// Grows every leaf that is not vertical by 2 rows or cells on each side whose strip is
// blank.
void LYT_AddBlankMargins(LytBlock* block, unsigned char** rows, int W, int H);
// 1 when the rectangle, clipped to the page, holds no ink; 0 when it holds ink or is
// clipped to a single row or column or to nothing.
int LYT_IsBlankRect(const ImageRect& rect, unsigned char** rows, int W, int H);
// Multiplies x and w of every block by 8: from cells to pixels.
void LYT_ScaleToPixels(LytBlock* block);
// Removes the leaves flagged empty, throughout the tree; true when the block is an
// empty leaf or has children.
bool LYT_RemoveEmptyBlocks(LytBlock* block);
// Frees the children flagged empty and closes up the child array; n is their number,
// or 0 to have them counted (nothing happens when there are none).
void LYT_DropFlaggedChildren(LytBlock* block, int n);

}  // namespace qx
