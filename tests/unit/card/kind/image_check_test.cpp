/*
 * Checks the calls that judge, convert and copy a picture. A test draws its picture on the
 * cardtest canvas or fills one by hand, makes the call with null or with the handle of a
 * BareEngine where one is taken, and reads the return value and the picture afterwards. Returned
 * pictures go into an ImagePtr, so the test releases them. No state passes from one test to
 * another.
 */
#include "pipeline/image_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "card/card_kind.h"
#include "drawn_card.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "image/image_crop.h"
#include "image/kind_convert.h"
#include "qxbcr.h"

namespace {

using namespace cardtest;

// Lines of characters on a small card of the given size.
Canvas smallCard(int width, int height) {
    // At 600 x 400 a line holds 540 / 34 = 15 characters and ends at column 531; lines start at
    // rows 40, 100, 160 and so on while they fit.
    Canvas c(width, height);
    for (int y = 40; y + 30 < height; y += 60) c.glyphRow(30, y, (width - 60) / 34, 26, 30, 34, 3);
    return c;
}

// A width of 99 is one short of the limit. The refusal has to leave the picture as it was, so its
// kind and the first glyph's corner are checked.
TEST(GrayConvert, PicturesUnderAHundredPixelsAreRefused) {
    qx::ImagePtr narrow = smallCard(99, 500).gray();
    EXPECT_EQ(qx::GrayConvert(nullptr, narrow.get(), 2), 0);
    EXPECT_TRUE(qx::IMG_IsGray(narrow.get()));
    EXPECT_EQ(narrow->rows[40][30], 40);
    EXPECT_EQ(qx::GrayConvert(nullptr, nullptr, 2), 0);
}

// Without an engine the card binariser packs the picture; a business-card engine takes
// the driver without post-processing, which leaves one byte a pixel.
TEST(GrayConvert, DocumentKindChoosesTheBinariser) {
    const Canvas card = smallCard(600, 400);
    const qx::ImagePtr drawn = card.byteBinary();
    const int drawnInk = inkIn(*drawn, 0, 0, 599, 399);

    qx::ImagePtr alone = card.gray();
    EXPECT_EQ(QX_ImageConvert(nullptr, alone.get(), 2), 1);
    EXPECT_TRUE(qx::IMG_IsPacked(alone.get()));

    qx::OcrOptions options{};
    options.docKind = qx::kDocBusinessCard;
    options.language = 2;
    qx::PipelineContext pipeline{};
    pipeline.options = &options;
    qx::ImagePtr business = card.gray();
    EXPECT_EQ(qx::GrayConvert(&pipeline, business.get(), 1), 1);
    EXPECT_TRUE(qx::IMG_IsByteBinary(business.get()));

    // inkIn reads packed and byte binary alike, so one set of bounds serves both results; the ink
    // may differ from the drawing by less than a fifth.
    for (const TMastImage* image : {alone.get(), business.get()}) {
        const int ink = inkIn(*image, 0, 0, 599, 399);
        EXPECT_GT(ink, drawnInk * 8 / 10);
        EXPECT_LT(ink, drawnInk * 12 / 10);
        EXPECT_EQ(inkIn(*image, 30, 40, 55, 69) > 0, true);   // the first character
        EXPECT_EQ(inkIn(*image, 0, 0, 599, 35), 0);            // paper above the text
    }
}

TEST(ImageChecking, SharpCardIsClearAndBlurredCardIsRejected) {
    cardtest::BareEngine engine;
    const Canvas card = drawnFront();
    qx::ImagePtr sharp = card.gray();
    EXPECT_EQ(QX_ImageChecking(engine.handle(), sharp.get(), 0), 1);
    EXPECT_EQ(QX_GetLastErr(engine.handle(), nullptr, 0), 0);
    // sigma is 1440 / 200 = 7.2 pixels, wider than the 4-pixel strokes. Both checks use the same
    // engine, so the first error code is read before this point.
    qx::ImagePtr soft = gaussianBlur(*sharp, sharp->width / 200.0);
    EXPECT_EQ(QX_ImageChecking(engine.handle(), soft.get(), 0), 2);
    EXPECT_EQ(QX_GetLastErr(engine.handle(), nullptr, 0), 22);
}

// Small squares on an 8-pixel pitch: a picture of thousands of sharp specks and no
// characters, as a shaken camera leaves it. Lenient levels call it shaken (0); level 0,
// and every level outside 0..10, accepts only a clear picture.
TEST(ImageChecking, LevelOutsideTheRangeCountsAsZero) {
    // Cells of 8 x 8 with a 5 x 5 square in each give 160 x 100 = 16000 specks, 3 pixels apart.
    qx::ImagePtr specks(qx::IMG_NewFilled(1280, 800, 210));
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x)
            if (x % 8 < 5 && y % 8 < 5) specks->rows[y][x] = 40;
    EXPECT_EQ(QX_ImageChecking(nullptr, specks.get(), 9), 0);
    EXPECT_EQ(QX_ImageChecking(nullptr, specks.get(), 0), 2);
    EXPECT_EQ(QX_ImageChecking(nullptr, specks.get(), 11), 2);
    EXPECT_EQ(QX_ImageChecking(nullptr, specks.get(), -1), 2);
}

// A missing picture gives 0, the same value as the shaken one above, so the value alone does not
// tell the two apart.
TEST(ImageChecking, PackedPictureIsClearAndMissingOneIsNot) {
    qx::ImagePtr packed = smallCard(400, 300).packed();
    EXPECT_EQ(QX_ImageChecking(nullptr, packed.get(), 0), 1);
    EXPECT_EQ(QX_ImageChecking(nullptr, nullptr, 0), 0);
}

TEST(BcrBinaryImage, WideColourCardComesBackAt1440InZeroAndWhite) {
    cardtest::BareEngine engine;
    // Shrinking 3000 to 1440 is a factor of 0.48, so the height becomes 1900 * 0.48 = 912 and the
    // 8-pixel strokes stay nearly 4 pixels wide.
    Canvas card(3000, 1900);
    for (int y = 200; y < 1700; y += 150) card.glyphRow(150, y, 40, 60, 70, 68, 8);
    qx::ImagePtr colour = card.colour();
    const qx::ImagePtr before = card.colour();
    qx::ImagePtr binary(QX_GetBcrBinaryImage(engine.handle(), colour.get()));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->width, 1440);
    EXPECT_EQ(binary->height, 912);
    EXPECT_TRUE(qx::IMG_IsGray(binary.get()));
    int ink = 0;
    for (int y = 0; y < binary->height; ++y)
        for (int x = 0; x < binary->width; ++x) {
            const int v = binary->rows[y][x];
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
            ink += v == 0;
        }
    EXPECT_GT(ink, 0);
    // The caller's picture has to stay as it was: 9000 bytes are one row of 3000 pixels at three
    // bytes.
    EXPECT_EQ(std::vector<unsigned char>(colour->rows[300], colour->rows[300] + 9000),
              std::vector<unsigned char>(before->rows[300], before->rows[300] + 9000));
    EXPECT_EQ(colour->width, 3000);
}

TEST(BcrBinaryImage, RefusedWithoutHandleAndForByteBinary) {
    cardtest::BareEngine engine;
    qx::ImagePtr gray = smallCard(400, 300).gray();
    EXPECT_EQ(QX_GetBcrBinaryImage(nullptr, gray.get()), nullptr);
    EXPECT_EQ(QX_GetBcrBinaryImage(engine.handle(), nullptr), nullptr);
    qx::ImagePtr binary = smallCard(1000, 700).byteBinary();
    EXPECT_EQ(QX_GetBcrBinaryImage(engine.handle(), binary.get()), nullptr);
}

qx::ImagePtr colourImage(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_COLOR, 0, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = image->rows[y] + 3 * x;
            p[0] = r, p[1] = g, p[2] = b;
        }
    return qx::ImagePtr(image);
}

// On a 100 x 100 picture the limit is 100 * 100 * 324 / 400 = 8100; a saturated pixel
// such as (200, 100, 100) scores 2 * 100 + 1000 = 1200, so six of them (7200) still
// look like a copy and seven (8400) make a colour original. A pale tint scores nothing.
TEST(CheckingCopyId, ColourfulPixelsAgainstTheLimit) {
    // Pairs of a number of saturated pixels and the expected answer, 1 for a copy and 0 for an
    // original; 6 and 7 lie on the two sides of the limit.
    for (auto [saturated, copy] : {std::pair{0, 1}, std::pair{6, 1}, std::pair{7, 0}}) {
        SCOPED_TRACE(saturated);
        qx::ImagePtr image = colourImage(100, 100, 130, 120, 120);
        for (int i = 0; i < saturated; ++i) {
            unsigned char* p = image->rows[20 + 5 * i] + 3 * 30;
            p[0] = 200, p[1] = 100, p[2] = 100;
        }
        EXPECT_EQ(QX_CheckingCopyID(image.get()), copy);
    }
}

// A colourful picture of 2000 x 1200 scores about 2.9 thousand million, past 32 bits.
TEST(CheckingCopyId, LargeColourfulPictureIsAnOriginal) {
    // The limit here is 2000 * 1200 * 324 / 400 = 1944000. A signed 32-bit sum that wrapped past
    // 2147483647 would turn negative, fall under the limit and report a copy.
    qx::ImagePtr image = colourImage(2000, 1200, 255, 0, 0);
    EXPECT_EQ(QX_CheckingCopyID(image.get()), 0);
}

TEST(CheckingCopyId, OtherKindsAreCopiesAndMissingPicturesAnError) {
    qx::ImagePtr gray = smallCard(200, 100).gray();
    EXPECT_EQ(QX_CheckingCopyID(gray.get()), 1);
    EXPECT_EQ(QX_CheckingCopyID(nullptr), -1);
}

// Red, green and blue at full strength give 248 x 30, 252 x 59 and 31 x 88 hundredths.
TEST(YData, FiveSixFivePixelsBecomePackedLuminance) {
    // White gives 7440 + 14868 + 2728 = 25036 hundredths, so 250; green gives 148.68 and is cut,
    // not rounded, to 148.
    const uint16_t pixels[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<unsigned char> buffer;
    for (uint16_t v : pixels) {
        // Pixels go in low byte first, so 0xF800 is stored as 00 F8.
        buffer.push_back(static_cast<unsigned char>(v & 0xFF));
        buffer.push_back(static_cast<unsigned char>(v >> 8));
    }
    // The result overwrites the input: 12 bytes of pixels become 6 of luminance at the start of
    // the same buffer.
    EXPECT_EQ(QX_getYData(buffer.data(), 3, 2), buffer.data());
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 6),
              (std::vector<unsigned char>{250, 0, 74, 148, 27, 250}));
    EXPECT_EQ(QX_getYData(nullptr, 3, 2), nullptr);
    EXPECT_EQ(QX_getYData(buffer.data(), 0, 2), nullptr);
}

// The card-type exports work on any picture: the call brings its own transform log.
TEST(CardTypeExports, ClassifyAHostsPictureAndTurnItUpright) {
    cardtest::BareEngine engine;
    const Canvas front = drawnFront();
    for (auto classify : {QX_GetCardType, QX_IDC_GetCardType}) {
        qx::ImagePtr image = front.turned(180).byteBinary();
        // Whatever the call prints is captured and dropped. GoogleTest allows one capture at a
        // time, so it has to end before the next round starts another.
        testing::internal::CaptureStdout();
        EXPECT_EQ(classify(engine.handle(), image.get()), qx::kCardFront);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(sameInk(*image, *front.byteBinary()));
        // The log used for the call must not stay behind in the context after it returns.
        EXPECT_EQ(engine.block.context.classifyLog, nullptr);
    }
}

TEST(CardTypeExports, NothingWithoutEngineOrPicture) {
    cardtest::BareEngine engine;
    EngineHandle unstarted{};
    qx::ImagePtr image = drawnFront().byteBinary();
    EXPECT_EQ(QX_GetCardType(nullptr, image.get()), 0);
    EXPECT_EQ(QX_GetCardType(&unstarted, image.get()), 0);
    EXPECT_EQ(QX_IDC_GetCardType(engine.handle(), nullptr), 0);
}

TEST(DupImage, CopiesTheRectangleOrTheWholePicture) {
    const Canvas card = smallCard(200, 100);
    qx::ImagePtr image = card.byteBinary();
    // Both corners are inclusive: 55 - 30 + 1 = 26 columns and 69 - 40 + 1 = 30 rows, the box of
    // the first character.
    const QX_Rect first{30, 40, 55, 69};
    qx::ImagePtr part(QX_DupImage(image.get(), &first));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 26);
    EXPECT_EQ(part->height, 30);
    EXPECT_EQ(inkIn(*part, 0, 0, 25, 29), inkIn(*image, 30, 40, 55, 69));
    // A null rectangle stands for the whole picture. The copy has memory of its own, since both
    // pointers release their image.
    qx::ImagePtr whole(QX_DupImage(image.get(), nullptr));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(sameInk(*whole, *image));
    EXPECT_EQ(QX_DupImage(nullptr, &first), nullptr);
}

// The export answers 0 even when it is given a handle with an engine behind it.
TEST(DoImageBlk, IsNotOffered) {
    cardtest::BareEngine engine;
    EXPECT_EQ(QX_DoImageBlk(engine.handle()), 0);
}

}  // namespace
