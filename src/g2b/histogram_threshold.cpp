// Histogram thresholds: the split inside the main run of a histogram, the valley
// threshold of clearly two-mode pages, and the shape score of gradient histograms.
#include "g2b/histogram_threshold.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <cstdlib>

namespace qx {
namespace {

// Half-open range of levels.
struct LevelRange {
    int begin = 0;
    int end = 0;
    bool empty() const { return end <= begin; }
};

// The range a split is searched in: the longest run of non-empty levels without its
// first level when that run holds more than half of the non-empty levels, else the
// span from the first non-empty level to the last level of the last closed run. A run
// still open at level 255 ends there, level 255 left out; one opened at 255 never ends.
LevelRange splitRange(const int32_t* hist, int from) {
    int nonEmpty = 0;
    int first = -1;
    int lastEnd = 0;
    bool open = false;
    int start = 0;
    LevelRange longest;
    auto closeRun = [&](int end) {
        if (hist[end - 1] != 0) lastEnd = end - 1;
        if (end - start > longest.end - longest.begin) longest = {start, end};
        open = false;
    };
    for (int k = from; k < kLevels; ++k) {
        if (hist[k] != 0) {
            ++nonEmpty;
            if (first < 0) first = k;
            if (!open) {
                open = true;
                start = k;
            } else if (k == kLevels - 1) {
                closeRun(k);
            }
        } else if (open) {
            closeRun(k);
        }
    }
    if (first < 0) return {};
    const int longestLength = longest.end - longest.begin;
    if (longestLength * 100 > nonEmpty * 50) return {longest.begin + 1, longest.end};
    return {first, lastEnd};
}

// The level of the best positive between-class score inside the range (the first of
// equal scores), 80 when no score is positive.
int bestSplit(const int32_t* hist, LevelRange range) {
    if (range.empty()) return kDefaultSplitLevel;
    int64_t count = 0;
    int64_t levelSum = 0;
    for (int k = range.begin; k < range.end; ++k) {
        count += hist[k];
        levelSum += static_cast<int64_t>(hist[k]) * k;
    }
    const int64_t mean = ((count + 1) / 2 + levelSum) / (count + 1);
    int64_t best = 0;
    int threshold = kDefaultSplitLevel;
    int64_t runCount = 0;
    int64_t runSum = 0;
    for (int k = range.begin; k < range.end; ++k) {
        runCount += hist[k];
        runSum += static_cast<int64_t>(hist[k]) * k;
        const int64_t score = (mean - runSum / (runCount + 1)) *
                              ((levelSum - runSum) / (count - runCount + 1) - mean);
        if (score > best) {
            best = score;
            threshold = k;
        }
    }
    return threshold;
}

// Lowest level whose running count from the bottom passes 4 % of the samples, and the
// highest whose running count from the top does; 0 where none does.
struct Tails {
    int low = 0;
    int high = 0;
};

Tails fourPercentTails(const int32_t* hist, int64_t samples) {
    Tails tails;
    int64_t running = 0;
    for (int v = 0; v < kLevels; ++v) {
        running += hist[v];
        if (running * 100 > 4 * samples) {
            tails.low = v;
            break;
        }
    }
    running = 0;
    for (int v = kLevels - 1; v >= 1; --v) {
        running += hist[v];
        if (running * 100 > 4 * samples) {
            tails.high = v;
            break;
        }
    }
    return tails;
}

struct Valley {
    int level;
    int64_t mean;  // mean count of the 10 levels below it
};

// The emptiest 10-level window between the tails; its centre is the valley.
Valley findValley(const int32_t* hist, Tails tails, int64_t samples) {
    Valley valley{0, samples};
    for (int c = tails.low + 5; c <= tails.high + 4; ++c) {
        const int from = std::max(c - 10, 0);
        const int to = std::min(c, kLevels - 1);
        int64_t sum = 0;
        for (int v = from; v < to; ++v) sum += hist[v];
        const int64_t mean = sum / (to - from);
        if (mean < valley.mean) valley = {c - 5, mean};
    }
    return valley;
}

// The first level from `from` toward `to` (inclusive, either direction) whose count is
// above `limit`, else 0.
int firstStrongLevel(const int32_t* hist, int from, int to, int64_t limit) {
    const int step = from <= to ? 1 : -1;
    for (int v = from; v != to + step; v += step)
        if (hist[v] > limit) return v;
    return 0;
}

void binariseAtValley(unsigned char** rows, int width, int height, int valley, bool inkAbove) {
    for (int y = 0; y < height; ++y) {
        unsigned char* row = rows[y];
        for (int x = 0; x < width; ++x)
            row[x] = inkAbove ? row[x] > valley : row[x] < valley;
    }
}

}  // namespace

int levelCrossings(const uint8_t* levelMap, int nc, int nr, int level) {
    int crossings = 0;
    for (int r = 0; r + 1 < nr; ++r) {
        const uint8_t* upper = levelMap + static_cast<long>(r) * nc;
        const uint8_t* lower = upper + nc;
        for (int c = 1; c < nc; ++c)
            if ((upper[c] >= level) != (lower[c] >= level)) ++crossings;
    }
    return crossings;
}

int G2B_HistThreshold(const int32_t* hist) {
    if (!hist) return 0;
    return bestSplit(hist, splitRange(hist, 0));
}

int G2B_HistSplitLevel(const int32_t* hist, int from) {
    if (!hist) return 0;
    return bestSplit(hist, splitRange(hist, std::clamp(from, 0, kLevels)));
}

int G2B_HistValleyThreshold(unsigned char** rows, const uint8_t* levelMap, const int32_t* hist,
                            int samples, int width, int height, int nc, int nr) {
    const Tails tails = fourPercentTails(hist, samples);
    // Under 40 levels of contrast there is no second mode to speak of.
    if (tails.high - tails.low < 40) return 0;
    const Valley valley = findValley(hist, tails, samples);
    if (valley.mean * 600 >= samples) return 2;
    // Too few crossings of the valley level on the cell map: no text strokes.
    if (levelCrossings(levelMap, nc, nr, valley.level) < 4 * nc) return 2;

    int64_t below = 0;
    for (int v = 0; v < valley.level; ++v) below += hist[v];
    int64_t above = 0;
    for (int v = valley.level; v < kLevels; ++v) above += hist[v];
    // Each mode must hold at least 35 % of the samples.
    if (below * 100 < 35LL * samples || above * 100 < 35LL * samples) return 2;

    // The modes' inner and outer limits: levels with more than twice the valley's count.
    const int64_t strong = 2LL * hist[valley.level];
    const int darkOuter = firstStrongLevel(hist, 0, valley.level - 1, strong);
    if (valley.level - darkOuter <= 1) return 2;
    const int brightOuter = firstStrongLevel(hist, kLevels - 1, valley.level + 1, strong);
    if (brightOuter - valley.level <= 1) return 2;
    const int darkInner = firstStrongLevel(hist, valley.level, darkOuter + 1, strong);
    const int brightInner = firstStrongLevel(hist, valley.level, brightOuter - 1, strong);

    // The narrower mode is the ink.
    const bool inkAbove = (brightOuter - brightInner) < (darkInner - darkOuter);
    binariseAtValley(rows, width, height, valley.level, inkAbove);
    return 1;
}

float G2B_FastSqrt(float x) {
    float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
    y = y * (1.5f - 0.5f * x * y * y);
    return 1.0f / y;
}

namespace {

// What the rescaling pass of the shape score leaves behind.
struct RescaledHistogram {
    int nonEmpty = 0;    // non-empty bins of the histogram before rescaling
    int k95 = -1;        // first bin at which 95 % of the mass is reached
    int visited = 0;     // rescaled non-zero bins
    int64_t minSum = 0;  // sum over those of min(bin, rescaled count)
};

// Rescales bins to 0..255 of the largest one until the mass is mostly covered: 99 %,
// or 70 % followed by more than 16 empty bins.
RescaledHistogram rescaleToByteRange(int32_t* hist) {
    RescaledHistogram result;
    int64_t largest = 0;
    double total = 0;
    for (int k = 0; k < kLevels; ++k) {
        largest = std::max<int64_t>(largest, hist[k]);
        if (hist[k] != 0) ++result.nonEmpty;
        total += hist[k];
    }
    const double total255 = total * 255 / static_cast<double>(largest);
    double cumulative = 0;
    int zeroRun = 0;
    for (int k = 0; k < kLevels; ++k) {
        const int64_t original = hist[k];
        hist[k] = static_cast<int32_t>(original * 255 / largest);
        cumulative += original * 255.0 / static_cast<double>(largest);
        if (hist[k] != 0) {
            ++result.visited;
            result.minSum += std::min<int64_t>(k, hist[k]);
            zeroRun = 0;
        } else {
            ++zeroRun;
        }
        if (result.k95 < 0 && cumulative * 100 > total255 * 95) result.k95 = k;
        if (cumulative * 100 > total255 * 70 && zeroRun > 16) {
            if (result.k95 < 0) result.k95 = k - 16;
            break;
        }
        if (cumulative * 100 > total255 * 99) break;
    }
    if (result.k95 < 0) result.k95 = kLevels - 1;
    return result;
}

// Length of the polyline through the non-empty bins from bin 4 to k95.
double arcLength(const int32_t* hist, int k95) {
    double length = 0;
    int previous = 4;
    for (int x = 4; x <= k95; ++x) {
        if (hist[x] == 0) continue;
        const float dy = static_cast<float>(hist[x] - hist[previous]);
        const float dx = static_cast<float>(x - previous);
        length += G2B_FastSqrt(dy * dy + dx * dx);
        previous = x;
    }
    return length;
}

}  // namespace

int G2B_GradientShapeScore(int32_t* hist) {
    if (std::all_of(hist, hist + kLevels, [](int32_t count) { return count == 0; })) return 0;
    const RescaledHistogram shape = rescaleToByteRange(hist);
    const int k95 = shape.k95;
    // A chord of zero length leaves nothing to measure.
    if (k95 == 4) return 0;
    const float chordX = static_cast<float>(k95 - 4);
    const float chordY = static_cast<float>(hist[4] - hist[k95]);
    const double chord = G2B_FastSqrt(chordX * chordX + chordY * chordY);
    const double ratio = arcLength(hist, k95) / chord;

    // A long winding tail over many gradient values: a busy, textured page.
    if (ratio >= 2.0 && k95 >= 36 && shape.nonEmpty >= 61) return 3;

    const double meanMin = shape.visited ? static_cast<double>(shape.minSum) / shape.visited : 0.0;
    double m = (std::fabs(10 - (ratio - 1) * 15) * 5 + (meanMin + 0.5) * 3) * 0.125;
    if (k95 < 26 && m < 5.0) m = 5.0;
    if (k95 >= 81 && m > 5.0) return 4;
    return static_cast<int>(m);
}

HistRunStats G2B_HistRunStats(const int32_t* hist, int n) {
    HistRunStats stats{-1, 0, 0, 0, 0, 0, 1};
    if (!hist) return stats;
    n = std::clamp(n, 0, kLevels);
    int start = -1;
    for (int k = 0; k <= n; ++k) {
        const bool filled = k < n && hist[k] != 0;
        if (filled) {
            if (stats.first < 0) stats.first = k;
            if (start < 0) start = k;
        } else if (start >= 0) {
            stats.lastEnd = k;
            if (k - start > stats.runLength) {
                stats.runStart = start;
                stats.runLength = k - start;
            }
            start = -1;
        }
    }
    // Runs of at least 5 levels count as a mode with a mean; shorter ones give their middle.
    constexpr int kModeLength = 5;
    if (stats.runLength < kModeLength) {
        stats.level = stats.runStart + stats.runLength / 2;
        return stats;
    }
    int64_t count = 0;
    int64_t levelSum = 0;
    for (int k = stats.runStart; k < stats.runStart + stats.runLength; ++k) {
        count += hist[k];
        levelSum += static_cast<int64_t>(hist[k]) * k;
    }
    stats.runCount = static_cast<int>(count);
    stats.level = count ? static_cast<int>(levelSum / count) : stats.runStart;
    const int span = stats.lastEnd - stats.first;
    stats.flag = 4 * stats.runLength >= 3 * span ? 2 : 0;
    return stats;
}

int G2B_Median3(int a, int b, int c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

namespace {

int compactNonEmpty(int32_t* hist) {
    int n = 0;
    for (int k = 0; k < kLevels; ++k)
        if (hist[k] != 0) hist[n++] = hist[k];
    for (int k = n; k < kLevels; ++k) hist[k] = 0;
    return n;
}

}  // namespace

int G2B_ClassifyRegion(unsigned char** rows, int left, int top, int right, int bottom,
                       int32_t* levelHist, int32_t* gradientHist) {
    if (!rows || !levelHist || !gradientHist || right < left || bottom < top) return 3;
    std::fill(levelHist, levelHist + kLevels, 0);
    std::fill(gradientHist, gradientHist + kLevels, 0);
    int64_t pixels = 0, levelSum = 0, gradients = 0, gradientSum = 0;
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* row = rows[y];
        for (int x = left; x <= right; ++x) {
            ++levelHist[row[x]];
            ++pixels;
            levelSum += row[x];
            if (x < right) {
                const int g = std::abs(row[x + 1] - row[x]);
                ++gradientHist[g];
                ++gradients;
                gradientSum += g;
            }
        }
    }
    const int64_t meanLevel = levelSum / pixels;
    int64_t deviationSum = 0;
    for (int k = 0; k < kLevels; ++k) deviationSum += levelHist[k] * std::llabs(k - meanLevel);
    const int64_t meanGradient = gradients ? gradientSum / gradients : 0;

    const bool tests[] = {
        compactNonEmpty(levelHist) >= 109,     // many distinct gray levels
        compactNonEmpty(gradientHist) >= 61,   // many distinct steps
        meanLevel >= 101,                      // not a dark region
        meanGradient > 10,                     // busy texture
        deviationSum / pixels >= 21,           // wide spread of levels
    };
    const int passed = static_cast<int>(std::count(std::begin(tests), std::end(tests), true));
    if (passed < 2) return 3;
    return passed <= 3 ? 2 : 1;
}

}  // namespace qx
