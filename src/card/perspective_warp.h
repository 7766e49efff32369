// Turns a quadrilateral found in an image into an upright image that replaces the
// input in place: a plain crop for a nearly axis-aligned rectangle, otherwise a
// projective mapping fitted to the four corners with bilinear resampling.
#pragma once

#include <vector>

#include "card/quad_corners.h"
#include "image/image_record.h"

namespace qx {

// An augmented linear system of n equations: n rows of n + 1 single-precision entries.
struct LinearSystem {
    int n;
    std::vector<float> cells;
    explicit LinearSystem(int size) : n(size), cells(static_cast<size_t>(size) * (size + 1), 0.0f) {}
    float& at(int row, int col) { return cells[static_cast<size_t>(row) * (n + 1) + col]; }
    float at(int row, int col) const { return cells[static_cast<size_t>(row) * (n + 1) + col]; }
};

// Crops a nearly axis-aligned quadrilateral (every side within 8 pixels of the axes)
// to its bounding box, warps one whose opposite sides differ by less than a quarter,
// and leaves others alone. 0 for null arguments, or when the crop cannot be made.
int CRD_GetPerspectiveImg(TMastImage* image, const QuadCorners* corners);
// The cut of the recognition request: warps a large, visibly skewed quadrilateral and
// crops any other one (inside a 1-pixel frame of the image). 0 for null arguments, a
// side shorter than 10 pixels or a crop with nothing in it.
int CRD_CropQuad(TMastImage* image, const QuadCorners* corners);
// Warps the quadrilateral whatever its shape; 0 for null arguments or a side shorter
// than 10 pixels.
int CRD_WarpQuad(TMastImage* image, const QuadCorners* corners);
// Replaces the image by the quadrilateral mapped onto an upright rectangle of its top
// and left edge lengths (at most 1440 pixels on the longer side). 0, image unchanged,
// for a singular mapping, an empty output or without memory.
int GEO_WarpPerspective(TMastImage* image, const QuadCorners& corners);
// The same warp sampled a pixel and a channel at a time: the reference the tests hold
// GEO_WarpPerspective to.
int GEO_WarpPerspectivePlain(TMastImage* image, const QuadCorners& corners);
// The row form without the eight-column AVX2 kernel, whatever the processor: the tests
// hold both forms GEO_WarpPerspective may take to the plain one.
int GEO_WarpPerspectiveNarrow(TMastImage* image, const QuadCorners& corners);

// The eight equations of the mapping that sends each source corner to its destination
// (corners in the order top-left, top-right, bottom-left, bottom-right).
void GEO_BuildHomographySystem(const float (&source)[4][2], const float (&target)[4][2], LinearSystem& system);
// The nine equations whose solution is the inverse of the mapping's 3 x 3 matrix, given
// its coefficients a..h (the last entry is 1).
void GEO_BuildInverseSystem(const float (&coefficients)[8], LinearSystem& system);
// Forward elimination with partial pivoting; 0 when a pivot is zero or not a number.
int MAT_SolveLinear(LinearSystem& system);
// The solution of an eliminated system.
void MAT_BackSubstitute(const LinearSystem& system, float* solution);
// The row at or below start with the largest entry in column start (the first on ties).
int MAT_FindPivot(int start, const LinearSystem& system);
// Exchanges two rows over all n + 1 entries.
void MAT_SwapRows(int a, int b, LinearSystem& system);

}  // namespace qx
