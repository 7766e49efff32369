/*
 * Builds the Chinese pattern files from a plan: cell tables are fitted on the training faces, the
 * characters are trained with them, and the results are split over the chain files and written.
 * The punctuation is trained with the same job, hence with the same layout and tables. The tables
 * must be final before training starts, because the templates are extracted through them and the
 * files carry them. A missing face or a failed write throws, and files written before that stay in
 * the folder.
 */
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
    // The smallest file that carries the parameters: no templates, both sub-records present but
    // empty, and zero thresholds, since just the direction table is wanted back.
    PatternContents contents;
    contents.layout = layoutOf(fmt::kKindDirections6, true);
    contents.headerFlags = kTwoByteFlags;
    contents.a = SubRecordContents{};
    contents.b = SubRecordContents{};
    contents.cells.kind6Parameters = kind6Parameters();
    contents.cells.thresholds.assign(fmt::cellThresholdBytes(fmt::kKindDirections6), 0);
    const std::string path = workDir + "/kind6-probe.pat";
    if (!writeFile(path, encodePattern(contents))) throw std::runtime_error("cannot write " + path);
    qx::PatternRecord* record = qx::BIN_LoadPattern(path.c_str(), 2, nullptr);
    // Removed before the result is checked, so that a refused probe does not stay in the output
    // folder either.
    std::remove(path.c_str());
    if (!record || !record->a) throw std::runtime_error("the engine refuses the kind-6 probe file");
    // Taken out before the release below, after which the record may no longer be read.
    std::vector<int16_t> weights = record->a->directionTable;
    qx::BIN_ReleasePattern(&record);
    return weights;
}

CellTableSet fittedTables(const BuildPlan& plan, const KindLayout& layout, const std::vector<FontFace>& faces) {
    CellTableSet tables = cellTablesFor(layout.kind);
    // Unstaged kinds leave here, before a single glyph is rendered.
    if (!fmt::isStagedKind(layout.kind)) return tables;
    if (layout.kind == fmt::kKindDirections6) tables.directions = engineKind6Weights(plan.outDir);
    FontBank fonts(faces);
    std::vector<WorkBitmap> samples;
    // The constant sets the step and is not a cap: 1300 characters give step 2 and 650 samples,
    // while 999 give step 1 and are all used. The maximum keeps the step from being 0 for short
    // lists, which would loop forever.
    const size_t step = std::max<size_t>(1, plan.hanzi.size() / kThresholdCharacters);
    for (size_t i = 0; i < plan.hanzi.size(); i += step) {
        const auto styles = trainingStyles(seedOf(plan.hanzi[i].codePoint, "thresholds"), Script::Hanzi);
        const std::vector<PrintStyle> some(styles.begin(), styles.begin() + std::min(kThresholdStyles, styles.size()));
        // Each face prints the character in one style, shifted by the face index so that
        // neighbouring faces differ: with four styles, character 13 takes style 1 in face 0 and
        // style 2 in face 1. At least one style is needed for the remainder.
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

PatternContents contentsOf(const KindLayout& layout, const CellTableSet& tables, const std::vector<ClassResult>& results) {
    PatternContents contents;
    contents.layout = layout;
    contents.headerFlags = kTwoByteFlags;
    // Kinds 0 and 1 bring no sub-key rows; their templates are scanned whole.
    contents.indexed = layout.kind >= fmt::kKindFirstIndexed;
    const bool staged = fmt::isStagedKind(layout.kind);
    if (staged) {
        // Both sub-records exist for staged kinds, but only A is filled below; B is written
        // without templates or prototypes.
        contents.a = SubRecordContents{};
        contents.b = SubRecordContents{};
    }
    for (const ClassResult& r : results) {
        // A class without templates is left out entirely, so that A does not get a prototype with
        // no templates behind it.
        if (r.templates.empty()) continue;
        for (const TemplateRecord& t : r.templates) {
            // The main list and sub-record A receive the templates in the same order, so an index
            // means the same template in both.
            contents.main.push_back(t);
            if (staged) contents.a->templates.push_back(t.bytes);
        }
        if (staged) contents.a->prototypes.push_back(r.prototype);
    }
    if (layout.kind == fmt::kKindDirections6) contents.cells.kind6Parameters = kind6Parameters();
    contents.cells.directions = tables.directions;
    contents.cells.filters = tables.filters;
    contents.cells.thresholds = tables.thresholds;
    return contents;
}

PatternSummary writeContents(const BuildPlan& plan, const std::string& name, const PatternContents& contents) {
    const auto bytes = encodePattern(contents);
    const std::string path = plan.outDir + "/" + name;
    if (!writeFile(path, bytes)) throw std::runtime_error("cannot write " + path);
    PatternSummary s;
    s.file = name;
    s.kind = contents.layout.kind;
    s.mainTemplates = contents.main.size();
    if (contents.a) s.prototypesA = contents.a->prototypes.size(), s.templatesA = contents.a->templates.size();
    if (contents.b) s.prototypesB = contents.b->prototypes.size(), s.templatesB = contents.b->templates.size();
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
    // The job keeps only a pointer; the tables live in this function and so outlast both training
    // runs.
    job.tables = &tables;
    std::fprintf(stderr, "cell thresholds fitted; learning %zu characters\n", plan.hanzi.size());

    std::vector<PatternSummary> summaries;
    const auto hanzi = trainClasses(job, plan.hanzi, plan.jobs);
    const int files = std::max(1, plan.chainFiles);
    for (int n = 0; n < files; ++n) {
        // Multiplying before dividing spreads the remainder and leaves no gap or overlap: 10
        // characters over 3 files give 0 to 3, 3 to 6 and 6 to 10, the end not included. With
        // fewer characters than files some parts are empty and are still written.
        const size_t from = hanzi.size() * n / files, to = hanzi.size() * (n + 1) / files;
        const std::vector<ClassResult> part(hanzi.begin() + static_cast<long>(from), hanzi.begin() + static_cast<long>(to));
        summaries.push_back(writeContents(plan, chainFileName(n + 1), contentsOf(layout, tables, part)));
    }
    if (!plan.punctuation.empty()) {
        const auto punctuation = trainClasses(job, plan.punctuation, plan.jobs);
        // The local integer files does not hide the namespace here, because a name before :: is
        // looked up without regard to variables.
        summaries.push_back(writeContents(plan, files::kPunctuation, contentsOf(layout, tables, punctuation)));
    }
    return summaries;
}

}  // namespace qxdata
