// Gray-level tools on plain histograms and flat 8-bit buffers (row y starts at
// buffer + y * width): between-class thresholds, a tiled binariser built on them, the
// main peak of a histogram and histogram smoothing. The card region finders use them.
#pragma once

#include <cstdint>

namespace qx {

// Gray levels of an 8-bit histogram.
constexpr int kGrayLevels = 256;

// The between-class threshold of n bins, searched over the darker 90 percent of the
// counts; a result at either end of the range is replaced by a percentile level.
int IMG_OtsuThreshold(const int32_t* histogram, int n);
// Tile by tile (tilesAcross x tilesDown tiles), dst = 255 where src lies above the
// tile's threshold, else 0. Always 1; nothing happens for fewer than 1 tile either way.
int IMG_TileOtsuBinarize(const unsigned char* src, unsigned char* dst, int width, int height, int tilesAcross,
                         int tilesDown);
// The between-class threshold on probabilities scaled to 128, always within 10 .. 245;
// 1 with *threshold set, -1 for an empty buffer.
int IMG_Otsu128Threshold(const unsigned char* buffer, int width, int height, int* threshold);
// The level of the main peak among the nonzero pixels; 0 when they span fewer than two
// levels.
int IMG_HistPeak(const unsigned char* buffer, int width, int height);
// The main peak of the histogram over levels from .. last - 1: an equal or higher count
// takes over, a lower one only when it is a strict local top above 93 percent of the
// peak (and below level 250). 0 when nothing is accepted.
int IMG_PeakBetween(const int32_t* histogram, int from, int last);
// Replaces each bin between the first and last nonzero bin by the integer mean of the
// bins within radius (those inside 0 .. n - 1), passes times.
void IMG_SmoothHistogram(int32_t* histogram, int n, int radius, int passes);

}  // namespace qx
