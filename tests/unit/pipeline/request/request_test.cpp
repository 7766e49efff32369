// The request's size rules, its argument checks, and the small exports around it: the
// version text, the language-pack test and the one-call read of a card file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/image_record.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/request.h"
#include "pipeline/transform_log.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// Owns the picture and frees it at the end of the scope, so hand on the pointer inside and don't
// copy the struct.
struct Image {
    TMastImage* image = nullptr;
    Image(int width, int height, int kind = QX_IMAGE_GRAY) { IMG_Create(&image, width, height, kind, 200, nullptr); }
    ~Image() { IMG_Free(&image); }
};

// Returns the logged scale percentage, or 0 when no scaling was logged. last is the index of an
// entry, not a count, so entry 0 of a zeroed log is looked at too; the second bound keeps the walk
// inside the array.
int loggedPercent(const TransformLog& log) {
    for (int i = 0; i <= log.last && i < kTransformLogEntries; ++i)
        if (log.entries[i] == kTransformScalePercent) return static_cast<int>(log.percent);
    return 0;
}

// The closing slash is needed, because callers append file names directly.
std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }

}  // namespace

TEST(CardScaling, BringsTheLongerSideTo1440OutsideItsWindow) {
    struct Case {
        int width, height;
        int percent;       // returned
        int longer;        // longer side afterwards
    };
    // 144000 / L in integers; the window 1000..1800 is left alone.
    const Case cases[] = {{2400, 1500, 60, 1440}, {1800, 1100, 100, 1800}, {1000, 600, 100, 1000},
                          {999, 600, 144, 1439}, {640, 900, 160, 1440}};
    // For 999 x 600, 144000 / 999 gives 144 percent, and 999 * 144 / 100 = 1438.56 ends as 1439,
    // so the longer side can miss 1440 by a pixel. For 640 x 900 the height decides: 144000 / 900
    // = 160.
    for (const Case& c : cases) {
        Image picture(c.width, c.height);
        TransformLog log{};
        EXPECT_EQ(SP_ScaleCard(picture.image, &log, 0), c.percent) << c.width << "x" << c.height;
        EXPECT_EQ(std::max<int>(picture.image->width, picture.image->height), c.longer) << c.width;
        // A picture inside the window returns 100 but must leave no scale entry in the log.
        EXPECT_EQ(loggedPercent(log), c.percent == 100 ? 0 : c.percent) << c.width;
    }
}

TEST(CardScaling, TheSkipMaskAndPackedPagesAreLeftAlone) {
    Image gray(2400, 1500);
    TransformLog log{};
    // A skipped scaling answers 100, like a picture that already fits, while the packed page below
    // answers 0.
    EXPECT_EQ(SP_ScaleCard(gray.image, &log, 8), 100);
    EXPECT_EQ(gray.image->width, 2400);
    Image packed(2400, 1500, QX_IMAGE_PACKED);
    EXPECT_EQ(SP_ScaleCard(packed.image, &log, 0), 0);
}

TEST(BusinessCardScaling, BringsTheResolutionTo300OutsideItsWindow) {
    struct Case {
        int dpi, percent, width;
    };
    // 30000 / 150 = 200 percent takes the width from 400 to 800, and 30000 / 600 = 50 takes it to
    // 200. Both 200 and 400 belong to the window, and 100 dpi is not enlarged either.
    const Case cases[] = {{150, 200, 800}, {200, 100, 400}, {400, 100, 400}, {100, 100, 400}, {600, 50, 200}};
    for (const Case& c : cases) {
        Image picture(400, 300);
        picture.image->xRes = static_cast<uint16_t>(c.dpi);
        TransformLog log{};
        EXPECT_EQ(SP_ScaleBusinessCard(picture.image, &log), c.percent) << c.dpi;
        EXPECT_EQ(picture.image->width, c.width) << c.dpi;
    }
}

TEST(Request, RefusesMissingArgumentsAndAListThatIsNotEmpty) {
    QX_HANDLE handle = nullptr;
    ASSERT_EQ(QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), 2, 0), 1);
    Image picture(400, 300);
    BField* fields = QX_allocBField(handle, 1);
    EXPECT_EQ(QX_DoImageBCR(handle, picture.image, &fields), 0);
    QX_freeBField(handle, fields, 0);
    // The pointer must be null again, or the next calls could be refused for the filled list
    // instead of the missing argument.
    fields = nullptr;
    EXPECT_EQ(QX_DoImageBCR(handle, nullptr, &fields), 0);
    EXPECT_EQ(QX_DoImageBCR(handle, picture.image, nullptr), 0);
    EXPECT_EQ(QX_DoImageBCR(nullptr, picture.image, &fields), 0);
    EXPECT_EQ(fields, nullptr);
    QX_CloseBCR(&handle);
}

TEST(VersionString, ShortUnlessAskedForTheModuleTags) {
    char buffer[64] = "";
    EXPECT_EQ(QX_GetVersionString(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "QXBCR V2.4.2dv");
    // The buffer is input as well as output: the text "1" in it asks for the tags, so it is set
    // again after the first answer.
    std::strcpy(buffer, "1");
    QX_GetVersionString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "QXBCR V2.4.2dv.R00G2B00LT00FID00");
    // Six bytes hold five characters and the terminator, so the text is cut to fit.
    char small[6] = "x";
    QX_GetVersionString(small, sizeof small);
    EXPECT_STREQ(small, "QXBCR");
}

TEST(LanguageSupport, AddsAFlagPerLanguageListFound) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qx_lan_support";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "add_EU.txt") << "x";
    int flags = 0;
    const std::string prefix = dir.string() + "/";
    EXPECT_EQ(QX_GetLanSupport(nullptr, prefix.c_str(), &flags), 1);
    EXPECT_EQ(flags, 5);
    std::ofstream(dir / "add_RS.txt") << "x";
    QX_GetLanSupport(nullptr, prefix.c_str(), &flags);
    // The second list adds 8 to the 5 found before.
    EXPECT_EQ(flags, 13);
    EXPECT_EQ(QX_GetLanSupport(nullptr, prefix.c_str(), nullptr), 0);
    // A leftover add_RS.txt would make the first check of a later run see 13 instead of 5.
    std::filesystem::remove_all(dir);
}

TEST(OneCall, AMissingPictureOrEngineLeavesTheTextAlone) {
    char out[2048];
    // The fill makes a write to the first byte visible; it is not renewed, so the last check
    // covers both calls.
    std::memset(out, 'x', sizeof out);
    const int result = IdentityDllMain(dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), "/nonexistent/card.png",
                                       out, nullptr, nullptr, 0);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(out[0], 'x');
    // An engine that cannot start passes the start's failure on and writes nothing.
    EXPECT_NE(IdentityDllMain("/nonexistent/", "/nonexistent/qxbcr.cfg", "card.png", out, nullptr, nullptr, 0), 1);
    EXPECT_EQ(out[0], 'x');
}

TEST(StringCopy, CopiesWithTheEngineAllocator) {
    char* copy = QX_STD_strdup("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    // The caller owns the copy and releases it with free.
    std::free(copy);
    EXPECT_EQ(QX_STD_strdup(nullptr), nullptr);
}
