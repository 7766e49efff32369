#include "g2b/g2b_driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "drawn_page.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace {

using namespace g2btest;

TEST(G2bVersion, CopiesWhatTheBufferHolds) {
    char buffer[8];
    EXPECT_EQ(qx::G2B_GetVersion(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "G2B00");
    EXPECT_EQ(qx::G2B_GetVersionHook(buffer, 3), 2);
    EXPECT_STREQ(buffer, "G2");
    EXPECT_EQ(qx::G2B_GetVersion(buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(G2bOptions, SettersSetAndClearTheirBits) {
    qx::OcrOptions options{};
    using Setter = int (*)(qx::OcrOptions*, int);
    const std::pair<Setter, uint8_t> setters[] = {{qx::G2B_SetNoPostProcess, 0x01}, {qx::G2B_SetDeskew, 0x02},
                                                  {qx::G2B_SetRuleRemoval, 0x04}, {qx::G2B_Set320x240Mode, 0x08}};
    for (auto [set, bit] : setters) {
        EXPECT_EQ(set(&options, 7), 1);
        EXPECT_EQ(options.g2bBits, bit);
        EXPECT_EQ(set(&options, 0), 1);
        EXPECT_EQ(options.g2bBits, 0);
    }
}

// A scan-pen line image: one text line in the middle and the cut-off parts of the
// lines above and below it at the borders.
const Drawing kMiddleLine = textLines(20, 45, 1, 16, 16, 24, 3);
const Drawing kCutLines = [] {
    Drawing cut = textLines(20, -12, 1, 16, 16, 24, 3);
    const Drawing below = textLines(20, 104, 1, 16, 16, 24, 3);
    cut.strokes.insert(cut.strokes.end(), below.strokes.begin(), below.strokes.end());
    return cut;
}();

qx::ImagePtr lineImage() {
    Drawing all = kMiddleLine;
    all.strokes.insert(all.strokes.end(), kCutLines.strokes.begin(), kCutLines.strokes.end());
    return printedPage(420, 120, all);
}

int inkOn(const TMastImage& image, const Drawing& drawing) {
    const Match m = compare(image, drawing, Ink::One);
    return m.drawn - m.missed;
}

TEST(G2bConvert, PostFilterErasesTheCutLines) {
    for (int language : {1, 2}) {
        qx::OcrOptions options{};
        options.language = static_cast<uint16_t>(language);
        qx::G2bParams params{&options};
        auto line = lineImage();
        ASSERT_EQ(qx::G2B_ConvertAll(&params, line.get(), 1), 1);
        EXPECT_TRUE(qx::IMG_IsByteBinary(line.get()));
        EXPECT_EQ(inkOn(*line, kCutLines), 0) << language;
        EXPECT_GT(inkOn(*line, kMiddleLine), compare(*line, kMiddleLine, Ink::One).drawn * 9 / 10);
    }
}

TEST(G2bConvert, WithoutPostProcessingTheCutLinesStay) {
    qx::OcrOptions options{};
    options.language = 1;
    qx::G2bParams params{&options};
    auto line = lineImage();
    ASSERT_EQ(qx::G2B_ConvertAll(&params, line.get(), 0), 1);
    EXPECT_GT(inkOn(*line, kCutLines), 0);
    // The bit stays set, so a direct call afterwards skips the filters as well.
    EXPECT_EQ(options.g2bBits & qx::kG2bNoPostProcess, qx::kG2bNoPostProcess);
    auto again = lineImage();
    ASSERT_EQ(qx::G2B_Convert(again.get(), &options), 1);
    EXPECT_GT(inkOn(*again, kCutLines), 0);

    qx::OcrOptions oneLine{};
    oneLine.language = 1;
    oneLine.procFlags = qx::kProcOneLineMode;
    auto third = lineImage();
    ASSERT_EQ(qx::G2B_Convert(third.get(), &oneLine), 1);
    EXPECT_GT(inkOn(*third, kCutLines), 0);
}

TEST(G2bConvert, ColourBecomesGrayThenBinary) {
    auto gray = lineImage();
    TMastImage* colour = nullptr;
    ASSERT_EQ(qx::IMG_Create(&colour, gray->width, gray->height, QX_IMAGE_COLOR, 0, nullptr), 1);
    qx::ImagePtr owned(colour);
    for (int y = 0; y < gray->height; ++y)
        for (int x = 0; x < gray->width; ++x) std::memset(colour->rows[y] + 3 * x, gray->rows[y][x], 3);
    qx::OcrOptions options{};
    options.language = 1;
    ASSERT_EQ(qx::G2B_Convert(colour, &options), 1);
    EXPECT_TRUE(qx::IMG_IsByteBinary(colour));
    EXPECT_EQ(inkOn(*colour, kCutLines), 0);
}

// The band filter sees the whole doubled frame, so the cut line at its bottom, beyond
// the frame's original size, goes too.
TEST(G2bConvert, SmallFrameModeDoublesAndFiltersTheWholeResult) {
    qx::OcrOptions options{};
    options.language = 2;
    qx::G2B_Set320x240Mode(&options, 1);
    auto line = lineImage();
    ASSERT_EQ(qx::G2B_Convert(line.get(), &options), 1);
    EXPECT_EQ(line->width, 838);
    EXPECT_EQ(line->height, 238);
    EXPECT_EQ(countPixels(*line, [](int, int y, int v) { return v == 1 && (y < 40 || y > 200); }), 0);
    EXPECT_GT(countPixels(*line, [](int, int y, int v) { return v == 1 && y >= 90 && y <= 140; }), 0);
}

TEST(G2bConvert, Failures) {
    auto line = lineImage();
    EXPECT_EQ(qx::G2B_Convert(line.get(), nullptr), 0);
    EXPECT_TRUE(qx::IMG_IsGray(line.get()));
    qx::OcrOptions options{};
    auto tiny = grayPage(2, 2, [](int, int) { return 100; });
    EXPECT_EQ(qx::G2B_Convert(tiny.get(), &options), 0);
}

}  // namespace
