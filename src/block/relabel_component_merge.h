// Merging of components for the re-split of over-wide boxes (each component takes the
// joined reading of its final boxes, then overlapping components are merged), and a few
// shape operations on boxes of the block image.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct BlockObject;
struct CharBoxRecord;

// Gives every component the joined codes and mean score of its final boxes; 0 when
// there are no final boxes, else 1.
int BLK_GatherPieceCodes(BlockObject* block);
// Merges source into destination (rectangle, mean score, joined code, relabelled pixels)
// and deletes the source; 1.
int BLK_AbsorbBox(CharBoxRecord* destination, CharBoxRecord* source, TMastImage* image);
// Merges overlapping components, and for language 2 neighbours a final box spans;
// returns compCount.
int BLK_MergeOverlappingBoxes(BlockObject* block);
// 1 when a wide box has few rows of four or more ink runs (or is narrow, or reads w/W).
int BLK_HasFewMultiRunRows(const BlockObject* block, const CharBoxRecord* box);
// A 3 x 3 closing of a byte-per-pixel label image, in place.
void IMG_CloseLabels3x3(TMastImage* image);
// The code byte a box's shape supports in place of c (c itself when nothing changes);
// may set the box's score.
unsigned char BLK_ReviseCodeByShape(BlockObject* block, CharBoxRecord* box, unsigned char c);
// First column of x0..x1 with ink in row y; x1 + 1 when none, x0 when x0 > x1.
int IMG_FirstInkInRow(const unsigned char* const* rows, int x0, int x1, int y);
// Last column of x1 down to x0 with ink in row y; x0 - 1 when none, x1 when x1 < x0.
int IMG_LastInkInRow(const unsigned char* const* rows, int x0, int x1, int y);
// A structural class 2..7 of the box from the block's components and outlines, or 0
// when it decides nothing.
int BLK_ClassifyBoxLayout(BlockObject* block, const CharBoxRecord* box, int hint,
                          unsigned char c);

}  // namespace qx
