// A blur test that judges a gray image by how wide its edges are: in each of 16
// horizontal strips an edge map of isolated edges marks where to look, the gray profile
// is followed across each such edge to both ends of its monotone ramp, and the mean ramp
// width, against the width expected for the image's size, gives the verdict.
#pragma once

#include <cstdint>

#include "g2b/edge_maps.h"
#include "qxbcr.h"

namespace qx {

constexpr int kBlurStrips = 16;

// Verdicts of EDG_BlurVerdict.
enum BlurVerdict : int { kEdgesSharp = 0, kEdgesBlurred = 1, kEdgesInBetween = 2 };

// One measurement: the mean ramp width times 1000 (0 when nothing was measured) and the
// threshold of the map it was measured on.
struct EdgeWidth {
    int32_t width;
    int32_t threshold;
};

// Per-strip results: results[0][i] the mean width x 1000 of strip i, results[1][i] its
// map's threshold.
using StripResults = int32_t**;

// 1 when the edges are wide enough to call the image blurred; 0 otherwise and on any
// failure; -1 for a null image.
int EDG_IsBlurred(const TMastImage* image);
// EDG_StripWidthGx timed under the clock "Blur_Detect".
int Blur_Detect(const TMastImage* strip, StripResults results, int index);
// Measures the strip's vertical edges across the rows; 1 with both results stored, -1
// when the map cannot be built or reports threshold -1.
int EDG_StripWidthGx(const TMastImage* strip, StripResults results, int index);
// The same for horizontal edges measured down the columns.
int EDG_StripWidthGy(const TMastImage* strip, StripResults results, int index);
// Mean ramp width along the rows at the isolated edges of a byte map; 1, 0 for a null out.
int EDG_EdgeWidthH(const TMastImage* image, const EdgeMap* map, int k, int border, int unused, EdgeWidth* out);
// The column twin on a bit map.
int EDG_EdgeWidthV(const TMastImage* image, const EdgeMap* map, int k, int border, int unused, EdgeWidth* out);
// Sharp, blurred or in between from n strips' results of a width x height image; the
// mean width used goes to *meanWidth when given.
int EDG_BlurVerdict(StripResults results, int width, int height, int n, int32_t* meanWidth);

}  // namespace qx
