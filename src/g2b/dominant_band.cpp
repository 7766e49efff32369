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

// The levels between the text mode and the paper: counting from the ink's end of the
// histogram, where the count first passes 8% and first reaches 30% of the samples. A
// share the count never reaches leaves its level at 0.
struct ModeRange {
    int lower = 0;
    int upper = 0;
};

ModeRange modeRange(const Scan& scan, bool inkIsDark) {
    int passes8 = 0, reaches30 = 0;
    int64_t running = 0;
    bool found8 = false;
    for (int i = 0; i < kLevels; ++i) {
        const int v = inkIsDark ? i : kLastLevel - i;
        running += scan.hist[v];
        if (!found8 && running * 100 > 8 * scan.samples) {
            passes8 = v;
            found8 = true;
        }
        if (running * 100 >= 30 * scan.samples) {
            reaches30 = v;
            break;
        }
    }
    return inkIsDark ? ModeRange{passes8, reaches30} : ModeRange{reaches30, passes8};
}

// The text mode's peak below the valley level v: 10-level windows from the bottom of
// the histogram up to 6 levels short of v.
int64_t peakBelow(const int32_t* hist, int v) {
    int64_t peak = 0;
    for (int k = -5; k <= v - 6; ++k) {
        const int from = std::clamp(k, 0, kLevels - kValleyWidth);
        peak = std::max(peak, windowMean(hist, from, from + kValleyWidth));
    }
    return peak;
}

// The text mode's peak above v: the windows ending at v + 5 and on, shortened at the
// top of the histogram.
int64_t peakAbove(const int32_t* hist, int v) {
    int64_t peak = 0;
    for (int k = v + 5; k <= 259; ++k)
        peak = std::max(peak, windowMean(hist, std::max(k - 10, 0), std::min(k, kLastLevel)));
    return peak;
}

// The level the crossing search stops short of: 45 for dark ink; for light ink 100
// levels past the start, or 200 when that is lower.
int darkSearchEnd(int) { return 45; }
int lightSearchEnd(int start) { return std::min(start + 100, 200); }

// What sets dark text on light paper apart from light text on dark paper.
struct InkSide {
    bool dark;
    int valleyMeanLimit;              // the deepest valley mean still taken as a valley
    int footShift;                    // moves a level out of the text mode's foot, away from the ink
    int64_t (*peak)(const int32_t* hist, int v);
    int searchStep;                   // the crossing search walks towards the ink's end,
    int (*searchEnd)(int start);      // from two steps off the start to short of this level
};

constexpr InkSide kDarkInk{true, 4, 20, peakBelow, -5, darkSearchEnd};
constexpr InkSide kLightInk{false, 9, -20, peakAbove, 5, lightSearchEnd};

// The histogram's count on the ink's side of v, v itself left out.
int64_t inkCount(const int32_t* hist, int v, const InkSide& side) {
    return side.dark ? countOf(hist, 0, v) : countOf(hist, v + 1, kLevels);
}

bool searchGoesOn(int u, int end, const InkSide& side) { return side.dark ? u > end : u < end; }

int textThreshold(const Scan& scan, const InkSide& side, int* threshold) {
    const int32_t* hist = scan.hist;
    const ModeRange range = modeRange(scan, side.dark);
    if (range.upper - range.lower < 30) return 2;

    const ValleyWindow valley = emptiestWindow(hist, range.lower, range.upper - kValleyWidth, scan.samples);
    int v = valley.level;
    const int64_t ink = inkCount(hist, v, side);
    if (!isDeepValley(valley.mean, side.peak(hist, v), ink, side.valleyMeanLimit)) {
        *threshold = v;
        return 2;
    }

    // Little ink and a shallow neighbourhood: the valley lies inside the text mode's foot.
    if (ink * 100 < 12 * scan.samples && v < 200 && meanAround(hist, v) < 2 * valley.mean) v += side.footShift;
    if (ink * 100 <= 15 * scan.samples) {
        *threshold = v;
        return 1;
    }

    const int start = v;
    const int end = side.searchEnd(start);
    int best = levelCrossings(scan.map, scan.nc, scan.nr, v);
    for (int u = start + 2 * side.searchStep; searchGoesOn(u, end, side); u += side.searchStep) {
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
    return textThreshold(scan, polarity == 0 ? kDarkInk : kLightInk, threshold);
}

}  // namespace qx
