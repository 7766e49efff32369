// Labelling and renumbering against their plain forms on bands of card photographs, cut
// as block recognition cuts its lines: the fill that skips the region tests for inner
// points, and the renumbering by leftmost column in one pass along the rows (with a
// drawn case where a label's top pixel and its leftmost one differ).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card/ink_copy.h"
#include "drawn.h"
#include "gbk.h"
#include "image/component_labels.h"
#include "image/image_loader.h"
#include "image/image_record.h"

using namespace qx;

namespace {

struct BinImagePtr {
    BinImage* image;
    explicit BinImagePtr(BinImage* i) : image(i) {}
    ~BinImagePtr() { LYT_FreeBinImage(image); }
};

BinImage* bandOf(const TMastImage& ink, int top, int height) {
    BinImage* band = LYT_CreateBinImage(ink.width, height);
    if (!band) return nullptr;
    for (int y = 0; y < height; ++y) std::memcpy(band->rows[y], ink.rows[top + y], static_cast<size_t>(ink.width));
    return band;
}

struct InkPhoto {
    std::string file;
    ImagePtr ink;
};

// The ink copies of the first count sample photographs; one that cannot be made fails
// the test and is left out.
std::vector<InkPhoto> inkPhotos(size_t count) {
    std::vector<InkPhoto> photos;
    for (const std::string& file : qxtest::samplePhotos(count)) {
        ImagePtr picture(loadImageFile(file.c_str()));
        ImagePtr ink = picture ? inkCopyOf(*picture) : nullptr;
        if (!ink) {
            ADD_FAILURE() << "no ink copy of " << file;
            continue;
        }
        photos.push_back({file, std::move(ink)});
    }
    return photos;
}

bool sameLabels(const BinImage& a, const BinImage& b) {
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.rows[y], b.rows[y], static_cast<size_t>(a.width)) != 0) return false;
    return true;
}

// Label 5 reaches further left lower down than 7, which starts higher up; 3 and 5 share
// the leftmost column, where 3 lies higher. A walk down the columns meets 3, 5, 7, 9.
TEST(LabelOrder, LeftmostColumnThenTopRowDecide) {
    BinImagePtr f(LYT_CreateBinImage(6, 4));
    ASSERT_TRUE(f.image);
    const char* rows[] = {"3.7777", "..7.9.", ".5..9.", "55..9."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) f.image->rows[y][x] = rows[y][x] == '.' ? 0 : rows[y][x] - '0';
    uint8_t count = 0;
    ASSERT_EQ(LYT_CollectLabels(f.image, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(f.image->rows[0][0], 1);
    EXPECT_EQ(f.image->rows[3][0], 2);
    EXPECT_EQ(f.image->rows[0][2], 3);
    EXPECT_EQ(f.image->rows[1][4], 4);
}

TEST(LabelOrder, OnePassNumbersAsTheColumnWalkOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<InkPhoto> photos = inkPhotos(3);
    if (photos.empty()) GTEST_SKIP() << "no photographs";
    constexpr int kBand = 64;
    for (const auto& [file, ink] : photos) {
        int labelled = 0;
        for (int top = 0; top + kBand <= ink->height; top += kBand) {
            BinImagePtr fast(bandOf(*ink, top, kBand));
            BinImagePtr plain(bandOf(*ink, top, kBand));
            ASSERT_TRUE(fast.image && plain.image);
            const int components = LYT_LabelComponents(fast.image, 1, 1);
            ASSERT_EQ(LYT_LabelComponents(plain.image, 1, 1), components);
            uint8_t fastCount = 0, plainCount = 0;
            ASSERT_EQ(LYT_CollectLabels(fast.image, &fastCount), LYT_CollectLabelsPlain(plain.image, &plainCount));
            EXPECT_EQ(fastCount, plainCount) << file << " band " << top;
            EXPECT_TRUE(sameLabels(*fast.image, *plain.image)) << file << " band " << top;
            labelled += components > 1;
        }
        EXPECT_GT(labelled, 0) << file;
    }
}

// A region inside the band with ink all round it, which a fill must not enter.
TEST(Labelling, InnerPointsSkipTheRegionTestsAlikeOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<InkPhoto> photos = inkPhotos(3);
    if (photos.empty()) GTEST_SKIP() << "no photographs";
    constexpr int kBand = 80;
    for (const auto& [file, ink] : photos) {
        int labelled = 0;
        for (int top = 0; top + kBand <= ink->height; top += kBand)
            for (int connectivity : {1, 0}) {
                BinImagePtr fast(bandOf(*ink, top, kBand));
                BinImagePtr plain(bandOf(*ink, top, kBand));
                ASSERT_TRUE(fast.image && plain.image);
                for (BinImage* image : {fast.image, plain.image}) {
                    image->roiLeft = static_cast<uint16_t>(image->width / 4);
                    image->roiTop = 11;
                    image->roiRight = static_cast<uint16_t>(image->width * 3 / 4);
                    image->roiBottom = static_cast<uint16_t>(kBand - 12);
                    for (int y = 0; y < kBand; ++y)
                        for (int x = 0; x < image->width; ++x) {
                            const bool outside = x < image->roiLeft || x > image->roiRight || y < image->roiTop ||
                                                 y > image->roiBottom;
                            if (outside) image->rows[y][x] = 1;
                        }
                }
                const int components = LYT_LabelComponents(fast.image, connectivity, 1);
                EXPECT_EQ(components, LYT_LabelComponentsPlain(plain.image, connectivity, 1)) << file << " band " << top;
                EXPECT_TRUE(sameLabels(*fast.image, *plain.image)) << file << " band " << top;
                labelled += components > 1;
            }
        EXPECT_GT(labelled, 0) << file;
    }
}

}  // namespace
