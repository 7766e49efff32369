// Percentiles of gradient histograms, read in one upward scan that never passes bin 255.
#pragma once

#include <cstdint>
#include <span>

namespace qx {

// The first bin at which the running count exceeds numerator / denominator of the
// total. The binarisers keep these levels in variables where 0 means "not reached
// yet", so a percentile reached at bin 0 reads 1 once the scan goes on to bin 1.
struct Percentile {
    int64_t numerator;
    int64_t denominator;
    int level = 0;
};

// Where the scan ends: the first bin whose running count exceeds this share.
struct ScanStop {
    int64_t numerator;
    int64_t denominator;
};

// Scans bins 0..255, updating the probes, until the stop share is passed; returns that
// bin, or -1 when the running count never passes it.
int scanPercentiles(const int32_t* hist, int64_t total, std::span<Percentile> probes, ScanStop stop);

// The first bin at which the running count exceeds the share, -1 when none does.
int firstPassing(const int32_t* hist, int64_t total, ScanStop share);

// The level from `from` to 127 where count / 50 + level is smallest (the first of
// equals): where a gradient histogram flattens out into its tail.
int gradientValley(const int32_t* hist, int from);

}  // namespace qx
