// Ink counts of a byte raster given as row pointers (a byte that is not 0 is ink; in
// layout one byte is one cell of the packed page): row and column projections of a
// rectangle or a block, counts capped at 3, ink percentages and profile variances.
// Rectangles are inclusive; a profile entry is indexed from the rectangle's first row
// or column.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// Ink bytes of each row top .. bottom over columns left .. right; an empty row range
// leaves the array untouched. Returns the array.
int* LYT_RowProjection(unsigned char** rows, int* array, const ImageRect& rect);
// The same projection under its second name.
int* LYT_RowProjectionB(unsigned char** rows, int* array, const ImageRect& rect);
// Ink bytes of each column left .. right over rows top .. bottom. Returns the array.
int* LYT_ColumnProjection(unsigned char** rows, int* array, const ImageRect& rect);
// The column projection, returning 1.
int LYT_ColumnProjectionB(unsigned char** rows, int* array, const ImageRect& rect);
// The column projection of a block: w entries over its h rows. Returns the array.
int* LYT_BlockColumnProjection(int* array, const LytBlock& block, unsigned char** rows);
// Ink bytes of each row of a block over its w columns; 0 for null arguments, else 1.
int RGN_RowProfile(unsigned char** rows, const LytBlock* block, int* array);
// Ink bytes of each column of a block over its h rows; 0 for null arguments, else 1.
int RGN_ColumnProfile(unsigned char** rows, const LytBlock* block, int* array);
// Ink bytes of each row of the rectangle, counted no further than 3.
void IMG_RowInkCounts(unsigned char** rows, const ImageRect& rect, int* array);
// Ink bytes of each column of the rectangle, counted no further than 3.
void IMG_ColInkCounts(unsigned char** rows, const ImageRect& rect, int* array);
// 100 x ink bytes / area of the rectangle; 0 for a rectangle that is empty, starts at
// a negative coordinate or touches the page's last column or row.
int LYT_InkPercent(const ImageRect& rect, unsigned char** rows, int W, int H);
// Variance of the profile entries top .. bottom (mean of the squares of the non-zero
// entries less the square of the mean, in whole numbers); 0 for no entries.
uint32_t RGN_ProfileVarianceY(const int* profile, const ImageRect& rect);
// The same over the entries left .. right.
uint32_t RGN_ProfileVarianceX(const int* profile, const ImageRect& rect);

// Non-zero bytes of row y in columns x0 .. x1, and of column x in rows y0 .. y1
// (inclusive); 0 for an empty range or a null table.
int IMG_CountRowInk(const unsigned char* const* rows, int y, int x0, int x1);
int IMG_CountColumnInk(const unsigned char* const* rows, int x, int y0, int y1);

// The inclusive box of a block.
ImageRect boxOf(const LytBlock& block);
// An inclusive rectangle from four coordinates.
ImageRect rectOf(int left, int top, int right, int bottom);
// True when the byte at (x, y) is ink.
inline bool cellInk(unsigned char** rows, int x, int y) { return rows[y][x] != 0; }

}  // namespace qx
