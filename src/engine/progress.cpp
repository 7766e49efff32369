// The progress table: fixed milestones of a request as percentages for the host.
#include "engine/progress.h"

#include <array>
#include <cstdlib>

#include "engine/options.h"

namespace qx {

namespace {

struct Milestone {
    int percent;  // -1: the step reports nothing
    int flag;     // 1 for polls and per-line shares, 0 for milestones
};

constexpr Milestone kSilent{-1, 0};

// Indexed by step 0 to 13; step 8 is the early poll of a request.
constexpr std::array<Milestone, 14> kMilestones = {{
    {0, 1}, {5, 0}, {10, 0}, {15, 0}, kSilent, {20, 0}, {30, 0},
    {35, 0}, {3, 1}, {50, 0}, {90, 0}, {96, 0}, {99, 0}, {100, 0},
}};

Milestone milestoneOf(int step) {
    if (step < 0) return {std::abs(step), 1};
    if (step >= static_cast<int>(kMilestones.size())) return kSilent;
    return kMilestones[static_cast<size_t>(step)];
}

}  // namespace

int SP_ReportProgress(OcrOptions* options, int step) {
    if (!options) return 1;
    const Milestone milestone = milestoneOf(step);
    if (milestone.percent < 0 || !options->progress) return 1;
    const int answer = options->progress(milestone.percent, milestone.flag);
    if (answer == 0) options->stageState = kStageCancelled;
    return answer;
}

bool isCancelled(const OcrOptions& options) { return options.stageState == kStageCancelled; }

}  // namespace qx
