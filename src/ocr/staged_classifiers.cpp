// The staged classifiers of the Chinese pattern kinds 6 to 11. All four share one frame:
// pack the character once, shortlist codes from prototype set A and score their
// templates, stop when that is good enough, else do the same with set B, and only then
// walk the main templates around the character's index feature with the kind's recipe.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/options.h"
#include "ocr/classifiers.h"
#include "ocr/feature_packing.h"
#include "ocr/features/timed_step.h"
#include "ocr/fine_recipes.h"
#include "ocr/pattern_data.h"
#include "ocr/prototype_shortlist.h"
#include "ocr/recognizer.h"
#include "ocr/template_features.h"
#include "ocr/threshold_data.h"

namespace qx {
namespace {

using namespace format;

constexpr int kLanguageKorean = 8;
constexpr int kNoBest = 30000;
constexpr int kNoBestKind10 = 10000;
// Keys run to the last one when the index feature lies this close below 256.
constexpr int kHighKeyReach = 80;

// When the stages stop the search: after stage 1 above hardStop, or above softStop for
// any code but the exempt ones; stage 2 runs below stage2Below; after it the search
// stops above stop2 (tested on stage 1's score when stage 2 did not run).
struct Gates {
    int hardStop;
    int softStop;
    std::array<const char*, 2> exempt;
    int stage2Below;
    int stop2;
};

// "柬" and "束" are read better by the fine stage than by their prototypes.
constexpr Gates kGradedGates{750, 700, {"柬", "束"}, 700, 700};
constexpr Gates kFieldGates{750, 700, {"柬", nullptr}, 750, 750};
constexpr Gates kSolidGates{680, 680, {nullptr, nullptr}, 700, 680};

bool isExempt(const Gates& gates, const std::array<char, 3>& code) {
    for (const char* exempt : gates.exempt)
        if (exempt && std::memcmp(exempt, code.data(), 2) == 0) return true;
    return false;
}

bool stopsAfterStage1(const Gates& gates, const Recognizer& r) {
    if (r.stageScore > gates.hardStop) return true;
    return r.stageScore > gates.softStop && !isExempt(gates, r.stageCode);
}

// How the fine stage walks the index.
enum class Walk { GradedSubKeys, SplitSubKeys, WholeBuckets };

struct FinePlan {
    Recipe recipe;
    Walk walk;
    int width;
    int margin;        // 0: no margin
    int initialBest;
    bool recordsBest;
    int unfoundResult; // returned when no template was kept
};

enum class Variant { Graded, SplitSum, FieldBytes, FieldBytesSolid };

int language(const Recognizer& r) { return r.options ? r.options->language : 0; }

// Packs the character once for all recognisers of the engine; a second recogniser
// on the same character finds it packed.
void prepare(Recognizer& r, Variant variant) {
    FeatureWorkRecord& work = *r.work;
    if (work.packed) {
        r.shapeFlag = 0;
        if (variant == Variant::FieldBytes) r.binaryFlag = 0;
        return;
    }
    uint8_t* raw = work.raw().data();
    int16_t* lim = r.pattern->a->limits;
    const int kind = r.pattern->kind;
    work.packed = work.packedBuffer();
    CC_RotateFeatureBlocks(raw);
    work.featureFlag = raw[kFeatureFlagPos];
    r.binaryFlag = raw[kFeatureFlagPos];
    r.shapeFlag = raw[kShapeFlagPos];
    switch (variant) {
    case Variant::Graded:
        lim[0] = r.shapeFlag ? 8 : 6;
        lim[1] = r.shapeFlag ? 15 : 9;
        CC_PackFeaturesA(raw, kPackPlain);
        break;
    case Variant::SplitSum: CC_PackFeaturesA(raw, kPackPlain); break;
    case Variant::FieldBytes:
        // This classifier packs the plain layout, so its stages read that layout.
        r.binaryFlag = 0;
        if (kind == kKindDirections8) {
            lim[0] = r.shapeFlag ? 9 : 7;
            lim[1] = r.shapeFlag ? 13 : 12;
        }
        if (kind == kKindDirections8) CC_PackFeatures8(raw, kPackPlain);
        else if (kind == kKindGabor9) CC_PackFeatures9(raw, kPackPlain);
        else CC_PackFeatures10(raw, kPackPlain);
        break;
    case Variant::FieldBytesSolid:
        if (kind == kKindDirections8) CC_PackFeatures8(raw, kPackSolid);
        else CC_PackFeatures9(raw, kPackSolid);
        break;
    }
    std::copy_n(raw, kRawFeatureLength, work.packed);
}

FinePlan planOf(const Recognizer& r, Variant variant) {
    const int kind = r.pattern->kind;
    switch (variant) {
    case Variant::Graded:
        return {Recipe::Graded, Walk::GradedSubKeys, language(r) == kLanguageKorean ? 80 : 70, 200, kNoBest, true, -1};
    case Variant::SplitSum: return {Recipe::SplitSum, Walk::SplitSubKeys, 80, 200, kNoBest, true, -1};
    case Variant::FieldBytes:
        if (kind == kKindDirections8) return {Recipe::FieldBytes8, Walk::WholeBuckets, 70, 250, kNoBest, true, 0};
        if (kind == kKindGabor9) return {Recipe::FieldBytes9, Walk::WholeBuckets, 70, 0, kNoBest, false, 0};
        return {Recipe::FieldBytes10, Walk::WholeBuckets, 70, 0, kNoBestKind10, true, 0};
    case Variant::FieldBytesSolid:
        return {kind == kKindDirections8 ? Recipe::Solid8 : Recipe::Solid9, Walk::WholeBuckets, 80, 200, kNoBest, true, -1};
    }
    return {};
}

// The fine stage over the pattern's main templates.
class FineStage {
public:
    FineStage(Recognizer& r, const FinePlan& plan, InsertionState& state)
        : r_(r), pattern_(*r.pattern), plan_(plan), state_(state), f_(r.work->packed), best_(plan.initialBest) {
        ThresholdRecord& thresholds = *r.work->thresholds;
        const int16_t* lim = pattern_.a->limits;
        context_.kind = pattern_.kind;
        context_.bitCounts = pattern_.tables->bitCounts.data();
        context_.fieldDistance = pattern_.a->fieldDistance.empty() ? nullptr : pattern_.a->fieldDistance.data();
        if (plan.recipe == Recipe::Graded) {
            std::copy(lim, lim + kLimitValues, thresholds.work.begin() + 5);
            context_.exactSixth = language(r) == kLanguageKorean;
        } else if (plan.walk == Walk::WholeBuckets) {
            std::copy(lim, lim + 30, thresholds.work.begin());
        }
        context_.limits = thresholds.work.data() + (plan.recipe == Recipe::Graded ? 5 : 0);
    }

    int run() {
        if (!pattern_.indexPresent) {
            for (uint32_t i = 0; i < pattern_.templateCount; ++i) consider(i, headOf(i));
        } else {
            walkIndex();
        }
        return bestIndex_ >= 0 ? bestIndex_ : plan_.unfoundResult;
    }

private:
    int headOf(uint32_t i) const { return std::abs(f_[5] - (templateAt(pattern_, i)[2] >> 4)); }

    uint32_t bucketEnd(int key) const { return nextBucketStart(pattern_, key, pattern_.templateCount); }

    // Sub-key 14 runs to the end of the bucket, so it takes in sub-key 15 as well. The
    // split-sum walk does the same: its window ends below 15, so templates of sub-key 15
    // would otherwise never be compared.
    TemplateSpan subKeySpan(int key, int s) const {
        if (s < kSubKeyCount - 2) return subBucket(pattern_, key, s);
        return clampedSpan(pattern_, pattern_.keyRows[key][s], bucketEnd(key));
    }

    // The sub-keys the walk takes around the character's feature 5: [lo, hi).
    std::pair<int, int> subKeyWindow() const {
        const int f5 = f_[5];
        int below = 9;
        int above = 10;
        if (plan_.walk == Walk::GradedSubKeys) {
            const bool narrow = r_.shapeFlag == 0 && language(r_) != kLanguageKorean;
            below = narrow ? 6 : 8;
            above = narrow ? 7 : 9;
        }
        const int lo = f5 < below + 1 ? 0 : f5 - below;
        return {lo, std::min(f5 + above, kSubKeyCount - 1)};
    }

    void walkIndex() {
        const TemplateRange range = GetRange(r_, plan_.width, true);
        const bool toLastKey = f_[kPackedKeyByte] + kHighKeyReach > kKeyCount - 1;
        const int lastKey = toLastKey ? kKeyCount - 1 : range.keyHi - 1;
        for (int key = range.keyLo; key <= lastKey; ++key) {
            if (plan_.walk == Walk::WholeBuckets) {
                const TemplateSpan bucket = clampedSpan(pattern_, pattern_.keyRows[key][0], bucketEnd(key));
                for (uint32_t i = bucket.begin; i < bucket.end; ++i) consider(i, headOf(i));
                continue;
            }
            const auto [lo, hi] = subKeyWindow();
            for (int s = lo; s < hi; ++s) {
                const TemplateSpan span = subKeySpan(key, s);
                if (span.empty()) continue;
                const int head = headOf(span.begin);
                for (uint32_t i = span.begin; i < span.end; ++i) consider(i, head);
            }
        }
    }

    void consider(uint32_t index, int head) {
        const uint8_t* record = templateAt(pattern_, index);
        const auto distance = recipeDistance(plan_.recipe, context_, f_, record, head);
        if (!distance) return;
        const int D = *distance;
        if (plan_.recordsBest) {
            if (D < best_) {
                best_ = D;
                bestIndex_ = static_cast<int>(index);
            } else if (plan_.margin && D > best_ + plan_.margin) {
                return;
            }
        }
        const int score = recipeScore(plan_.recipe, pattern_.kind, D);
        if (score < recipeMinimumScore(plan_.recipe)) return;
        CC_InsertCandidate(state_, record, score, true, pattern_.templateLength);
    }

    Recognizer& r_;
    const PatternRecord& pattern_;
    FinePlan plan_;
    InsertionState& state_;
    const uint8_t* f_;
    RecipeContext context_;
    int best_;
    int bestIndex_ = -1;
};

const Gates& gatesOf(Variant variant) {
    if (variant == Variant::Graded) return kGradedGates;
    if (variant == Variant::FieldBytes) return kFieldGates;
    return kSolidGates;
}

int classifyStaged(Recognizer& r, CandidateList& list, Variant variant) {
    static Clock* clock = nullptr;
    TimedStep timed("CH_CC_Com5", clock);
    if (!r.pattern || !r.pattern->a || !r.pattern->b) return 0;
    prepare(r, variant);
    InsertionState state = CC_BeginInsertion(list, r.limit);
    const Gates& gates = gatesOf(variant);

    r.stageScore = 0;
    const int first = CC_ShortlistStage1(r, list, state);
    if (stopsAfterStage1(gates, r)) return 0;
    if (r.stageScore < gates.stage2Below) CC_ShortlistStage2(r, list, state, first);
    if (r.stageScore > gates.stop2) return 0;

    const int result = FineStage(r, planOf(r, variant), state).run();
    for (int i = list.count; i < list.capacity(); ++i) list.scores[i] = 0;
    return result;
}

}  // namespace

int CH_CC_Com5B(Recognizer& recognizer, CandidateList& list) { return classifyStaged(recognizer, list, Variant::Graded); }
int CH_CC_Com5D(Recognizer& recognizer, CandidateList& list) { return classifyStaged(recognizer, list, Variant::SplitSum); }
int CH_CC_Com5C(Recognizer& recognizer, CandidateList& list) { return classifyStaged(recognizer, list, Variant::FieldBytes); }
int CH_CC_Com5E(Recognizer& recognizer, CandidateList& list) {
    return classifyStaged(recognizer, list, Variant::FieldBytesSolid);
}

}  // namespace qx
