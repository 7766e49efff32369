// The gradient histogram is scaled and packed, split where the two classes separate best,
// and the split and the 86 % point give the edge threshold.
#include "g2b/gradient_split.h"

#include <algorithm>

#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

struct PackedGradients {
    int64_t total = 0;     // sum of the packed entries
    int64_t weighted = 0;  // sum of entry x index
};

// Scales the gradient counts by 100 / the mean of bins 1 and 2 and packs the nonzero
// ones to the front, in order; the rest of the histogram is cleared.
PackedGradients packGradients(int32_t* g) {
    int64_t norm = (static_cast<int64_t>(g[1]) + g[2]) >> 1;
    if (norm == 0) norm = 20;
    PackedGradients packed;
    int n = 0;
    for (int k = 0; k < kLevels - 1; ++k) {
        const int64_t v = g[k] * 100LL / norm;
        if (v == 0) continue;
        g[n] = static_cast<int32_t>(v);
        packed.total += v;
        packed.weighted += v * n;
        ++n;
    }
    for (int k = n; k < kGradientEntries; ++k) g[k] = 0;
    return packed;
}

struct GradientSplit {
    int split = 0;  // entry of the best class separation, from entry 2 on
    int p86 = 0;    // first entry with 86 % of the mass below
};

GradientSplit splitPackedGradients(const int32_t* g, PackedGradients packed) {
    GradientSplit result;
    const int64_t total = packed.total;
    if (total <= 0) return result;
    const int64_t mean = (total / 2 + packed.weighted) / total;
    const int64_t stopAt = static_cast<int64_t>(total * 99.5);
    int64_t count = 0, sum = 0, best = 0;
    bool p86Found = false;
    for (int k = 0; k < kLevels; ++k) {
        count += g[k];
        sum += static_cast<int64_t>(g[k]) * k;
        if (count == total) break;
        if (count > 0) {
            const int64_t m0 = (count / 2 + sum) / count;
            const int64_t a = (count * 1000 / total) * mean - m0 * 1000;
            // total * total passes 32 bits on ordinary pages.
            const int64_t b = total * total / ((total - count) * count);
            const int64_t score = b * ((a / 10) * a / 10);
            if (k >= 2 && score > best) {
                best = score;
                result.split = k;
            }
        }
        if (!p86Found && count * 100 > total * 86) {
            result.p86 = k;
            p86Found = true;
        }
        if (count * 100 > stopAt) break;
    }
    return result;
}

}  // namespace

int localEdgeThreshold(int32_t* g, int shapeScore) {
    const PackedGradients packed = packGradients(g);
    const GradientSplit s = splitPackedGradients(g, packed);
    // Smooth pages (a low shape score) need a higher edge threshold.
    int te;
    if (shapeScore <= 4)
        te = (s.split + s.p86 + 26) / 3;
    else if (shapeScore <= 6)
        te = (s.split + s.p86 + 10) / 3;
    else
        te = (s.split + s.p86 + 6) / 3;
    return std::clamp(te, 6, 30);
}

}  // namespace qx
