// Whole cards through the request: the orientation the page ends in, the fit of the
// field rectangles to the picture handed back, and the blur test on a sharp card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "image/image_record.h"
#include "image/image_scale.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr int kChineseKind = 2;
constexpr int kAutoFlipSwitch = 2;
constexpr int kAutoFlipOff = 2;
constexpr int16_t kCardNumberType = 3;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }
std::string cardPath(const char* name) { return std::string(QX_SHARED_DIR) + "/cards/" + name; }

// A configuration like the shipped one with the blur test switched on.
std::string blurConfig() {
    const std::string path = (std::filesystem::temp_directory_path() / "qxbcr_blur_test.cfg").string();
    std::ifstream in(dataDir() + "qxbcr.cfg");
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);)
        out << (line.rfind("BlurDetect", 0) == 0 ? "BlurDetect = 1" : line) << '\n';
    return path;
}

struct Engine {
    QX_HANDLE handle = nullptr;
    explicit Engine(const std::string& config = dataDir() + "qxbcr.cfg") {
        QX_StartBCR(&handle, dataDir().c_str(), config.c_str(), kChineseKind, 0);
    }
    ~Engine() { QX_CloseBCR(&handle); }
};

// One read: the result, the picture handed back and its fields.
struct Read {
    QX_HANDLE handle;
    TMastImage* image = nullptr;
    BField* fields = nullptr;
    int result = 0;
    Read(QX_HANDLE h, TMastImage* picture) : handle(h), image(picture) {
        if (image) result = QX_DoImageBCR(handle, image, &fields);
    }
    ~Read() {
        if (fields) QX_freeBField(handle, fields, 0);
        if (image) QX_freeImage(handle, &image);
    }
};

// The specimen is a flat, upright scan of a card front, 2022 x 1275 pixels.
constexpr const char* kUprightFront = "scan/front-00.jpg";

bool sharedCardsPresent() { return std::filesystem::exists(cardPath(kUprightFront)); }

bool liesInside(const int16_t rect[4], const TMastImage& image) {
    return rect[0] >= 0 && rect[1] >= 0 && rect[0] <= rect[2] && rect[1] <= rect[3] && rect[2] < image.width &&
           rect[3] < image.height;
}

}  // namespace

// The trials turn the page round and bring it back when no orientation reads better than
// the one it came in; the card number stays at the bottom of a landscape card.
TEST(WholeCard, AnUprightScanStaysUprightThroughTheRotationTrials) {
    if (!sharedCardsPresent()) GTEST_SKIP() << "the specimen cards are not here";
    for (const bool autoFlip : {true, false}) {
        Engine engine;
        ASSERT_TRUE(engine.handle);
        if (!autoFlip) QX_SetSwitch(engine.handle, kAutoFlipSwitch, kAutoFlipOff);
        Read read(engine.handle, QX_LoadImageFile(cardPath(kUprightFront).c_str()));
        ASSERT_EQ(read.result, 1) << "automatic turning " << autoFlip;
        EXPECT_GT(read.image->width, read.image->height) << "automatic turning " << autoFlip;
        const BField* number = QX_GetBField(read.fields, kCardNumberType);
        ASSERT_TRUE(number) << "automatic turning " << autoFlip;
        EXPECT_GT(number->workRect[1], read.image->height / 2) << "automatic turning " << autoFlip;
    }
}

// A picture larger than the card window is scaled before the card type is classified;
// the rectangles must be those of the scaled picture that comes back, not of the one
// that went in.
TEST(WholeCard, FieldRectanglesFitTheScaledPictureHandedBack) {
    if (!sharedCardsPresent()) GTEST_SKIP() << "the specimen cards are not here";
    Engine engine;
    ASSERT_TRUE(engine.handle);
    TMastImage* picture = QX_LoadImageFile(cardPath(kUprightFront).c_str());
    ASSERT_TRUE(picture);
    // 2628 pixels across: still wider than 1800 once cut to its content.
    ASSERT_TRUE(IMG_ScalePercent(picture, 130));
    const int widthIn = picture->width;
    Read read(engine.handle, picture);
    ASSERT_EQ(read.result, 1);
    ASSERT_LT(read.image->width, widthIn * 3 / 4) << "the picture was not scaled down";
    int fields = 0;
    for (const BField* f = read.fields; f; f = f->next, ++fields) {
        EXPECT_TRUE(liesInside(f->rect, *read.image)) << "field type " << f->type;
        // The page was not turned, so the two boxes agree.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f->rect[i], f->workRect[i]) << "field type " << f->type;
    }
    EXPECT_GT(fields, 0);
}

// The blur test measures the gray card before binarisation; a sharp scan passes it.
TEST(WholeCard, TheBlurTestLetsASharpCardThrough) {
    if (!sharedCardsPresent()) GTEST_SKIP() << "the specimen cards are not here";
    Engine engine(blurConfig());
    ASSERT_TRUE(engine.handle);
    Read read(engine.handle, QX_LoadImageFile(cardPath(kUprightFront).c_str()));
    EXPECT_EQ(read.result, 1);
    char error[128] = {};
    QX_GetLastErr(engine.handle, error, sizeof error);
    EXPECT_EQ(std::string(error).find("31"), std::string::npos) << error;
}

// A card photographed turned comes back turned upright like the recognised page; its
// rectangles are those of the picture handed back, whatever turns the reading took.
TEST(WholeCard, FieldRectanglesFitATurnedCardHandedBackUpright) {
    if (!sharedCardsPresent()) GTEST_SKIP() << "the specimen cards are not here";
    Engine engine;
    ASSERT_TRUE(engine.handle);
    Read read(engine.handle, QX_LoadImageFile(cardPath("turned/front-01.jpg").c_str()));
    ASSERT_EQ(read.result, 1);
    EXPECT_GT(read.image->width, read.image->height) << "the card did not come back upright";
    for (const BField* f = read.fields; f; f = f->next) {
        EXPECT_TRUE(liesInside(f->rect, *read.image)) << "field type " << f->type;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f->rect[i], f->workRect[i]) << "field type " << f->type;
    }
}
