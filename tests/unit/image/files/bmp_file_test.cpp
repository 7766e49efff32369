/*
 * Checks the BMP reader and writer against small files built in memory, comparing pixel rows and
 * header fields byte by byte. The read tests build a file with bmpFile, sometimes spoil it with
 * setU32 or resize, and pass it through readBmp, where a null image means refusal. The write tests
 * save an image to a temporary path and inspect the raw bytes, and some read the result back. Rows
 * given to bmpFile are in file order, bottom row first and blue before green before red, while
 * image rows run top first in red, green, blue.
 */
#include "image/bmp_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "image_fixtures.h"

using namespace imagefile;

namespace {

// Copies just the bytes that hold pixels, as counted by IMG_RowBytes: 6 for two colour pixels, 2
// for ten packed ones.
Bytes rowOf(const qx::ImagePtr& image, int y) {
    return Bytes(image->rows[y], image->rows[y] + qx::IMG_RowBytes(image.get()));
}

qx::ImagePtr readBmp(const Bytes& file) { return qx::ImagePtr(qx::BMP_ReadMemory(file, nullptr)); }

// Entry i is the gray (i, i, i), so a pixel's index and its gray value are the same number.
std::vector<std::array<uint8_t, 3>> identityGrayPalette() {
    std::vector<std::array<uint8_t, 3>> palette;
    for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    return palette;
}

}  // namespace

TEST(BmpRead, TwentyFourBitPixelsBecomeRedGreenBlueTopRowFirst) {
    const Bytes file = bmpFile({.width = 2, .height = 2, .bits = 24,
                                .rows = {{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6}}});
    const qx::ImagePtr image = readBmp(file);
    ASSERT_TRUE(image);
    EXPECT_TRUE(qx::IMG_IsColor(image.get()));
    // The row listed last in the file comes out first, with each triple reversed: 1, 2, 3 becomes
    // 3, 2, 1.
    EXPECT_EQ(rowOf(image, 0), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rowOf(image, 1), (Bytes{30, 20, 10, 60, 50, 40}));

    const std::string path = tempPath("rgb.bmp");
    ASSERT_EQ(qx::BMP_WriteFile(image.get(), path.c_str()), 1);
    const Bytes written = readBytes(path);
    // Pixels start at 1078 = 54 header bytes + 256 palette entries of 4 bytes, even for a colour
    // image; each 6-byte row is padded to 8.
    ASSERT_EQ(written.size(), 1078u + 2 * 8);
    EXPECT_EQ(Bytes(written.begin() + 1078, written.begin() + 1084), (Bytes{10, 20, 30, 40, 50, 60}));
}

// Ten pixels a row, ink drawn as: top    # . # # . . . . # #
//                                  bottom . . . . . . . # . #
TEST(BmpRead, BlackIsInkWhicheverPaletteEntryHoldsIt) {
    // With black as entry 0 a clear bit is ink, so the reader has to invert: 0x4F becomes 0xB0.
    // The second byte 0x00 becomes 0xFF, of which only the top two bits are pixels 8 and 9,
    // leaving 0xC0.
    const Bytes blackFirst = bmpFile({.width = 10, .height = 2, .bits = 1,
                                      .palette = {{0, 0, 0}, {255, 255, 255}},
                                      .rows = {{0xFE, 0x80}, {0x4F, 0x00}}});
    // Set padding bits must not turn into ink either.
    const Bytes whiteFirst = bmpFile({.width = 10, .height = 2, .bits = 1,
                                      .palette = {{255, 255, 255}, {0, 0, 0}},
                                      .rows = {{0x01, 0x7F}, {0xB0, 0xFF}}});
    for (const Bytes& file : {blackFirst, whiteFirst}) {
        const qx::ImagePtr image = readBmp(file);
        ASSERT_TRUE(image);
        EXPECT_TRUE(qx::IMG_IsPacked(image.get()));
        EXPECT_EQ(rowOf(image, 0), (Bytes{0xB0, 0xC0}));
        EXPECT_EQ(rowOf(image, 1), (Bytes{0x01, 0x40}));
    }
}

TEST(BmpRead, IndexedPixelsGoThroughThePalette) {
    struct Case {
        const char* name;
        std::vector<std::array<uint8_t, 3>> palette;
        Bytes indices;
        int kind;
        Bytes pixels;
    };
    // The palette decides the image kind. Entries with equal channels give one gray byte a pixel,
    // looked up rather than copied, so index 0 reads as 200 in the second case. A coloured palette
    // gives three bytes a pixel: indices 2, 0, 1 become blue, red, green.
    const Case cases[] = {
        {"identity grays", identityGrayPalette(), {0, 7, 255}, QX_IMAGE_GRAY, {0, 7, 255}},
        {"other grays", {{200, 200, 200}, {100, 100, 100}, {0, 0, 0}}, {0, 1, 2}, QX_IMAGE_GRAY, {200, 100, 0}},
        {"colours", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {2, 0, 1}, QX_IMAGE_COLOR,
         {0, 0, 255, 255, 0, 0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qx::ImagePtr image = readBmp(bmpFile({.width = 3, .height = 1, .bits = 8, .palette = c.palette,
                                                    .rows = {c.indices},
                                                    .coloursUsed = uint32_t(c.palette.size())}));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->flags & qx::kImageKindMask, c.kind);
        EXPECT_EQ(rowOf(image, 0), c.pixels);
    }
}

TEST(BmpRead, RefusesAPixelNamingAMissingPaletteEntry) {
    // Three entries allow indices 0 to 2, so the middle pixel's 3 is the first value out of range,
    // and that one pixel is enough to refuse the whole file.
    EXPECT_FALSE(readBmp(bmpFile({.width = 3, .height = 1, .bits = 8,
                                  .palette = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
                                  .rows = {{0, 3, 1}}, .coloursUsed = 3})));
}

// Dots per inch are pixels per metre times 0.0254. For 3937 that is 99.9998, so truncation gives
// 99 where rounding would give 100.
TEST(BmpRead, ResolutionComesFromPixelsPerMetreTruncated) {
    struct Case {
        int32_t pelsPerMetre;
        int dpi;
    };
    // 11811 ppm is 299.9994 dpi; out-of-range fields are held to the 16-bit field.
    for (const Case c : {Case{11811, 299}, Case{3937, 99}, Case{0, 0}, Case{-500, 0}, Case{INT_MAX, 65535}}) {
        const qx::ImagePtr image = readBmp(bmpFile({.width = 1, .height = 1, .bits = 24, .rows = {{1, 2, 3}},
                                                    .pelsPerMetre = c.pelsPerMetre}));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->xRes, c.dpi) << c.pelsPerMetre;
        EXPECT_EQ(image->yRes, c.dpi) << c.pelsPerMetre;
    }
}

TEST(BmpRead, RefusesWhatItCannotReadSafely) {
    const Bytes plain = bmpFile({.width = 4, .height = 2, .bits = 8, .palette = identityGrayPalette(),
                                 .rows = {{1, 2, 3, 4}, {5, 6, 7, 8}}});
    // The unspoiled file must load first; otherwise the refusals below could come from a fault in
    // the base file and prove nothing about each change.
    ASSERT_TRUE(readBmp(plain));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Each entry changes the base file through fixed header offsets: 10 is the pixel data offset,
    // 14 the header size, 18 the width, 22 the height, 28 the bits per pixel and 30 the
    // compression. The huge sides multiply to 6,000,000,000,000, more than 32 bits can hold. Rows
    // of four 8-bit pixels have no padding, so cutting 5 bytes from the end removes real pixels.
    const Case cases[] = {
        {"signature", [](Bytes& f) { f[1] = 'A'; }},
        {"core header", [](Bytes& f) { setU32(f, 14, 12); }},
        {"version 4 header", [](Bytes& f) { setU32(f, 14, 108); }},
        {"4 bits", [](Bytes& f) { f[28] = 4; }},
        {"32 bits", [](Bytes& f) { f[28] = 32; }},
        {"run-length compressed", [](Bytes& f) { setU32(f, 30, 1); }},
        {"rows top first", [](Bytes& f) { setU32(f, 22, uint32_t(-2)); }},
        {"no rows", [](Bytes& f) { setU32(f, 22, 0); }},
        {"no columns", [](Bytes& f) { setU32(f, 18, 0); }},
        {"negative width", [](Bytes& f) { setU32(f, 18, uint32_t(-4)); }},
        {"too wide", [](Bytes& f) { setU32(f, 18, 40000); }},
        {"too high", [](Bytes& f) { setU32(f, 22, 40000); }},
        {"huge sides", [](Bytes& f) { setU32(f, 18, 3000000), setU32(f, 22, 2000000); }},
        {"pixels past the end", [](Bytes& f) { setU32(f, 10, 0xFFFFFFF0u); }},
        {"pixels inside the header", [](Bytes& f) { setU32(f, 10, 20); }},
        {"last pixel cut", [](Bytes& f) { f.resize(f.size() - 5); }},
        {"header cut", [](Bytes& f) { f.resize(30); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case keeps one change from leaking into the next.
        Bytes file = plain;
        c.spoil(file);
        EXPECT_FALSE(readBmp(file)) << c.name;
    }
}

TEST(BmpRead, LastRowMayLackItsPadding) {
    Bytes file = bmpFile({.width = 3, .height = 2, .bits = 24, .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}}});
    // Nine pixel bytes are padded to 12, so dropping the last 3 bytes of the file removes padding
    // and no pixel.
    file.resize(file.size() - 3);
    const qx::ImagePtr image = readBmp(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(rowOf(image, 0), (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

TEST(BmpRead, UnsupportedHeaderLogsOneLine) {
    Bytes file = bmpFile({.width = 1, .height = 1, .bits = 24, .rows = {{1, 2, 3}}});
    setU32(file, 14, 108);
    // Capture starts just before the read, so the comparison below covers all the reader prints,
    // and a second line would fail it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(readBmp(file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "biSize 108  biBitCount 24\n");
}

TEST(BmpRead, DeclaredExtentCoversTheLastPixel) {
    const Bytes file = bmpFile({.width = 3, .height = 2, .bits = 24, .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0, 0, 0}}});
    // The first row counts with its padding (12 bytes) and the last without (9), giving 75. This
    // is what lets a file without its final padding load.
    EXPECT_EQ(qx::bmpDeclaredExtent(file.data()), 54u + 12 + 9);
}

TEST(BmpLoadFile, ReadsAFileAndReplacesTheImageHeld) {
    const std::string path = tempPath("gray.bmp");
    writeBytes(path, bmpFile({.width = 2, .height = 1, .bits = 8, .palette = identityGrayPalette(), .rows = {{9, 99}}}));
    // Ownership is released because BMP_LoadFile works on a raw pointer and changes what it points
    // to; the result goes back into an ImagePtr below.
    TMastImage* image = makeImage(5, 5, QX_IMAGE_GRAY, 1).release();
    ASSERT_EQ(qx::BMP_LoadFile(&image, path.c_str(), nullptr), 1);
    const qx::ImagePtr loaded(image);
    EXPECT_EQ(loaded->width, 2);
    EXPECT_EQ(rowOf(loaded, 0), (Bytes{9, 99}));
}

TEST(BmpLoadFile, FailsWithNullForMissingShortAndForeignFiles) {
    const std::string shortFile = tempPath("short.bmp");
    // A 1 x 1 file of the same shape loads through BMP_ReadMemory in the resolution test, so this
    // refusal belongs to loading from disk.
    writeBytes(shortFile, bmpFile({.width = 1, .height = 1, .bits = 24, .rows = {{1, 2, 3}}}));  // 58 bytes
    const std::string foreign = tempPath("foreign.bmp");
    writeBytes(foreign, Bytes(200, 'x'));
    for (const std::string& path : {tempPath("missing.bmp"), shortFile, foreign}) {
        TMastImage* image = makeImage(3, 3, QX_IMAGE_GRAY, 1).release();
        EXPECT_EQ(qx::BMP_LoadFile(&image, path.c_str(), nullptr), 0) << path;
        // The pointer held an image on entry, yet a failed load leaves null, so a caller can't
        // keep using the old image after a failure.
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(qx::BMP_LoadFile(nullptr, foreign.c_str(), nullptr), 0);
}

TEST(BmpWrite, GrayImageHasTheGrayRampAndPaddedRows) {
    const qx::ImagePtr image = makeImage(10, 2, QX_IMAGE_GRAY, 0);
    for (int x = 0; x < 10; ++x) image->rows[0][x] = uint8_t(x), image->rows[1][x] = uint8_t(100 + x);
    const std::string path = tempPath("gray10x2.bmp");
    ASSERT_EQ(qx::BMP_WriteFile(image.get(), path.c_str()), 1);
    const Bytes file = readBytes(path);
    ASSERT_EQ(file.size(), 1078u + 2 * 12);
    // The size field holds 1098 while the file has 1102 bytes, so it can't be used as the file
    // length.
    EXPECT_EQ(fieldU32(file, 2), 1078u + 20);  // padding is not counted
    EXPECT_EQ(fieldU32(file, 10), 1078u);
    EXPECT_EQ(fieldU16(file, 28), 8);
    EXPECT_EQ(fieldU32(file, 38), 11811u);
    // Palette entries take 4 bytes each from offset 54, with the fourth byte 0.
    EXPECT_EQ(Bytes(file.begin() + 54 + 4 * 77, file.begin() + 54 + 4 * 78), (Bytes{77, 77, 77, 0}));
    // Bottom row first, two zero bytes of padding each.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()),
              (Bytes{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));

    const qx::ImagePtr back = readBmp(file);
    ASSERT_TRUE(back);
    // The 11811 pixels per metre written above truncate to 299 on the way back, so the resolution
    // doesn't return as 300.
    EXPECT_EQ(back->xRes, 299);
    EXPECT_EQ(rowOf(back, 1), rowOf(image, 1));
}

TEST(BmpWrite, BinaryImagesAreOneBitWithSetBitsBlack) {
    // Both images hold the same picture. Ink at 0, 2, 3, 8 and 9 packs, leftmost pixel in the
    // highest bit, to 0xB0 0xC0; ink at 7 and 9 packs to 0x01 0x40.
    const qx::ImagePtr bytes = makeImage(10, 2, QX_IMAGE_BINARY, 0);
    for (int x : {0, 2, 3, 8, 9}) bytes->rows[0][x] = 1;
    for (int x : {7, 9}) bytes->rows[1][x] = 1;
    const qx::ImagePtr packed = makeImage(10, 2, QX_IMAGE_PACKED, 0);
    packed->rows[0][0] = 0xB0, packed->rows[0][1] = 0xC0, packed->rows[1][0] = 0x01, packed->rows[1][1] = 0x40;

    struct Case {
        const char* name;
        const TMastImage* image;
        uint32_t declaredSize;
        uint32_t coloursUsed;
    };
    // The two kinds must give the same palette and pixel bytes and differ only in the declared
    // image size and colour count.
    for (const Case c : {Case{"byte binary", bytes.get(), 2, 2}, Case{"packed", packed.get(), 0, 0}}) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath("binary.bmp");
        ASSERT_EQ(qx::BMP_WriteFile(c.image, path.c_str()), 1);
        const Bytes file = readBytes(path);
        ASSERT_EQ(file.size(), 62u + 2 * 4);
        // Integer division makes 20 pixels 2 bytes, though the two padded rows occupy 8.
        EXPECT_EQ(fieldU32(file, 2), 62u + 20 / 8);
        EXPECT_EQ(fieldU32(file, 10), 62u);
        EXPECT_EQ(fieldU16(file, 28), 1);
        EXPECT_EQ(fieldU32(file, 34), c.declaredSize);
        EXPECT_EQ(fieldU32(file, 46), c.coloursUsed);
        // White is entry 0 and black entry 1, so set bits are ink and need no inversion. The
        // bottom row follows the palette, each row filled up to 4 bytes.
        EXPECT_EQ(Bytes(file.begin() + 54, file.end()),
                  (Bytes{255, 255, 255, 0, 0, 0, 0, 0, 0x01, 0x40, 0, 0, 0xB0, 0xC0, 0, 0}));
    }
}

TEST(BmpWrite, FailsWithoutPixelsOrFile) {
    const qx::ImagePtr image = makeImage(4, 4, QX_IMAGE_GRAY, 9);
    EXPECT_EQ(qx::BMP_WriteFile(image.get(), (tempPath("no-such-folder") + "/x.bmp").c_str()), 0);
    EXPECT_EQ(qx::BMP_WriteFile(nullptr, tempPath("null.bmp").c_str()), 0);
    const qx::ImagePtr empty = makeImage(4, 0, QX_IMAGE_GRAY, 0);
    EXPECT_EQ(qx::BMP_WriteFile(empty.get(), tempPath("empty.bmp").c_str()), 0);
}
