// Shape tests on a rectangle of a text block: small predicates that read the block's
// column profiles and a few image rows and answer whether the ink has the outline of a
// given Latin letter, a stem, a bar or a gap. The box passes check a classifier reading
// against them before a merge, split or re-reading stands. None of them allocates or
// changes the block. Rectangles are left column x, top row y, width w and height h in
// block coordinates unless a box index is passed.
#pragma once

#include "block/block_object.h"

namespace qx {

// The ink of the rectangle reads as the three letters "com" run together.
int SPL_IsComShape(int x, int y, int w, int h, const BlockObject* block);
// A column taller than h/2 stands in the right half, no farther from x than 4/5 of box
// i's height.
int SPL_HasStemInRightHalf(int x, int y, int w, int h, const BlockObject* block, int i);
// Box i's rows form two or more bands with empty rows between them.
int SPL_HasTwoRowBands(const BlockObject* block, int i);
// Box i is a stem with a low part to its right and ink on top centred over it.
int SPL_TestTallColumns(const BlockObject* block, int i);
// Box i is a stem whose right side starts high.
int SPL_TestStemTop(const BlockObject* block, int i);
// The left quarter is a slanted arm rather than a stem.
int SPL_HasSlantedLeftArm(int x, int y, int w, int h, const BlockObject* block);
// The left edge only moves right going down.
int SPL_IsLeftDiagonal(int x, int y, int w, int h, const BlockObject* block);
// The first candidate other than code that stays in the x-height band, else code.
unsigned char BLK_PickCandFromList(const ShortCandidates& cands, unsigned char code);
// The next candidate's first byte, else code.
unsigned char BLK_PickAltCode(const ShortCandidates& cands, unsigned char code);
// False only for a single-byte code that cannot explain an empty row in the top quarter.
int SPL_CodeFitsTopGap(const char* code, int x, int y, int w, int h, const BlockObject* block);
// A horizontal bar at mid-height.
int SPL_HasMiddleBar(int x, int y, int w, int h, const BlockObject* block);
// Capital M.
int SPL_IsMShape(int x, int y, int w, int h, const BlockObject* block);
// K.
int SPL_IsKShape(int x, int y, int w, int h, const BlockObject* block);
// Small m.
int SPL_IsSmallMShape(int x, int y, int w, int h, BlockObject* block);
// n.
int SPL_IsNShape(int x, int y, int w, int h, const BlockObject* block);
// Every row of the top quarter (below the first two) holds ink; true under 8 rows.
int SPL_TopQuarterInked(int x, int y, int w, int h, const BlockObject* block);
// O.
int SPL_IsOShape(int x, int y, int w, int h, const BlockObject* block);
// U or u.
int SPL_IsUShape(int x, int y, int w, int h, const BlockObject* block);
// V.
int SPL_IsVShape(int x, int y, int w, int h, const BlockObject* block);
// W.
int SPL_IsWShape(int x, int y, int w, int h, const BlockObject* block);
// The bottom edge of "www" over columns x0 .. x1 - 1 and rows y0 .. y1: 1 when it starts
// high, 2 when it starts low, 0 when it is no such edge.
int SPL_IsTripleWShape(int x0, int y0, int x1, int y1, const BlockObject* block);
// The codes are equal, or both are one-like (l I 1).
int BLK_CodesMatchLoose(const char* a, const char* b);

}  // namespace qx
