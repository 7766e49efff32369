#include "databuild/latin_build.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "databuild/class_jobs.h"
#include "databuild/data_files.h"
#include "databuild/parallel.h"
#include "ocr/data_format.h"
#include "ocr/normalise.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// Share of right readings each limit lets through: the main sets and the fallback set
// that the nibble classifier retries with when nothing passed.
constexpr double kMainQuantile = 0.995;
constexpr double kFallbackQuantile = 1.0;
// Chinese characters sampled for the rejection templates, and for the two-byte sets.
constexpr size_t kRejectCharacters = 3400;
constexpr size_t kTwoByteCharacters = 300;
// Codes that get templates of one box only. The reader compares bar-like readings with
// "/" and "!": in a square box every bar is near them, so they keep ink boxes. Small
// marks would all be the same blob in an ink box, so they keep square boxes.
constexpr const char* kSquareOnlyCodes = ",\"^";
constexpr const char* kInkOnlyCodes = "/!";
// The threshold sets by their place in the file ("thre_1_EN" first).
enum SetIndex { kSetEnglish, kSetChinese, kSetFallback, kSetSolid, kSetKind5 };
// The two-byte nibble kind the Chinese sets are measured with.
constexpr int kTwoByteNibbleKind = 4;

std::vector<RunningCurve> curvesOf(const std::vector<ClassResult>& results) {
    std::vector<RunningCurve> all;
    for (const ClassResult& r : results) all.insert(all.end(), r.curves.begin(), r.curves.end());
    return all;
}

std::vector<CharClass> everyNth(const std::vector<CharClass>& classes, size_t wanted) {
    std::vector<CharClass> out;
    const size_t step = std::max<size_t>(1, classes.size() / std::max<size_t>(1, wanted));
    for (size_t i = 0; i < classes.size(); i += step) out.push_back(classes[i]);
    return out;
}

// Features of Chinese glyphs under the Latin layout, one sample per face and character.
std::vector<KindFeatures> chineseSamples(const BuildPlan& plan, const KindLayout& layout, const CellTableSet& tables) {
    const std::vector<CharClass> chars = everyNth(plan.hanzi, kRejectCharacters);
    const std::vector<FontFace> faces = plan.trainingFaces(plan.hanziFonts);
    const auto raw = runInWorkers(chars.size(), plan.jobs, [&](size_t i) {
        static FontBank* fonts = nullptr;
        if (!fonts) fonts = new FontBank(faces);
        KindExtractor extractor(layout, tables);
        ByteWriter out;
        const auto styles = trainingStyles(seedOf(chars[i].codePoint, "reject"), Script::Hanzi);
        for (size_t f = 0; f < fonts->size(); ++f) {
            const PrintStyle style = styles[(i + f) % styles.size()];
            // A flat character (a bar) differs from a dash only in proportion: it gives
            // no rejection template, which would claim the dash's place.
            const auto ink = renderFaceSamples(*fonts, f, chars[i].codePoint, {style}, qxtools::BoxPolicy::Ink);
            if (ink.empty() || ink[0].boxWidth > 2 * ink[0].boxHeight) continue;
            for (qxtools::BoxPolicy policy : kBoxPolicies)
                for (const WorkBitmap& b : renderFaceSamples(*fonts, f, chars[i].codePoint, {style}, policy)) {
                    const KindFeatures k = extractor.extract(b);
                    out.blob(std::vector<uint8_t>(k.packed.begin(), k.packed.end()));
                }
        }
        return out.bytes;
    });
    std::vector<KindFeatures> samples;
    for (const auto& bytes : raw) {
        ByteReaderStream in(bytes);
        while (!in.done()) {
            KindFeatures k;
            const auto packed = in.blob();
            std::copy(packed.begin(), packed.end(), k.packed.begin());
            setKeys(layout, k);
            samples.push_back(k);
        }
    }
    return samples;
}

// A Latin sample and how far its own class's nearest template lies.
struct GuardedSample {
    KindFeatures features;
    int ownDistance;
};

// Whether a rejection template would lie nearer some Latin sample than that sample's own
// templates, which would then read it as rejected.
bool takesLatinPlace(const KindLayout& layout, const KindFeatures& candidate, const std::vector<GuardedSample>& latinSamples) {
    for (const GuardedSample& s : latinSamples)
        if (featureDistance(layout, s.features, candidate) <= s.ownDistance) return true;
    return false;
}

// Rejection templates where the Chinese samples come nearest the Latin templates: the
// samples taken nearest first, each one kept unless a rejection template already lies
// within `spacing` of it, or it would lie nearer some Latin sample than that sample's
// own templates (with a margin), which would then be rejected.
std::vector<KindFeatures> rejectionTemplates(const KindLayout& layout, const std::vector<KindFeatures>& chinese,
                                             const std::vector<KindFeatures>& latinTemplates,
                                             const std::vector<GuardedSample>& latinSamples, int wanted) {
    constexpr int kSpacing = 12;
    std::vector<std::pair<int, const KindFeatures*>> byNearness;
    for (const KindFeatures& c : chinese) {
        int nearest = std::numeric_limits<int>::max();
        for (const KindFeatures& t : latinTemplates) nearest = std::min(nearest, featureDistance(layout, c, t));
        byNearness.push_back({nearest, &c});
    }
    std::sort(byNearness.begin(), byNearness.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<KindFeatures> kept;
    for (const auto& [nearness, candidate] : byNearness) {
        if (static_cast<int>(kept.size()) >= wanted) break;
        bool redundant = false;
        for (const KindFeatures& k : kept)
            if (featureDistance(layout, k, *candidate) < kSpacing) { redundant = true; break; }
        if (redundant) continue;
        if (!takesLatinPlace(layout, *candidate, latinSamples)) kept.push_back(*candidate);
    }
    return kept;
}

KindFeatures featuresOfRecord(const KindLayout& layout, const TemplateRecord& r);

KindFeatures midpointOf(const KindLayout& layout, const KindFeatures& a, const KindFeatures& b) {
    KindFeatures m = a;
    for (int k = 4; k <= 106; ++k) m.packed[k] = static_cast<uint8_t>((a.packed[k] + b.packed[k] + 1) / 2);
    setKeys(layout, m);
    return m;
}

// Rejection templates halfway between the templates of the bar-like characters and
// those of the marks the English reader may turn them into ("/" and "!"): it turns a
// bar into a mark when the mark's templates lie nearer than every rejection template,
// so with these a bar becomes a mark only when it lies nearer the mark than halfway.
std::vector<KindFeatures> conversionGuards(const KindLayout& layout, const std::vector<CharClass>& classes,
                                           const std::vector<ClassResult>& results,
                                           const std::vector<GuardedSample>& latinSamples) {
    constexpr std::string_view kBarLike = "lI1][";
    constexpr std::string_view kMarks = "/!";
    std::vector<const TemplateRecord*> bars, marks;
    for (size_t i = 0; i < classes.size() && i < results.size(); ++i) {
        if (classes[i].code.size() != 1) continue;
        const char c = classes[i].code[0];
        std::vector<const TemplateRecord*>* into = kBarLike.find(c) != std::string_view::npos ? &bars
                                                   : kMarks.find(c) != std::string_view::npos ? &marks : nullptr;
        if (into)
            for (const TemplateRecord& t : results[i].templates) into->push_back(&t);
    }
    std::vector<KindFeatures> guards;
    for (const TemplateRecord* bar : bars)
        for (const TemplateRecord* mark : marks) {
            const KindFeatures m = midpointOf(layout, featuresOfRecord(layout, *bar), featuresOfRecord(layout, *mark));
            if (!takesLatinPlace(layout, m, latinSamples)) guards.push_back(m);
        }
    return guards;
}

// The features back from a template record of the one-byte layout.
KindFeatures featuresOfRecord(const KindLayout& layout, const TemplateRecord& r) {
    KindFeatures k;
    k.packed[4] = r.bytes[4];
    for (int j = 0; j < 51; ++j) {
        k.packed[5 + 2 * j] = r.bytes[5 + j] >> 4;
        k.packed[6 + 2 * j] = r.bytes[5 + j] & 0x0F;
    }
    setKeys(layout, k);
    return k;
}

// Sets 2 and 4 of the two-byte nibble data and set 5 of kind 5, from a sample of the
// Chinese characters learnt in those kinds.
void twoByteSets(const BuildPlan& plan, std::array<ThresholdSet, 5>& sets) {
    const std::vector<CharClass> chars = everyNth(plan.hanzi, kTwoByteCharacters);
    const CellTableSet none;
    ClassJob job;
    job.faces = plan.trainingFaces(plan.hanziFonts);
    job.limits = plan.hanziLimits;
    job.tables = &none;
    job.layout = layoutOf(kTwoByteNibbleKind, true);
    job.curves = CurveKind::Nibble;
    const auto nibble = curvesOf(trainClasses(job, chars, plan.jobs));
    sets[kSetChinese] = nibbleLimits(nibble, kMainQuantile);
    sets[kSetSolid] = nibbleLimits(nibble, kFallbackQuantile);
    job.layout = layoutOf(fmt::kKindTwoByteNibble, true);
    job.curves = CurveKind::Kind5;
    sets[kSetKind5] = kind5Limits(curvesOf(trainClasses(job, chars, plan.jobs)), kMainQuantile);
}

}  // namespace

PatternSummary buildLatinPatternsAndThresholds(const BuildPlan& plan) {
    const KindLayout layout = layoutOf(plan.latinKind, false);
    const CellTableSet none;
    ClassJob job;
    job.layout = layout;
    job.tables = &none;
    job.faces = plan.trainingFaces(plan.latinFonts);
    job.script = Script::Latin;
    job.limits = plan.latinLimits;
    job.curves = CurveKind::Nibble;
    job.squareOnly = kSquareOnlyCodes;
    job.inkOnly = kInkOnlyCodes;
    job.keepTestSamples = true;
    if (job.faces.empty()) throw std::runtime_error("no Latin training face");
    const auto results = trainClasses(job, plan.latin, plan.jobs);

    PatternContents contents;
    contents.layout = layout;
    contents.headerFlags = 0;
    contents.indexed = layout.kind >= fmt::kKindFirstIndexed;
    std::vector<KindFeatures> latinTemplates;
    for (const ClassResult& r : results)
        for (const TemplateRecord& t : r.templates) {
            contents.main.push_back(t);
            latinTemplates.push_back(featuresOfRecord(layout, t));
        }
    PatternSummary summary;
    summary.file = files::kLatinPatterns;
    summary.kind = layout.kind;
    if (plan.rejectTemplates > 0 && !plan.hanzi.empty()) {
        std::vector<GuardedSample> guarded;
        for (const ClassResult& r : results)
            for (size_t i = 0; i < r.testSamples.size() && i < r.curves.size(); ++i)
                guarded.push_back({r.testSamples[i], curveTotal(r.curves[i])});
        auto rejects = rejectionTemplates(layout, chineseSamples(plan, layout, none), latinTemplates, guarded,
                                          plan.rejectTemplates);
        const auto guards = conversionGuards(layout, plan.latin, results, guarded);
        rejects.insert(rejects.end(), guards.begin(), guards.end());
        KindExtractor extractor(layout, none);
        for (const KindFeatures& r : rejects) contents.main.push_back(recordOf(extractor, r, qx::kRejectCode, 0));
        summary.rejectTemplates = rejects.size();
    }
    const auto bytes = encodePattern(contents);
    if (!writeFile(plan.outDir + "/" + files::kLatinPatterns, bytes)) throw std::runtime_error("cannot write the Latin patterns");
    summary.mainTemplates = contents.main.size();
    summary.bytes = bytes.size();

    // Sets in file order: the Latin sets 1 and 3 from the Latin samples, the Chinese
    // sets 2, 4 and 5 from Chinese ones; a build without Chinese characters lets the
    // Chinese sets take the Latin fallback set.
    std::array<ThresholdSet, 5> sets{};
    const auto curves = curvesOf(results);
    sets[kSetEnglish] = nibbleLimits(curves, kMainQuantile);
    sets[kSetFallback] = nibbleLimits(curves, kFallbackQuantile);
    if (!plan.hanzi.empty()) twoByteSets(plan, sets);
    else sets[kSetChinese] = sets[kSetSolid] = sets[kSetKind5] = sets[kSetFallback];
    if (!writeFile(plan.outDir + "/" + files::kThresholds, encodeThresholds(sets)))
        throw std::runtime_error("cannot write the thresholds");
    return summary;
}

}  // namespace qxdata
