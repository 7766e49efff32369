// read_card: reads pictures with the engine, as a host would.
//
//   read_card [--data DIR] [--verbose] --chars FILE...
//
// --chars reads each file (BMP, JPEG or PNG) as the picture of one character and prints
// a line per file: the file name as given, a tab, and the reading in UTF-8 (empty when
// nothing was read). The engine starts on DIR with DIR/qxbcr.cfg and recogniser kind 2;
// without --data it uses the data folder beside the program in the build tree, or the
// installed one. The engine's own log goes to standard error, and with --verbose the
// English and the Chinese reading of every file with their scores.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/char_image.h"
#include "common/char_reader.h"
#include "image/image_loader.h"

namespace {

// Chinese text and identity cards: the recogniser kind of the double-byte languages.
constexpr int kChineseKind = 2;

void usage() { std::fprintf(stderr, "usage: read_card [--data DIR] [--verbose] --chars FILE...\n"); }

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

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    std::vector<std::string> files;
    bool chars = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--chars") chars = true;
        else if (a == "--verbose") verbose = true;
        else if (a.rfind("--", 0) == 0) {
            usage();
            return 2;
        } else files.push_back(a);
    }
    if (!chars) {
        usage();
        return 2;
    }
    if (dataDir.empty()) dataDir = defaultDataDir();

    // Results go to standard output as the program found it; the engine logs to standard error.
    std::fflush(stdout);
    FILE* results = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (!results) return 1;

    std::string error;
    auto engine = qxtools::StartedEngine::start(dataDir, dataDir + "/" + qxtools::kConfigFileName, kChineseKind, error);
    if (!engine) {
        std::fprintf(stderr, "read_card: %s\n", error.c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& file : files) {
        TMastImage* picture = qx::loadImageFile(file.c_str());
        if (!picture) {
            std::fprintf(stderr, "read_card: cannot read %s\n", file.c_str());
            std::fprintf(results, "%s\t\n", file.c_str());
            ++failed;
            continue;
        }
        qxtools::ImagePtr owner(picture);
        const qxtools::Reading reading = qxtools::readCharacter(*engine, qxtools::prepareCharImage(*picture));
        std::fprintf(results, "%s\t%s\n", file.c_str(), qxtools::utf8OfCode(reading.code).c_str());
        if (verbose)
            std::fprintf(stderr, "%s\tEnglish %s %d\tChinese %s %d\n", file.c_str(),
                         qxtools::utf8OfCode(reading.englishCode).c_str(), reading.englishScore,
                         qxtools::utf8OfCode(reading.chineseCode).c_str(), reading.chineseScore);
    }
    std::fclose(results);
    return failed ? 1 : 0;
}
