// The classifier of kind-5 data with two-byte codes: the raw record is rearranged into
// its own 100-value vector, and templates around the character's index feature are
// compared by a weighted city-block distance with a cumulative limit after every
// feature.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "ocr/classifiers.h"
#include "ocr/features/timed_step.h"
#include "ocr/recognizer.h"
#include "ocr/template_features.h"
#include "ocr/threshold_data.h"

namespace qx {
namespace {

// Matches one character against the templates of its pattern, fills the caller's candidate list
// and returns the index of the nearest template, or -1 when none passes. CH_CC_Com5 first packs
// the features, then copies the limits of the current mode into the shared threshold work array,
// then runs Kind5Search. That order matters, because the search holds a pointer to the packed
// vector and a reference to that array from its construction on.
constexpr int kNoBest = 30000;
constexpr int kMargin = 120;
constexpr int kKeyWidth = 50;
// From this index feature on the scan runs to the last key.
constexpr int kHighIndexFeature = 206;
constexpr int kSubKeyWindow = 5;
constexpr int kLimitsCopied = 105;
constexpr int kSingleFeaturesEnd = 64;  // features 5..64 count twice, 65..104 once
constexpr int kLastFeature = 104;
constexpr int kNibbleMode = 1;
constexpr int kByteMode = 2;

uint8_t q(int v) { return static_cast<uint8_t>(v < 60 ? v / 4 : 15); }
uint8_t q5(int v) { return q(std::max(v - 5, 0)); }
uint8_t q10(int v) { return q(std::max(v - 10, 0)); }
uint8_t h(int v) { return static_cast<uint8_t>(v < 30 ? v / 2 : 15); }

// Subtracts 21 from the sum of seven raw values, scales by four fifths and caps at 255. A sum of
// 121 gives s = 100 and an index of 80.
uint8_t indexFeature(const uint8_t* raw) {
    int sum = 0;
    for (int p = 104; p <= 110; ++p) sum += raw[p];
    const int s = std::max(sum - 21, 0);
    return static_cast<uint8_t>(4 * s < 1275 ? 4 * s / 5 : 255);
}

// Values of positions 5 to 106 of the kind-5 vector, from the raw record.
std::array<uint8_t, 102> kind5Values(const uint8_t* raw) {
    // The runs below add up to 2 + 26 + 28 + 4 + 40 + 2 = 102, exactly the array's size, so
    // lengthening one needs a larger array.
    std::array<uint8_t, 102> v{};
    int i = 0;
    v[i++] = q(raw[91]);
    v[i++] = q(raw[90]);
    for (int p = 92; p <= 117; ++p) v[i++] = q(raw[p]);
    for (int p = 62; p <= 89; ++p) v[i++] = q5(raw[p]);
    for (int p = 18; p <= 21; ++p) v[i++] = q(raw[p]);
    for (int p = 126; p <= 165; ++p) v[i++] = h(raw[p]);
    v[i++] = q10(raw[170]);
    v[i++] = q10(raw[171]);
    return v;
}

class Kind5Search {
public:
    Kind5Search(Recognizer& recognizer, CandidateList& list)
        : recognizer_(recognizer),
          pattern_(*recognizer.pattern),
          f_(recognizer.work->packed),
          limits_(recognizer.work->thresholds->work),
          state_(CC_BeginInsertion(list, recognizer.limit)) {}

    int run() {
        if (!pattern_.indexPresent) {
            for (uint32_t i = 0; i < pattern_.templateCount; ++i) {
                const uint8_t* record = templateAt(pattern_, i);
                scoreTemplate(i, record, dist(5, record));
            }
            return bestIndex_;
        }
        const TemplateRange range = GetRange(recognizer_, kKeyWidth, true);
        // keyHi itself is left out, unlike in the nibble search: a key of 100 with width 50 scans
        // keys 50 to 149.
        const int lastKey = f_[format::kPackedKeyByte] >= kHighIndexFeature ? format::kKeyCount - 1 : range.keyHi - 1;
        if (lastKey < range.keyLo) return -1;
        const int f5 = f_[5];
        const int subLo = std::max(f5 - kSubKeyWindow, 0);
        // The upper bound is exclusive. With f5 = 8 the sub-keys are 3 to 12; with f5 = 12 the cap
        // gives 7 to 14.
        const int subHi = std::min(f5 + kSubKeyWindow, format::kSubKeyCount - 1);
        for (int key = range.keyLo; key <= lastKey; ++key)
            for (int s = subLo; s < subHi; ++s) scanSubBucket(key, s);
        return bestIndex_;
    }

private:
    int t(const uint8_t* record, int k) const { return nibbleFeature(record, 2, 5, k); }
    int dist(int k, const uint8_t* record) const { return std::abs(f_[k] - t(record, k)); }

    // Sub-key 14 runs to the end of the bucket, so it takes in sub-key 15 as well.
    TemplateSpan span(int key, int s) const {
        if (s < format::kSubKeyCount - 2) return subBucket(pattern_, key, s);
        return clampedSpan(pattern_, pattern_.keyRows[key][s], nextBucketStart(pattern_, key, pattern_.templateCount));
    }

    void scanSubBucket(int key, int s) {
        const TemplateSpan bucket = span(key, s);
        if (bucket.empty()) return;
        // One feature 5 distance, taken from the first template, starts the sum for the whole
        // span; the scan without an index measures it per template.
        const int d0 = dist(5, templateAt(pattern_, bucket.begin));
        for (uint32_t i = bucket.begin; i < bucket.end; ++i) scoreTemplate(i, templateAt(pattern_, i), d0);
    }

    void scoreTemplate(uint32_t index, const uint8_t* record, int d0) {
        int d = d0 + dist(6, record);
        if (d > limits_[6]) return;
        for (int k = 7; k <= kSingleFeaturesEnd; ++k) {
            d += dist(k, record);
            if (d > limits_[k]) return;
        }
        // Limits from feature 65 on apply to the doubled sum: 50 becomes 100, and a difference of
        // 3 at feature 65 is then tested as 103.
        d *= 2;
        for (int k = kSingleFeaturesEnd + 1; k <= kLastFeature; ++k) {
            d += dist(k, record);
            if (d > limits_[k]) return;
        }
        const int D = 3 * d;
        // An equal D keeps the earlier index but is still offered as a candidate. The margin is
        // measured from the best so far, so the order of templates affects which ones are offered.
        if (D < best_) {
            best_ = D;
            bestIndex_ = static_cast<int>(index);
        } else if (D > best_ + kMargin) {
            return;
        }
        CC_InsertCandidate(state_, record, scoreOfDistance(D), true, pattern_.templateLength);
    }

    Recognizer& recognizer_;
    const PatternRecord& pattern_;
    const uint8_t* f_;
    const std::array<int32_t, kThresholdWorkLength>& limits_;
    InsertionState state_;
    int best_ = kNoBest;
    int bestIndex_ = -1;
};

}  // namespace

void CC_PackFeatures5(uint8_t* raw, int mode) {
    // Both results are computed before the first write, because the output overlaps raw positions
    // they read, such as 18 to 21.
    const uint8_t index = indexFeature(raw);
    const auto values = kind5Values(raw);
    raw[14] = index;
    raw[4] = index;
    if (mode == kByteMode) {
        std::copy(values.begin(), values.end(), raw + 5);
        return;
    }
    if (mode != kNibbleMode) return;
    for (int j = 0; j < 51; ++j) raw[5 + j] = static_cast<uint8_t>(values[2 * j] * 16 + values[2 * j + 1]);
}

int CH_CC_Com5(Recognizer& recognizer, CandidateList& list) {
    static Clock* clock = nullptr;
    TimedStep timed("CH_CC_Com5", clock);
    if (!recognizer.pattern) return 0;
    FeatureWorkRecord& work = *recognizer.work;
    // Packing overwrites the raw record, and a second run would quantise values already cut down;
    // this test prevents that while packed stays set.
    if (!work.packed) {
        work.packed = work.packedBuffer();
        CC_PackFeatures5(work.raw().data(), kByteMode);
        std::copy_n(work.raw().data(), kRawFeatureLength, work.packed);
    }
    ThresholdRecord& thresholds = *work.thresholds;
    const std::vector<uint16_t>* set = thresholds.rawSet(recognizer.mode);
    if (!set) return -1;
    // The search reads limits up to index 104, so the set must hold at least 105 entries.
    std::copy_n(set->begin(), kLimitsCopied, thresholds.work.begin());
    return Kind5Search(recognizer, list).run();
}

}  // namespace qx
