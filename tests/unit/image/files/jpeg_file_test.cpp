/*
 * Checks JPEG saving, sample conversion and reading against libjpeg itself, by decoding saved
 * files and encoding the files to be read through the fixtures. The quality rule is tested alone,
 * on records without pixels. Since JPEG is lossy, pictures are built from flat areas and decoded
 * samples are compared within a tolerance. Failures show as 0 or a null result, with the printed
 * message captured where one is expected.
 */
#include "image/jpeg_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image_fixtures.h"

using namespace imagefile;

namespace {

// A record that only carries a size and a kind: all the quality rule looks at.
TMastImage sizedImage(int width, int height, int kind) {
    TMastImage image{};
    image.width = static_cast<int16_t>(width);
    image.height = static_cast<int16_t>(height);
    image.flags = static_cast<uint16_t>(kind);
    return image;
}

// JPEG is lossy: samples of a flat area come back within a few levels.
constexpr int kTolerance = 6;

// Compares the values with successive components of one pixel. In a colour picture 32 wide, pixel
// 3,3 starts at (3 * 32 + 3) * 3 = 297. The index is not range-checked, so there must be no more
// values than components.
void expectNear(const DecodedJpeg& decoded, int x, int y, std::initializer_list<int> expected) {
    int c = 0;
    for (int value : expected) {
        const int got = decoded.samples[(static_cast<size_t>(y) * decoded.width + x) * decoded.components + c++];
        EXPECT_NEAR(got, value, kTolerance) << "at " << x << "," << y;
    }
}

}  // namespace

TEST(JpegQuality, FollowsLevelAndPixelCount) {
    struct Case {
        int width, height, kind, level, quality;
    };
    // The sizes probe two limits: 2560 x 1920 already gets 40, while one row fewer, 4912640
    // pixels, gets 45; 640 x 480 is 307200, below 500000. Levels 7 and -1 give the same as level
    // 2, and level 0 gives 90 even at the largest size. At level 1 binary gains over gray on the
    // large size, 10 against 5, but loses on the small one, 50 against 55.
    const Case cases[] = {
        {2592, 1944, QX_IMAGE_GRAY, 1, 5},      // 5038848 pixels
        {2592, 1944, QX_IMAGE_BINARY, 1, 10},
        {2560, 1920, QX_IMAGE_COLOR, 3, 40},    // exactly 4915200
        {2560, 1919, QX_IMAGE_COLOR, 3, 45},
        {1000, 500, QX_IMAGE_PACKED, 2, 55},    // exactly 500000
        {1000, 500, QX_IMAGE_BINARY, 2, 65},
        {640, 480, QX_IMAGE_GRAY, 1, 55},
        {640, 480, QX_IMAGE_GRAY, 2, 70},
        {640, 480, QX_IMAGE_GRAY, 3, 90},
        {640, 480, QX_IMAGE_GRAY, 7, 70},
        {640, 480, QX_IMAGE_GRAY, -1, 70},
        {640, 480, QX_IMAGE_BINARY, 1, 50},
        {2592, 1944, QX_IMAGE_GRAY, 0, 90},
        {2592, 1944, QX_IMAGE_BINARY, 0, 90},
    };
    for (const Case& c : cases) {
        const TMastImage image = sizedImage(c.width, c.height, c.kind);
        EXPECT_EQ(qx::jpegQualityFor(image, c.level), c.quality)
            << c.width << "x" << c.height << " kind " << c.kind << " level " << c.level;
    }
}

TEST(JpegSave, GrayAndColourImagesDecodeToTheirPictures) {
    // Left half black, right half white; the colour image red on the left, blue on the right.
    const qx::ImagePtr gray = makeImage(32, 16, QX_IMAGE_GRAY, 255);
    const qx::ImagePtr colour = makeImage(32, 16, QX_IMAGE_COLOR, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            gray->rows[y][x] = 0;
            colour->rows[y][3 * x] = 255;
            // x + 16 reaches the right half and offset 2 is blue. The edge at column 16 falls on a
            // block boundary, so each 8 by 8 block of the source is flat.
            colour->rows[y][3 * (x + 16) + 2] = 255;
        }
    const std::string grayPath = tempPath("gray.jpg");
    const std::string colourPath = tempPath("colour.jpg");
    ASSERT_EQ(qx::saveJpegFile(gray.get(), grayPath.c_str(), 0), 1);
    ASSERT_EQ(qx::saveJpegFile(colour.get(), colourPath.c_str(), 0), 1);

    const DecodedJpeg g = decodeJpeg(grayPath);
    ASSERT_EQ(g.components, 1);
    EXPECT_EQ(g.width, 32);
    EXPECT_EQ(g.height, 16);
    expectNear(g, 3, 3, {0});
    expectNear(g, 28, 12, {255});

    const DecodedJpeg c = decodeJpeg(colourPath);
    ASSERT_EQ(c.components, 3);
    expectNear(c, 3, 3, {255, 0, 0});
    expectNear(c, 28, 12, {0, 0, 255});
}

TEST(JpegSave, DensitiesAreTheResolutionInDotsPerInch) {
    const qx::ImagePtr image = makeImage(8, 8, QX_IMAGE_GRAY, 128);
    // Only yRes is changed, so the two densities differ and a swap would show. The 300 expected
    // for x is the value makeImage leaves in the record.
    image->yRes = 150;
    const std::string path = tempPath("dpi.jpg");
    ASSERT_EQ(qx::saveJpegFile(image.get(), path.c_str(), 2), 1);
    const DecodedJpeg decoded = decodeJpeg(path);
    // Unit 1 is the JFIF code for dots per inch.
    EXPECT_EQ(decoded.densityUnit, 1);
    EXPECT_EQ(decoded.xDensity, 300);
    EXPECT_EQ(decoded.yDensity, 150);
}

TEST(JpegSave, BinaryImagesAreBlackInkOnWhite) {
    struct Case {
        const char* name;
        int kind;
        int fill;
        int expected;
    };
    const Case cases[] = {
        {"packed all set", QX_IMAGE_PACKED, 255, 0},
        {"packed all clear", QX_IMAGE_PACKED, 0, 255},
        {"byte binary ink", QX_IMAGE_BINARY, 1, 0},
        {"byte binary background", QX_IMAGE_BINARY, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twenty columns leave the third packed byte half used, and the points checked include the
        // first and last column and row.
        const qx::ImagePtr image = makeImage(20, 10, c.kind, c.fill);
        const std::string path = tempPath("binary.jpg");
        ASSERT_EQ(qx::saveJpegFile(image.get(), path.c_str(), 1), 1);
        const DecodedJpeg decoded = decodeJpeg(path);
        ASSERT_EQ(decoded.components, 1);
        for (int y : {0, 9})
            for (int x : {0, 10, 19}) expectNear(decoded, x, y, {c.expected});
    }
}

TEST(JpegSave, PackedInkLandsOnItsPixels) {
    // An 8-pixel-wide black bar at columns 8..15 of a 24 x 16 packed image.
    const qx::ImagePtr image = makeImage(24, 16, QX_IMAGE_PACKED, 0);
    // Byte 1 of a packed row holds columns 8 to 15. The columns checked below fall one in each
    // byte, so a bar shifted by a whole byte would show.
    for (int y = 0; y < 16; ++y) image->rows[y][1] = 0xFF;
    const std::string path = tempPath("bar.jpg");
    ASSERT_EQ(qx::saveJpegFile(image.get(), path.c_str(), 0), 1);
    const DecodedJpeg decoded = decodeJpeg(path);
    expectNear(decoded, 2, 8, {255});
    expectNear(decoded, 11, 8, {0});
    expectNear(decoded, 21, 8, {255});
}

TEST(JpegSave, FailsForAFileThatCannotBeCreatedAndLeavesNoFileForEmptyImages) {
    const qx::ImagePtr image = makeImage(4, 4, QX_IMAGE_GRAY, 9);
    // tempPath creates nothing, so the folder does not exist and the file cannot be opened.
    const std::string path = tempPath("no-folder") + "/x.jpg";
    testing::internal::CaptureStderr();
    EXPECT_EQ(qx::saveJpegFile(image.get(), path.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + path + "\n");
    EXPECT_EQ(qx::saveJpegFile(nullptr, tempPath("null.jpg").c_str(), 0), 0);

    // libjpeg refuses an image without columns; the error comes back as a failure.
    const qx::ImagePtr empty = makeImage(0, 4, QX_IMAGE_GRAY, 0);
    const std::string emptyPath = tempPath("empty.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(qx::saveJpegFile(empty.get(), emptyPath.c_str(), 0), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fileExists(emptyPath));
}

TEST(JpegSamples, ConvertInPlaceKeepingTheRecord) {
    struct Case {
        const char* name;
        int kind;
        int resultKind;
    };
    for (const Case c : {Case{"packed", QX_IMAGE_PACKED, QX_IMAGE_GRAY}, Case{"byte binary", QX_IMAGE_BINARY, QX_IMAGE_GRAY},
                         Case{"gray", QX_IMAGE_GRAY, QX_IMAGE_GRAY}, Case{"colour", QX_IMAGE_COLOR, QX_IMAGE_COLOR}}) {
        SCOPED_TRACE(c.name);
        qx::ImagePtr image = makeImage(10, 3, c.kind, 0);
        image->xRes = 200;
        unsigned char* first = image->rows[1];
        // The highest bit is the leftmost pixel: 0x40 is 0100 0000, which sets pixel 1 and leaves
        // pixel 0 clear.
        if (c.kind == QX_IMAGE_PACKED) first[0] = 0x40;  // pixel 1 is ink
        else first[c.kind == QX_IMAGE_COLOR ? 3 : 1] = 1;
        TMastImage* record = image.get();

        ASSERT_EQ(qx::convertToJpegSamples(record), 1);
        // The smart pointer still owns this address, so the conversion has to work on the record
        // it was given.
        EXPECT_EQ(image.get(), record);
        EXPECT_EQ(image->flags & qx::kImageKindMask, c.resultKind);
        EXPECT_EQ(image->width, 10);
        EXPECT_EQ(image->xRes, 200);
        // The row is looked up again: ten packed pixels fit in two bytes but need ten as gray, so
        // the pointer taken before the conversion may be stale.
        const unsigned char* row = image->rows[1];
        if (c.kind == QX_IMAGE_PACKED) {
            EXPECT_EQ(row[0], 255);
            EXPECT_EQ(row[1], 0);
            EXPECT_EQ(row[9], 255);
        } else {
            // Byte-binary values stay 0 and 1; gray and colour bytes are copied.
            EXPECT_EQ(row[c.kind == QX_IMAGE_COLOR ? 3 : 1], 1);
            EXPECT_EQ(row[0], 0);
        }
    }
    EXPECT_EQ(qx::convertToJpegSamples(nullptr), 0);
}

TEST(JpegRead, GrayWeightsTheThreeComponents) {
    // A flat colour at quality 100 decodes to within a level or two of itself.
    const std::string path = tempPath("flat.jpg");
    Bytes samples;
    for (int i = 0; i < 16 * 8; ++i) samples.insert(samples.end(), {200, 100, 50});
    writeJpeg(path, 16, 8, 3, samples);

    const auto info = qx::JPG_ReadFileInfo(path.c_str());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 16);
    EXPECT_EQ(info->height, 8);
    EXPECT_EQ(info->components, 3);

    // The weights follow the component order, 11 for the first and 30 for the third. Exchanging
    // those two would give 124 instead of 96, far outside the margin of 2.
    const auto gray = qx::JPG_ReadGrayFile(path.c_str());
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->width, 16);
    EXPECT_EQ(gray->height, 8);
    // (11 * 200 + 59 * 100 + 30 * 50) / 100 = 96
    for (int i : {0, 70, 127}) EXPECT_NEAR(gray->pixels.get()[i], 96, 2);
}

TEST(JpegRead, GivesNothingForMissingOrForeignFiles) {
    const std::string missing = tempPath("missing.jpg");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(qx::JPG_ReadGrayFile(missing.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't open " + missing + "\n");

    const std::string foreign = tempPath("foreign.jpg");
    // These bytes lack the JPEG start marker, so libjpeg rejects them at the header. The output of
    // both calls is captured together, so the last check is met if either one prints something.
    writeBytes(foreign, Bytes(300, 'x'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(qx::JPG_ReadGrayFile(foreign.c_str()));
    EXPECT_FALSE(qx::JPG_ReadFileInfo(foreign.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
