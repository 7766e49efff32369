// Learning every character of a pattern file, one worker process per share of the
// characters: samples in every training face, the character's templates and prototype,
// and the running distances of fresh samples to its templates for the threshold sets.
#pragma once

#include <cstdint>
#include <vector>

#include "databuild/build_plan.h"
#include "databuild/limits.h"
#include "databuild/pattern_file.h"
#include "databuild/training.h"

namespace qxdata {

enum class CurveKind { None, Nibble, Kind5 };

struct ClassJob {
    KindLayout layout;
    const CellTableSet* tables = nullptr;
    std::vector<FontFace> faces;    // training faces
    Script script = Script::Hanzi;  // the sizes its samples are printed at
    ClusterLimits limits;
    CurveKind curves = CurveKind::None;
    uint8_t classByte = 0;
    // Codes whose glyphs get templates of one box only (see formKept).
    std::string squareOnly;
    std::string inkOnly;
    // Whether the worker hands back the features of the test-style samples too.
    bool keepTestSamples = false;
};

struct ClassResult {
    std::vector<TemplateRecord> templates;
    std::vector<uint8_t> prototype;      // kinds 6 and above
    std::vector<RunningCurve> curves;    // right readings of samples in test styles
    std::vector<KindFeatures> testSamples;  // their features, when asked for
    int samples = 0;
};

// Whether a sample in the box gives a template: an ink box not when it is flat, where
// the stretched work image is a bar or a blob like every other flat mark's, and neither
// box for the codes the job keeps to the other one.
bool formKept(const ClassJob& job, const std::string& code, qxtools::BoxPolicy policy, const WorkBitmap& bitmap);

std::vector<ClassResult> trainClasses(const ClassJob& job, const std::vector<CharClass>& classes, int workers);

// The template record of features for the file: bytes, keys and feature-7 order.
TemplateRecord recordOf(const KindExtractor& extractor, const KindFeatures& f, const std::string& code, uint8_t classByte);

// A stable seed of a character and face.
uint32_t seedOf(char32_t codePoint, const std::string& faceName);

}  // namespace qxdata
