#include "databuild/limits.h"

#include <algorithm>
#include <cmath>

namespace qxdata {
namespace {

// The nibble classifier adds features 7 to 20 one at a time and from 21 on in pairs; its
// index range reaches p x width / 1000 keys, p = 100 v / 6 kept to 600 .. 1000, except for
// two-byte data, whose range is the width itself.
constexpr int kFirstPairFeature = 21;
constexpr int kLastFeature = 106;
constexpr int kKind5LastFeature = 104;
constexpr int kKind5Doubled = 65;
// Raw values k + 11 of a set hold the limit after feature k, times four.
constexpr int kNibbleOffset = 11;
constexpr int kNibbleScale = 4;
constexpr int kIndexWidthValue = 16;

uint16_t quantileOf(std::vector<int> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(std::ceil(q * (values.size() - 1))));
    return static_cast<uint16_t>(std::min(values[at], 65535));
}

int indexWidthFor(bool twoByte, int v, int gap) {
    if (twoByte) return gap;
    const int p = std::clamp(v * 100 / 6, 600, 1000);
    // half = p x width / 1000 must reach the gap.
    int width = gap * 1000 / p;
    while (p * width / 1000 < gap) ++width;
    return width;
}

}  // namespace

RunningCurve nibbleCurve(const KindLayout& layout, const KindFeatures& c, const KindFeatures& t) {
    RunningCurve curve;
    const uint8_t* f = c.packed.data();
    const uint8_t* g = t.packed.data();
    int d = std::abs(f[5] - g[5]) + std::abs(f[6] - g[6]);
    curve.after[5] = curve.after[6] = static_cast<uint16_t>(d);
    for (int k = 7; k <= kLastFeature; ++k) {
        d += std::abs(f[k] - g[k]);
        curve.after[k] = static_cast<uint16_t>(d);
    }
    // Odd features from 21 on are checked only with their pair's second one.
    for (int k = kFirstPairFeature; k < kLastFeature; k += 2) curve.after[k] = curve.after[k + 1];
    curve.indexWidth = static_cast<uint16_t>(indexWidthFor(layout.twoByteCodes, c.indexKey, std::abs(c.indexKey - t.indexKey)));
    curve.subKeyGap = static_cast<uint8_t>(std::abs(f[6] - g[6]));
    return curve;
}

RunningCurve kind5Curve(const KindFeatures& c, const KindFeatures& t) {
    RunningCurve curve;
    const uint8_t* f = c.packed.data();
    const uint8_t* g = t.packed.data();
    int d = std::abs(f[5] - g[5]);
    curve.after[5] = static_cast<uint16_t>(d);
    for (int k = 6; k <= kKind5LastFeature; ++k) {
        if (k == kKind5Doubled) d *= 2;
        d += std::abs(f[k] - g[k]);
        curve.after[k] = static_cast<uint16_t>(d);
    }
    curve.indexWidth = static_cast<uint16_t>(std::abs(c.indexKey - t.indexKey));
    return curve;
}

int curveTotal(const RunningCurve& c) {
    int last = 0;
    for (uint16_t v : c.after) last = std::max<int>(last, v);
    return last;
}

ThresholdSet nibbleLimits(const std::vector<RunningCurve>& right, double quantile) {
    ThresholdSet set{};
    std::vector<int> values(right.size());
    int previous = 0;
    for (int k = 5; k <= kLastFeature; ++k) {
        for (size_t i = 0; i < right.size(); ++i) values[i] = right[i].after[k];
        int limit = std::max<int>(quantileOf(values, quantile), previous);
        if (k == 6) {
            // The sub-key window is two thirds of this limit wide and must reach the template.
            for (size_t i = 0; i < right.size(); ++i) values[i] = right[i].subKeyGap;
            limit = std::max(limit, (3 * (quantileOf(values, quantile) + 1) + 1) / 2);
        }
        previous = limit;
        set[k + kNibbleOffset] = static_cast<uint16_t>(std::min(limit * kNibbleScale + kNibbleScale - 1, 65535));
    }
    for (size_t i = 0; i < right.size(); ++i) values[i] = right[i].indexWidth;
    set[kIndexWidthValue] = std::max<uint16_t>(quantileOf(values, quantile), 1);
    return set;
}

ThresholdSet kind5Limits(const std::vector<RunningCurve>& right, double quantile) {
    ThresholdSet set{};
    std::vector<int> values(right.size());
    int previous = 0;
    for (int k = 6; k <= kKind5LastFeature; ++k) {
        for (size_t i = 0; i < right.size(); ++i) values[i] = right[i].after[k];
        previous = std::max<int>(quantileOf(values, quantile), previous);
        set[k] = static_cast<uint16_t>(previous);
    }
    return set;
}

}  // namespace qxdata
