// Image records that a host fills in by hand reach every export that takes one. A record
// the engine cannot work on comes back untouched with the export's failure value, and
// nothing reads or writes past its rows (the sanitizer build runs these).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "image/image_record.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr int kChineseKind = 2;
constexpr int kWidth = 200;
constexpr int kHeight = 150;
// A result that no export gives: the export changed something it was not to touch.
constexpr int kTouched = -100;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }
bool dataPresent() { return std::filesystem::exists(dataDir() + "qxbcr.cfg"); }

struct Engine {
    QX_HANDLE handle = nullptr;
    int started = 0;
    Engine() { started = QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), kChineseKind, 0); }
    ~Engine() { QX_CloseBCR(&handle); }
};

// The ways a hand-built record goes wrong. The record is gray, so a kind byte read as
// colour makes a stage take three bytes a pixel from rows that hold one.
struct Spoil {
    const char* name;
    void (*apply)(TMastImage&);
};

constexpr Spoil kSpoils[] = {
    {"gray and colour bits", [](TMastImage& image) { image.flags = QX_IMAGE_GRAY | QX_IMAGE_COLOR; }},
    {"packed and gray bits", [](TMastImage& image) { image.flags = QX_IMAGE_PACKED | QX_IMAGE_GRAY; }},
    {"no kind bit", [](TMastImage& image) { image.flags = 0; }},
    {"a bit outside the kinds", [](TMastImage& image) { image.flags = 0x40; }},
    {"no row table", [](TMastImage& image) { image.rows = nullptr; }},
    {"a null row in the table", [](TMastImage& image) { image.rows[kHeight / 2] = nullptr; }},
    {"width 0", [](TMastImage& image) { image.width = 0; }},
    {"negative height", [](TMastImage& image) { image.height = -1; }},
};

// A sound gray picture with a dark band across it, spoiled one way; the sound record is
// put back before it is freed, so that its rows are released as they were made.
class SpoiledRecord {
public:
    explicit SpoiledRecord(const Spoil& spoil) {
        IMG_Create(&image_, kWidth, kHeight, QX_IMAGE_GRAY, 255, nullptr);
        if (!image_) return;
        for (int y = 60; y < 90; ++y) std::memset(image_->rows[y] + 20, 30, kWidth - 40);
        sound_ = *image_;
        middleRow_ = image_->rows[kHeight / 2];
        spoil.apply(*image_);
        spoiled_ = *image_;
    }
    ~SpoiledRecord() {
        if (!image_) return;
        *image_ = sound_;
        image_->rows[kHeight / 2] = middleRow_;
        IMG_Free(&image_);
    }
    TMastImage* get() const { return image_; }
    bool unchanged() const { return std::memcmp(image_, &spoiled_, sizeof spoiled_) == 0; }

private:
    TMastImage* image_ = nullptr;
    TMastImage sound_{};
    TMastImage spoiled_{};
    unsigned char* middleRow_ = nullptr;
};

// Exports that return an image give 0 here for null and 1 for an image, which is freed.
int imageReturned(TMastImage* copy) {
    if (!copy) return 0;
    QX_freeImage(nullptr, &copy);
    return 1;
}

std::string scratchFile(const char* name) { return testing::TempDir() + name; }

// A save export that wrote a file for a refused record counts as touching it.
int savedNothing(int result, const std::string& path) {
    if (!std::filesystem::exists(path)) return result;
    std::filesystem::remove(path);
    return kTouched;
}

int doImage(QX_HANDLE handle, TMastImage* image) {
    BField* fields = nullptr;
    const int result = QX_DoImageBCR(handle, image, &fields);
    if (!fields) return result;
    QX_freeBField(handle, fields, 0);
    return kTouched;
}

// The copy that *target holds must stay where it is.
int dupInto(QX_HANDLE handle, TMastImage* image) {
    TMastImage* target = nullptr;
    QX_allocImage(handle, &target, 4, 4, 128);
    TMastImage* const before = target;
    const int result = QX_IMG_DupTMastImageNew(&target, image, nullptr);
    const bool kept = target == before;
    QX_freeImage(handle, &target);
    return kept ? result : kTouched;
}

// The caller's border record stays as it was.
int fileBorder(QX_HANDLE, TMastImage* image) {
    QX_CardBorder border;
    std::memset(&border, 0x5a, sizeof border);
    QX_CardBorder before = border;
    const int result = QX_GetFileBorder(image, &border);
    return std::memcmp(&border, &before, sizeof border) == 0 ? result : kTouched;
}

constexpr QX_Rect kCardRect{20, 20, kWidth - 21, kHeight - 21};
constexpr QX_Corners kWholePicture{0, 0, kWidth - 1, 0, 0, kHeight - 1, kWidth - 1, kHeight - 1};

struct Export {
    const char* name;
    int failure;
    int (*call)(QX_HANDLE, TMastImage*);
};

const Export kExports[] = {
    {"QX_DoImageBCR", 0, doImage},
    {"QX_IMG_DupTMastImage", 0, [](QX_HANDLE, TMastImage* i) { return imageReturned(QX_IMG_DupTMastImage(i, nullptr)); }},
    {"QX_IMG_DupTMastImageNew", 0, dupInto},
    {"QX_DupImage", 0, [](QX_HANDLE, TMastImage* i) { return imageReturned(QX_DupImage(i, &kCardRect)); }},
    {"QX_SaveImage", 0,
     [](QX_HANDLE h, TMastImage* i) {
         const std::string path = scratchFile("host_record.bmp");
         return savedNothing(QX_SaveImage(h, i, path.c_str(), 0), path);
     }},
    {"QX_SaveImage_BMP", 0,
     [](QX_HANDLE h, TMastImage* i) {
         const std::string path = scratchFile("host_record_bmp.bmp");
         return savedNothing(QX_SaveImage_BMP(h, i, path.c_str()), path);
     }},
    {"QX_SaveImage_JPG", 0,
     [](QX_HANDLE, TMastImage* i) {
         const std::string path = scratchFile("host_record.jpg");
         return savedNothing(QX_SaveImage_JPG(i, path.c_str(), 0), path);
     }},
    {"QX_COMPRESSION_JPG", 0, [](QX_HANDLE, TMastImage* i) { return QX_COMPRESSION_JPG(i); }},
    {"QX_ImageConvert", 0, [](QX_HANDLE h, TMastImage* i) { return QX_ImageConvert(h, i, kChineseKind); }},
    {"QX_ImageChecking", 0, [](QX_HANDLE h, TMastImage* i) { return QX_ImageChecking(h, i, 5); }},
    {"QX_GetBcrBinaryImage", 0, [](QX_HANDLE h, TMastImage* i) { return imageReturned(QX_GetBcrBinaryImage(h, i)); }},
    {"QX_GetCardType", 0, [](QX_HANDLE h, TMastImage* i) { return QX_GetCardType(h, i); }},
    {"QX_IDC_GetCardType", 0, [](QX_HANDLE h, TMastImage* i) { return QX_IDC_GetCardType(h, i); }},
    {"QX_CheckingCopyID", -1, [](QX_HANDLE, TMastImage* i) { return QX_CheckingCopyID(i); }},
    {"QX_GetFileBorder", 0, fileBorder},
    {"QX_GetPerspectiveImg", 0, [](QX_HANDLE, TMastImage* i) { return QX_GetPerspectiveImg(i, &kWholePicture); }},
    {"QX_CheckCardEdgeLine", 0, [](QX_HANDLE h, TMastImage* i) { return QX_CheckCardEdgeLine(h, i, kCardRect, 0, 10); }},
    {"QX_GetBandCardBorder", 0, [](QX_HANDLE, TMastImage* i) { return QX_GetBandCardBorder(i, &kCardRect); }},
};

}  // namespace

TEST(UsableRecord, TakesEveryKindTheEngineMakes) {
    constexpr uint16_t kSoundFlags[] = {
        QX_IMAGE_PACKED, QX_IMAGE_BINARY, QX_IMAGE_GRAY, QX_IMAGE_COLOR, QX_IMAGE_BINARY | 0x10,
        0x8000 | QX_IMAGE_PACKED, 0x4000 | QX_IMAGE_COLOR,
    };
    for (const uint16_t flags : kSoundFlags) {
        TMastImage* image = nullptr;
        ASSERT_EQ(IMG_Create(&image, 3, 2, QX_IMAGE_COLOR, 0, nullptr), 1);
        image->flags = flags;
        EXPECT_TRUE(IMG_IsUsableRecord(image)) << std::hex << flags;
        IMG_Free(&image);
    }
}

TEST(UsableRecord, RefusesEverySpoiledRecord) {
    EXPECT_FALSE(IMG_IsUsableRecord(nullptr));
    for (const Spoil& spoil : kSpoils) {
        SpoiledRecord record(spoil);
        ASSERT_TRUE(record.get());
        EXPECT_FALSE(IMG_IsUsableRecord(record.get())) << spoil.name;
    }
    // A byte of two kinds, or a variant bit beside a kind other than byte binary.
    for (const uint16_t flags : {0x03, 0x10, 0x11, 0x14, 0x18, 0x12 | 0x04}) {
        TMastImage* image = nullptr;
        ASSERT_EQ(IMG_Create(&image, 3, 2, QX_IMAGE_COLOR, 0, nullptr), 1);
        image->flags = flags;
        EXPECT_FALSE(IMG_IsUsableRecord(image)) << std::hex << flags;
        IMG_Free(&image);
    }
}

TEST(HostRecords, EveryExportRefusesASpoiledRecordUntouched) {
    if (!dataPresent()) GTEST_SKIP() << "the recognition data are not here";
    Engine engine;
    ASSERT_EQ(engine.started, 1);
    for (const Export& entry : kExports)
        for (const Spoil& spoil : kSpoils) {
            SpoiledRecord record(spoil);
            ASSERT_TRUE(record.get());
            EXPECT_EQ(entry.call(engine.handle, record.get()), entry.failure) << entry.name << ", " << spoil.name;
            EXPECT_TRUE(record.unchanged()) << entry.name << ", " << spoil.name;
        }
}

// The same band picture, sound, is worked on: the check lets through what the exports
// took before.
TEST(HostRecords, ASoundRecordIsWorkedOn) {
    TMastImage* image = nullptr;
    ASSERT_EQ(IMG_Create(&image, kWidth, kHeight, QX_IMAGE_GRAY, 255, nullptr), 1);
    EXPECT_EQ(imageReturned(QX_DupImage(image, &kCardRect)), 1);
    EXPECT_EQ(QX_CheckingCopyID(image), 1);
    EXPECT_EQ(QX_COMPRESSION_JPG(image), 1);
    IMG_Free(&image);
}
