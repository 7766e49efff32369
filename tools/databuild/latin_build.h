// The Latin pattern file and the threshold file. The Latin file holds the letters,
// digits and marks in every training face, and templates with the rejection code made
// from Chinese characters, so that the English reader turns a Chinese glyph away rather
// than read it as the nearest letter. The threshold sets come from the running
// distances of samples to their own class's templates.
#pragma once

#include <string>

#include "databuild/build_plan.h"
#include "databuild/chinese_build.h"

namespace qxdata {

// Writes the Latin pattern file and the threshold file; returns the pattern's summary.
PatternSummary buildLatinPatternsAndThresholds(const BuildPlan& plan);

}  // namespace qxdata
