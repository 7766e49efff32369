// Block preparation: the per-column ink profiles, the column cells with their top and
// bottom trimmed of specks, the reference character height and width, the word gap and
// the word table, and the dense-stroke test that tells Chinese text lines.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

// Fills colInk, colRuns, colTop, colBottom and colWeight from the block image; 1, 0 when
// the image has no rows.
int BLK_ColumnProfiles(BlockObject* block);
// Finds the cells, measures the heights, width and gaps and builds the words; 1 when at
// least one word was found, else 0 (also for a null block).
int BLK_PrepareBlock(BlockObject* block);
// tallHeight, shortHeight and charHeight from the cell heights, then the thresholds.
void BLK_EstimateHeights(BlockObject* block);
// charWidth from the cells of character size.
void BLK_EstimateCharWidth(BlockObject* block);
// wordGap and charGap from the gaps between the cells.
void BLK_EstimateWordGap(BlockObject* block);
// Groups the cells into words at gaps above wordGap (at most 80); the word count.
int BLK_BuildWords(BlockObject* block);
// 1 when the block's columns cross many strokes, as columns of Chinese text do.
int BLK_HasManyRuns(const BlockObject* block);
// 1 when the cells look like square characters of one size.
int BLK_IsSquareCharBlock(const BlockObject* block);
// 1 when a box of w x h reading code is thin enough to be a mark next to height H.
int BLK_IsThinMark(uint8_t code, int w, int h, int height);

}  // namespace qx
