// Percentile scans over 256-bin histograms.
#include "g2b/percentile_scan.h"

namespace qx {

namespace {
constexpr int kBins = 256;
constexpr int kValleyEnd = 127;
}

// Probes are updated before the stop test, so one reached in the stop bin still gets its level. An
// empty histogram with total 0 gives -1, since 0 > 0 fails.
int scanPercentiles(const int32_t* hist, int64_t total, std::span<Percentile> probes, ScanStop stop) {
    int64_t running = 0;
    for (int d = 0; d < kBins; ++d) {
        running += hist[d];
        for (Percentile& p : probes)
            if (p.level == 0 && running * p.denominator > total * p.numerator) p.level = d;
        if (running * stop.denominator > total * stop.numerator) return d;
    }
    return -1;
}

int firstPassing(const int32_t* hist, int64_t total, ScanStop share) {
    return scanPercentiles(hist, total, {}, share);
}

// A start above 127 comes back unchanged. A count of 500 at level 10 scores 20 and loses to 100 at
// level 15, which scores 17.
int gradientValley(const int32_t* hist, int from) {
    int valley = from;
    int best = hist[from] / 50 + from;
    for (int d = from + 1; d <= kValleyEnd; ++d)
        if (hist[d] / 50 + d < best) {
            best = hist[d] / 50 + d;
            valley = d;
        }
    return valley;
}

}  // namespace qx
