// The reader against a public suite of good, questionable and bad bitmap files. Whatever
// the reader loads is saved back and compared, pixel by pixel, with an independent
// decoder's reading of the source file.
#include <gtest/gtest.h>
#include "gbk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <set>

#include "image/bmp_file.h"
#include "image_fixtures.h"
#include "qxbcr.h"

using namespace imagefile;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Prints, for each pair of (source, saved) files, OK when both decode to the same RGB
// pixels, DIFF when they do not, NOREF when the reference cannot read the source.
constexpr const char* kCompareScript =
    "import sys\n"
    "from PIL import Image\n"
    "a = sys.argv[1:]\n"
    "for i in range(0, len(a), 2):\n"
    "    try:\n"
    "        ref = Image.open(a[i]); ref.load(); ref = ref.convert(\"RGB\")\n"
    "    except Exception:\n"
    "        print(\"NOREF\"); continue\n"
    "    got = Image.open(a[i + 1]).convert(\"RGB\")\n"
    "    print(\"OK\" if ref.size == got.size and ref.tobytes() == got.tobytes() else \"DIFF\")\n";

bool referenceDecoderPresent() {
    return std::system((std::string(kPython) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> compareWithReference(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string command = std::string(kPython) + " -c " + quoted(kCompareScript);
    for (const auto& [source, saved] : pairs) command += " " + quoted(source) + " " + quoted(saved);
    std::vector<std::string> verdicts;
    if (std::FILE* out = popen(command.c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, out)) verdicts.emplace_back(line, std::strcspn(line, "\n"));
        pclose(out);
    }
    return verdicts;
}

// The good files in the reader's format: uncompressed, bottom-up, 1, 8 or 24 bits,
// 40-byte header.
const std::set<std::string> kSupportedGood = {
    "pal1.bmp", "pal1bg.bmp", "pal1wb.bmp", "pal8-0.bmp", "pal8.bmp", "pal8gs.bmp", "pal8nonsquare.bmp",
    "pal8w124.bmp", "pal8w125.bmp", "pal8w126.bmp", "rgb24.bmp", "rgb24pal.bmp",
};

struct Loaded {
    std::string source;
    std::string saved;
};

std::vector<std::string> suiteFiles(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Loads through the file export and through the in-memory reader with the file's true
// length; both must agree. The loaded image is saved back for comparison.
std::optional<Loaded> loadAndSave(const std::string& path) {
    TMastImage* fromFile = QX_LoadImage_BMP(nullptr, path.c_str());
    const Bytes bytes = readBytes(path);
    qx::ImagePtr fromMemory(qx::BMP_ReadMemory(bytes, nullptr));
    EXPECT_EQ(fromFile != nullptr, fromMemory != nullptr) << path;
    if (!fromFile) return std::nullopt;
    const std::string saved = tempPath(fs::path(path).filename().string());
    EXPECT_EQ(QX_SaveImage_BMP(nullptr, fromFile, saved.c_str()), 1) << path;
    QX_freeImage(nullptr, &fromFile);
    return Loaded{path, saved};
}

}  // namespace

TEST(BmpSuite, SupportedFilesMatchTheReferenceAndTheRestAreRefusedOrRightWithoutCrashing) {
    QX_REQUIRE_SHARED();
    const fs::path suite = qxtest::sharedDir() + "/bmp-suite";
    if (!fs::is_directory(suite)) GTEST_SKIP() << "bitmap suite absent";
    if (!referenceDecoderPresent()) GTEST_SKIP() << "reference decoder (python3 PIL) absent";

    std::vector<Loaded> loaded;
    std::set<std::string> loadedGood;
    testing::internal::CaptureStdout();  // one log line per refused header
    for (const char* group : {"good", "questionable", "bad"}) {
        for (const std::string& path : suiteFiles(suite / group)) {
            const std::optional<Loaded> result = loadAndSave(path);
            const std::string name = fs::path(path).filename().string();
            if (std::string(group) == "good") {
                EXPECT_EQ(result.has_value(), kSupportedGood.count(name) == 1) << path;
                if (result) loadedGood.insert(name);
            }
            if (result) loaded.push_back(*result);
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loadedGood, kSupportedGood);

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Loaded& l : loaded) pairs.emplace_back(l.source, l.saved);
    const std::vector<std::string> verdicts = compareWithReference(pairs);
    ASSERT_EQ(verdicts.size(), loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        const bool good = loaded[i].source.find("/good/") != std::string::npos;
        // A loaded good file must match; a loaded odd file must match where the
        // reference can read it at all.
        if (good)
            EXPECT_EQ(verdicts[i], "OK") << loaded[i].source;
        else
            EXPECT_NE(verdicts[i], "DIFF") << loaded[i].source;
    }
}
