// Binarisation of a whole gray image against a reference level, and of a rectangle by
// the class of its level histogram.
#include "g2b/region_binarise.h"

#include <cstdlib>

#include "g2b/clip_rect.h"
#include "g2b/histogram_threshold.h"

namespace qx {

int G2B_BinarizeGlobalFill(TMastImage* image, int reference) {
    if (!hasBytePixels(image) || image->width < 1 || image->height < 1) return 0;
    const int w = image->width, h = image->height;
    int32_t hist[kLevels] = {};
    int64_t levelSum = 0, distanceSum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int p = image->rows[y][x];
            ++hist[p];
            levelSum += p;
            distanceSum += std::abs(p - reference);
        }
    const int64_t pixels = static_cast<int64_t>(w) * h;
    // Closer than 16 levels on average to the reference: there is nothing to separate.
    if (distanceSum / pixels <= 16) return 0;
    const int mean = static_cast<int>(levelSum / pixels);
    const int split = G2B_HistThreshold(hist);
    // Three parts of four fifths of the mean and two parts of the split, which wins when the blend
    // lands within a quarter of it. With split 100, a mean of 200 blends to 136 and stays, while a
    // mean of 150 blends to 112 and falls back to 100.
    int t = (3 * (4 * mean / 5) + 2 * split) / 5;
    if (std::abs(t - split) <= split / 4) t = split;
    int64_t darkPixels = 0;
    for (int v = 0; v <= t; ++v) darkPixels += hist[v];
    // The smaller side of the threshold becomes ink, so light print on dark also ends as 255; a
    // tie makes the dark side ink. Level t counts as dark here and in the rewrite below, and the
    // two must agree.
    const bool inkIsDark = darkPixels <= pixels - darkPixels;
    constexpr unsigned char kInk = 255, kGround = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& p = image->rows[y][x];
            p = ((p <= t) == inkIsDark) ? kInk : kGround;
        }
    // The border is left out so that all four neighbours exist. The fill works in place, so a
    // pixel filled here counts as ink for the pixels to its right and below.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            unsigned char** r = image->rows;
            if (r[y][x] != kGround) continue;
            if ((r[y][x - 1] == kInk && r[y][x + 1] == kInk) || (r[y - 1][x] == kInk && r[y + 1][x] == kInk))
                r[y][x] = kInk;
        }
    return 1;
}

// Levels held by one or two pixels are ignored, so stray pixels don't widen the class. Strong bins
// from 40 to 110 give a spread of 70 and class 3.
int G2B_HistShapeClass(const int32_t* hist) {
    if (!hist) return 0;
    constexpr int kStrong = 2;
    int first = -1, last = -1;
    for (int v = 0; v < kLevels; ++v)
        if (hist[v] > kStrong) {
            if (first < 0) first = v;
            last = v;
        }
    if (first < 0) return 6;
    const int spread = last - first;
    if (spread < 32) return 1;
    if (spread < 64) return 2;
    if (spread < 96) return 3;
    if (spread < 128) return 4;
    return 5;
}

int G2B_BinarizeRegion(TMastImage* image, int left, int top, int right, int bottom, int hint) {
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage({static_cast<int16_t>(left), static_cast<int16_t>(top),
                                       static_cast<int16_t>(right), static_cast<int16_t>(bottom)},
                                      *image);
    if (area.right < area.left || area.bottom < area.top) return 0;
    int32_t hist[kLevels] = {};
    int64_t stepSum = 0, stepCount = 0, levelSum = 0;
    // Steps of more than 15 levels are stroke edges; their mean level lies between ink
    // and paper.
    constexpr int kStep = 15;
    for (int y = area.top; y <= area.bottom; ++y) {
        const unsigned char* row = image->rows[y];
        for (int x = area.left; x <= area.right; ++x) {
            ++hist[row[x]];
            levelSum += row[x];
            // The bound keeps both pixels of a pair inside the rectangle. Levels 200, 200, 60, 60
            // hold one step, and its mean is 130.
            if (x < area.right && std::abs(row[x + 1] - row[x]) > kStep) {
                stepSum += row[x] + row[x + 1];
                stepCount += 2;
            }
        }
    }
    const int64_t pixels = static_cast<int64_t>(area.width()) * area.height();
    // Without a step the plain mean stands in; the empty-area check above keeps the divisor from
    // being zero.
    const int stepMean = static_cast<int>(stepCount ? stepSum / stepCount : levelSum / pixels);
    const int shape = G2B_HistShapeClass(hist);
    // Spreads under 64 use the step mean, and those from 64 to 127 prefer a positive hint. Class 5
    // and class 6, where no level has more than two pixels, go to the histogram threshold.
    int t;
    if (shape <= 2)
        t = stepMean;
    else if (shape <= 4)
        t = hint > 0 ? hint : stepMean;
    else
        t = G2B_HistThreshold(hist);
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            unsigned char& p = image->rows[y][x];
            // Level t itself turns to 255, and dark is 0 whatever its share, unlike in the global
            // fill.
            p = p < t ? 0 : 255;
        }
    return 1;
}

}  // namespace qx
