// Dominant-band global threshold: the paper's band, the valley between it and the text
// mode, and a check that strokes really cross the chosen level on the cell map.
#include "g2b/dominant_band.h"

#include <algorithm>

#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

constexpr int kBandWidth = 50;
constexpr int kLastBandStart = 205;   // bands never include level 255
constexpr int kValleyWidth = 10;
constexpr int kLastLevel = kLevels - 1;

int64_t countOf(const int32_t* hist, int from, int to) {
    int64_t sum = 0;
    for (int v = from; v < to; ++v) sum += hist[v];
    return sum;
}

// Mean count of the half-open window, by its own length.
int64_t windowMean(const int32_t* hist, int from, int to) {
    return to > from ? countOf(hist, from, to) / (to - from) : 0;
}

bool hasDominantBand(const int32_t* hist, int64_t samples) {
    for (int a = 0; a <= kLastBandStart; ++a)
        if (countOf(hist, a, a + kBandWidth) * 100 > 70 * samples) return true;
    return false;
}

struct ValleyWindow {
    int level;      // first level above the emptiest window
    int64_t mean;   // that window's mean count
};

// The emptiest 10-level window [c, c+10) for c in from..to; a later equal one wins.
ValleyWindow emptiestWindow(const int32_t* hist, int from, int to, int64_t samples) {
    ValleyWindow valley{from + kValleyWidth, samples};
    for (int c = from; c <= to; ++c) {
        const int64_t mean = windowMean(hist, c, c + kValleyWidth);
        if (mean <= valley.mean) valley = {c + kValleyWidth, mean};
    }
    return valley;
}

// The valley is deep enough when the text mode stands out against it.
bool isDeepValley(int64_t valleyMean, int64_t peak, int64_t inkCount, int meanLimit) {
    return valleyMean <= meanLimit && (peak >= 5 * valleyMean || (inkCount > 50 * valleyMean && peak >= valleyMean));
}

int64_t meanAround(const int32_t* hist, int level) {
    return windowMean(hist, std::max(level - 10, 0), std::min(level + 10, kLastLevel));
}

struct Scan {
    const int32_t* hist;
    int64_t samples;
    const uint8_t* map;
    int nc, nr;
};

// Enough transitions at the level to be text: at least 2.5 per cell column.
bool crossesEnough(const Scan& scan, int best) { return best * 2 >= 5 * scan.nc; }

int darkText(const Scan& scan, int* threshold) {
    const int32_t* hist = scan.hist;
    int lo8 = 0, hi30 = 0;
    int64_t running = 0;
    bool lowFound = false;
    for (int v = 0; v < kLevels; ++v) {
        running += hist[v];
        if (!lowFound && running * 100 > 8 * scan.samples) {
            lo8 = v;
            lowFound = true;
        }
        if (running * 100 >= 30 * scan.samples) {
            hi30 = v;
            break;
        }
    }
    if (hi30 - lo8 < 30) return 2;

    const ValleyWindow valley = emptiestWindow(hist, lo8, hi30 - kValleyWidth, scan.samples);
    int v = valley.level;
    const int64_t below = countOf(hist, 0, v);
    int64_t peak = 0;
    for (int k = -5; k <= v - 6; ++k) {
        const int from = std::clamp(k, 0, kLevels - kValleyWidth);
        peak = std::max(peak, windowMean(hist, from, from + kValleyWidth));
    }
    if (!isDeepValley(valley.mean, peak, below, 4)) {
        *threshold = v;
        return 2;
    }

    // Little ink and a shallow neighbourhood: the valley lies inside the text mode's foot.
    if (below * 100 < 12 * scan.samples && v < 200 && meanAround(hist, v) < 2 * valley.mean) v += 20;
    if (below * 100 <= 15 * scan.samples) {
        *threshold = v;
        return 1;
    }

    const int start = v;
    int best = levelCrossings(scan.map, scan.nc, scan.nr, v);
    for (int u = start - 10; u > 45; u -= 5) {
        const int t = levelCrossings(scan.map, scan.nc, scan.nr, u);
        if (t > best) {
            best = t;
            v = u;
        }
    }
    if (!crossesEnough(scan, best)) return 2;
    *threshold = v;
    return 1;
}

int lightText(const Scan& scan, int* threshold) {
    const int32_t* hist = scan.hist;
    int hi8 = 0, lo30 = 0;
    int64_t running = 0;
    bool highFound = false;
    for (int v = kLastLevel; v >= 0; --v) {
        running += hist[v];
        if (!highFound && running * 100 > 8 * scan.samples) {
            hi8 = v;
            highFound = true;
        }
        if (running * 100 >= 30 * scan.samples) {
            lo30 = v;
            break;
        }
    }
    if (hi8 - lo30 < 30) return 2;

    const ValleyWindow valley = emptiestWindow(hist, lo30, hi8 - kValleyWidth, scan.samples);
    int v = valley.level;
    const int64_t above = countOf(hist, v + 1, kLevels);
    int64_t peak = 0;
    for (int k = v + 5; k <= 259; ++k)
        peak = std::max(peak, windowMean(hist, std::max(k - 10, 0), std::min(k, kLastLevel)));
    if (!isDeepValley(valley.mean, peak, above, 9)) {
        *threshold = v;
        return 2;
    }

    if (above * 100 < 12 * scan.samples && v < 200 && meanAround(hist, v) < 2 * valley.mean) v -= 20;
    if (above * 100 <= 15 * scan.samples) {
        *threshold = v;
        return 1;
    }

    const int start = v;
    int best = levelCrossings(scan.map, scan.nc, scan.nr, v);
    for (int u = start + 10; u < std::min(start + 100, 200); u += 5) {
        const int t = levelCrossings(scan.map, scan.nc, scan.nr, u);
        if (t > best) {
            best = t;
            v = u;
        }
    }
    if (!crossesEnough(scan, best)) return 2;
    *threshold = v;
    return 1;
}

}  // namespace

int G2B_DominantBandThreshold(const int32_t* hist, int* threshold, int samples, int polarity,
                              const uint8_t* levelMap, int nc, int nr) {
    if (!hist || !threshold) return -1;
    if (!hasDominantBand(hist, samples)) return 2;
    const Scan scan{hist, samples, levelMap, nc, nr};
    return polarity == 0 ? darkText(scan, threshold) : lightText(scan, threshold);
}

}  // namespace qx
