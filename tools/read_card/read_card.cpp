// read_card: reads pictures with the engine, as a host would.
//
//   read_card [--data DIR] [--text] [--verbose] CARD...
//   read_card [--data DIR] [--verbose] --lines FILE...
//   read_card [--data DIR] [--verbose] --chars FILE...
//
// Without a mode each file (BMP, JPEG or PNG) is a picture of an identity card: its
// fields are printed as one JSON document per picture (with --text, as the engine's text
// rendering), in UTF-8. --lines reads each file as one text line, --chars as one
// character, and prints the file name as given, a tab and the reading.
//
// Standard output holds only the results. The engine's log is dropped, or with
// --verbose written to standard error. The engine starts on DIR with DIR/qxbcr.cfg and
// recogniser kind 2; without --data on the data folder beside the program in the build
// tree, or the installed one. The exit status is 0 when every file was read, 1 when a
// file could not be read or recognised, 2 for wrong arguments.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "common/char_image.h"
#include "common/char_reader.h"
#include "image/image_loader.h"
#include "read_card/card_reader.h"
#include "read_card/line_reading.h"

namespace {

// Chinese text and identity cards: the recogniser kind of the double-byte languages.
constexpr int kChineseKind = 2;

constexpr char kUsage[] =
    "usage: read_card [--data DIR] [--text] [--verbose] CARD...\n"
    "       read_card [--data DIR] [--verbose] --lines FILE...\n"
    "       read_card [--data DIR] [--verbose] --chars FILE...\n"
    "\n"
    "Reads identity-card pictures (BMP, JPEG or PNG) and prints their fields as JSON, one\n"
    "document per picture, in UTF-8 (--text: as text). --lines reads each file as one text\n"
    "line and --chars as one character, printing the file name, a tab and the reading.\n"
    "\n"
    "  --data DIR   the recognition data folder (default: the one beside the program)\n"
    "  --verbose    write the engine's log to standard error\n"
    "  --help       show this text\n";

enum class Mode { Cards, Lines, Chars };

struct Arguments {
    std::string dataDir;
    std::vector<std::string> files;
    Mode mode = Mode::Cards;
    bool text = false;
    bool verbose = false;
    bool help = false;
    bool valid = true;
};

Arguments parse(int argc, char** argv) {
    Arguments args;
    int modes = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) args.dataDir = argv[++i];
        else if (a == "--chars") args.mode = Mode::Chars, ++modes;
        else if (a == "--lines") args.mode = Mode::Lines, ++modes;
        else if (a == "--text") args.text = true;
        else if (a == "--verbose") args.verbose = true;
        else if (a == "--help" || a == "-h") args.help = true;
        else if (a.rfind("--", 0) == 0) args.valid = false;
        else args.files.push_back(a);
    }
    if (modes > 1 || (args.text && args.mode != Mode::Cards)) args.valid = false;
    return args;
}

// The data folder of a build tree (the program at the top of the build folder, the data
// beside it in the checkout) or of an installation (bin/ and share/qxbcr/).
std::string defaultDataDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "data";
    const std::filesystem::path bin = self.parent_path();
    for (const auto& candidate : {bin / ".." / "data", bin / ".." / "share" / "qxbcr"})
        if (std::filesystem::exists(candidate / qxtools::kConfigFileName, error)) return candidate.lexically_normal().string();
    return "data";
}

// Lines and characters: one result line per file.
int readTexts(const Arguments& args) {
    std::string error;
    auto engine = qxtools::StartedEngine::start(args.dataDir, args.dataDir + "/" + qxtools::kConfigFileName,
                                                kChineseKind, error);
    if (!engine) {
        std::fprintf(stderr, "read_card: %s\n", error.c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& file : args.files) {
        TMastImage* picture = qx::loadImageFile(file.c_str());
        if (!picture) {
            std::fprintf(stderr, "read_card: %s: not a readable BMP, JPEG or PNG picture\n", file.c_str());
            std::printf("%s\t\n", file.c_str());
            ++failed;
            continue;
        }
        qxtools::ImagePtr owner(picture);
        if (args.mode == Mode::Lines) {
            const std::string text = qxtools::readTextLine(*engine, *picture);
            std::printf("%s\t%s\n", file.c_str(), qxtools::utf8OfText(text).c_str());
            continue;
        }
        const qxtools::Reading reading = qxtools::readCharacter(*engine, qxtools::prepareCharImage(*picture));
        std::printf("%s\t%s\n", file.c_str(), qxtools::utf8OfCode(reading.code).c_str());
        if (args.verbose)
            std::fprintf(stderr, "%s\tEnglish %s %d\tChinese %s %d\n", file.c_str(),
                         qxtools::utf8OfCode(reading.englishCode).c_str(), reading.englishScore,
                         qxtools::utf8OfCode(reading.chineseCode).c_str(), reading.chineseScore);
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args = parse(argc, argv);
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.valid || args.files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (args.dataDir.empty()) args.dataDir = defaultDataDir();
    qx::LOG_SetSink(args.verbose ? qx::LOG_ToStandardError : qx::LOG_Discard);

    if (args.mode != Mode::Cards) return readTexts(args);
    const auto output = args.text ? qxtools::CardOutput::Text : qxtools::CardOutput::Json;
    const int failed = qxtools::readCardFiles(args.dataDir, args.files, output, stdout);
    return failed == 0 ? 0 : 1;
}
