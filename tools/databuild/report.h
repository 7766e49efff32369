// Measuring the written data as a host uses them: an engine started on the data folder
// reads glyphs of the held-out faces, which no template was made from, and the report
// gives how many read right and where the scores of right and wrong readings lie.
#pragma once

#include <string>
#include <vector>

#include "databuild/build_plan.h"

namespace qxdata {

struct ScoreBands {
    // Readings per score band; the bands end at the limits the later passes compare with.
    static constexpr int kBandEnds[] = {350, 500, 650, 700, 720, 800, 900, 950, 1001};
    static constexpr int kBands = 9;
    int right[kBands] = {};
    int wrong[kBands] = {};
    int unread = 0;
    void add(bool isRight, int score);
    int rightCount() const;
    int total() const;
};

struct HeldOutReport {
    ScoreBands chinese;
    ScoreBands latin;
    std::vector<std::string> examples;   // a few wrong readings: truth, reading, score
};

// Reads the held-out faces' glyphs of every `step`-th character; nothing when the plan
// holds no face out.
HeldOutReport measureHeldOut(const BuildPlan& plan, size_t step);
std::string formatReport(const HeldOutReport& report);

}  // namespace qxdata
