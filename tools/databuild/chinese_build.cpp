#include "databuild/chinese_build.h"

#include <cstdio>
#include <stdexcept>

#include "databuild/cell_tables.h"
#include "databuild/class_jobs.h"
#include "databuild/pattern_file.h"
#include "ocr/data_format.h"
#include "ocr/pattern_data.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// Characters sampled for the cell thresholds, and the styles each is printed in.
constexpr size_t kThresholdCharacters = 500;
constexpr size_t kThresholdStyles = 4;

// Kind 6 stores the parameters the engine computes its direction weights from; the
// weights the engine will use are read back from a file written with them.
std::vector<int16_t> engineKind6Weights(const std::string& workDir) {
    PatternSpec spec;
    spec.layout = layoutOf(fmt::kKindDirections6, true);
    spec.headerFlags = kTwoByteFlags;
    spec.a = SubRecordSpec{};
    spec.b = SubRecordSpec{};
    spec.cells.kind6Parameters = kind6Parameters();
    spec.cells.thresholds.assign(fmt::cellThresholdBytes(fmt::kKindDirections6), 0);
    const std::string path = workDir + "/kind6-probe.pat";
    if (!writeFile(path, encodePattern(spec))) throw std::runtime_error("cannot write " + path);
    qx::PatternRecord* record = qx::BIN_LoadPattern(path.c_str(), 2, nullptr);
    std::remove(path.c_str());
    if (!record || !record->a) throw std::runtime_error("the engine refuses the kind-6 probe file");
    std::vector<int16_t> weights = record->a->directionTable;
    qx::BIN_ReleasePattern(&record);
    return weights;
}

CellTableSet fittedTables(const BuildPlan& plan, const KindLayout& layout, const std::vector<FontFace>& faces) {
    CellTableSet tables = cellTablesFor(layout.kind);
    if (!fmt::isStagedKind(layout.kind)) return tables;
    if (layout.kind == fmt::kKindDirections6) tables.directions = engineKind6Weights(plan.outDir);
    FontBank fonts(faces);
    std::vector<WorkBitmap> samples;
    const size_t step = std::max<size_t>(1, plan.hanzi.size() / kThresholdCharacters);
    for (size_t i = 0; i < plan.hanzi.size(); i += step) {
        const auto styles = trainingStyles(seedOf(plan.hanzi[i].codePoint, "thresholds"));
        const std::vector<PrintStyle> some(styles.begin(), styles.begin() + std::min(kThresholdStyles, styles.size()));
        for (size_t f = 0; f < fonts.size(); ++f) {
            for (qxtools::BoxPolicy policy : kBoxPolicies) {
                const auto bitmaps = renderFaceSamples(fonts, f, plan.hanzi[i].codePoint, {some[(i + f) % some.size()]}, policy);
                samples.insert(samples.end(), bitmaps.begin(), bitmaps.end());
            }
        }
    }
    fitCellThresholds(layout, tables, samples);
    return tables;
}

PatternSpec specOf(const KindLayout& layout, const CellTableSet& tables, const std::vector<ClassResult>& results) {
    PatternSpec spec;
    spec.layout = layout;
    spec.headerFlags = kTwoByteFlags;
    // Kinds 0 and 1 bring no sub-key rows; their templates are scanned whole.
    spec.indexed = layout.kind >= fmt::kKindFirstIndexed;
    const bool staged = fmt::isStagedKind(layout.kind);
    if (staged) {
        spec.a = SubRecordSpec{};
        spec.b = SubRecordSpec{};
    }
    for (const ClassResult& r : results) {
        if (r.templates.empty()) continue;
        for (const TemplateRecord& t : r.templates) {
            spec.main.push_back(t);
            if (staged) spec.a->templates.push_back(t.bytes);
        }
        if (staged) spec.a->prototypes.push_back(r.prototype);
    }
    if (layout.kind == fmt::kKindDirections6) spec.cells.kind6Parameters = kind6Parameters();
    spec.cells.directions = tables.directions;
    spec.cells.filters = tables.filters;
    spec.cells.thresholds = tables.thresholds;
    return spec;
}

PatternSummary writeSpec(const BuildPlan& plan, const std::string& name, const PatternSpec& spec) {
    const auto bytes = encodePattern(spec);
    const std::string path = plan.outDir + "/" + name;
    if (!writeFile(path, bytes)) throw std::runtime_error("cannot write " + path);
    PatternSummary s;
    s.file = name;
    s.kind = spec.layout.kind;
    s.mainTemplates = spec.main.size();
    if (spec.a) s.prototypesA = spec.a->prototypes.size(), s.templatesA = spec.a->templates.size();
    if (spec.b) s.prototypesB = spec.b->prototypes.size(), s.templatesB = spec.b->templates.size();
    s.bytes = bytes.size();
    return s;
}

}  // namespace

std::string chainFileName(int n) { return std::string(files::kChainStem) + std::to_string(n) + ".pat"; }

std::vector<PatternSummary> buildChinesePatterns(const BuildPlan& plan) {
    const KindLayout layout = layoutOf(plan.chineseKind, true);
    ClassJob job;
    job.layout = layout;
    job.faces = plan.trainingFaces(plan.hanziFonts);
    job.limits = plan.hanziLimits;
    if (job.faces.empty()) throw std::runtime_error("no Chinese training face");
    const CellTableSet tables = fittedTables(plan, layout, job.faces);
    job.tables = &tables;
    std::fprintf(stderr, "cell thresholds fitted; learning %zu characters\n", plan.hanzi.size());

    std::vector<PatternSummary> summaries;
    const auto hanzi = trainClasses(job, plan.hanzi, plan.jobs);
    const int files = std::max(1, plan.chainFiles);
    for (int n = 0; n < files; ++n) {
        const size_t from = hanzi.size() * n / files, to = hanzi.size() * (n + 1) / files;
        const std::vector<ClassResult> part(hanzi.begin() + static_cast<long>(from), hanzi.begin() + static_cast<long>(to));
        summaries.push_back(writeSpec(plan, chainFileName(n + 1), specOf(layout, tables, part)));
    }
    if (!plan.punctuation.empty()) {
        const auto punctuation = trainClasses(job, plan.punctuation, plan.jobs);
        summaries.push_back(writeSpec(plan, files::kPunctuation, specOf(layout, tables, punctuation)));
    }
    return summaries;
}

}  // namespace qxdata
