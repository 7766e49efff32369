// Row packing a word at a time against its pixel-at-a-time form: drawn rows of every
// width around a byte's edge, and card photographs binarised as the card-type step
// binarises them.
#include "g2b/pack_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "g2b/quick_threshold.h"
#include "gbk.h"
#include "gray_photos.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/kind_convert.h"

namespace {

using qx::ImagePtr;

ImagePtr blankImage(int width, int height) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_GRAY, 255, nullptr);
    return ImagePtr(image);
}

bool samePackedBytes(const TMastImage& a, const TMastImage& b) {
    if (a.width != b.width || a.height != b.height || a.flags != b.flags) return false;
    const size_t bytes = static_cast<size_t>((a.width + 7) / 8);
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.rows[y], b.rows[y], bytes) != 0) return false;
    return true;
}

void expectSamePacking(const TMastImage& source, const std::string& where) {
    ImagePtr fast(qx::IMG_Crop(&source, nullptr));
    ImagePtr plain(qx::IMG_Crop(&source, nullptr));
    ASSERT_TRUE(fast && plain) << where;
    qx::packInkRows(*fast);
    qx::packInkRowsPlain(*plain);
    EXPECT_TRUE(samePackedBytes(*fast, *plain)) << where;
}

// Ink (0), white (255) and gray values that are not ink, in runs that do not line up
// with the bytes.
TEST(PackRows, WordsGiveThePixelBytesForEveryWidth) {
    for (int width = 1; width <= 41; ++width) {
        ImagePtr image = blankImage(width, 4);
        ASSERT_TRUE(image);
        for (int x = 0; x < width; ++x) {
            image->rows[0][x] = x % 3 == 0 ? 0 : 255;
            image->rows[1][x] = x % 7 < 4 ? 0 : 128;
            image->rows[2][x] = 0;
            image->rows[3][x] = static_cast<unsigned char>(x % 2 ? 1 : 0);
        }
        expectSamePacking(*image, "width " + std::to_string(width));
    }
}

// A hand-worked row: pixels 0, 9 and 10 of 11 are ink.
TEST(PackRows, InkBitsRunFromTheHighBitAndTheTailIsClear) {
    ImagePtr image = blankImage(11, 1);
    ASSERT_TRUE(image);
    for (int x : {0, 9, 10}) image->rows[0][x] = 0;
    qx::packInkRows(*image);
    EXPECT_TRUE(qx::IMG_IsPacked(image.get()));
    EXPECT_EQ(image->rows[0][0], 0x80);
    EXPECT_EQ(image->rows[0][1], 0x60);
}

TEST(PackRows, WordsGiveThePixelBytesOnBinarisedPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<qxtest::GrayPhoto> photos = qxtest::grayPhotos(4);
    if (photos.empty()) GTEST_SKIP() << "no photographs";
    for (const auto& [file, picture] : photos) {
        ASSERT_EQ(qx::G2B_BinarizeQuick(picture.get(), 98, 0), 1) << file;
        expectSamePacking(*picture, file);
    }
}

}  // namespace
