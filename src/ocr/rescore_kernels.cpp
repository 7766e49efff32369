// The re-scoring kernels of the shortlist stages: for every shortlisted code the full
// templates of its group in the stage's sub-record are scored with the kind's recipe
// and inserted into the candidate list. The stage's best score and code stay in the
// recogniser for the gates of the staged classifiers.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "ocr/fine_recipes.h"
#include "ocr/pattern_data.h"
#include "ocr/prototype_shortlist.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

using namespace format;

// The first code of the grid, whose group legitimately starts at template 0.
constexpr uint8_t kFirstCode[2] = {0xB0, 0xA1};
// A kind-10 stage reports its best this much lower.
constexpr int kKind10StagePenalty = 60;
constexpr int kNoBest = 30000;

struct KernelRun {
    Recognizer& recognizer;
    const SubRecord& sub;
    const uint8_t* f;
    Recipe recipe;
    RecipeContext context;
    bool skipAbsentCodes;     // kernel A: a code whose group starts at 0 is absent
    bool bestOnlyWhenInserted;
    bool limitHead;           // graded: the feature-5 term per template, bounded by lim[0]
};

int headTerm(const uint8_t* f, const uint8_t* t) { return std::abs(f[5] - (t[2] >> 4)); }

// Runs the kernel; returns the number of candidates appended.
int rescore(KernelRun& run, int shortlistCount, InsertionState& state) {
    Recognizer& recognizer = run.recognizer;
    const PatternRecord& pattern = *recognizer.pattern;
    const Shortlist& shortlist = *pattern.a->shortlist;
    const uint32_t length = pattern.templateLength;
    int best = kNoBest;
    const uint8_t* bestTemplate = nullptr;
    int lastMin = 0;
    int appended = 0;
    const int minimum = recipeMinimumScore(run.recipe);
    for (int i = 0; i < shortlistCount; ++i) {
        const auto c0 = static_cast<uint8_t>(shortlist.codes[i][0]);
        const auto c1 = static_cast<uint8_t>(shortlist.codes[i][1]);
        const long cell = run.sub.cellOf(c0, c1);
        if (cell < 0) continue;
        const uint32_t first = run.sub.codeIndex[cell];
        if (run.skipAbsentCodes && first == 0 && !(c0 == kFirstCode[0] && c1 == kFirstCode[1])) continue;
        const uint32_t end = std::min(run.sub.groupEnds[cell], run.sub.templateCount);
        for (uint32_t t = first; t < end; ++t) {
            const uint8_t* record = run.sub.templateAt(t, length);
            const int head = headTerm(run.f, record);
            if (run.limitHead && head > run.context.limits[0]) continue;
            const auto distance = recipeDistance(run.recipe, run.context, run.f, record, head);
            if (!distance) continue;
            const int score = recipeScore(run.recipe, pattern.kind, *distance);
            const bool inserts = score > lastMin && score >= minimum;
            if ((inserts || !run.bestOnlyWhenInserted) && *distance < best) {
                best = *distance;
                bestTemplate = record;
            }
            if (!inserts) continue;
            const int before = state.list->count;
            lastMin = CC_InsertCandidate(state, record, score, true, length);
            if (state.list->count > before) ++appended;
        }
    }
    if (!bestTemplate) {
        recognizer.stageScore = 0;
        return appended;
    }
    const int stageScore = scoreOfDistance(best);
    if (stageScore > recognizer.stageScore) {
        recognizer.stageCode = {static_cast<char>(bestTemplate[0]), static_cast<char>(bestTemplate[1]), 0};
        const int reported = pattern.kind == kKindGabor10 ? stageScore - kKind10StagePenalty : stageScore;
        recognizer.stageScore = static_cast<uint16_t>(std::max(reported, 0));
    }
    return appended;
}

// The limits of the kernels are A's limit table, widened for the recipes.
std::array<int32_t, kLimitValues> limitsOf(const PatternRecord& pattern) {
    std::array<int32_t, kLimitValues> limits{};
    std::copy(pattern.a->limits, pattern.a->limits + kLimitValues, limits.begin());
    return limits;
}

int runKernel(Recognizer& recognizer, const uint8_t* features, int shortlistCount, InsertionState& state,
              bool stage1, Recipe recipe, bool skipAbsent, bool bestOnlyWhenInserted) {
    const PatternRecord& pattern = *recognizer.pattern;
    const SubRecord* sub = stage1 ? pattern.a.get() : pattern.b.get();
    if (!sub) return 0;
    const auto limits = limitsOf(pattern);
    RecipeContext context;
    context.kind = pattern.kind;
    context.bitCounts = pattern.tables->bitCounts.data();
    context.fieldDistance = pattern.a->fieldDistance.empty() ? nullptr : pattern.a->fieldDistance.data();
    context.limits = limits.data();
    context.kernel = true;
    KernelRun run{recognizer, *sub, features, recipe, context, skipAbsent, bestOnlyWhenInserted,
                  recipe == Recipe::Graded};
    return rescore(run, shortlistCount, state);
}

}  // namespace

int CC_RescoreKernelA(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1) {
    const Recipe recipe = recognizer.binaryFlag ? Recipe::SplitSum : Recipe::Graded;
    return runKernel(recognizer, features, shortlistCount, state, stage1, recipe, true, false);
}

int CC_RescoreKernel8(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1) {
    const Recipe recipe = recognizer.binaryFlag ? Recipe::Solid8 : Recipe::FieldBytes8;
    runKernel(recognizer, features, shortlistCount, state, stage1, recipe, false, false);
    return 0;
}

int CC_RescoreKernel9(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                      InsertionState& state, bool stage1) {
    const bool solid = recognizer.binaryFlag != 0;
    runKernel(recognizer, features, shortlistCount, state, stage1, solid ? Recipe::Solid9 : Recipe::FieldBytes9,
              false, !solid);
    return 0;
}

int CC_RescoreKernel10(Recognizer& recognizer, const uint8_t* features, int shortlistCount,
                       InsertionState& state, bool stage1) {
    runKernel(recognizer, features, shortlistCount, state, stage1, Recipe::FieldBytes10, false, true);
    return 0;
}

}  // namespace qx
