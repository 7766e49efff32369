/*
 * Exercises the exported image functions through their C-style interface: allocating, freeing,
 * wrapping or converting pixel buffers, duplicating, saving and loading. FakeEngine supplies a
 * handle without starting an engine, so tests can see whether a call sets the context's imageFlag
 * and tags the image with that context. ImageHolder frees the raw pointers these functions return,
 * even when an assertion ends a test early. Many calls pass a null handle, which these functions
 * accept and which leaves a new image's tag null where it is checked.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/engine_records.h"
#include "image/image_exports.h"
#include "image_fixtures.h"
#include "qxbcr.h"

using namespace imagefile;

namespace {

// A handle block with its engine record, as a started engine has them.
struct FakeEngine {
    EngineHandle block{};
    qx::EngineRecord record{};

    // Links the two records to each other by address, so a FakeEngine must stay where it was
    // built: a copy would still point into the original. Its handle is valid only as long as the
    // object lives.
    FakeEngine() {
        record.context = &block.context;
        block.engine = &record;
    }
    QX_HANDLE handle() { return &block; }
};

// The record is packed: its pointer fields are read by value, never bound to a reference.
EngineContext* tagOf(const TMastImage* image) { return image->tag; }

Bytes rowOf(const TMastImage* image, int y) {
    return Bytes(image->rows[y], image->rows[y] + qx::IMG_RowBytes(image));
}

// Owns one image. The destructor needs no null check because QX_freeImage accepts the address of a
// null pointer, but copying a holder would free the same image twice.
struct ImageHolder {
    TMastImage* image = nullptr;
    ~ImageHolder() { QX_freeImage(nullptr, &image); }
};

}  // namespace

TEST(AllocImage, ValueChoosesKindAndFill) {
    struct Case {
        int value;
        int kind;
        int byte;
    };
    // The value encodes both kind and fill. A negative value means colour filled with its
    // magnitude, 0 packed, 1 byte binary, and 2 or more gray; fills are capped at 255, so -300 and
    // 300 both fill with 255. INT_MIN is included because its magnitude doesn't fit in an int.
    const Case cases[] = {
        {-40, QX_IMAGE_COLOR, 40}, {-300, QX_IMAGE_COLOR, 255}, {INT_MIN, QX_IMAGE_COLOR, 255},
        {0, QX_IMAGE_PACKED, 0},   {1, QX_IMAGE_BINARY, 1},     {2, QX_IMAGE_GRAY, 2},
        {300, QX_IMAGE_GRAY, 255},
    };
    for (const Case& c : cases) {
        ImageHolder held;
        ASSERT_EQ(QX_allocImage(nullptr, &held.image, 5, 3, c.value), 1) << c.value;
        EXPECT_EQ(held.image->flags & qx::kImageKindMask, c.kind) << c.value;
        // Row 2 is the last of three, so a fill that stops early shows up here.
        EXPECT_EQ(rowOf(held.image, 2), Bytes(qx::IMG_RowBytes(held.image), uint8_t(c.byte))) << c.value;
        EXPECT_EQ(tagOf(held.image), nullptr);
    }
    EXPECT_EQ(QX_allocImage(nullptr, nullptr, 5, 3, 2), 0);
}

TEST(AllocImage, MarksTheEngineAndTagsTheImage) {
    FakeEngine engine;
    ImageHolder held;
    ASSERT_EQ(QX_allocImage(engine.handle(), &held.image, 4, 4, 9), 1);
    EXPECT_EQ(engine.block.context.imageFlag, 1u);
    EXPECT_EQ(tagOf(held.image), &engine.block.context);
}

TEST(FreeImage, NullsThePointerAndRefusesANullAddress) {
    TMastImage* image = makeImage(3, 3, QX_IMAGE_GRAY, 1).release();
    EXPECT_EQ(QX_freeImage(nullptr, &image), 1);
    EXPECT_EQ(image, nullptr);
    // Freeing an already null pointer succeeds, so a repeated free is harmless; only a null
    // address returns 0.
    EXPECT_EQ(QX_freeImage(nullptr, &image), 1);
    EXPECT_EQ(QX_freeImage(nullptr, nullptr), 0);
}

TEST(MemoryLoaders, BorrowedRowsFollowEachExportsStride) {
    FakeEngine engine;
    // 40 bytes cover both layouts: three rows of 10 take 36 bytes when padded to 12 and 30 when
    // tight.
    Bytes pixels(40);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i);
    const Bytes untouched = pixels;

    TMastImage* padded = QX_LoadGRYImageMem(engine.handle(), pixels.data(), 10, 3);
    TMastImage* tight = QX_LoadImageMem(nullptr, pixels.data(), 10, 3);
    ASSERT_TRUE(padded && tight);
    // The rows point straight into the caller's buffer instead of a copy, so the buffer must
    // outlive the image. Ten columns step by 12 bytes in one export and by 10 in the other; mixing
    // them up would skew each row after the first.
    EXPECT_EQ(padded->rows[1], pixels.data() + 12);
    EXPECT_EQ(tight->rows[1], pixels.data() + 10);
    EXPECT_TRUE(qx::IMG_IsGray(padded));
    EXPECT_EQ(padded->width, 10);
    // The right edge is inclusive: 10 columns end at 9.
    EXPECT_EQ(padded->roiRight, 9);
    EXPECT_EQ(tagOf(padded), &engine.block.context);
    EXPECT_EQ(engine.block.context.imageFlag, 1u);

    // Both images are freed before the buffer is compared, so the check also shows that freeing a
    // borrowed image leaves the caller's bytes alone.
    QX_freeImage(nullptr, &padded);
    QX_freeImage(nullptr, &tight);
    EXPECT_EQ(pixels, untouched);
}

TEST(MemoryLoaders, RefuseBadArguments) {
    unsigned char pixels[16] = {};
    struct Case {
        unsigned char* pixels;
        int width, height;
    };
    // The last case asks for 40000 columns from a 16-byte buffer, so the size must be refused
    // before any pixel is read.
    for (const Case c : {Case{nullptr, 2, 2}, Case{pixels, 0, 2}, Case{pixels, 2, -1}, Case{pixels, 40000, 1}}) {
        EXPECT_EQ(QX_LoadGRYImageMem(nullptr, c.pixels, c.width, c.height), nullptr);
        EXPECT_EQ(QX_LoadImageMem(nullptr, c.pixels, c.width, c.height), nullptr);
        EXPECT_EQ(QX_LoadRGBImageMem(nullptr, c.pixels, c.width, c.height), nullptr);
        EXPECT_EQ(QX_LoadRGB2GryImageMem(nullptr, c.pixels, c.width, c.height), nullptr);
    }
}

TEST(MemoryLoaders, ColourBuffersAreBlueGreenRedRowsPaddedToFour) {
    // Two pixels a row (6 bytes, padded to 8): red, green / blue, white.
    const Bytes buffer = {0, 0, 255, 0, 255, 0, 99, 99, 255, 0, 0, 255, 255, 255, 99, 99};
    // Unlike rows in a bottom-up bitmap file, the first row in memory is the top one. The 99s are
    // padding, and would show up in row 1 if the loader stepped by 6 instead of 8.
    ImageHolder colour{QX_LoadRGBImageMem(nullptr, buffer.data(), 2, 2)};
    ImageHolder gray{QX_LoadRGB2GryImageMem(nullptr, buffer.data(), 2, 2)};
    ASSERT_TRUE(colour.image && gray.image);
    EXPECT_EQ(rowOf(colour.image, 0), (Bytes{255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(rowOf(colour.image, 1), (Bytes{0, 0, 255, 255, 255, 255}));
    // (299 red + 587 green + 114 blue) / 1000, truncated.
    EXPECT_EQ(rowOf(gray.image, 0), (Bytes{76, 149}));
    EXPECT_EQ(rowOf(gray.image, 1), (Bytes{29, 255}));
}

TEST(DupImage, CopiesARectangleAndReplacesTheTarget) {
    const qx::ImagePtr source = makeImage(6, 4, QX_IMAGE_GRAY, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) source->rows[y][x] = uint8_t(10 * y + x);
    // Each source pixel is 10 * row + column, so a value names its origin: 21 to 23 in the copy's
    // row 1 come from source row 2, columns 1 to 3.
    const QX_Rect rect{1, 1, 3, 2};

    ImageHolder copy{QX_IMG_DupTMastImage(source.get(), &rect)};
    ASSERT_TRUE(copy.image);
    EXPECT_EQ(rowOf(copy.image, 1), (Bytes{21, 22, 23}));

    ImageHolder target{makeImage(2, 2, QX_IMAGE_GRAY, 5).release()};
    ASSERT_EQ(QX_IMG_DupTMastImageNew(&target.image, source.get(), nullptr), 1);
    EXPECT_EQ(target.image->width, 6);
    EXPECT_EQ(rowOf(target.image, 3), rowOf(source.get(), 3));

    // A failed duplication must leave the target as it was, unlike BMP_LoadFile, which nulls the
    // pointer on failure.
    TMastImage* kept = target.image;
    EXPECT_EQ(QX_IMG_DupTMastImageNew(&target.image, nullptr, nullptr), 0);
    EXPECT_EQ(target.image, kept);
    EXPECT_EQ(QX_IMG_DupTMastImageNew(nullptr, source.get(), nullptr), 0);
}

TEST(SaveImage, ExtensionChoosesTheWriter) {
    const qx::ImagePtr image = makeImage(8, 8, QX_IMAGE_GRAY, 100);
    struct Case {
        const char* name;
        int result;
        Bytes start;
    };
    // Letter case is ignored and only the last extension counts, so card.bmp.txt is refused
    // although it contains .bmp.
    const Case cases[] = {
        {"card.JPEG", 1, {0xFF, 0xD8}}, {"card.jpg", 1, {0xFF, 0xD8}}, {"card.Bmp", 1, {'B', 'M'}},
        {"card.png", 0, {}},           {"card", 0, {}},               {"card.bmp.txt", 0, {}},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath(c.name);
        EXPECT_EQ(QX_SaveImage(nullptr, image.get(), path.c_str(), 2), c.result) << c.name;
        if (c.result) {
            const Bytes file = readBytes(path);
            ASSERT_GE(file.size(), 2u);
            EXPECT_EQ(Bytes(file.begin(), file.begin() + 2), c.start) << c.name;
        } else {
            // A refused name must not leave an empty file behind.
            EXPECT_FALSE(fileExists(path)) << c.name;
        }
    }
    EXPECT_EQ(QX_SaveImage(nullptr, image.get(), nullptr, 2), 0);
}

TEST(BmpExports, SavedFileLoadsBackFromDiskAndFromMemory) {
    FakeEngine engine;
    const qx::ImagePtr image = makeImage(12, 5, QX_IMAGE_COLOR, 0);
    // The 36 bytes of row 2 run from 0 to 245 without wrapping, so all differ and a swapped
    // channel or shifted pixel is caught.
    for (int x = 0; x < 36; ++x) image->rows[2][x] = uint8_t(x * 7);
    const std::string path = tempPath("round.bmp");
    ASSERT_EQ(QX_SaveImage_BMP(nullptr, image.get(), path.c_str()), 1);

    ImageHolder fromDisk{QX_LoadImage_BMP(engine.handle(), path.c_str())};
    const Bytes file = readBytes(path);
    // This export receives no length, so the buffer must hold the whole file that its headers
    // describe.
    ImageHolder fromMemory{QX_LoadImageBMP(nullptr, file.data())};
    for (const TMastImage* loaded : {fromDisk.image, fromMemory.image}) {
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, 12);
        EXPECT_EQ(rowOf(loaded, 2), rowOf(image.get(), 2));
    }
    EXPECT_EQ(tagOf(fromDisk.image), &engine.block.context);
    EXPECT_EQ(engine.block.context.imageFlag, 0u);  // only allocation and memory loaders mark it
    EXPECT_EQ(QX_LoadImageBMP(nullptr, nullptr), nullptr);
}

TEST(BmpExports, MarkingVariantSetsTheImageFlag) {
    FakeEngine engine;
    const std::string path = tempPath("mark.bmp");
    const qx::ImagePtr image = makeImage(12, 5, QX_IMAGE_GRAY, 3);
    ASSERT_EQ(QX_SaveImage_BMP(nullptr, image.get(), path.c_str()), 1);
    // Loads like QX_LoadImage_BMP but also sets imageFlag, which the plain loader leaves at 0 in
    // the test above.
    ImageHolder loaded{qx::loadImageBmpMarkingEngine(engine.handle(), path.c_str())};
    EXPECT_TRUE(loaded.image);
    EXPECT_EQ(engine.block.context.imageFlag, 1u);
}

TEST(CompressionExport, ConvertsPackedToGraySamples) {
    ImageHolder held;
    ASSERT_EQ(QX_allocImage(nullptr, &held.image, 9, 2, 0), 1);
    held.image->rows[0][0] = 0x80;
    // The image is converted in place, so the same pointer holds gray samples afterwards. 0x80
    // marks just the leftmost pixel as ink, which becomes 0, and background becomes 255, including
    // the ninth pixel from the row's second byte.
    ASSERT_EQ(QX_COMPRESSION_JPG(held.image), 1);
    EXPECT_TRUE(qx::IMG_IsGray(held.image));
    EXPECT_EQ(rowOf(held.image, 0), (Bytes{0, 255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(QX_COMPRESSION_JPG(nullptr), 0);
    EXPECT_EQ(QX_SaveImage_JPG(nullptr, tempPath("x.jpg").c_str(), 1), 0);
}
