// Thresholds and scores computed from 256-entry histograms of gray levels or
// gradients. Histograms are arrays of 256 signed 32-bit counts indexed by level.
#pragma once

#include <cstdint>

namespace qx {

constexpr int kLevels = 256;
// The threshold the histogram routines give when they find no split.
constexpr int kDefaultSplitLevel = 80;

// The level splitting the main run of non-empty levels best (a between-class score);
// 80 when the range is empty, 0 for a null histogram.
int G2B_HistThreshold(const int32_t* hist);

// The same split searched from level `from` up; 80 when there is none, 0 for null.
int G2B_HistSplitLevel(const int32_t* hist, int from);

// Binarises a page with a clear two-mode histogram at its valley (1, every pixel of
// the image 1 or 0); 0 when the 4 % tails are under 40 levels apart; 2 when no valley
// is accepted (image untouched). levelMap holds nr x nc cell levels.
int G2B_HistValleyThreshold(unsigned char** rows, const uint8_t* levelMap, const int32_t* hist,
                            int samples, int width, int height, int nc, int nr);

// Condenses a gradient histogram (at least one count) into a small score, normally
// 0..15, that sets the local binariser's edge threshold. Rescales the bins it visits
// to 0..255 in place.
int G2B_GradientShapeScore(int32_t* hist);

// Vertically adjacent cell pairs of an nr x nc level map of which one lies at or above
// the level and the other below it, over columns 1..nc-1: how often strokes cross it.
int levelCrossings(const uint8_t* levelMap, int nc, int nr, int level);

// An approximate square root by one Newton step from a bit-level first guess.
float G2B_FastSqrt(float x);

// What G2B_HistRunStats finds in the first bins of a histogram.
struct HistRunStats {
    int first;      // first non-empty level, -1 when there is none
    int lastEnd;    // one past the last level of the last run
    int runStart;   // the longest run of non-empty levels
    int runLength;
    int runCount;   // its count, for runs of at least 5 levels
    int level;      // its mean level, or the middle of a shorter run
    int flag;       // 2: the run fills three quarters of first..lastEnd, 0: it does not, 1: short run
};

// Run statistics over the first n bins of a histogram.
HistRunStats G2B_HistRunStats(const int32_t* hist, int n);

// The median of three integers.
int G2B_Median3(int a, int b, int c);

// Classifies a rectangle of a gray image (inclusive bounds) as 1 (busy), 2 or 3
// (plain) from five tests on its level and gradient histograms, which the caller
// supplies (256 ints each) and finds compacted afterwards: non-empty bins first.
int G2B_ClassifyRegion(unsigned char** rows, int left, int top, int right, int bottom,
                       int32_t* levelHist, int32_t* gradientHist);

}  // namespace qx
