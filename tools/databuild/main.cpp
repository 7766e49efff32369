// qx_databuild: writes the recogniser's data files.
//
//   qx_databuild build --out DIR [--jobs N] --hanzi-font NAME=FILE[:INDEX] ... --latin-font ...
//                [--hold-out NAME ...] [--chars TEXT] [--kind K] [--latin-kind K] [--no-report]
//       the pattern files, the threshold file and the configuration; measures on the
//       held-out faces afterwards
//   qx_databuild words --out FILE [--upper] [--exempt] [--gb2312]    word list on standard input
//   qx_databuild codes --encoding GBK|BIG5                           every two-byte code, hex and UTF-8
//   qx_databuild codetable --out FILE --from ENC --to ENC --lead N   "hex<TAB>text" lines on standard input
//   qx_databuild pinyin --out FILE --encoding GBK|BIG5               the Han readings file on standard input
//   qx_databuild render --font FILE[:INDEX] [--size N] --out DIR TEXT  sample pictures, one per character
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "databuild/build_plan.h"
#include "databuild/chinese_build.h"
#include "databuild/config_file.h"
#include "databuild/data_files.h"
#include "databuild/encoding.h"
#include "databuild/glyph_sample.h"
#include "databuild/latin_build.h"
#include "databuild/pattern_file.h"
#include "databuild/pinyin_source.h"
#include "databuild/report.h"

namespace {

using namespace qxdata;

// The characters the Latin file reads: printable ASCII but the rejection code and the
// marks that differ from others only by where they sit on the line (underscore against
// dash, apostrophe and grave against comma), which block recognition tells by place.
constexpr char kLatinFirst = '!';
// The loop in build includes this last character, so '~' (0x7E), which comes right after '}',
// never becomes a Latin class.
constexpr char kLatinLast = '}';
constexpr const char* kPlacedMarks = "_'`";
// GB2312 punctuation that identity cards and addresses carry; marks that print as a
// plain dot or bar are left to the Latin file, which reads them alike.
constexpr const char* kCardPunctuation = "（）、，：；《》";
// Held-out glyphs of every this-many-th Chinese character are read for the report.
constexpr size_t kReportStep = 3;

// Options are consumed as they are asked for: a lookup erases what it matched, so asking twice for
// one name finds nothing the second time. What rest() returns therefore depends on which options
// were asked for before it.
class Args {
public:
    Args(int argc, char** argv) : args_(argv, argv + argc) {}
    bool flag(const char* name) {
        // Erases the first match only, so a flag given twice leaves its second copy in the list.
        for (size_t i = 0; i < args_.size(); ++i)
            if (args_[i] == name) {
                args_.erase(args_.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    std::string value(const char* name, const std::string& fallback = "") {
        // Going through values() removes repeated options too, and the last one wins: "--jobs 2
        // --jobs 4" yields "4".
        auto all = values(name);
        return all.empty() ? fallback : all.back();
    }
    std::vector<std::string> values(const char* name) {
        std::vector<std::string> out;
        // The index moves on only when nothing matched, because erasing a pair brings the next
        // argument to the same index. With "--hold-out A --hold-out B" it matches twice at index 0
        // and returns A, B. A name that is the last argument has no value, so it is not matched
        // and stays in the list. The argument after a matched name is its value even when it
        // starts with dashes.
        for (size_t i = 0; i + 1 < args_.size();) {
            if (args_[i] == name) {
                out.push_back(args_[i + 1]);
                args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
            } else {
                ++i;
            }
        }
        return out;
    }
    std::vector<std::string> rest() const { return args_; }

private:
    std::vector<std::string> args_;
};

// Splits NAME=FILE[:INDEX]: "Song=a.ttc:2" gives the name "Song", the file "a.ttc" and index 2.
// Without a number the index keeps the default of FontFace.
FontFace parseFace(const std::string& contents) {
    FontFace face;
    std::string file = contents;
    const auto eq = contents.find('=');
    if (eq != std::string::npos) {
        face.name = contents.substr(0, eq);
        file = contents.substr(eq + 1);
    }
    // Only a last colon with a digit right after it starts an index, so the colon of a Windows
    // path such as "C:\a.ttf" stays part of the file name.
    const auto colon = file.rfind(':');
    if (colon != std::string::npos && colon + 1 < file.size() && std::isdigit(static_cast<unsigned char>(file[colon + 1]))) {
        face.index = std::stoi(file.substr(colon + 1));
        file = file.substr(0, colon);
    }
    face.file = file;
    // The index is already cut off here, so two indexes of one file given without names share the
    // same name.
    if (face.name.empty()) face.name = file;
    return face;
}

// Throws when the text does not convert, unlike gbkClassesOf, which drops single characters that
// GBK cannot hold in two bytes.
std::vector<char32_t> codePointsOf(const std::string& utf8) {
    std::vector<char32_t> out;
    const auto utf32 = convertText(utf8, "UTF-8", "UTF-32LE");
    if (!utf32) throw std::runtime_error("text is not UTF-8");
    for (size_t i = 0; i + 4 <= utf32->size(); i += 4) {
        // Bytes are read as unsigned so that values from 0x80 up do not sign-extend, and joined
        // lowest first whatever the byte order of the machine: 2D 4E 00 00 becomes U+4E2D.
        const auto* b = reinterpret_cast<const unsigned char*>(utf32->data() + i);
        out.push_back(char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24);
    }
    return out;
}

CharClass gbkClass(Code2 code) {
    const char bytes[2] = {static_cast<char>(code.lead), static_cast<char>(code.trail)};
    const auto cp = codePointOf(std::string_view(bytes, 2), "GBK");
    if (!cp) throw std::runtime_error("code not in GBK");
    return {std::string(bytes, 2), *cp};
}

// Keeps the order of the text and its duplicates. ASCII characters take one byte in GBK, so they
// drop out here.
std::vector<CharClass> gbkClassesOf(const std::string& utf8) {
    std::vector<CharClass> out;
    for (char32_t cp : codePointsOf(utf8)) {
        const auto gbk = encode(cp, "GBK");
        if (gbk && gbk->size() == 2) out.push_back({*gbk, cp});
    }
    return out;
}

// The numeric options go through std::stoi, which throws on text that does not start with a
// number; main turns that into a message and exit code 1.
int build(Args& args) {
    const auto started = std::chrono::steady_clock::now();
    BuildPlan plan;
    plan.outDir = args.value("--out");
    if (plan.outDir.empty()) throw std::runtime_error("--out is required");
    plan.jobs = std::stoi(args.value("--jobs", "1"));
    for (const auto& f : args.values("--hanzi-font")) plan.hanziFonts.push_back(parseFace(f));
    for (const auto& f : args.values("--latin-font")) plan.latinFonts.push_back(parseFace(f));
    for (const auto& h : args.values("--hold-out")) plan.heldOut.insert(h);
    plan.chineseKind = std::stoi(args.value("--kind", "7"));
    plan.latinKind = std::stoi(args.value("--latin-kind", "3"));
    // Falls back to the default of BuildPlan. With 0 the Latin build makes no rejection templates
    // at all, the conversion guards included.
    plan.rejectTemplates = std::stoi(args.value("--reject-templates", std::to_string(plan.rejectTemplates)));
    plan.report = !args.flag("--no-report");
    const std::string chars = args.value("--chars");
    if (chars.empty()) {
        for (Code2 c : gb2312Hanzi()) plan.hanzi.push_back(gbkClass(c));
    } else {
        // Keeps characters whose lead byte is 0xB0 or above, which leaves out punctuation. The
        // constant is cast to char so that both sides compare alike where char is signed: the lead
        // byte A3 of a full-width comma is -93, below -80 for B0, and is dropped.
        for (const CharClass& c : gbkClassesOf(chars))
            if (c.code[0] >= static_cast<char>(0xB0)) plan.hanzi.push_back(c);
    }
    if (!args.flag("--no-punctuation")) plan.punctuation = gbkClassesOf(kCardPunctuation);
    const std::string latin = args.value("--latin");
    // --latin narrows the set but cannot bring back a placed mark. The character is never 0 here,
    // which matters because strchr would find the terminator of kPlacedMarks and report a match.
    for (char c = kLatinFirst; c <= kLatinLast; ++c)
        if ((latin.empty() || latin.find(c) != std::string::npos) && !std::strchr(kPlacedMarks, c))
            plan.latin.push_back({std::string(1, c), char32_t(c)});

    std::vector<PatternSummary> summaries = buildChinesePatterns(plan);
    summaries.push_back(buildLatinPatternsAndThresholds(plan));
    const std::string config = configText(plan.chainFiles, !plan.punctuation.empty());
    // The result of fclose counts too, since buffered text may fail to reach the disk only when
    // the file is closed.
    FILE* cfg = std::fopen((plan.outDir + "/" + plan.configName).c_str(), "w");
    if (!cfg || std::fputs(config.c_str(), cfg) < 0 || std::fclose(cfg) != 0) throw std::runtime_error("cannot write the configuration");

    for (const PatternSummary& s : summaries)
        std::printf("%s: kind %d, %zu templates (%zu rejecting); prototypes/templates A %zu/%zu, B %zu/%zu; %zu bytes\n",
                    s.file.c_str(), s.kind, s.mainTemplates, s.rejectTemplates, s.prototypesA, s.templatesA,
                    s.prototypesB, s.templatesB, s.bytes);
    // Taken before the report, so that building and measuring are timed apart.
    const auto learnt = std::chrono::steady_clock::now();
    std::printf("patterns built in %.0f s\n", std::chrono::duration<double>(learnt - started).count());
    if (plan.report) {
        // Pushes the summary out before the measurement starts; in a pipe or file it would
        // otherwise wait in the buffer until later.
        std::fflush(stdout);
        std::printf("%s", formatReport(measureHeldOut(plan, kReportStep)).c_str());
        std::printf("measured in %.0f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - learnt).count());
    }
    return 0;
}

int words(Args& args) {
    const std::string out = args.value("--out");
    const bool upper = args.flag("--upper"), exempt = args.flag("--exempt"), gb2312 = args.flag("--gb2312");
    std::vector<std::string> list;
    std::string line;
    while (std::getline(std::cin, line)) {
        // The word ends at the first blank, tab or carriage return, so further columns and CRLF
        // endings are ignored. Without one, find_first_of gives npos and the whole line is the
        // word; a line that starts with a blank gives an empty word and is skipped.
        const std::string word = line.substr(0, line.find_first_of(" \t\r"));
        if (word.empty()) continue;
        // Words the target encoding cannot hold are skipped without a message, so --gb2312 also
        // narrows the list to what GB2312 covers.
        auto encoded = convertText(word, "UTF-8", gb2312 ? "GB2312" : "GBK");
        if (!encoded) continue;
        if (upper)
            for (char& c : *encoded)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        list.push_back(*encoded);
    }
    return writeFile(out, encodeDictionary(list, exempt)) ? 0 : 1;
}

// Codes that do not convert to UTF-8 are left out. The lines have the form codetable reads: hex, a
// tab, then the text.
int codes(Args& args) {
    const std::string encoding = args.value("--encoding", "GBK");
    const auto all = encoding == "BIG5" ? big5Codes() : gbkCodes();
    for (Code2 c : all) {
        const char bytes[2] = {static_cast<char>(c.lead), static_cast<char>(c.trail)};
        const auto utf8 = convertText(std::string_view(bytes, 2), encoding.c_str(), "UTF-8");
        if (utf8) std::printf("%04X\t%s\n", c.value(), utf8->c_str());
    }
    return 0;
}

int codetable(Args& args) {
    const std::string out = args.value("--out"), to = args.value("--to");
    const int lead = std::stoi(args.value("--lead", "129"));
    std::map<Code2, Code2> pairs;
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // Text before the tab that is not hexadecimal makes stoul throw and ends the command,
        // whereas lines without a tab are just skipped.
        const unsigned long source = std::stoul(line.substr(0, tab), nullptr, 16);
        const auto target = convertText(line.substr(tab + 1), "UTF-8", to.c_str());
        // The text must be exactly one two-byte code in the target encoding; anything longer or
        // shorter drops the line.
        if (!target || target->size() != 2) continue;
        // The high byte is the lead: B0A1 splits into lead B0 and trail A1.
        const Code2 from{static_cast<uint8_t>(source >> 8), static_cast<uint8_t>(source & 0xFF)};
        const Code2 into{static_cast<uint8_t>((*target)[0]), static_cast<uint8_t>((*target)[1])};
        // Codes that map to themselves get no entry, and a later line for the same source code
        // replaces the earlier one.
        if (from != into) pairs[from] = into;
    }
    return writeFile(out, encodeDirectCodeTable(pairs, static_cast<uint8_t>(lead))) ? 0 : 1;
}

int pinyin(Args& args) {
    const std::string out = args.value("--out"), encoding = args.value("--encoding", "GBK");
    const auto readings = readUnihanReadings(std::cin);
    std::vector<PinyinEntry> entries;
    int toneless = 0;
    for (const auto& [cp, reading] : readings) {
        const auto code = encode(cp, encoding.c_str());
        // Comes before the tone check, so the count of toneless characters covers only those the
        // encoding holds in two bytes.
        if (!code || code->size() != 2) continue;
        if (!reading.tone) {
            ++toneless;
            continue;
        }
        entries.push_back({{static_cast<uint8_t>((*code)[0]), static_cast<uint8_t>((*code)[1])}, reading.spelling, reading.tone});
    }
    // Goes to standard error, and is printed before the table is written, so it appears even when
    // writing fails.
    std::fprintf(stderr, "%zu pinyin entries, %d characters without a toned reading left out\n", entries.size(), toneless);
    return writeFile(out, encodePinyinTable(entries)) ? 0 : 1;
}

int render(Args& args) {
    const FontFace face = parseFace(args.value("--font"));
    const std::string out = args.value("--out", ".");
    PrintStyle style;
    style.draw.pixelSize = std::stoi(args.value("--size", "40"));
    style.blur = std::stod(args.value("--blur", "0.7"));
    GlyphRenderer renderer(face);
    int n = 0;
    // Every option has been taken out by now, so what remains is the text to draw. The number runs
    // on across arguments: "AB" "C" gives 0000.bmp to 0002.bmp. The first picture that cannot be
    // drawn or written ends the command, and those already written stay.
    for (const std::string& text : args.rest())
        for (char32_t c : codePointsOf(text)) {
            const auto picture = printGlyph(renderer, c, style);
            char name[32];
            std::snprintf(name, sizeof name, "/%04d.bmp", n++);
            if (!picture || !writeGrayBmp(*picture, out + name)) return 1;
            std::printf("%s%s\t%s\n", out.c_str(), name, utf8Of(c).c_str());
        }
    return 0;
}

}  // namespace

// Exit codes: 2 for a missing or unknown command, 1 for a failure inside a command, 0 for success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qx_databuild build|words|codes|codetable|pinyin|render ...\n");
        return 2;
    }
    const std::string command = argv[1];
    // Skips the program name and the command; the check above keeps the count from going below
    // zero.
    Args args(argc - 2, argv + 2);
    try {
        if (command == "build") return build(args);
        if (command == "words") return words(args);
        if (command == "codes") return codes(args);
        if (command == "codetable") return codetable(args);
        if (command == "pinyin") return pinyin(args);
        if (command == "render") return render(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_databuild %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    std::fprintf(stderr, "qx_databuild: unknown command %s\n", command.c_str());
    return 2;
}
