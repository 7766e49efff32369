// The global-or-local decision of the local binariser and the global threshold of the
// pages that need no threshold surface: two-level images, clean pages with a dark and
// a bright mode, and pages dominated by one perfectly flat level.
#include "g2b/global_threshold.h"

#include <algorithm>

#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

constexpr int kWindow = 5;             // levels in the dark and in the bright window
constexpr int kLastDarkStart = 196;    // the dark window starts at 0..196
constexpr int kWindowDistance = 55;    // the bright window's top lies at least this far above
constexpr int kGradientCountIndex = 256;

struct WindowPair {
    int darkStart = 0;
    int brightTop = kLevels - 1;
    int64_t darkSum = 0;
    int64_t brightSum = 0;
    int64_t total() const { return darkSum + brightSum; }
};

// The dark and bright 5-level windows that hold the most samples together; the first
// pair wins on a tie, dark starts ascending and bright tops descending.
WindowPair bestWindowPair(const int32_t* counts) {
    int64_t windowSum[kLevels] = {};
    for (int start = 0; start + kWindow <= kLevels; ++start)
        for (int v = start; v < start + kWindow; ++v) windowSum[start] += counts[v];
    WindowPair best;
    int64_t bestTotal = -1;
    for (int i = 0; i <= kLastDarkStart; ++i) {
        for (int j = kLevels - 1; j >= i + kWindowDistance; --j) {
            const int64_t total = windowSum[i] + windowSum[j - kWindow + 1];
            if (total > bestTotal) {
                bestTotal = total;
                best = {i, j, windowSum[i], windowSum[j - kWindow + 1]};
            }
        }
    }
    return best;
}

struct LevelRun {
    int top = 0;     // highest level of the run
    int below = 0;   // the empty level that ends it
    int64_t count = 0;
    int64_t levelSum = 0;
};

// The longest run of non-empty levels among 254..1, scanned downward; a run is ended by
// an empty level, and one still open at level 1 does not count.
LevelRun longestRun(const int32_t* counts) {
    LevelRun best;
    LevelRun current;
    bool open = false;
    for (int l = kLevels - 2; l >= 1; --l) {
        if (counts[l] != 0) {
            if (!open) current = {l, 0, 0, 0};
            open = true;
            current.count += counts[l];
            current.levelSum += static_cast<int64_t>(counts[l]) * l;
        } else if (open) {
            open = false;
            current.below = l;
            if (current.top - l > best.top - best.below) best = current;
        }
    }
    return best;
}

// A flat level survives only as a sharp spike of the level histogram that flat
// patches make up for at least a quarter.
bool isFlatSpike(const int32_t* counts, const int32_t* flat, int level, int64_t neighbours) {
    return counts[level] >= neighbours && static_cast<int64_t>(flat[level]) * 100 >= 25LL * counts[level];
}

void keepFlatSpikes(const int32_t* counts, int32_t* flat) {
    for (int l = 1; l <= kLevels - 2; ++l)
        if (!isFlatSpike(counts, flat, l, static_cast<int64_t>(counts[l - 1]) + counts[l + 1])) flat[l] = 0;
}

void keepFlatExtremes(const int32_t* counts, int32_t* flat) {
    if (!flat[0] && !flat[255]) return;
    if (!isFlatSpike(counts, flat, 0, static_cast<int64_t>(counts[1]) + counts[2])) flat[0] = 0;
    if (!isFlatSpike(counts, flat, 255, static_cast<int64_t>(counts[254]) + counts[253])) flat[255] = 0;
}

// Rewrites the flat histogram as the list of its levels (level 0 is listed as 1) and
// returns the listed level with the most samples (0 for an empty list) and the length.
struct FlatList {
    int length = 0;
    int busiestLevel = 0;
};

FlatList compactFlatLevels(const int32_t* counts, int32_t* flat) {
    FlatList list;
    int32_t best = -1;
    for (int l = 0; l < kLevels; ++l) {
        if (!flat[l]) continue;
        flat[list.length++] = l == 0 ? 1 : l;
        if (counts[l] > best) {
            best = counts[l];
            list.busiestLevel = l;
        }
    }
    for (int l = list.length; l < kLevels - 1; ++l) flat[l] = 0;
    return list;
}

// A clean page: nearly every gradient is 0, 1 or 2 with 0 the commonest, and almost all
// the rest are steep.
bool hasCleanGradients(const int32_t* gradient) {
    const int64_t g0 = gradient[0], g1 = gradient[1], g2 = gradient[2];
    const int64_t low = g0 + g1 + g2;
    const int64_t samples = gradient[kGradientCountIndex];
    int64_t steep = 0;
    for (int k = 200; k < kLevels; ++k) steep += gradient[k];
    return g0 > g1 && g0 > g2 && low * 100 > 60 * samples && 2 * g0 > low &&
           (low + steep) * 100 > 70 * samples;
}

int decideGlobal(G2BModeDecision& decision, const WindowPair& pair, const LevelRun& run) {
    decision.mode = kModeGlobal;
    decision.lowBound = pair.darkStart + 4;
    decision.highBound = pair.brightTop - 4;
    decision.threshold = run.below + 1;
    decision.inverted = run.top + 1;
    return 1;
}

}  // namespace

int G2B_DecideMode(G2BLevelStats* stats, int32_t* flat, const int32_t* gradient,
                   G2BModeDecision* decision) {
    if (!stats || !flat || !gradient || !decision) return 0;
    const int32_t* counts = stats->counts;
    const int64_t samples = stats->sampleCount;

    int nonEmpty = 0;
    int lowest = -1;
    int highest = -1;
    for (int l = 0; l < kLevels; ++l) {
        if (!counts[l]) continue;
        ++nonEmpty;
        if (lowest < 0) lowest = l;
        highest = l;
    }
    const WindowPair pair = bestWindowPair(counts);
    stats->darkWindowSum = static_cast<int32_t>(pair.darkSum);
    stats->brightWindowSum = static_cast<int32_t>(pair.brightSum);
    keepFlatSpikes(counts, flat);
    const LevelRun run = longestRun(counts);
    stats->runCount = static_cast<int32_t>(run.count);
    stats->runLevelSum = static_cast<int32_t>(run.levelSum);

    if (nonEmpty == 2) {
        decision->mode = kModeGlobal;
        decision->threshold = lowest;
        decision->inverted = kTwoLevelMark;
        decision->lowBound = highest;
        return 1;
    }
    if (pair.total() * 100 >= 80 * samples && hasCleanGradients(gradient))
        return decideGlobal(*decision, pair, run);

    keepFlatExtremes(counts, flat);
    const FlatList list = compactFlatLevels(counts, flat);
    // One perfectly flat level that covers 30 % of the page: a page of solid areas.
    if (static_cast<int64_t>(counts[list.busiestLevel]) * 100 >= 30 * samples)
        return decideGlobal(*decision, pair, run);
    if (list.length == 0) {
        decision->mode = kModeLocal;
    } else {
        flat[kLevels - 1] = list.length;
        decision->mode = kModeLocalFlat;
    }
    return 1;
}

namespace {

// Otsu's search over the range, stopping once 90 % of the samples lie below.
int otsuLevel(const int32_t* counts, int from, int to, int64_t samples, int64_t levelSum) {
    const double n = static_cast<double>(samples);
    const double mean = static_cast<double>(samples ? levelSum / samples : 0);
    double best = 0;
    int threshold = 0;
    int64_t running = 0;
    double mu = 0;
    for (int k = from; k <= to; ++k) {
        running += counts[k];
        if (running) mu += (counts[k] / n) * k;
        const double w = running / n;
        const double d = (1 - w) * w;
        if (d > 0) {
            const double v = (mean * w - mu) * (mean * w - mu) / d;
            if (v > best) {
                best = v;
                threshold = k;
            }
        }
        if (running * 100 > 90 * samples) break;
    }
    return threshold;
}

}  // namespace

int G2B_OtsuThreshold(G2BLevelStats* stats, G2BModeDecision* decision) {
    if (!stats || !decision) return 0;
    const int32_t* counts = stats->counts;
    if (decision->inverted == kTwoLevelMark) {
        // The rarer of the two levels is the ink.
        const int lower = decision->threshold;
        const int upper = decision->lowBound;
        const bool upperIsInk = counts[upper] < counts[lower];
        decision->threshold = upperIsInk ? upper : lower;
        decision->inverted = upperIsInk ? 1 : 0;
        return 1;
    }
    int from = 0;
    int to = kLevels - 1;
    // A longest run strictly between the two windows narrows the search to it.
    if (decision->lowBound < decision->threshold && decision->inverted < decision->highBound) {
        from = decision->threshold;
        to = decision->inverted - 1;
        stats->sampleCount = stats->runCount;
        stats->levelSum = stats->runLevelSum;
    }
    int threshold = otsuLevel(counts, from, to, stats->sampleCount, stats->levelSum);
    if (threshold > decision->highBound || threshold < decision->lowBound)
        threshold = (decision->lowBound + decision->highBound) >> 1;
    decision->threshold = threshold;
    decision->inverted = stats->darkWindowSum > stats->brightWindowSum ? 1 : 0;
    return 1;
}

int G2B_ApplyThreshold(int threshold, int inverted, TMastImage* image) {
    if (!image) return 0;
    if (!image->rows) return 1;
    for (int y = 0; y < image->height; ++y) {
        unsigned char* row = image->rows[y];
        for (int x = 0; x < image->width; ++x)
            row[x] = inverted ? row[x] >= threshold : row[x] <= threshold;
    }
    return 1;
}

}  // namespace qx
