// Pictures that hold no card at all, of every awkward size, through the whole request:
// each must end quickly with a clean answer (an error, or success with no fields),
// never a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr int kChineseKind = 2;
constexpr int kTextOfNoField = 14;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }
bool dataPresent() { return std::filesystem::exists(dataDir() + "qxbcr.cfg"); }

enum class Content { Black, White, GrayNoise, ColourNoise, Speckle, Blocks, PackedInk, BinaryNoise };

const char* nameOf(Content content) {
    switch (content) {
        case Content::Black: return "black";
        case Content::White: return "white";
        case Content::GrayNoise: return "gray noise";
        case Content::ColourNoise: return "colour noise";
        case Content::Speckle: return "speckle";
        case Content::Blocks: return "blocks";
        case Content::PackedInk: return "packed ink";
        case Content::BinaryNoise: return "binary noise";
    }
    return "?";
}

bool isNoise(Content content) {
    return content == Content::GrayNoise || content == Content::ColourNoise || content == Content::BinaryNoise;
}

// Speckle is one dark pixel in fifty on white: thousands of specks for the component
// passes. Blocks are dark 30 x 40 rectangles in rows, shaped like lines of characters,
// so that the picture gets as far as layout and recognition.
bool isInk(Content content, int x, int y, std::mt19937& random) {
    if (content == Content::Speckle) return random() % 50 == 0;
    return x % 40 < 30 && y % 70 < 40;
}

int kindOf(Content content) {
    switch (content) {
        case Content::ColourNoise: return QX_IMAGE_COLOR;
        case Content::PackedInk: return QX_IMAGE_PACKED;
        case Content::BinaryNoise: return QX_IMAGE_BINARY;
        default: return QX_IMAGE_GRAY;
    }
}

int fillOf(Content content) {
    if (content == Content::PackedInk) return 0xff;
    return content == Content::Black || isNoise(content) ? 0 : 255;
}

// Plain pictures are gray as a scanner gives them; noise comes in every kind, since a
// camera hands over colour and a host may hand over a page it binarised itself.
TMastImage* drawPicture(int width, int height, Content content) {
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, width, height, kindOf(content), fillOf(content), nullptr)) return nullptr;
    std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
    if (isNoise(content)) {
        const int bytes = IMG_RowBytes(image);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < bytes; ++x)
                image->rows[y][x] = static_cast<unsigned char>(content == Content::BinaryNoise ? random() & 1 : random() & 0xff);
    } else if (content == Content::Speckle || content == Content::Blocks) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (isInk(content, x, y, random)) image->rows[y][x] = 20;
    }
    return image;
}

struct Engine {
    QX_HANDLE handle = nullptr;
    int started = 0;
    Engine() { started = QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), kChineseKind, 0); }
    ~Engine() { QX_CloseBCR(&handle); }
};

struct Size {
    int width, height;
};

// A single pixel, lines one and three pixels thin both ways, an odd square, the card
// window's own size and a large camera frame.
constexpr Size kSizes[] = {{1, 1}, {3, 2000}, {2000, 3}, {2000, 1}, {1, 2000}, {101, 101}, {1440, 908}, {4000, 3000}};
constexpr Content kContents[] = {Content::Black,   Content::White,  Content::GrayNoise, Content::ColourNoise,
                                 Content::Speckle, Content::Blocks, Content::PackedInk, Content::BinaryNoise};

struct OddPicture {
    Size size;
    Content content;
};

std::vector<OddPicture> everyOddPicture() {
    std::vector<OddPicture> pictures;
    for (const Size size : kSizes)
        for (const Content content : kContents) pictures.push_back({size, content});
    return pictures;
}

std::string caseName(const testing::TestParamInfo<OddPicture>& info) {
    std::string name = std::to_string(info.param.size.width) + "x" + std::to_string(info.param.size.height) + "_" +
                       nameOf(info.param.content);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

// One engine reads every picture of a program run, as a host's would.
class OddPictures : public testing::TestWithParam<OddPicture> {
protected:
    static void SetUpTestSuite() {
        if (dataPresent()) engine = new Engine;
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    static Engine* engine;
};

Engine* OddPictures::engine = nullptr;

}  // namespace

TEST_P(OddPictures, EndQuicklyWithNoFieldsOrAnError) {
    if (!engine) GTEST_SKIP() << "the recognition data are not here";
    ASSERT_EQ(engine->started, 1);
    const OddPicture& odd = GetParam();
    TMastImage* picture = drawPicture(odd.size.width, odd.size.height, odd.content);
    ASSERT_TRUE(picture);
    BField* fields = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const int result = QX_DoImageBCR(engine->handle, picture, &fields);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The time goes into the test report for the benchmark notes; a hang is caught by the
    // test runner's time-out, not by a bound a busy machine could break.
    RecordProperty("seconds", std::to_string(took.count()));
    EXPECT_TRUE(result == 0 || result == 1) << "result " << result;
    // No card field comes out of such a picture. A speck the recogniser reads as a mark
    // may come back as a text of no field, as every unselected line of a page does.
    for (const BField* f = fields; f; f = f->next)
        EXPECT_EQ(f->type, kTextOfNoField) << "a field of type " << f->type << " reads \"" << (f->text ? f->text : "") << '"';
    if (fields) QX_freeBField(engine->handle, fields, 0);
    QX_freeImage(engine->handle, &picture);
}

INSTANTIATE_TEST_SUITE_P(SizesAndContents, OddPictures, testing::ValuesIn(everyOddPicture()), caseName);
