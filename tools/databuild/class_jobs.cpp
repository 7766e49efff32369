/*
 * Trains character classes in workers and brings each result back as a flat byte string. runClass
 * samples a character in every face and box, learns its templates and, if asked, measures test
 * samples against them; parseResult rebuilds the ClassResult. The bytes carry no field names, so
 * the two functions must write and read the same fields in the same order and width. Samples are
 * seeded from the character and face name, so the seeds do not depend on which worker takes a
 * class.
 */
#include "databuild/class_jobs.h"

#include <algorithm>
#include <limits>

#include "databuild/parallel.h"
#include "ocr/data_format.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// The feature that orders templates within a sub-bucket for the nibble search.
constexpr int kOrderFeature = 7;

std::vector<uint8_t> codeBytes(const std::string& code) { return {code.begin(), code.end()}; }

// The 16-bit values travel as 32-bit ones, and getCurve narrows them again without loss.
void putCurve(ByteWriter& w, const RunningCurve& c) {
    for (uint16_t v : c.after) w.u32(v);
    w.u32(c.indexWidth);
    w.u8(c.subKeyGap);
}

RunningCurve getCurve(ByteReaderStream& r) {
    RunningCurve c;
    for (uint16_t& v : c.after) v = static_cast<uint16_t>(r.u32());
    c.indexWidth = static_cast<uint16_t>(r.u32());
    c.subKeyGap = r.u8();
    return c;
}

// The curve to the nearest of the templates.
RunningCurve nearestCurve(const ClassJob& job, const KindFeatures& sample, const std::vector<KindFeatures>& templates) {
    // On equal totals the earlier template wins. An empty template list would give a default
    // curve, so runClass calls this only when the model has templates.
    RunningCurve best;
    int bestTotal = std::numeric_limits<int>::max();
    for (const KindFeatures& t : templates) {
        const RunningCurve c = job.curves == CurveKind::Kind5 ? kind5Curve(sample, t) : nibbleCurve(job.layout, sample, t);
        if (curveTotal(c) < bestTotal) bestTotal = curveTotal(c), best = c;
    }
    return best;
}

std::vector<uint8_t> runClass(const ClassJob& job, const CharClass& cls, FontBank& fonts) {
    KindExtractor extractor(job.layout, *job.tables);
    // One group of samples per face and box.
    std::vector<std::vector<KindFeatures>> perFace;
    int samples = 0;
    for (size_t f = 0; f < fonts.size(); ++f)
        for (qxtools::BoxPolicy policy : kBoxPolicies) {
            const auto styles = trainingStyles(seedOf(cls.codePoint, fonts.face(f).name), job.script);
            // The group is added before any sample is filtered, so a face and box whose samples
            // are all dropped still leaves an empty group in its place.
            perFace.emplace_back();
            for (const WorkBitmap& b : renderFaceSamples(fonts, f, cls.codePoint, styles, policy)) {
                if (!formKept(job, cls.code, policy, b)) continue;
                perFace.back().push_back(extractor.extract(b));
                ++samples;
            }
        }
    const ClassModel model = trainClass(extractor, perFace, job.limits);

    ByteWriter out;
    // Counts the kept training samples only; the test samples further down are not included.
    out.u32(static_cast<uint32_t>(samples));
    out.u32(static_cast<uint32_t>(model.templates.size()));
    for (const KindFeatures& t : model.templates) {
        const TemplateRecord r = recordOf(extractor, t, cls.code, job.classByte);
        out.blob(r.bytes);
        out.u8(r.key);
        out.u8(r.subKey);
        out.u8(r.order);
    }
    if (job.layout.kind >= fmt::kKindFirstStaged && !model.templates.empty()) {
        const StoredRange range = storedRangeOf(job.layout);
        // A view into the model's packed features, starting where the layout keeps its bit bytes;
        // it is valid as long as the model is.
        const auto bits = std::span<const uint8_t>(model.prototype.packed.data() + range.bitsFirst, job.layout.bitBytes);
        out.blob(extractor.prototypeOf(bits, model.prototypePairs, codeBytes(cls.code)));
    } else {
        // An empty blob holds the place of the prototype, since parseResult reads one for every
        // class.
        out.blob({});
    }
    std::vector<RunningCurve> curves;
    std::vector<KindFeatures> testSamples;
    // The test samples use the same seeds and the same box filter as the training ones but take
    // their styles from testStyles. A class without templates is skipped, as there is nothing to
    // measure against.
    if (job.curves != CurveKind::None && !model.templates.empty())
        for (size_t f = 0; f < fonts.size(); ++f)
            for (qxtools::BoxPolicy policy : kBoxPolicies)
                for (const WorkBitmap& b : renderFaceSamples(fonts, f, cls.codePoint, testStyles(seedOf(cls.codePoint, fonts.face(f).name), job.script), policy)) {
                    if (!formKept(job, cls.code, policy, b)) continue;
                    const KindFeatures k = extractor.extract(b);
                    curves.push_back(nearestCurve(job, k, model.templates));
                    if (job.keepTestSamples) testSamples.push_back(k);
                }
    // The count is written even when it is 0, because parseResult expects both counts whatever the
    // job asked for.
    out.u32(static_cast<uint32_t>(curves.size()));
    for (const RunningCurve& c : curves) putCurve(out, c);
    out.u32(static_cast<uint32_t>(testSamples.size()));
    for (const KindFeatures& k : testSamples) out.blob(std::vector<uint8_t>(k.packed.begin(), k.packed.end()));
    return out.bytes;
}

ClassResult parseResult(const std::vector<uint8_t>& bytes) {
    ClassResult result;
    ByteReaderStream in(bytes);
    result.samples = static_cast<int>(in.u32());
    const uint32_t n = in.u32();
    for (uint32_t i = 0; i < n; ++i) {
        TemplateRecord r;
        r.bytes = in.blob();
        r.key = in.u8();
        r.subKey = in.u8();
        r.order = in.u8();
        result.templates.push_back(std::move(r));
    }
    result.prototype = in.blob();
    const uint32_t curves = in.u32();
    for (uint32_t i = 0; i < curves; ++i) result.curves.push_back(getCurve(in));
    const uint32_t kept = in.u32();
    for (uint32_t i = 0; i < kept; ++i) {
        const auto packed = in.blob();
        KindFeatures k;
        std::copy(packed.begin(), packed.end(), k.packed.begin());
        // Only the packed bytes were sent, so the index key is taken from byte 4 again, and the
        // other fields keep their defaults.
        k.indexKey = k.packed[4];
        result.testSamples.push_back(k);
    }
    return result;
}

}  // namespace

bool formKept(const ClassJob& job, const std::string& code, qxtools::BoxPolicy policy, const WorkBitmap& bitmap) {
    // Only one-byte codes can be listed. Without the size test an empty code would match any list,
    // since find reports it at position 0.
    auto listed = [&](const std::string& list) { return code.size() == 1 && list.find(code) != std::string::npos; };
    if (policy == qxtools::BoxPolicy::Square) return !listed(job.inkOnly);
    // Flat means more than twice as wide as high: an ink box of 50 by 25 is kept, one of 51 by 25
    // is dropped.
    return bitmap.boxWidth <= 2 * bitmap.boxHeight && !listed(job.squareOnly);
}

uint32_t seedOf(char32_t codePoint, const std::string& faceName) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(codePoint);
    // The cast makes bytes from 0x80 up count the same whether char is signed or not, and the
    // unsigned product wraps by definition, so a seed is the same on every platform.
    for (char c : faceName) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

TemplateRecord recordOf(const KindExtractor& extractor, const KindFeatures& f, const std::string& code, uint8_t classByte) {
    TemplateRecord r;
    r.bytes = extractor.templateOf(f, codeBytes(code), classByte);
    r.key = f.indexKey;
    r.subKey = f.subKey;
    // The order is a copy of one packed feature, so it always agrees with the features the
    // template was made from.
    r.order = f.packed[kOrderFeature];
    return r;
}

std::vector<ClassResult> trainClasses(const ClassJob& job, const std::vector<CharClass>& classes, int workers) {
    const auto raw = runInWorkers(classes.size(), workers, [&](size_t i) {
        // The bank is opened by the first class trained in a process and reused for the later ones
        // there, so it keeps the faces of that first job. It is never deleted and lasts until the
        // process ends.
        static FontBank* fonts = nullptr;
        if (!fonts) fonts = new FontBank(job.faces);
        return runClass(job, classes[i], *fonts);
    });
    std::vector<ClassResult> results;
    results.reserve(raw.size());
    for (const auto& bytes : raw) results.push_back(parseResult(bytes));
    return results;
}

}  // namespace qxdata
