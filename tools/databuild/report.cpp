/*
 * Measures how well the built data reads glyphs printed from held-out faces, and formats the
 * result as text. Worker processes start the engine on the plan's output directory, render and
 * read the glyphs, and send each code and score back as bytes. The parent decodes these streams in
 * item order, compares the codes with the expected ones and fills the score bands, so the counting
 * takes place in one process.
 */
#include "databuild/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "common/char_reader.h"
#include "databuild/class_jobs.h"
#include "databuild/encoding.h"
#include "databuild/parallel.h"
#include "image/image_record.h"

namespace qxdata {
namespace {

// Wrong readings listed in the report.
constexpr size_t kExamples = 40;

// Band ends are exclusive: a score equal to an end falls into the next band. Scores at or above
// the last end are put in the last band instead of running past the arrays.
int bandOf(int score) {
    for (int b = 0; b < ScoreBands::kBands; ++b)
        if (score < ScoreBands::kBandEnds[b]) return b;
    return ScoreBands::kBands - 1;
}

// A picture that yields no gray image becomes an empty CharImage.
qxtools::CharImage imageOf(const GrayPicture& picture) {
    const qxtools::ImagePtr gray = grayImageOf(picture);
    return gray ? qxtools::prepareCharImage(*gray) : qxtools::CharImage{};
}

struct Item {
    const CharClass* cls;
    bool chinese;
};

// One-byte codes are passed on unchanged; longer ones are converted from GBK, with "?" where that
// fails.
std::string utf8OfCode(const std::string& code) {
    if (code.size() == 1) return code;
    return convertText(code, "GBK", "UTF-8").value_or("?");
}

}  // namespace

void ScoreBands::add(bool isRight, int score) { (isRight ? right : wrong)[bandOf(score)]++; }

int ScoreBands::rightCount() const {
    int n = 0;
    for (int v : right) n += v;
    return n;
}

// Unread glyphs are part of the total, so they lower the percentage in the report just as wrong
// readings do.
int ScoreBands::total() const {
    int n = unread + rightCount();
    for (int v : wrong) n += v;
    return n;
}

// Chinese classes are sampled: a step of 10 takes classes 0, 10, 20 and so on, while every Latin
// class is used. The step must be at least 1, or the sampling loop would not advance. A script
// without held-out faces adds no items.
HeldOutReport measureHeldOut(const BuildPlan& plan, size_t step) {
    HeldOutReport report;
    const auto chineseFaces = plan.heldOutFaces(plan.hanziFonts);
    const auto latinFaces = plan.heldOutFaces(plan.latinFonts);
    std::vector<Item> items;
    if (!chineseFaces.empty())
        for (size_t i = 0; i < plan.hanzi.size(); i += step) items.push_back({&plan.hanzi[i], true});
    if (!latinFaces.empty())
        for (const CharClass& c : plan.latin) items.push_back({&c, false});
    if (items.empty()) return report;

    const auto raw = runInWorkers(items.size(), plan.jobs, [&](size_t i) {
        // The job runs in a forked child, so these statics belong to one worker, and its first job
        // sets them up for all its later ones. They are not deleted, since the worker ends through
        // _exit.
        static qxtools::StartedEngine* engine = nullptr;
        static FontBank* chinese = nullptr;
        static FontBank* latin = nullptr;
        if (!engine) {
            // The engine logs to standard output; the report is the builder's output.
            std::fflush(stdout);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDOUT_FILENO);
            std::string error;
            engine = qxtools::StartedEngine::start(plan.outDir, plan.outDir + "/" + plan.configName, 2, error).release();
            if (!engine) throw std::runtime_error(error);
            chinese = new FontBank(chineseFaces);
            latin = new FontBank(latinFaces);
        }
        const Item& item = items[i];
        FontBank& fonts = item.chinese ? *chinese : *latin;
        ByteWriter out;
        for (size_t f = 0; f < fonts.size(); ++f) {
            // A face without the character adds no record, so it does not count as unread; the
            // same goes for a glyph that cannot be printed.
            if (!fonts.renderer(f).has(item.cls->codePoint)) continue;
            // The seed depends on the character and the face, not on the worker, so the number of
            // processes does not change it.
            for (const PrintStyle& style : testStyles(seedOf(item.cls->codePoint, fonts.face(f).name + "/held-out"), item.chinese ? Script::Hanzi : Script::Latin)) {
                const auto picture = printGlyph(fonts.renderer(f), item.cls->codePoint, style);
                if (!picture) continue;
                const qxtools::Reading r = qxtools::readCharacter(*engine, imageOf(*picture));
                // Each reading is a length-prefixed code followed by its score; the parent's loop
                // must take them in this order.
                out.blob(std::vector<uint8_t>(r.code.begin(), r.code.end()));
                out.u32(static_cast<uint32_t>(r.score));
            }
        }
        return out.bytes;
    });
    for (size_t i = 0; i < items.size(); ++i) {
        ByteReaderStream in(raw[i]);
        ScoreBands& bands = items[i].chinese ? report.chinese : report.latin;
        while (!in.done()) {
            const auto codeBytes = in.blob();
            const std::string code(codeBytes.begin(), codeBytes.end());
            // The score is taken before the test for an empty code, because an unread glyph has
            // one in the stream too and skipping it would misalign the next record. The casts to
            // and from u32 keep a negative score intact.
            const int score = static_cast<int>(in.u32());
            if (code.empty()) {
                ++bands.unread;
                continue;
            }
            const bool right = code == items[i].cls->code;
            bands.add(right, score);
            // Both scripts share the one limit, and Chinese items come first, so they can fill the
            // list before any Latin error is seen.
            if (!right && report.examples.size() < kExamples)
                report.examples.push_back(utf8OfCode(items[i].cls->code) + " read " + utf8OfCode(code) + " " + std::to_string(score));
        }
    }
    return report;
}

std::string formatReport(const HeldOutReport& report) {
    std::string out;
    char line[256];
    auto bands = [&](const char* name, const ScoreBands& b) {
        // A script with no glyphs is left out, which also keeps the percentage from dividing by
        // zero.
        if (b.total() == 0) return;
        std::snprintf(line, sizeof line, "%s: %d of %d read right (%.1f %%), %d unread\n", name, b.rightCount(), b.total(),
                      100.0 * b.rightCount() / b.total(), b.unread);
        out += line;
        out += "  score below:";
        // The ends are printed as column heads for the two rows of counts below.
        for (int e : ScoreBands::kBandEnds) out += " " + std::to_string(e);
        out += "\n  right:      ";
        for (int v : b.right) out += " " + std::to_string(v);
        out += "\n  wrong:      ";
        for (int v : b.wrong) out += " " + std::to_string(v);
        out += "\n";
    };
    bands("Chinese glyphs of the held-out faces", report.chinese);
    bands("Latin glyphs of the held-out faces", report.latin);
    if (!report.examples.empty()) {
        out += "some wrong readings:\n";
        for (const std::string& e : report.examples) out += "  " + e + "\n";
    }
    return out;
}

}  // namespace qxdata
