// The data builder end to end: small builds from the packages' fonts and word lists,
// loaded by the engine as a host starts it, and glyphs read back through read_card.
// The truth of every glyph is the text it was rendered from.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "ocr/recognition_config.h"
#include "engine/engine_records.h"
#include "gbk.h"
#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"
#include "ocr/recognizer.h"
#include "qxbcr.h"

namespace {

namespace fs = std::filesystem;

// The labels an identity card prints, and the characters of its number.
constexpr const char* kCardChars = "姓名性别民族出生年月日住址公民身份号码签发机关有效期限长";
constexpr const char* kNumberChars = "0123456789X";
// The number's characters that no letter looks like (a zero reads as O in a box of its own).
constexpr const char* kUnmistakableNumberChars = "123456789X";

std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = result;
    return out;
}

// The tools sit at the top of the build folder, where the tests run.
bool toolsBuilt() { return access("./qx_databuild", X_OK) == 0 && access("./read_card", X_OK) == 0; }

#define QX_REQUIRE_TOOLS()                                                        \
    do {                                                                          \
        if (!toolsBuilt()) GTEST_SKIP() << "the data builder is not built here"; \
    } while (0)

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qxdata-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A small build into dir: the card's characters, Chinese patterns of `kind`, and few
// faces unless every face is asked for.
bool buildSmall(const std::string& dir, int kind, bool everyFace = false) {
    std::ostringstream command;
    command << "QX_BUILD_DIR=. JOBS=4 QX_FONTS=" << (everyFace ? "all" : "few") << " QX_WORDS=few QX_CHARS='" << kCardChars << "' QX_LATIN='"
            << kNumberChars << "' QX_KIND=" << kind << " QX_LATIN_KIND=" << (kind < 6 ? kind : 3) << " "
            << QX_SOURCE_DIR << "/tools/build_data.sh " << dir << " >" << dir << "/build.log 2>&1";
    return std::system(command.str().c_str()) == 0;
}

std::string fontFile(const char* pattern) {
    return run(std::string("fc-match -f '%{file}:%{index}' '") + pattern + "'");
}

// The glyphs of text in a face, as picture files; the second of each pair is the truth.
std::vector<std::pair<std::string, std::string>> render(const std::string& font, int size, const std::string& text,
                                                        const std::string& dir) {
    fs::create_directories(dir);
    const std::string out = run("./qx_databuild render --font '" + font + "' --size " + std::to_string(size) +
                                " --out " + dir + " '" + text + "'");
    std::vector<std::pair<std::string, std::string>> glyphs;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) glyphs.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return glyphs;
}

// How many of the glyphs read_card reads as their truth.
int readRight(const std::string& dataDir, const std::vector<std::pair<std::string, std::string>>& glyphs) {
    std::string command = "./read_card --data " + dataDir + " --chars";
    for (const auto& g : glyphs) command += " " + g.first;
    std::map<std::string, std::string> readings;
    std::istringstream lines(run(command + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) readings[line.substr(0, tab)] = line.substr(tab + 1);
    }
    int right = 0;
    for (const auto& g : glyphs) right += readings[g.first] == g.second;
    return right;
}

// The English reading of a glyph picture in the box of its ink, as block recognition cuts
// a character out of a line: no square around it, so a large glyph keeps its size. The
// pictures are dark ink on light paper; anything darker than mid-gray is ink.
std::string readInInkBox(qx::OcrResources& resources, const std::string& file) {
    constexpr int kInkBelow = 128;
    TMastImage* picture = QX_LoadImageFile(file.c_str());
    if (!picture) return {};
    qx::CharBox box;
    box.x0 = picture->width, box.y0 = picture->height, box.x1 = -1, box.y1 = -1;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            uint8_t& pixel = picture->rows[y][x];
            pixel = pixel < kInkBelow ? 1 : 0;
            if (!pixel) continue;
            box.x0 = std::min<int16_t>(box.x0, x), box.x1 = std::max<int16_t>(box.x1, x);
            box.y0 = std::min<int16_t>(box.y0, y), box.y1 = std::max<int16_t>(box.y1, y);
        }
    box.image = picture;
    const bool read = box.x1 >= box.x0 && qx::RegEnglishChar(resources, box) == 1;
    QX_freeImage(nullptr, &picture);
    return read ? std::string(box.code) : std::string();
}

std::string convert(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    std::string in = text, out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

class Engine {
public:
    explicit Engine(const std::string& dir) {
        started_ = QX_StartBCR(&handle_, (dir + "/").c_str(), (dir + "/qxbcr.cfg").c_str(), 2, 0);
        if (started_ == 1) resources_ = qx::CFG_ReadConfig(qx::contextOf(handle_), 2);
    }
    ~Engine() {
        qx::CFG_FreeResources(&resources_);
        if (handle_) QX_CloseBCR(&handle_);
    }
    int started() const { return started_; }
    qx::OcrResources* resources() const { return resources_; }
    QX_HANDLE handle() const { return handle_; }

private:
    QX_HANDLE handle_ = nullptr;
    int started_ = 0;
    qx::OcrResources* resources_ = nullptr;
};

TEST(BuiltData, ServesAnEngineThatReadsAnUnseenTypeface) {
    QX_REQUIRE_TOOLS();
    TempDir dir;
    ASSERT_TRUE(buildSmall(dir.path(), 7)) << run("cat " + dir.path() + "/build.log");

    Engine engine(dir.path());
    ASSERT_EQ(engine.started(), 1);
    qx::OcrResources* resources = engine.resources();
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources->main, nullptr);
    EXPECT_NE(resources->extra, nullptr);
    ASSERT_NE(resources->chain, nullptr);
    ASSERT_NE(resources->chain->next, nullptr);
    EXPECT_NE(resources->chain->next->recognizer, nullptr);
    EXPECT_NE(resources->base->resources->thresholds, nullptr);
    // The configuration asks for ten candidates.
    EXPECT_EQ(resources->base->capacity, 10);

    // The build held these faces out: no template was made from them.
    auto glyphs = render(fontFile("WenQuanYi Zen Hei"), 44, kCardChars, dir.path() + "/zenhei44");
    const auto small = render(fontFile("WenQuanYi Zen Hei"), 28, kCardChars, dir.path() + "/zenhei28");
    const auto digits = render(fontFile("Nimbus Sans"), 36, kNumberChars, dir.path() + "/nimbus");
    glyphs.insert(glyphs.end(), small.begin(), small.end());
    glyphs.insert(glyphs.end(), digits.begin(), digits.end());
    ASSERT_GE(glyphs.size(), 60u);
    EXPECT_GE(readRight(dir.path(), glyphs), int(glyphs.size()) * 95 / 100);
}

// Cards up to 1800 pixels wide are read at their own size, where the number's digits
// stand far taller than the work image; an unseen face's digits at that size read back
// in the box of their ink.
TEST(BuiltData, ReadsLargeDigitsOfAnUnseenTypefaceInTheirInkBox) {
    QX_REQUIRE_TOOLS();
    TempDir dir;
    ASSERT_TRUE(buildSmall(dir.path(), 7, true)) << run("cat " + dir.path() + "/build.log");
    Engine engine(dir.path());
    ASSERT_EQ(engine.started(), 1);
    ASSERT_NE(engine.resources(), nullptr);

    int glyphs = 0, right = 0;
    for (int size : {72, 96}) {
        const auto digits = render(fontFile("Nimbus Sans"), size, kUnmistakableNumberChars,
                                   dir.path() + "/nimbus" + std::to_string(size));
        ASSERT_EQ(digits.size(), 10u);
        for (const auto& [file, truth] : digits) {
            ++glyphs;
            right += readInInkBox(*engine.resources(), file) == truth;
        }
    }
    EXPECT_GE(right, glyphs * 95 / 100);
}

TEST(BuiltData, CodeTablesConvertCardText) {
    QX_REQUIRE_TOOLS();
    TempDir dir;
    ASSERT_TRUE(buildSmall(dir.path(), 7)) << run("cat " + dir.path() + "/build.log");
    Engine engine(dir.path());
    ASSERT_EQ(engine.started(), 1);

    struct Case {
        std::string from;
        int kind;
        std::string expected;
    };
    const Case cases[] = {
        {u8"广东省龙门县"_gbk, 2, convert("廣東省龍門縣", "UTF-8", "BIG5")},
        {convert("陳國華", "UTF-8", "BIG5"), 4, u8"陈国华"_gbk},
        {u8"刘明"_gbk, 5, "liuming"},
    };
    for (const Case& c : cases) {
        char text[256] = {};
        c.from.copy(text, sizeof text - 1);
        EXPECT_EQ(QX_CodeConvert(engine.handle(), text, c.kind), 1) << c.expected;
        EXPECT_EQ(std::string(text), c.expected);
    }
}

// Every pattern kind the builder writes is read by its own classifier: glyphs of a
// training face at a size between the trained ones read back as themselves.
class EveryPatternKind : public testing::TestWithParam<int> {};

TEST_P(EveryPatternKind, ReadsTheCharactersItWasBuiltFrom) {
    QX_REQUIRE_TOOLS();
    TempDir dir;
    ASSERT_TRUE(buildSmall(dir.path(), GetParam())) << run("cat " + dir.path() + "/build.log");
    auto glyphs = render(fontFile("Noto Sans CJK SC"), 40, kCardChars, dir.path() + "/noto");
    const auto digits = render(fontFile("DejaVu Sans"), 34, kNumberChars, dir.path() + "/dejavu");
    glyphs.insert(glyphs.end(), digits.begin(), digits.end());
    EXPECT_GE(readRight(dir.path(), glyphs), int(glyphs.size()) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryPatternKind, testing::Values(0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11),
                         [](const testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
