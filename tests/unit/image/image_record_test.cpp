/*
 * Checks image records from creation to release: kinds, fill, stride, bit masks, region bounds,
 * row tables and the different ways pixel rows can be owned. Many cases take a record from
 * drawn::make, whose smart pointer frees it at the end of the scope. Cases about freeing call
 * release() first and own the record from then on, because IMG_Free and IMG_FreeShell need the
 * address of a plain pointer that they can null.
 */
#include <gtest/gtest.h>

#include "drawn.h"
#include "base/memory.h"
#include "image/image_record.h"
#include "image/row_alloc.h"

using namespace qx;

TEST(ImageCreate, UnknownKindsBecomeGray) {
    // 16 is the variant bit that, together with 0x02, makes a byte-binary kind; without that base
    // it counts as unknown too.
    for (int kind : {0, 3, 4, 16}) {
        auto image = drawn::make(5, 5, kind);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->flags, QX_IMAGE_GRAY) << kind;
    }
}

TEST(ImageCreate, SetsTheRecordInvariants) {
    auto image = drawn::make(10, 7, QX_IMAGE_GRAY, 9);
    EXPECT_EQ(image->xRes, 300);
    EXPECT_EQ(image->yRes, 300);
    EXPECT_EQ(image->attr, 0x05);
    EXPECT_EQ(image->storage, kStorageOneBlock);
    EXPECT_EQ(image->roiLeft, 0);
    // Region bounds are inclusive, so a width of 10 ends at 9 and a height of 7 at 6.
    EXPECT_EQ(image->roiRight, 9);
    EXPECT_EQ(image->roiTop, 0);
    EXPECT_EQ(image->roiBottom, 6);
    EXPECT_TRUE(image->next == nullptr);
    // Index 0 is the leftmost pixel of a packed byte, its highest bit. For i = 2 the masks are
    // 0x20 for the bit alone, 0xDF for all but it, and 0xE0 for the first three bits.
    const uint8_t bits[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    const uint8_t clears[] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
    const uint8_t leads[] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(image->bitMask[i], bits[i]);
        EXPECT_EQ(image->clearMask[i], clears[i]);
        EXPECT_EQ(image->leadMask[i], leads[i]);
    }
    // Rows lie in one block, 12 bytes apart (10 rounded up to 4), every byte the fill.
    for (int y = 1; y < 7; ++y) EXPECT_EQ(image->rows[y] - image->rows[y - 1], 12);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(image->rows[y][x], 9);
    // The table is longer than the image is high, and the spare entries behind the last row must
    // be null.
    for (int i = 7; i < 7 + kSpareRowEntries; ++i) ASSERT_EQ(image->rows[i], nullptr);
}

TEST(ImageCreate, ClampsTheFill) {
    struct Case {
        int kind, fill, expected;
    };
    // Gray fills are clamped to 0..255. A packed pixel has one bit, so a nonzero fill such as 7
    // sets whole bytes to 0xFF.
    for (const Case& c : {Case{QX_IMAGE_GRAY, -5, 0}, Case{QX_IMAGE_GRAY, 300, 255}, Case{QX_IMAGE_PACKED, 7, 0xFF},
                          Case{QX_IMAGE_PACKED, 0, 0}}) {
        // Nine packed pixels need a second byte, which makes rows[1][1] meaningful for both kinds.
        auto image = drawn::make(9, 2, c.kind, c.fill);
        EXPECT_EQ(image->rows[1][0], c.expected) << c.kind << " " << c.fill;
        EXPECT_EQ(image->rows[1][1], c.expected);
    }
}

TEST(ImageCreate, StrideFollowsTheKind) {
    // The stride is the row's byte count rounded up to a multiple of 4: 10 colour pixels take 30
    // bytes and give 32, and 33 packed pixels take 5 bytes and give 8.
    EXPECT_EQ(IMG_Stride(10, QX_IMAGE_COLOR), 32);
    EXPECT_EQ(IMG_Stride(10, QX_IMAGE_PACKED), 4);
    EXPECT_EQ(IMG_Stride(33, QX_IMAGE_PACKED), 8);
    EXPECT_EQ(IMG_Stride(10, QX_IMAGE_GRAY), 12);
    auto colour = drawn::make(10, 2, QX_IMAGE_COLOR);
    EXPECT_EQ(colour->rows[1] - colour->rows[0], 32);
    // The row byte count leaves out the padding that the stride includes.
    EXPECT_EQ(IMG_RowBytes(colour.get()), 30);
}

TEST(ImageCreate, EmptySides) {
    TMastImage* image = nullptr;
    // No rows means no row table, yet creation succeeds, and the region bottom stays at 0 instead
    // of becoming -1.
    ASSERT_EQ(IMG_Create(&image, 10, 0, QX_IMAGE_GRAY, 0, nullptr), 1);
    EXPECT_EQ(image->rows, nullptr);
    EXPECT_EQ(image->roiBottom, 0);
    IMG_Free(&image);

    // With zero width the table does exist, but its row pointers are null, so code walking the
    // rows has to check the width as well.
    ASSERT_EQ(IMG_Create(&image, 0, 4, QX_IMAGE_GRAY, 0, nullptr), 1);
    ASSERT_NE(image->rows, nullptr);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(image->rows[y], nullptr);
    EXPECT_EQ(image->roiRight, 0);
    IMG_Free(&image);
}

TEST(ImageCreate, RefusesSizesTheRecordCannotHold) {
    TMastImage* image = nullptr;
    // The other side is small in both calls, so one oversized side is enough for a refusal, and
    // the caller's pointer stays null.
    EXPECT_EQ(IMG_Create(&image, 40000, 2, QX_IMAGE_GRAY, 0, nullptr), 0);
    EXPECT_EQ(IMG_Create(&image, 2, 70000, QX_IMAGE_GRAY, 0, nullptr), 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(IMG_Create(nullptr, 2, 2, QX_IMAGE_GRAY, 0, nullptr), 0);
}

TEST(ImageFree, FreesTheChainAndNullsThePointer) {
    TMastImage* image = drawn::make(4, 4, QX_IMAGE_GRAY).release();
    image->next = drawn::make(3, 3, QX_IMAGE_COLOR).release();
    image->next->next = drawn::make(2, 2, QX_IMAGE_PACKED).release();
    EXPECT_EQ(IMG_Free(&image), 1);  // the leak checker sees any record left behind
    EXPECT_EQ(image, nullptr);
    // A pointer that is already null counts as freed and returns 1; only a missing address returns
    // 0.
    EXPECT_EQ(IMG_Free(&image), 1);
    EXPECT_EQ(IMG_Free(nullptr), 0);
}

TEST(ImageFree, FreesEveryStorageForm) {
    TMastImage* separate = drawn::make(5, 3, QX_IMAGE_GRAY).release();
    // Drops the rows but keeps the record, so that rows of another storage form can be put in
    // their place.
    IMG_FreeRows(separate);
    separate->rows = MEM_AllocRows(8, 3, 0);
    // The storage value must match how the rows were allocated, since freeing depends on it; 0
    // stands for rows allocated one by one.
    separate->storage = 0;
    IMG_Free(&separate);

    std::vector<unsigned char> buffer(15, 1);
    TMastImage* borrowed = drawn::make(5, 3, QX_IMAGE_GRAY).release();
    IMG_FreeRows(borrowed);
    // Here the record owns just the pointer table, while the pixels belong to the vector. Freeing
    // them with the record would release the vector's memory a second time.
    borrowed->rows = MEM_New<unsigned char*>(3 + kSpareRowEntries);
    for (int y = 0; y < 3; ++y) borrowed->rows[y] = buffer.data() + 5 * y;
    borrowed->storage = kStorageBorrowed;
    IMG_Free(&borrowed);
    EXPECT_EQ(buffer[14], 1);
}

TEST(ImageFree, ShellLeavesTheRowsAlive) {
    TMastImage* image = drawn::make(6, 2, QX_IMAGE_GRAY, 44).release();
    // The first row is the start of the one block, hence the pointer to free later. It has to be
    // saved now, because the shell takes the way to it along.
    unsigned char* block = image->rows[0];
    EXPECT_EQ(IMG_FreeShell(&image), 1);
    EXPECT_EQ(image, nullptr);
    // Six gray pixels are padded to 8 bytes, so byte 7 is padding of the first row and holds the
    // fill.
    EXPECT_EQ(block[7], 44);  // still readable, and ours to free
    MEM_Free(block);
}

TEST(ImageSwap, ExchangesPixelsButNotPlaceOrResolution) {
    auto a = drawn::make(4, 3, QX_IMAGE_GRAY, 10);
    auto b = drawn::make(7, 5, QX_IMAGE_PACKED);
    a->xRes = 200;
    a->roiLeft = 1;
    b->yRes = 600;
    b->roiBottom = 2;
    // Any non-null pointer will do: the test only compares the tag with null afterwards.
    b->tag = reinterpret_cast<EngineContext*>(a.get());
    unsigned char** aRows = a->rows;
    ASSERT_EQ(IMG_SwapData(a.get(), b.get()), 1);
    EXPECT_EQ(a->width, 7);
    EXPECT_EQ(a->height, 5);
    EXPECT_EQ(b->rows, aRows);
    EXPECT_TRUE(IMG_IsPacked(a.get()));
    EXPECT_TRUE(b->tag == nullptr);
    // Resolution and region stay with their record while size, kind and rows change hands, so a
    // region may no longer fit the new size.
    EXPECT_EQ(a->xRes, 200);
    EXPECT_EQ(a->roiLeft, 1);
    EXPECT_EQ(b->yRes, 600);
    EXPECT_EQ(b->roiBottom, 2);
    EXPECT_EQ(IMG_SwapData(a.get(), nullptr), 0);
}

TEST(ImageKinds, SettersKeepTheHighByte) {
    auto image = drawn::make(2, 2, QX_IMAGE_GRAY);
    IMG_MarkHalfScale(image.get());
    IMG_SetKindColor(image.get());
    // 0x8000 is the half-scale mark and 0x08 the colour kind. Setting a kind replaces the low byte
    // only, and clearing the variant takes 0x12 back to 0x02.
    EXPECT_EQ(image->flags, 0x8008);
    EXPECT_TRUE(IMG_IsHalfScale(image.get()));
    IMG_SetKindByteBinaryVariant(image.get());
    EXPECT_EQ(image->flags, 0x8012);
    EXPECT_TRUE(IMG_IsByteBinary(image.get()));
    EXPECT_FALSE(IMG_IsGray(image.get()));
    IMG_ClearByteBinaryVariant(image.get());
    EXPECT_EQ(image->flags, 0x8002);
}

TEST(ImageNewFilled, GrayWhenFilledElseByteBinary) {
    ImagePtr gray(IMG_NewFilled(3, 2, 200));
    EXPECT_TRUE(IMG_IsGray(gray.get()));
    EXPECT_EQ(gray->rows[1][2], 200);
    ImagePtr binary(IMG_NewFilled(3, 2, 0));
    EXPECT_TRUE(IMG_IsByteBinary(binary.get()));
    EXPECT_TRUE(binary->tag == nullptr);
}

TEST(RowTables, OneBlockOrSeparateRows) {
    unsigned char** block = MEM_Alloc2D(5, 3, 0x5A);
    ASSERT_NE(block, nullptr);
    // Two rows of 5 bytes: unlike the rows of an image record, these are not padded to a multiple
    // of 4.
    EXPECT_EQ(block[2] - block[0], 10);
    EXPECT_EQ(block[2][4], 0x5A);
    EXPECT_EQ(block[3], nullptr);
    MEM_Free2D(block, 5, 3);

    // A negative fill gives zeroed rows.
    unsigned char** rows = MEM_AllocRows(5, 3, -1);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[2][4], 0);
    EXPECT_EQ(rows[3 + kSpareRowEntries - 1], nullptr);
    MEM_FreeRows(rows, 3);

    // No rows gives no table, whereas zero width gives a table of null rows that still has to be
    // freed.
    EXPECT_EQ(MEM_Alloc2D(5, 0, 0), nullptr);
    unsigned char** bare = MEM_Alloc2D(0, 2, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare[0], nullptr);
    MEM_Free2D(bare, 0, 2);
    MEM_Free2D(nullptr, 1, 1);
    MEM_FreeRows(nullptr, 1);
}

// A record made for overwriting differs from a filled one only in its pixel bytes: the
// padding holds the fill, a packed record is filled whole, and each allocation still
// passes the failure hook.
TEST(ImageCreateForOverwrite, KeepsThePaddingAndTheFailureHook) {
    // Ten gray pixels have a stride of 12, so columns 10 and 11 are the padding.
    TMastImage* gray = nullptr;
    ASSERT_TRUE(IMG_CreateForOverwrite(&gray, 10, 3, QX_IMAGE_GRAY, 200, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 10; x < 12; ++x) EXPECT_EQ(gray->rows[y][x], 200) << x << "," << y;
    EXPECT_EQ(gray->rows[3], nullptr);
    IMG_Free(&gray);

    TMastImage* packed = nullptr;
    ASSERT_TRUE(IMG_CreateForOverwrite(&packed, 13, 2, QX_IMAGE_PACKED, 0, nullptr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(packed->rows[y][x], 0);
    IMG_Free(&packed);

    // The record, the row table and the block: the third allocation is the block.
    for (long refused = 1; refused <= 3; ++refused) {
        MEM_FailAllocationsFrom(refused);
        TMastImage* image = nullptr;
        EXPECT_FALSE(IMG_CreateForOverwrite(&image, 64, 64, QX_IMAGE_COLOR, 255, nullptr)) << refused;
        EXPECT_EQ(image, nullptr);
        // Switches the failures off again for the code that follows. The checks above use EXPECT,
        // which carries on after a mismatch, so this line is still reached.
        MEM_FailAllocationsFrom(0);
    }
}
