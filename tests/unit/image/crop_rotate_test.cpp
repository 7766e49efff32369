/*
 * Fills small images with values that tell where each pixel came from, crops or turns them, and
 * compares the result pixel by pixel. Crops and turns that are not in place give a new image,
 * which the caller must own. A turn in place returns the record it was given, which already has an
 * owner. A view is a crop that borrows the rows of its source, so the source has to outlive it.
 * The crop tests also cover what happens to the region of interest, the flags and the resolution.
 */
#include <gtest/gtest.h>

#include "drawn.h"
#include "image/image_crop.h"
#include "image/image_rotate.h"

using namespace qx;

namespace {

// A gray image whose pixel (x, y) holds x + 10 y, for telling pixels apart.
ImagePtr numbered(int width, int height) {
    auto image = drawn::make(width, height, QX_IMAGE_GRAY);
    // Values repeat in wider images, as (10, 0) and (0, 1) both hold 10, and wrap at 256; tests
    // that compare against a computed value must apply the same cast.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->rows[y][x] = static_cast<unsigned char>(x + 10 * y);
    return image;
}

ImagePtr numberedColour(int width, int height) {
    auto image = drawn::make(width, height, QX_IMAGE_COLOR);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The three samples follow different rules, so a turn that swaps samples inside a
            // pixel shows up as well as one that misplaces pixels.
            image->rows[y][3 * x] = static_cast<unsigned char>(x);
            image->rows[y][3 * x + 1] = static_cast<unsigned char>(y);
            image->rows[y][3 * x + 2] = static_cast<unsigned char>(x ^ y);
        }
    return image;
}

// Flattens an image row by row, with three values per colour pixel and one for the other kinds.
// Packed rows are read pixel by pixel, so the unused bits at a row's end never enter a comparison.
std::vector<int> pixels(const TMastImage& image) {
    std::vector<int> values;
    const int bytes = IMG_IsColor(&image) ? 3 : 1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (IMG_IsPacked(&image))
                values.push_back(IMG_PackedPixel(image, x, y));
            else
                for (int c = 0; c < bytes; ++c) values.push_back(image.rows[y][bytes * x + c]);
        }
    return values;
}

}  // namespace

TEST(Crop, ClipsTheRectangleByItsStart) {
    struct Case {
        ImageRect rect;
        int x, y, w, h;
    };
    // The size comes from the rectangle as given and is then cut to the image. For -10 to 30 that
    // makes 41 columns, still 41 after the start moves to 0; for 90 to 120 the 31 columns are cut
    // to the 10 that remain.
    const Case cases[] = {
        {{5, 5, 5, 40}, 0, 0, 100, 50},     // left equals right: the whole image
        {{3, 9, 20, 9}, 0, 0, 100, 50},     // top equals bottom
        {{-10, 2, 30, 20}, 0, 2, 41, 19},   // a negative left starts at 0
        {{120, 0, 130, 10}, 0, 0, 11, 11},  // a left past the image starts at 0
        {{90, 40, 120, 70}, 90, 40, 10, 10},
    };
    auto source = numbered(100, 50);
    for (const Case& c : cases) {
        ImagePtr crop(IMG_Crop(source.get(), &c.rect));
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->width, c.w) << c.rect.left;
        EXPECT_EQ(crop->height, c.h) << c.rect.left;
        // The last pixel depends on both start and size. For the third case it is (40, 20), with
        // the value 40 + 200 = 240.
        EXPECT_EQ(crop->rows[c.h - 1][c.w - 1], static_cast<unsigned char>(c.x + c.w - 1 + 10 * (c.y + c.h - 1)));
        EXPECT_TRUE(IMG_IsGray(crop.get()));
    }
    EXPECT_EQ(IMG_Crop(nullptr, nullptr), nullptr);
}

TEST(Crop, WholeCopyKeepsTheRecordsDescription) {
    auto source = numberedColour(7, 5);
    source->xRes = 150;
    source->attr = 0x21;
    source->roiLeft = 2;
    source->roiBottom = 3;
    // The flags carry more than the pixel kind, and a whole copy has to keep the half-scale mark
    // too.
    source->flags |= kHalfScaleFlag;
    ImagePtr copy(IMG_Crop(source.get(), nullptr));
    EXPECT_EQ(copy->xRes, 150);
    EXPECT_EQ(copy->attr, 0x21);
    EXPECT_EQ(copy->roiLeft, 2);
    EXPECT_EQ(copy->roiBottom, 3);
    EXPECT_EQ(copy->flags, source->flags);
    EXPECT_EQ(pixels(*copy), pixels(*source));
}

TEST(Crop, RegionMovesWithTheStart) {
    auto source = numbered(100, 50);
    source->roiLeft = 10;
    source->roiRight = 30;
    const ImageRect rect{40, 5, 60, 20};
    ImagePtr crop(IMG_Crop(source.get(), &rect));
    // The left edge, 10 - 40 = -30, is raised to 0, but the right edge, 30 - 40 = -10, stays
    // negative. A region may therefore end before it starts.
    EXPECT_EQ(crop->roiLeft, 0);
    EXPECT_EQ(crop->roiRight, -10);  // the source's region lies left of the rectangle
    EXPECT_EQ(crop->roiTop, 0);
    EXPECT_EQ(crop->roiBottom, 15);
}

TEST(Crop, PackedOnAndOffByteBoundaries) {
    auto source = drawn::make(40, 3, QX_IMAGE_PACKED, 1);
    const ImageRect aligned{16, 0, 28, 2};
    ImagePtr crop(IMG_Crop(source.get(), &aligned));
    ASSERT_EQ(crop->width, 13);
    EXPECT_EQ(crop->rows[1][0], 0xFF);
    EXPECT_EQ(crop->rows[1][1], 0xF8);  // the three bits past the last pixel are clear

    const drawn::Picture picture = {"#..##.#.#...#", ".#.#.##..#.##"};
    auto drawnSource = drawn::binary(picture, QX_IMAGE_PACKED);
    // Starting at pixel 3, the first result byte takes bits from two source bytes, unlike the
    // aligned crop above, which starts at byte 2.
    const ImageRect shifted{3, 0, 11, 1};
    ImagePtr part(IMG_Crop(drawnSource.get(), &shifted));
    EXPECT_EQ(drawn::picture(*part), (drawn::Picture{"##.#.#...", "#.##..#.#"}));
}

TEST(Crop, IntoMayReplaceItsOwnSource) {
    // Ownership leaves the ImagePtr because the call stores its result through the address of this
    // pointer; a smart pointer would go on holding the old address.
    TMastImage* image = numbered(20, 10).release();
    const ImageRect rect{5, 2, 9, 6};
    EXPECT_EQ(IMG_CropInto(&image, image, &rect), 1);
    ASSERT_EQ(image->width, 5);
    EXPECT_EQ(image->rows[0][0], 25);
    IMG_Free(&image);
    EXPECT_EQ(IMG_CropInto(nullptr, nullptr, nullptr), 0);
}

TEST(Crop, AsBytesGivesOneCellPerPackedByte) {
    auto source = drawn::make(20, 2, QX_IMAGE_PACKED);
    source->rows[1][2] = 0x30;
    source->roiRight = 19;
    ImagePtr cells(IMG_CropAsBytes(source.get(), nullptr));
    EXPECT_TRUE(IMG_IsByteBinary(cells.get()));
    EXPECT_EQ(cells->width, 3);
    // The region is counted in cells as well: pixel 19 lies in byte 19 / 8 = 2. The cell below
    // keeps the byte's value instead of becoming 1.
    EXPECT_EQ(cells->roiRight, 2);
    EXPECT_EQ(cells->rows[1][2], 0x30);
}

TEST(Crop, ToByteBinaryHalvesWithAnOrOverCells) {
    const drawn::Picture picture = {
        "........",
        ".#......",
        ".....#..",
        "......#.",
    };
    auto source = drawn::binary(picture, QX_IMAGE_PACKED);
    const ImageRect rect{1, 1, 5, 3};  // 5 x 3 pixels
    // Blocks of 2 x 2 are counted from the rectangle's corner, and odd sizes round up, so 5 x 3
    // gives 3 x 2. The ink at source (5, 2) is (4, 1) inside the rectangle and lands in cell (2,
    // 0).
    ImagePtr half(IMG_CropToByteBinary(source.get(), &rect, 1));
    ASSERT_TRUE(half);
    EXPECT_TRUE(IMG_IsByteBinary(half.get()));
    EXPECT_TRUE(IMG_IsHalfScale(half.get()));
    EXPECT_EQ(half->xRes, 150);
    EXPECT_EQ(drawn::picture(*half), (drawn::Picture{"#.#", "..."}));

    ImagePtr full(IMG_CropToByteBinary(source.get(), &rect, 0));
    EXPECT_EQ(drawn::picture(*full), (drawn::Picture{"#....", "....#", "....."}));
    EXPECT_EQ(full->rows[1][4], 1);

    auto bytes = drawn::binary(picture);
    bytes->rows[2][5] = 5;
    ImagePtr copied(IMG_CropToByteBinary(bytes.get(), &rect, 0));
    EXPECT_EQ(copied->rows[1][4], 5);  // byte values are copied as they are
    // Halving joins the pixels of a block into plain ink, so the 5 comes out as 1.
    ImagePtr halvedBytes(IMG_CropToByteBinary(bytes.get(), &rect, 1));
    EXPECT_EQ(halvedBytes->rows[0][2], 1);

    auto gray = drawn::make(4, 4, QX_IMAGE_GRAY);
    EXPECT_EQ(IMG_CropToByteBinary(gray.get(), nullptr, 0), nullptr);
    const ImageRect backwards{5, 1, 2, 3};
    EXPECT_EQ(IMG_CropToByteBinary(source.get(), &backwards, 0), nullptr);
}

TEST(Crop, ViewSharesTheSourceRows) {
    auto source = drawn::make(24, 4, QX_IMAGE_PACKED, 1);
    const ImageRect rect{10, 1, 13, 2};
    // A view starts on a byte and is whole bytes wide, so pixels 10 to 13 give a view of pixels 8
    // to 15. The last argument of 1 clears the bits outside the rectangle, and since the rows are
    // shared this changes the source: 0x3C keeps the middle four pixels of the byte.
    ImagePtr view(IMG_CropView(source.get(), &rect, 1));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->storage, kStorageBorrowed);
    EXPECT_EQ(view->rows[0], source->rows[1] + 1);
    EXPECT_EQ(view->width, 8);
    EXPECT_EQ(source->rows[1][1], 0x3C);  // only pixels 10..13 of the shared byte stay
    EXPECT_EQ(source->rows[0][1], 0xFF);
    // Dropping the view gives up its record but not the borrowed rows, which the source still
    // uses.
    view.reset();
    EXPECT_EQ(source->rows[1][1], 0x3C);
}

TEST(Rotate, QuarterTurnsMapCorners) {
    // a b c        90: d a     270: c f
    // d e f            e b          b e
    //                  f c          a d
    auto source = numbered(3, 2);
    ImagePtr right(IMG_Rotate(source.get(), 90, 0));
    ASSERT_EQ(right->width, 2);
    ASSERT_EQ(right->height, 3);
    EXPECT_EQ(pixels(*right), (std::vector<int>{10, 0, 11, 1, 12, 2}));
    ImagePtr left(IMG_Rotate(source.get(), 270, 0));
    EXPECT_EQ(pixels(*left), (std::vector<int>{2, 12, 1, 11, 0, 10}));
    ImagePtr again(IMG_Rotate(source.get(), 450, 0));
    EXPECT_EQ(pixels(*again), pixels(*right));
}

TEST(Rotate, OtherAnglesChangeNothing) {
    auto source = numbered(3, 2);
    const auto before = pixels(*source);
    // Negative angles are not brought into range, so -90 is refused and does not act as 270. In
    // place the untouched image comes back; otherwise null, as there is no copy.
    for (int angle : {-90, 45, 91}) {
        EXPECT_EQ(IMG_Rotate(source.get(), angle, 1), source.get());
        EXPECT_EQ(IMG_Rotate(source.get(), angle, 0), nullptr);
    }
    EXPECT_EQ(IMG_Rotate(source.get(), 0, 1), source.get());
    EXPECT_EQ(pixels(*source), before);
    ImagePtr copy(IMG_Rotate(source.get(), 360, 0));
    EXPECT_EQ(pixels(*copy), before);
}

TEST(Rotate, HalfTurnInPlaceEqualsHalfTurnCopy) {
    // Widths 5 and 13 leave unused bits in packed rows, while 8 and 16 fill whole bytes. Height 3
    // has a middle row that must be reversed onto itself.
    for (int width : {5, 8, 13, 16}) {
        for (int height : {3, 4}) {
            std::vector<ImagePtr> images;
            images.push_back(numbered(width, height));
            images.push_back(numberedColour(width, height));
            drawn::Picture picture;
            for (int y = 0; y < height; ++y) {
                std::string row;
                for (int x = 0; x < width; ++x) row += (x * 7 + y * 3) % 5 < 2 ? '#' : '.';
                picture.push_back(row);
            }
            images.push_back(drawn::binary(picture, QX_IMAGE_PACKED));
            images.push_back(drawn::binary(picture, QX_IMAGE_BINARY));
            for (ImagePtr& image : images) {
                const auto before = pixels(*image);
                // The copy is taken first, since the turn in place changes the source of both.
                ImagePtr copy(IMG_Rotate(image.get(), 180, 0));
                ASSERT_EQ(IMG_Rotate(image.get(), 180, 1), image.get());
                EXPECT_EQ(pixels(*copy), pixels(*image)) << width << "x" << height << " " << image->flags;
                // Read backwards, the turned pixels are the old ones.
                const int per = IMG_IsColor(image.get()) ? 3 : 1;
                const auto after = pixels(*image);
                // Pixels run backwards but the samples inside one keep their order. In a 5 x 3
                // colour image of 45 values, values 0 to 2 match the old 42 to 44.
                for (size_t i = 0; i < after.size(); i += per)
                    for (int c = 0; c < per; ++c) ASSERT_EQ(after[i + c], before[before.size() - per - i + c]);
            }
        }
    }
}

TEST(Rotate, ByteBinaryPagesStayByteBinary) {
    const drawn::Picture picture = {"#..", "##."};
    for (int angle : {90, 180, 270}) {
        for (int inPlace : {0, 1}) {
            auto image = drawn::binary(picture, QX_IMAGE_BINARY);
            ImagePtr copy;
            TMastImage* turned = IMG_Rotate(image.get(), angle, inPlace);
            // A turn in place returns the image that already has an owner; handing it to copy as
            // well would free it twice.
            if (!inPlace) copy.reset(turned);
            ASSERT_NE(turned, nullptr);
            EXPECT_TRUE(IMG_IsByteBinary(turned)) << angle << " in place " << inPlace;
            EXPECT_FALSE(IMG_IsGray(turned));
        }
    }
}

TEST(Rotate, InPlaceQuarterTurnKeepsTheRecord) {
    auto image = numberedColour(4, 3);
    image->xRes = 200;
    TMastImage* address = image.get();
    EXPECT_EQ(IMG_Rotate(image.get(), 90, 1), address);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(image->xRes, 200);
    EXPECT_EQ(image->rows[0][0], 0);  // top-left comes from the source's bottom-left
    // Source pixel (0, 2) holds the samples 0, 2 and 2.
    EXPECT_EQ(image->rows[0][1], 2);
}

TEST(Rotate, KindsAreRefusedWhereTheyDoNotBelong) {
    auto packed = drawn::make(8, 2, QX_IMAGE_PACKED);
    auto gray = drawn::make(8, 2, QX_IMAGE_GRAY);
    EXPECT_EQ(IMG_RotateBytes(packed.get(), 90, 0), nullptr);
    EXPECT_EQ(IMG_RotateColor(gray.get(), 90, 0), nullptr);
    EXPECT_EQ(IMG_RotatePacked(gray.get(), 90, 1), nullptr);
    EXPECT_EQ(IMG_Rotate(nullptr, 90, 1), nullptr);
}

TEST(Rotate, RowTableTurnsEndForEnd) {
    unsigned char a[] = {1, 2, 3}, b[] = {4, 5, 6}, c[] = {7, 8, 9};
    unsigned char* rows[] = {a, b, c};
    // The bytes move between the rows while the table keeps its order, so the arrays themselves
    // can be checked afterwards.
    IMG_Rotate180Rows(rows, 3, 3);
    EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{9, 8, 7}));
    EXPECT_EQ(std::vector<int>(b, b + 3), (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{3, 2, 1}));
}
