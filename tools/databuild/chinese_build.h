// The Chinese pattern files: the chain files of the GB2312 characters and the
// punctuation file, all of one kind and with one set of cell tables, since the readers
// extract a character's features once and every recogniser compares the same vector.
#pragma once

#include <string>
#include <vector>

#include "databuild/build_plan.h"

namespace qxdata {

// What one written pattern file holds.
struct PatternSummary {
    std::string file;
    int kind = 0;
    size_t mainTemplates = 0;
    size_t prototypesA = 0, templatesA = 0;
    size_t prototypesB = 0, templatesB = 0;
    size_t rejectTemplates = 0;   // of the main templates, those with the rejection code
    size_t bytes = 0;
};

// Writes the chain files and the punctuation file into the plan's folder.
std::vector<PatternSummary> buildChinesePatterns(const BuildPlan& plan);

// The name of chain file n (1 up).
std::string chainFileName(int n);

}  // namespace qxdata
