// The gradient threshold of the card binariser, learnt from the sampled gradients
// after the gradients of edges that belong to large, solid or isolated shapes (logos,
// photos, frames) rather than to text have been taken out.
#pragma once

#include "g2b/threshold_grid.h"

namespace qx {

// Erases the components of a byte-binary edge image that do not look like text; 1, or
// 0 when the components could not be extracted (the image is then unfiltered).
int G2B_FilterEdgeComponents(TMastImage* edges);

// One inner row of edge marks, pixels 1 to width - 2: 1 where the vertical or the
// horizontal gradient (the differences of the pixels two apart across it) is above the
// threshold, else 0. The plain form, a pixel at a time, is the one the vector form is
// checked against.
void markEdgeRow(const unsigned char* above, const unsigned char* row, const unsigned char* below, unsigned char* out,
                 int width, int threshold);
void markEdgeRowPlain(const unsigned char* above, const unsigned char* row, const unsigned char* below,
                      unsigned char* out, int width, int threshold);

// Whose decision table picks the threshold from the percentiles.
enum class ThresholdTable { Card, CardFree };

// With the grid sampled (its histogram holding 2n gradient entries), builds and filters
// the edge image on `edges` (a whole copy of the image, freed by the caller), removes
// the strong gradients that belong to no text edge and returns the threshold (at most
// 100).
int edgeStatisticsThreshold(const TMastImage& image, TMastImage& edges, ThresholdGrid& grid, int samples,
                            int cardType, ThresholdTable table);

}  // namespace qx
