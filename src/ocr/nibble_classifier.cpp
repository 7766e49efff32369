// The nibble template classifier of Latin and digit data (kinds 0 to 5 with codes of up
// to three bytes): 102 four-bit features compared by city-block distance with a
// cumulative limit after every feature, over the templates whose index feature and
// sub-key lie near the character's own. Also the index-range computation and the small
// search helpers the other classifiers share.
#include <algorithm>
#include <cstdlib>

#include "base/char_classes.h"
#include "engine/options.h"
#include "ocr/classifiers.h"
#include "ocr/features/timed_step.h"
#include "ocr/recognizer.h"
#include "ocr/template_features.h"
#include "ocr/threshold_data.h"

namespace qx {
namespace {

constexpr int kNoBest = 30000;
// Bit features of two-byte templates (kinds below 4): character bytes 126.. against
// template bytes 53..; two halves of eight bytes with their own limits.
constexpr int kCharacterBits = 126;
constexpr int kTemplateBits = 53;
constexpr int kBitHalf = 8;
constexpr int kFirstHalfBitLimit = 35;
constexpr int kBitLimit = 50;
constexpr int kKindWithBitFeatures = 4;  // kinds below it compare the bit features

enum class Verdict { Pass, FailAtSeven, Reject };
struct Running {
    Verdict verdict;
    int d;
};

// One search of the template list with one threshold set.
class NibbleSearch {
public:
    NibbleSearch(Recognizer& recognizer, CandidateList& list, const std::vector<uint16_t>& raw,
                 const std::array<uint16_t, kThresholdWorkLength>& converted)
        : recognizer_(recognizer),
          pattern_(*recognizer.pattern),
          work_(*recognizer.work),
          f_(recognizer.work->packed),
          data_(raw),
          thr_(converted),
          state_(CC_BeginInsertion(list, recognizer.limit)),
          twoByte_(pattern_.twoByteCodes()),
          firstByte_(twoByte_ ? 2 : 5),
          margin_(twoByte_ ? 200 : 120) {}

    int run() {
        if (!pattern_.indexPresent || pattern_.kind < format::kKindFirstIndexed) scanPlain();
        else scanIndexed();
        return bestIndex_;
    }

private:
    int t(const uint8_t* record, int k) const { return nibbleFeature(record, firstByte_, 5, k); }
    // The character's values are 0..15 when this classifier packed them; a vector packed
    // for another kind of data (a misconfigured chain) must still not index past the table.
    int dist(int k, const uint8_t* record) const { return work_.distance[f_[k] & 0x0F][t(record, k)]; }
    int headTerm(const uint8_t* record) const { return dist(5, record) + dist(6, record); }

    // Features 7 to 106 against their limits: up to feature 20 one by one, then in
    // pairs (the distance kernels hold the loop; the work record's distance table is
    // |a - b|, which they take directly). The distance counts only for a pass.
    Running running(const uint8_t* record, int d0) const {
        const NibbleRun run = distanceKernels().nibbleRun(f_, record + firstByte_, d0, thr_.data());
        if (run.verdict == NibbleRun::Verdict::FailAtSeven) return {Verdict::FailAtSeven, run.d};
        if (run.verdict == NibbleRun::Verdict::Reject) return {Verdict::Reject, run.d};
        return {Verdict::Pass, run.d};
    }

    // The total of a template that passed every limit, or -1 when its bit features reject it.
    int total(const uint8_t* record, int d) const {
        if (!(twoByte_ && pattern_.kind < kKindWithBitFeatures)) return 4 * d + 4 * d / 5;
        const uint8_t* bitCounts = pattern_.tables->bitCounts.data();
        const int h1 = bitDistance(bitCounts, f_ + kCharacterBits, record + kTemplateBits, kBitHalf);
        if (h1 >= kFirstHalfBitLimit) return -1;
        const int h = h1 + bitDistance(bitCounts, f_ + kCharacterBits + kBitHalf,
                                       record + kTemplateBits + kBitHalf, kBitHalf);
        if (h >= kBitLimit) return -1;
        return 4 * d + 5 * h;
    }

    void consider(uint32_t index, const uint8_t* record, int d) {
        const int D = total(record, d);
        if (D < 0) return;
        if (D < best_) {
            best_ = D;
            bestIndex_ = static_cast<int>(index);
        } else if (D > best_ + margin_) {
            return;
        }
        CC_InsertCandidate(state_, record, scoreOfDistance(D), twoByte_, pattern_.templateLength);
    }

    void scanPlain() {
        const TemplateRange range = GetRange(recognizer_, data_[16], twoByte_);
        TemplateSpan span{0, pattern_.templateCount};
        if (pattern_.indexPresent)
            span = clampedSpan(pattern_, pattern_.keyRows[range.keyLo][0],
                               nextBucketStart(pattern_, range.keyHi, pattern_.templateCount));
        for (uint32_t i = span.begin; i < span.end; ++i) {
            const uint8_t* record = templateAt(pattern_, i);
            const int d0 = headTerm(record);
            if (d0 > thr_[6]) continue;
            const Running r = running(record, d0);
            if (r.verdict == Verdict::Pass) consider(i, record, r.d);
        }
    }

    void scanIndexed() {
        const TemplateRange range = GetRange(recognizer_, data_[16], twoByte_);
        const int w = 2 * thr_[6] / 3;
        const int f6 = f_[6];
        const int subLo = std::max(f6 - w, 0);
        const int subHi = std::min(f6 + w, format::kSubKeyCount - 1);
        for (int key = range.keyLo; key <= range.keyHi; ++key)
            for (int s = subLo; s < subHi; ++s) scanSubBucket(subBucket(pattern_, key, s));
    }

    void scanSubBucket(TemplateSpan span) {
        if (span.empty()) return;
        const int d0 = headTerm(templateAt(pattern_, span.begin));
        if (d0 > thr_[6]) return;
        if (twoByte_) scanAroundFeatureSeven(span, d0);
        else scanUpward(span, d0);
    }

    // Layout A: templates rise in feature 7, so a failure at feature 7 from a template at
    // or above the character's value ends the sub-bucket.
    void scanUpward(TemplateSpan span, int d0) {
        for (uint32_t i = span.begin; i < span.end; ++i) {
            const uint8_t* record = templateAt(pattern_, i);
            const Running r = running(record, d0);
            if (r.verdict == Verdict::FailAtSeven) {
                if (t(record, 7) >= f_[7]) return;
                continue;
            }
            if (r.verdict == Verdict::Pass) consider(i, record, r.d);
        }
    }

    // Layout B: from a template with the character's feature 7 down to the first of the
    // sub-bucket, then up from the one after it; a failure at feature 7 ends a direction.
    void scanAroundFeatureSeven(TemplateSpan span, int d0) {
        uint32_t middle = span.begin;
        CC_SearchFeature7(pattern_, f_[7], middle, span.end);
        for (uint32_t i = middle + 1; i-- > span.begin;)
            if (!visitDirection(i, d0)) break;
        for (uint32_t i = middle + 1; i < span.end; ++i)
            if (!visitDirection(i, d0)) break;
    }

    // False when the template fails at feature 7, which ends the direction.
    bool visitDirection(uint32_t index, int d0) {
        const uint8_t* record = templateAt(pattern_, index);
        const Running r = running(record, d0);
        if (r.verdict == Verdict::FailAtSeven) return false;
        if (r.verdict == Verdict::Pass) consider(index, record, r.d);
        return true;
    }

    Recognizer& recognizer_;
    PatternRecord& pattern_;
    FeatureWorkRecord& work_;
    const uint8_t* f_;
    const std::vector<uint16_t>& data_;
    const std::array<uint16_t, kThresholdWorkLength>& thr_;
    InsertionState state_;
    bool twoByte_;
    int firstByte_;
    int margin_;
    int best_ = kNoBest;
    int bestIndex_ = -1;
};

// Packs the character once; further classifiers of the same character reuse it.
void packOnce(Recognizer& recognizer) {
    FeatureWorkRecord& work = *recognizer.work;
    if (work.packed) return;
    work.packed = work.packedBuffer();
    // Bytes the packing does not write (the bit features of two-byte data) read as 0.
    std::fill_n(work.packed, kRawFeatureLength, 0);
    CC_PackFeatures(*recognizer.pattern, work.packed, work.raw().data(), true);
}

int searchWithSet(Recognizer& recognizer, CandidateList& list, int set) {
    const ThresholdRecord* thresholds = recognizer.work->thresholds;
    const std::vector<uint16_t>* raw = thresholds->rawSet(set);
    const auto* converted = thresholds->convertedSet(set);
    if (!raw || !converted) return -1;
    return NibbleSearch(recognizer, list, *raw, *converted).run();
}

}  // namespace

TemplateRange GetRange(Recognizer& recognizer, int width, bool fixedWidth) {
    static Clock* clock = nullptr;
    TimedStep timed("GetRange", clock);
    const PatternRecord& pattern = *recognizer.pattern;
    TemplateRange range;
    if (!pattern.indexPresent) {
        range.lastTemplate = pattern.templateCount - 1;
        return range;
    }
    FeatureWorkRecord& work = *recognizer.work;
    const uint8_t* packed = work.packed ? work.packed : work.packedBuffer();
    const int v = pattern.packedTemplates ? packed[format::kPackedKeyByte] : work.raw()[format::kRawKeyByte];
    int half;
    if (fixedWidth) half = width;
    else if (pattern.packedTemplates) half = std::clamp(v * 100 / 6, 600, 1000) * width / 1000;
    else half = std::clamp(v / 8, 6, 10) * width / 10;
    range.keyLo = std::max(v - half, 0);
    range.keyHi = std::min(v + half, format::kKeyCount - 1);
    range.firstTemplate = pattern.keyRows[range.keyLo][0];
    range.lastTemplate = pattern.keyRows[range.keyHi][0];
    return range;
}

const uint8_t* CC_SearchFeature7(const PatternRecord& pattern, int value, uint32_t& low, uint32_t high) {
    const int byte = pattern.twoByteCodes() ? 3 : 6;
    auto feature7 = [&](uint32_t i) { return templateAt(pattern, i)[byte] >> 4; };
    uint32_t mid = (low + high) / 2;
    while (mid != low) {
        const int t7 = feature7(mid);
        if (t7 == value) {
            low = mid;
            return templateAt(pattern, mid);
        }
        if (t7 > value) high = mid;
        else low = mid;
        mid = (low + high) / 2;
    }
    return templateAt(pattern, mid);
}

int CC_BitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int first, int count) {
    return bitDistance(bitCounts, a + first, b + first, count);
}

int CH_CC_Com(Recognizer& recognizer, CandidateList& list) {
    static Clock* clock = nullptr;
    TimedStep timed("CH_CC_Com", clock);
    if (!recognizer.pattern) return 0;
    packOnce(recognizer);
    int best = searchWithSet(recognizer, list, recognizer.mode);
    const int language = recognizer.options ? recognizer.options->language : 0;
    if (best == -1 && (!isDoubleByteKind(language) || recognizer.retryFlag))
        best = searchWithSet(recognizer, list, kModeFallback);
    return best;
}

}  // namespace qx
