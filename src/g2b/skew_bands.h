// Text bands of a byte raster (one byte a pixel, ink where not 0): row projections, ink
// boxes, and the split of a block into bands at blank rows.
#pragma once

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// Ink bytes of each row of the box (top to bottom) into projection.
void PRE_RowProjection(unsigned char** raster, int* projection, const ImageRect& box);
// Narrows the box to its first and last rows and columns holding ink; 1 when any ink
// was found, else 0 with the box unchanged.
int PRE_ShrinkRectToInk(unsigned char** raster, ImageRect& box);
// The same over byte columns x0/8 .. x1/8 - 7 of a cell raster, leaving out the box's
// first and last rows.
int PRE_ShrinkRectToInkBytes(unsigned char** rows, ImageRect& box);
// Splits the block at the blank rows of a projection of n rows (a row is blank with at
// most `blank` ink bytes). Every band of at least 20 rows, with one blank row on each
// side, becomes a child (originX, originY + start, the block's width, its length);
// minGap > 0 merges a band from the third on into the one before when fewer blank rows
// part them, minLength > 0 drops shorter bands. A single band makes no child. The
// number of children.
int PRE_SplitTextBands(const int* projection, int n, LytBlock* block, int originX, int originY, int blank, int minGap,
                       int minLength);
// Shrinks every leaf of the tree to its ink, then cuts it so that it ends at column
// lastColumn and row lastRow at the latest (a leaf starting past them keeps no width or
// no rows).
void PRE_ShrinkTreeToInk(LytBlock* block, unsigned char** raster, int lastColumn, int lastRow);

}  // namespace qx
