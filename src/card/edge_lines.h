// Which of a card's four edges show as straight lines near the sides of the rectangle
// where the card is expected, and the row and column edge tracers behind the check.
#pragma once

#include "card/line_geometry.h"
#include "image/image_record.h"

namespace qx {

// Side bits of the edge and bank-card checks.
constexpr int kSideLeft = 1;
constexpr int kSideRight = 2;
constexpr int kSideTop = 4;
constexpr int kSideBottom = 8;
constexpr int kAllSides = 15;
// The answer of a check that did not run.
constexpr int kCheckNotRun = -1;

// A traced edge line: its ends and the smallest and largest cross coordinate met on the
// way (rows for a row trace, columns for a column trace).
struct TracedLine {
    int x0, y0, x1, y1;
    int crossMin, crossMax;
};

// The side mask of the edges found around the expected rectangle (image pixels), or -1
// when the check cannot run: null arguments, an angle index above 30, margins that do
// not fit the image, a packed image or no memory. lengthPercent (0: 40) is the share
// of a side an edge line must cover; angleIndex the steepest slope in degrees; margin
// and band percentages of 0 or below select the defaults (the rectangle's own offsets
// and an eighth of its size).
int CRD_CheckEdgeLines(const TMastImage* image, const ImageRect* rect, int lengthPercent, int angleIndex,
                       int marginPercent, int bandPercent);

// Traces lines of 255-pixels along the rows of the band (clamped to the map) and
// writes those longer than minLength, left to right; pieces of secondLength (0: half of
// minLength) and more are joined first. maxGap is the longest run of columns without
// an edge pixel a line may cross. On entry *count is the room in lines, on return the
// number written. 1; -1 for a null map; -2 for a null or empty band; 0 without memory.
int CRD_ScanEdgeH(const unsigned char* map, int width, int height, const ImageRect* band, int minLength,
                  int secondLength, int maxGap, TracedLine* lines, int* count);
// The same along the columns, lines running top to bottom.
int CRD_ScanEdgeV(const unsigned char* map, int width, int height, const ImageRect* band, int minLength,
                  int secondLength, int maxGap, TracedLine* lines, int* count);
// The edge map (255 or 0) of a reduced gray raster, thresholded per image quadrant
// where the picture is dark enough; 0 for null input, a height below 6 or no contrast.
int CRD_EdgeMapQuadrants(const unsigned char* reduced, unsigned char* edgeMap, int width, int height);
// The iterative mean-of-means threshold of a 256-bin histogram.
int CRD_IsodataThreshold(int iterations, const int* histogram);
// Replaces a colour image by its darkest channel of good contrast (the darkest channel
// when none has a range above 140); the image, or null for a null or non-colour image
// or without memory.
TMastImage* IMG_DarkestChannelToGray(TMastImage* image);

}  // namespace qx
