/*
 * Checks the image loader from the outside: bytes are built in memory, written to a fresh
 * temporary path and loaded, and the resulting record is compared with known samples. Inputs come
 * from the fixtures, except for bare PNG headers made here to claim sizes that no pixel data
 * backs. Accepted files are judged by properties such as kind, size and row bytes, refused ones by
 * a null result. Loaded images are held by a smart pointer, apart from the last test, which frees
 * one by hand.
 */
#include "image/image_loader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "image_fixtures.h"
#include "qxbcr.h"

using namespace imagefile;

namespace {

qx::ImagePtr loadBytes(const Bytes& bytes, const std::string& name) {
    const std::string path = tempPath(name);
    writeBytes(path, bytes);
    return qx::ImagePtr(QX_LoadImageFile(path.c_str()));
}

// Copies the row so that it can be compared as a vector; a colour row has three bytes a pixel.
Bytes rowOf(const qx::ImagePtr& image, int y) {
    return Bytes(image->rows[y], image->rows[y] + qx::IMG_RowBytes(image.get()));
}

// The record is packed: its pointer fields are read by value, never bound to a reference.
EngineContext* tagOf(const qx::ImagePtr& image) { return image->tag; }

int kindOf(const qx::ImagePtr& image) { return image->flags & qx::kImageKindMask; }

// PNG stores its integers high byte first: 13 becomes 0 0 0 13.
void putBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG of a signature and one IHDR chunk with a correct checksum: enough for a reader
// to learn the size, nothing to decode.
Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes chunk = {'I', 'H', 'D', 'R'};
    putBigEndian(chunk, width);
    putBigEndian(chunk, height);
    chunk.insert(chunk.end(), {8, 0, 0, 0, 0});  // 8-bit gray
    // The length counts only the 13 data bytes, two sizes of four and five settings. The checksum
    // also covers the type name, which is why the chunk starts with IHDR although the length
    // leaves it out.
    putBigEndian(file, 13);
    file.insert(file.end(), chunk.begin(), chunk.end());
    putBigEndian(file, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
    return file;
}

}  // namespace

TEST(LoadImageFile, PngSamplesBecomeGrayOrColourOverWhite) {
    struct Case {
        const char* name;
        PngDraft draft;
        int kind;
        Bytes firstRow;
    };
    // The 2-bit row 0x1B is 00 01 10 11, and each step is worth 85. The 16-bit samples 0xFFFF and
    // 0x8080 come down to 255 and 128. Palette indices 1, 0, 1 give blue, red, blue. The black
    // pixel with alpha 51 becomes 255 * 204 / 255 = 204.
    const Case cases[] = {
        {"gray", {.width = 3, .height = 2, .colourType = PNG_COLOR_TYPE_GRAY, .rows = {{0, 128, 255}, {1, 2, 3}}},
         QX_IMAGE_GRAY, {0, 128, 255}},
        {"gray 2-bit", {.width = 4, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 2, .rows = {{0x1B}}},
         QX_IMAGE_GRAY, {0, 85, 170, 255}},
        {"gray 16-bit", {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16,
                         .rows = {{0xFF, 0xFF, 0x80, 0x80}}},
         QX_IMAGE_GRAY, {255, 128}},
        {"rgb", {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_RGB, .rows = {{10, 20, 30, 40, 50, 60}}},
         QX_IMAGE_COLOR, {10, 20, 30, 40, 50, 60}},
        {"palette", {.width = 3, .height = 1, .colourType = PNG_COLOR_TYPE_PALETTE,
                     .palette = {{255, 0, 0}, {0, 0, 255}}, .rows = {{1, 0, 1}}},
         QX_IMAGE_COLOR, {0, 0, 255, 255, 0, 0, 0, 0, 255}},
        // Opaque, clear and half-covered pixels: (c * a + 255 * (255 - a)) / 255.
        {"rgba", {.width = 3, .height = 1, .colourType = PNG_COLOR_TYPE_RGB_ALPHA,
                  .rows = {{10, 20, 30, 255, 0, 0, 0, 0, 0, 0, 0, 51}}},
         QX_IMAGE_COLOR, {10, 20, 30, 255, 255, 255, 204, 204, 204}},
        {"gray alpha", {.width = 2, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = {{0, 255, 0, 0}}},
         QX_IMAGE_GRAY, {0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qx::ImagePtr image = loadBytes(pngFile(c.draft), "sample.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(kindOf(image), c.kind);
        EXPECT_EQ(image->width, c.draft.width);
        EXPECT_EQ(image->height, c.draft.height);
        EXPECT_EQ(rowOf(image, 0), c.firstRow);
        EXPECT_EQ(tagOf(image), nullptr);
    }
}

TEST(LoadImageFile, InterlacedPngComesOutInRowOrder) {
    PngDraft draft{.width = 9, .height = 9, .colourType = PNG_COLOR_TYPE_GRAY, .interlaced = true};
    for (int y = 0; y < 9; ++y) {
        Bytes row;
        // Values run up to 88 and none repeats, so a pixel put in the wrong place by an Adam7 pass
        // shows up. Nine is one more than the 8 by 8 pattern, so the passes also meet partial
        // tiles.
        for (int x = 0; x < 9; ++x) row.push_back(static_cast<uint8_t>(10 * y + x));
        draft.rows.push_back(row);
    }
    const qx::ImagePtr image = loadBytes(pngFile(draft), "interlaced.png");
    ASSERT_TRUE(image);
    for (int y = 0; y < 9; ++y) EXPECT_EQ(rowOf(image, y), draft.rows[y]) << "row " << y;
}

TEST(LoadImageFile, JpegFilesKeepGrayOrColour) {
    Bytes gray(16 * 8, 40);
    Bytes colour;
    for (int i = 0; i < 16 * 8; ++i) colour.insert(colour.end(), {250, 10, 120});
    const std::string grayPath = tempPath("gray.jpg");
    const std::string colourPath = tempPath("colour.jpg");
    writeJpeg(grayPath, 16, 8, 1, gray);
    writeJpeg(colourPath, 16, 8, 3, colour);

    const qx::ImagePtr g(QX_LoadImageFile(grayPath.c_str()));
    ASSERT_TRUE(g);
    EXPECT_EQ(kindOf(g), QX_IMAGE_GRAY);
    EXPECT_EQ(g->width, 16);
    EXPECT_EQ(g->height, 8);
    // The encoding is lossy, so even a flat picture is compared within a small margin. This is the
    // last pixel of the last row.
    EXPECT_NEAR(g->rows[7][15], 40, 2);

    const qx::ImagePtr c(QX_LoadImageFile(colourPath.c_str()));
    ASSERT_TRUE(c);
    EXPECT_EQ(kindOf(c), QX_IMAGE_COLOR);
    EXPECT_NEAR(c->rows[4][3 * 9], 250, 3);
    EXPECT_NEAR(c->rows[4][3 * 9 + 1], 10, 3);
    EXPECT_NEAR(c->rows[4][3 * 9 + 2], 120, 3);
}

TEST(LoadImageFile, BmpGoesThroughTheEngineReader) {
    // Two rows of 6 bytes, padded to 8, after 54 header bytes make 70, while the wide file below
    // has 54 + 2 * 36 = 126.
    const qx::ImagePtr image = loadBytes(bmpFile({.width = 2, .height = 2, .bits = 24,
                                                  .rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}) ,
                                         "small.bmp");
    // Under 100 bytes: the engine's reader refuses files this short.
    EXPECT_FALSE(image);
    const qx::ImagePtr wide = loadBytes(bmpFile({.width = 12, .height = 2, .bits = 24,
                                                 .rows = {Bytes(36, 7), Bytes(36, 9)}}),
                                        "wide.bmp");
    ASSERT_TRUE(wide);
    EXPECT_EQ(kindOf(wide), QX_IMAGE_COLOR);
    // Bitmap rows are stored bottom first, so the second row of the file, filled with 9, is row 0
    // of the image.
    EXPECT_EQ(wide->rows[0][0], 9);
}

TEST(LoadImageFile, RefusesWhatItCannotRead) {
    const Bytes png = pngFile({.width = 64, .height = 64, .colourType = PNG_COLOR_TYPE_RGB,
                               .rows = std::vector<Bytes>(64, Bytes(192, 77))});
    Bytes cutPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes jpeg;
    {
        const std::string path = tempPath("whole.jpg");
        writeJpeg(path, 32, 32, 1, Bytes(32 * 32, 50));
        jpeg = readBytes(path);
    }
    // Forty bytes end before the frame header that holds the width and height.
    const Bytes cutJpegHeader(jpeg.begin(), jpeg.begin() + 40);
    const std::string cmykPath = tempPath("cmyk.jpg");
    writeJpeg(cmykPath, 8, 8, 4, Bytes(8 * 8 * 4, 30), 90, true);

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // 40000 does not fit a signed 16-bit size, whose limit is 32767. A side of 20000 does fit, so
    // that case turns on the pixel count of 400000000.
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes(100, 'a')},
        {"png cut in its data", cutPng},
        {"png wider than a record", pngHeaderOnly(40000, 1)},
        {"png of 400 megapixels", pngHeaderOnly(20000, 20000)},
        {"png of no pixels", pngHeaderOnly(0, 10)},
        {"jpeg cut in its header", cutJpegHeader},
        {"cmyk jpeg", readBytes(cmykPath)},
    };
    for (const Case& c : cases) {
        // Messages printed for refused files are captured and dropped, since only the result
        // counts.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadBytes(c.bytes, "bad")) << c.name;
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(QX_LoadImageFile(tempPath("missing.png").c_str()), nullptr);
    EXPECT_EQ(QX_LoadImageFile(nullptr), nullptr);
}

TEST(LoadImageFile, ImageIsFreedByFreeImage) {
    const std::string path = tempPath("free.png");
    writeBytes(path, pngFile({.width = 2, .height = 2, .colourType = PNG_COLOR_TYPE_GRAY, .rows = {{1, 2}, {3, 4}}}));
    // The pointer is held raw because QX_freeImage takes its address and clears it; an ImagePtr
    // still holding the image would free it a second time.
    TMastImage* image = QX_LoadImageFile(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(QX_freeImage(nullptr, &image), 1);
    EXPECT_EQ(image, nullptr);
}
