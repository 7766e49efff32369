// The measuring instruments of the edge-width blur test: clamped pixel fetches with
// optional smoothing, Sobel gradient probes at a point and one step away, mean gradient
// energies of a sampled grid, and edge maps that keep, on a grid of step k, the points
// where a gradient component is a local maximum above a mean energy of the grid. Beside them
// stand a contrast stretch and two gradient-energy totals.
//
// Gray images have one byte per pixel; y is the row and x the column. A map cell (r, c)
// stands for the image point ((r + 1) * k, (c + 1) * k).
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// Fetch modes: the raw pixel, a 3 x 3 mean (sum * 7 >> 6) and otherwise the sum of a
// 5 x 5 neighbourhood of pixels divided by 16.
constexpr int kFetchRaw = 1;
constexpr int kFetchMean3 = 3;
constexpr int kFetchSum5 = 5;
// The border divisor every caller passes: a margin of one pixel or two.
constexpr int kNoBorder = 10000;
// A byte-map cell that holds an edge.
constexpr unsigned char kEdgeCell = 255;

struct EdgeMap {
    TMastImage* image;     // owned: packed for a bit map, byte binary for a byte map
    int32_t cols;
    int32_t rows;
    int32_t bytesPerRow;   // (cols + 7) / 8
    int32_t threshold;     // the energy threshold times the builder's factor
    int32_t step;          // the grid step k
    unsigned char** rowTable;  // the image's rows
};

// ---- fetches -----------------------------------------------------------------------
// The pixel at (y, x) clamped into the image by mode (raw and 3 x 3: rows 1 .. H - 2
// and columns 1 .. W - 2; 5 x 5: 2 .. H - 3 and 2 .. W - 3).
int IMG_SampleSmoothed(unsigned char** rows, int y, int x, int mode, int height, int width);
// The raw pixel at the clamped position.
int IMG_SampleClamped(unsigned char** rows, int y, int x, int height, int width);
// The 3 x 3 mean for mode 3, else the raw pixel.
int IMG_SampleSmoothed3(unsigned char** rows, int y, int x, int mode, int height, int width);

// ---- probes: one Sobel component at the centre or one step left, right, up, down ----
int EDG_GxC(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GxL(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GxR(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GxU(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GxD(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GyC(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_NegGyC(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GyL(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GyR(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GyU(unsigned char** rows, int y, int x, int mode, int height, int width);
int EDG_GyD(unsigned char** rows, int y, int x, int mode, int height, int width);
// The same through the raw clamped fetch.
int EDG_PGxC(unsigned char** rows, int y, int x, int height, int width);
int EDG_PGxL(unsigned char** rows, int y, int x, int height, int width);
int EDG_PGxR(unsigned char** rows, int y, int x, int height, int width);
int EDG_PGxU(unsigned char** rows, int y, int x, int height, int width);
int EDG_PGxD(unsigned char** rows, int y, int x, int height, int width);
int EDG_PGyC(unsigned char** rows, int y, int x, int height, int width);

// ---- maps --------------------------------------------------------------------------
// A map with a zeroed image of cols x rows cells (bits or bytes); null without memory.
EdgeMap* EDG_NewMap(int cols, int rows, int bits);
// A bit map with its step set.
EdgeMap* EDG_NewBitMap(int rows, int cols, int step);
// Frees the image and the record; null is ignored.
void EDG_FreeMap(EdgeMap* map);
// 1 for a set bit of a bit map; 0 for a clear bit or a cell outside.
int EDG_TestBit(const EdgeMap* map, int row, int col);
// The same without the range test.
int EDG_TestBitFast(const EdgeMap* map, int row, int col);
// 1 when the byte-map cell is 255; 0 otherwise or outside.
int EDG_TestByte(const TMastImage* image, int row, int col);
// Stores one byte of a bit-map row; -1 outside the row, else 1.
int EDG_PutBits(EdgeMap* map, int row, int byteIndex, unsigned char bits);
// Stores one byte-map cell; -1 outside, else 1.
int EDG_PutByte(TMastImage* image, int row, int col, unsigned char value);
// 2 to the power n for n >= 1, else 1.
int EDG_BitValue(int n);

// Maps of the points where the main component is a local maximum above the builder's
// threshold: Gx against the mean energy, Gx and Gy against three times their mean
// square, and Gx through the raw fetch into a byte map. Null without memory.
EdgeMap* IMG_EdgeMapDir(const TMastImage* image, int k, int border, int mode);
EdgeMap* IMG_EdgeMapGx(const TMastImage* image, int k, int border, int mode);
EdgeMap* IMG_EdgeMapGy(const TMastImage* image, int k, int border, int mode);
EdgeMap* IMG_EdgeMapGyWide(const TMastImage* image, int k, int border, int mode);
EdgeMap* IMG_EdgeMapGxBytes(const TMastImage* image, int k, int border, int mode);

// ---- measures ----------------------------------------------------------------------
// Mean energies over the interior grid of step k: (Gx^2 + Gy^2) / 2, Gy^2, Gx^2, Gy^2
// with unsigned partial sums, and Gx^2 through the raw fetch. 0 for a grid too small.
int EDG_MeanEnergy(const TMastImage* image, int k, int mode, int border);
int EDG_MeanGy2(const TMastImage* image, int k, int mode, int border);
int EDG_MeanGx2(const TMastImage* image, int k, int mode, int border);
int EDG_MeanGy2Wide(const TMastImage* image, int k, int mode, int border);
int EDG_MeanGx2Rows(const TMastImage* image, int k, int mode, int border);
// The scaled total of the absolute differences to the right and lower neighbour.
int EDG_SumAbsDiff(const TMastImage* image, int k, int mode, int border);
// The mean of the six vertical strips' Gy^2 energies that are at least 11 and above
// three quarters of their mean; 0 when none or without memory.
int EDG_StripEnergy(const TMastImage* image, int unused, int mode, int border);
// Mean |Gy| (|Gx|) over the grid points where it is at least 60; 0 when none.
int EDG_MeanStrongGy(const TMastImage* image, int k, int mode, int border);
int EDG_MeanStrongGx(const TMastImage* image, int k, int mode, int border);
// The grid step for an image: 2 below 500 both ways, 6 from 1000 wide or (narrower)
// from 1000 high, else 3.
int EDG_GridStep(int width, int height);
// Stretches the levels between the 1st and 99th percentile over 0 .. 255; 1, 0 for a
// null row table.
int IMG_StretchContrast(unsigned char** rows, int width, int height);

}  // namespace qx
