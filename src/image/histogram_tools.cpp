// Histogram thresholds and peaks. Counts are 32-bit; sums run in 64 bits.
#include "image/histogram_tools.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/memory.h"

namespace qx {
namespace {

// The threshold may only cut off this share (percent) of the pixels from the dark side.
constexpr int kDarkShareLimit = 90;
// Below this, w * (1 - w) counts as a class with no pixels.
constexpr double kEmptyClass = 1e-10;
// A lower count is a peak of its own when it keeps more than this share of the peak.
constexpr int kPeakKeepPercent = 93;
// Levels from here on are never taken for a lower peak.
constexpr int kBrightPeakLimit = 250;
// The class range of the 128-scale threshold.
constexpr int kScaledFirst = 10;
constexpr int kScaledLast = 245;
constexpr int kProbabilityScale = 128;
constexpr int kScoreDivisor = 2048;

struct Span {
    int lo, hi;
};

// Both ends are inclusive. A histogram with no counts gives 0..0, the same as one with counts in
// bin 0 alone, so callers must treat lo == hi as nothing to split.
Span nonzeroSpan(const int32_t* h, int n) {
    Span s{0, 0};
    for (int i = 0; i < n; ++i)
        if (h[i]) {
            s.lo = i;
            break;
        }
    for (int i = n - 1; i >= 0; --i)
        if (h[i]) {
            s.hi = i;
            break;
        }
    return s;
}

// Makes a single pass: c counts the pixels up to t, and m is their share of the overall mean. Both
// classes can therefore be scored from w, m and mean without summing the brighter side.
int betweenClassLevel(const int32_t* h, Span s, int64_t total) {
    int64_t weighted = 0;
    for (int i = s.lo; i <= s.hi; ++i) weighted += static_cast<int64_t>(i) * h[i];
    const double mean = total ? static_cast<double>(weighted / total) : 0.0;
    double best = 0.0, m = 0.0;
    int64_t c = 0;
    int threshold = 0;
    for (int t = s.lo; t <= s.hi; ++t) {
        c += h[t];
        if (c == 0) {
            m = 0.0;
            continue;
        }
        const double w = static_cast<double>(c) / static_cast<double>(total);
        m += static_cast<double>(h[t]) / static_cast<double>(total) * t;
        const double spread = w * (1.0 - w);
        // At the last filled bin w reaches 1 and spread 0, so this test also prevents a division
        // by zero.
        if (spread > kEmptyClass) {
            const double d = w * mean - m;
            const double score = d * d / spread;
            // Ties keep the darkest level. With 50 pixels at 10 and 50 at 200, every t from 10 to
            // 199 scores 9025 and the result is 10.
            if (score > best) {
                best = score;
                threshold = t;
            }
        }
        // Tested after scoring, so the bin that crosses the limit can still become the threshold.
        if (c * 100 > kDarkShareLimit * total) break;
    }
    return threshold;
}

// Walks down from the brightest bin for shares of 100, 99, ... 1 percent of the pixels;
// the first stop that is not an end of the range wins, else the last stop.
int percentileLevel(const int32_t* h, int n, int64_t total, int fallback) {
    // With 60 pixels in bin 0, 10 in bin 100 and 30 in bin 255, shares 99 to 40 stop at bin 0, an
    // end; share 39 stops at bin 100, which is returned.
    int last = fallback;
    for (int share = 100; share > 0; --share) {
        int64_t sum = 0;
        for (int bin = n - 1; bin >= 0; --bin) {
            sum += h[bin];
            if (sum * 100 <= share * total) continue;
            last = bin;
            if (bin != 0 && bin != n - 1) return bin;
            break;
        }
    }
    return last;
}

std::array<int32_t, kGrayLevels> histogramOf(const unsigned char* buffer, long count) {
    std::array<int32_t, kGrayLevels> h{};
    for (long i = 0; i < count; ++i) ++h[buffer[i]];
    return h;
}

}  // namespace

int IMG_OtsuThreshold(const int32_t* histogram, int n) {
    if (!histogram || n < 1) return 0;
    const Span s = nonzeroSpan(histogram, n);
    // Covers a single gray level as well as an empty histogram, so total is above zero in the
    // divisions that follow.
    if (s.lo == s.hi) return s.lo;
    int64_t total = 0;
    for (int i = 0; i < n; ++i) total += histogram[i];
    const int threshold = betweenClassLevel(histogram, s, total);
    if (threshold != 0 && threshold != n - 1) return threshold;
    return percentileLevel(histogram, n, total, threshold);
}

int IMG_TileOtsuBinarize(const unsigned char* src, unsigned char* dst, int width, int height, int tilesAcross,
                         int tilesDown) {
    if (!src || !dst || tilesAcross < 1 || tilesDown < 1) return 1;
    // The added 1 keeps the step above zero when there are more tiles than pixels, and lets the
    // tiles reach the far edge. Fewer tiles than requested can result: width 4 with 4 across gives
    // two tiles of 2.
    const int tileW = width / tilesAcross + 1;
    const int tileH = height / tilesDown + 1;
    for (int ty = 0; ty < height; ty += tileH)
        for (int tx = 0; tx < width; tx += tileW) {
            const int x1 = std::min(tx + tileW, width), y1 = std::min(ty + tileH, height);
            std::array<int32_t, kGrayLevels> h{};
            for (int y = ty; y < y1; ++y)
                for (int x = tx; x < x1; ++x) ++h[src[static_cast<long>(y) * width + x]];
            // A tile of one gray level gets that level as its threshold, and since nothing lies
            // above it the whole tile becomes 0, even a white one. The histogram is complete
            // before the tile is written, so dst may be the same buffer as src.
            const int t = IMG_OtsuThreshold(h.data(), kGrayLevels);
            for (int y = ty; y < y1; ++y)
                for (int x = tx; x < x1; ++x) {
                    const long i = static_cast<long>(y) * width + x;
                    dst[i] = src[i] > t ? 255 : 0;
                }
        }
    return 1;
}

int IMG_Otsu128Threshold(const unsigned char* buffer, int width, int height, int* threshold) {
    const long total = static_cast<long>(width) * height;
    if (!buffer || total <= 0) return -1;
    const std::array<int32_t, kGrayLevels> h = histogramOf(buffer, total);
    std::array<int64_t, kGrayLevels> p{};
    int64_t pSum = 0, ipSum = 0;
    for (int i = 0; i < kGrayLevels; ++i) {
        // Truncation drops sparse levels: of 1280 pixels, a level with 10 counts as 1 and a level
        // with 9 as 0. The sum can therefore be below 128, or even 0 for an evenly spread
        // histogram.
        p[i] = static_cast<int64_t>(h[i]) * kProbabilityScale / total;
        pSum += p[i];
        ipSum += i * p[i];
    }
    const int64_t mu = pSum ? ipSum / pSum : 0;
    // Starts below any score, so when all scores are 0 the first candidate, 10, is returned.
    int64_t best = -1;
    int bestT = kScaledFirst;
    for (int t = kScaledFirst; t <= kScaledLast; ++t) {
        int64_t w1 = 0, s1 = 0, w2 = 0, s2 = 0;
        // Level 0 and the levels above 245 belong to neither class, though they still contribute
        // to mu.
        for (int i = 1; i <= t; ++i) w1 += p[i], s1 += i * p[i];
        for (int i = t + 1; i <= kScaledLast; ++i) w2 += p[i], s2 += i * p[i];
        const int64_t m1 = w1 ? s1 / w1 : 0, m2 = w2 ? s2 / w2 : 0;
        // Each term is truncated separately: a distance of 4 with weight 64 gives 1024 / 2048 = 0.
        // Equal scores keep the lower t.
        const int64_t score = (m1 - mu) * (m1 - mu) * w1 / kScoreDivisor + (m2 - mu) * (m2 - mu) * w2 / kScoreDivisor;
        if (score > best) {
            best = score;
            bestT = t;
        }
    }
    if (threshold) *threshold = bestT;
    return 1;
}

int IMG_PeakBetween(const int32_t* histogram, int from, int last) {
    // Levels outside the histogram read as 0, so the neighbour tests below need no special case at
    // either end.
    auto at = [&](int i) -> int64_t { return i >= 0 && i < kGrayLevels ? histogram[i] : 0; };
    int peak = 0;
    int64_t peakCount = 0;
    for (int t = from; t < last; ++t) {
        const int64_t c = at(t);
        // Equality moves the peak along, so a flat top yields its last level.
        if (c >= peakCount) {
            peak = t;
            peakCount = c;
            continue;
        }
        const bool strictTop = c > at(t - 2) && c > at(t - 1) && c > at(t + 1) && c > at(t + 2);
        // After a peak of 1000, a strict top of 940 passes (94000 > 93000) and becomes the new
        // reference, so the next one needs only more than 874.2. Successive lower peaks can thus
        // step down towards the bright side.
        if (peakCount != 0 && t < kBrightPeakLimit && c * 100 > peakCount * kPeakKeepPercent && strictTop) {
            peak = t;
            peakCount = c;
        }
    }
    return peak;
}

int IMG_HistPeak(const unsigned char* buffer, int width, int height) {
    const long total = static_cast<long>(width) * height;
    if (!buffer || total <= 0) return 0;
    std::array<int32_t, kGrayLevels> h = histogramOf(buffer, total);
    h[0] = 0;
    const Span s = nonzeroSpan(h.data(), kGrayLevels);
    if (s.lo >= s.hi) return 0;
    // The brightest filled level is excluded as a candidate but still read as a neighbour.
    return IMG_PeakBetween(h.data(), s.lo, s.hi);
}

void IMG_SmoothHistogram(int32_t* histogram, int n, int radius, int passes) {
    if (!histogram || n < 1) return;
    // Taken once, before the first pass, so bins outside it stay zero however many passes run.
    const Span s = nonzeroSpan(histogram, n);
    auto* copy = static_cast<int32_t*>(MEM_Calloc(n, sizeof(int32_t)));
    // Without memory for the copy the passes read bins they have already smoothed.
    const int32_t* source = copy ? copy : histogram;
    for (int pass = 0; pass < passes; ++pass) {
        // Refreshed for each pass, so every mean is built from the previous pass alone.
        if (copy) std::copy(histogram, histogram + n, copy);
        for (int i = s.lo; i <= s.hi; ++i) {
            int64_t sum = 0;
            int bins = 0;
            // The window shrinks at the array ends and the divisor with it: radius 2 at bin 0
            // averages bins 0 to 2 over 3. A negative radius leaves no bins, and the result is 0.
            for (int j = std::max(i - radius, 0); j <= std::min(i + radius, n - 1); ++j) {
                sum += source[j];
                ++bins;
            }
            histogram[i] = static_cast<int32_t>(bins ? sum / bins : 0);
        }
    }
    MEM_Free(copy);
}

}  // namespace qx
