// The vector forms of the card binarisers' pixel passes against their pixel-at-a-time
// forms: the clean-up rules, the compression of bright levels, the edge marks of the
// gradient threshold, the edge levels, the threshold map, the rounded means and the box
// fill of the threshold grid, on drawn patterns of every width around a vector's edge,
// random maps and card photographs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "g2b/card_edge_threshold.h"
#include "g2b/card_levels.h"
#include "g2b/threshold_grid.h"
#include "gbk.h"
#include "gray_photos.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/kind_convert.h"

namespace {

using qx::ImagePtr;

constexpr unsigned char kInk = 0;
constexpr unsigned char kPaper = 255;

ImagePtr blankImage(int width, int height) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_GRAY, kPaper, nullptr);
    return ImagePtr(image);
}

bool samePixels(const TMastImage& a, const TMastImage& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.rows[y][x] != b.rows[y][x]) return false;
    return true;
}

// Mostly ink and paper in short runs, with the odd gray pixel, which the rules take for
// neither: holes, specks, spurs and notches of every kind turn up.
ImagePtr speckledImage(int width, int height, uint32_t seed) {
    ImagePtr image = blankImage(width, height);
    for (int y = 0; y < height && image; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t r = (seed >> 16) % 16;
            image->rows[y][x] = r < 7 ? kInk : r < 15 ? kPaper : 128;
        }
    return image;
}

void expectSameCleanUp(const TMastImage& source, const std::string& where) {
    for (const qx::CleanUp rules : {qx::CleanUp::Card, qx::CleanUp::Quick}) {
        ImagePtr fast(qx::IMG_Crop(&source, nullptr));
        ImagePtr plain(qx::IMG_Crop(&source, nullptr));
        ASSERT_TRUE(fast && plain) << where;
        const qx::ClipRect area{0, 0, source.width - 1, source.height - 1};
        qx::cleanUpBinary(*fast, area, rules);
        qx::cleanUpBinaryPlain(*plain, area, rules);
        EXPECT_TRUE(samePixels(*fast, *plain)) << where << (rules == qx::CleanUp::Card ? " card" : " quick");
    }
}

void expectSameCompression(const TMastImage& source, const std::string& where) {
    for (const int level : {0, 1, 81, 128, 200, 249, 253, 255}) {
        ImagePtr fast(qx::IMG_Crop(&source, nullptr));
        ImagePtr plain(qx::IMG_Crop(&source, nullptr));
        ASSERT_TRUE(fast && plain) << where;
        qx::compressAbove(*fast, level);
        qx::compressAbovePlain(*plain, level);
        EXPECT_TRUE(samePixels(*fast, *plain)) << where << " level " << level;
    }
}

void expectSameEdgeMarks(const TMastImage& image, const std::string& where) {
    const int width = image.width;
    for (const int threshold : {-1, 0, 7, 30, 100, 254, 255}) {
        for (int y = 1; y + 1 < image.height; ++y) {
            // Both marks start from a row the marking must overwrite between its ends.
            std::vector<unsigned char> fast(static_cast<size_t>(width), 9), plain(static_cast<size_t>(width), 9);
            qx::markEdgeRow(image.rows[y - 1], image.rows[y], image.rows[y + 1], fast.data(), width, threshold);
            qx::markEdgeRowPlain(image.rows[y - 1], image.rows[y], image.rows[y + 1], plain.data(), width, threshold);
            if (fast != plain) {
                ADD_FAILURE() << where << " row " << y << " threshold " << threshold;
                return;
            }
        }
    }
}

// Rows of the image taken as cell rows, over every inner run a grid row can hand over.
void expectSameEdgeLevels(const TMastImage& image, const std::string& where) {
    const int width = image.width;
    for (const int threshold : {-3, 0, 1, 9, 40, 110, 255, 256}) {
        for (int y = 1; y + 1 < image.height; ++y) {
            const int from = 1 + y % 3, to = width - 2 - y % 5;
            std::vector<unsigned char> fast(static_cast<size_t>(width), 7), plain(static_cast<size_t>(width), 7);
            qx::edgeLevelCells(image.rows[y - 1], image.rows[y], image.rows[y + 1], fast.data(), from, to, threshold);
            qx::edgeLevelCellsPlain(image.rows[y - 1], image.rows[y], image.rows[y + 1], plain.data(), from, to,
                                    threshold);
            if (fast != plain) {
                ADD_FAILURE() << where << " row " << y << " threshold " << threshold;
                return;
            }
        }
    }
}

// Gray levels spread over the whole byte range, so that differences of every size meet
// every threshold, for the pixels' edge marks and for the cells' edge levels.
TEST(GridForms, EdgeMarksAndLevelsMatchPlainFormsForEveryWidth) {
    for (int width = 3; width <= 53; ++width) {
        ImagePtr image = blankImage(width, 7);
        ASSERT_TRUE(image);
        uint32_t seed = static_cast<uint32_t>(width);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                image->rows[y][x] = static_cast<unsigned char>(seed >> 23);
            }
        expectSameEdgeMarks(*image, "width " + std::to_string(width));
        expectSameEdgeLevels(*image, "width " + std::to_string(width));
    }
}

// A block of 3 x 3 cells of 200 on a ground of 20, read on its middle row. The cells
// whose left and right neighbours straddle a side of the block see a step of 180: at
// threshold 180 they take the rounded mean of their 3 x 3 block, (3 x 200 + 6 x 20 + 4)
// / 9 = 80 outside the block and (6 x 200 + 3 x 20 + 4) / 9 = 140 inside; the block's
// centre and the far ground see no step and stay 0. At 181 every cell is quiet.
TEST(GridForms, EdgeLevelsAreBlockMeansWhereTheStepIsLoud) {
    ImagePtr image = blankImage(40, 3);
    ASSERT_TRUE(image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) image->rows[y][x] = x >= 20 && x <= 22 ? 200 : 20;
    std::vector<unsigned char> out(40, 7);
    qx::edgeLevelCells(image->rows[0], image->rows[1], image->rows[2], out.data(), 1, 38, 180);
    const std::vector<unsigned char> around(out.begin() + 18, out.begin() + 25);
    EXPECT_EQ(around, (std::vector<unsigned char>{0, 80, 140, 0, 140, 80, 0}));
    EXPECT_EQ(out[5], 0);
    qx::edgeLevelCells(image->rows[0], image->rows[1], image->rows[2], out.data(), 1, 38, 181);
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 1, out.begin() + 39), std::vector<unsigned char>(38, 0));
}

// Threshold maps mostly empty, with runs of thresholds as text bands leave them, filled
// over boxes of every size up to wider and taller than the 17 x 16 window.
TEST(GridForms, BoxFillMatchesTheWholeWindowSum) {
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int trial = 0; trial < 200; ++trial) {
        const int rows = 1 + static_cast<int>(next() % 40), cols = 1 + static_cast<int>(next() % 60);
        qx::CellMap fast, plain;
        ASSERT_TRUE(fast.allocate(rows, cols) && plain.allocate(rows, cols));
        const unsigned emptyShare = next() % 10;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                fast.at(r, c) = plain.at(r, c) = next() % 10 < emptyShare ? 0 : static_cast<uint8_t>(next() % 256);
        const int top = static_cast<int>(next() % rows), left = static_cast<int>(next() % cols);
        const int bottom = top + static_cast<int>(next() % (rows - top)), right = left + static_cast<int>(next() % (cols - left));
        qx::fillThresholdBox(fast, top, bottom, left, right);
        qx::fillThresholdBoxPlain(plain, top, bottom, left, right);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(fast.at(r, c), plain.at(r, c)) << "trial " << trial << " cell " << r << "," << c;
    }
}

// A hand-worked fill: one threshold of 90 in an empty 3 x 3 box fills every cell with
// 90, the later cells averaging it with the fills before them.
TEST(GridForms, BoxFillSpreadsALoneThreshold) {
    qx::CellMap map;
    ASSERT_TRUE(map.allocate(3, 3));
    map.clear();
    map.at(1, 1) = 90;
    qx::fillThresholdBox(map, 0, 2, 0, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(map.at(r, c), 90) << r << "," << c;
}

// Level maps with every share of empty cells, from the narrowest grid on, so that the
// windows meet both sides, with and without the side columns' thresholds.
TEST(GridForms, ThresholdMapMatchesTheWholeWindowSum) {
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const qx::GridSettings kSettings[] = {{true, 35, 0, qx::RunRule::Card, qx::CleanUp::Card},
                                          {false, 28, 0, qx::RunRule::Quick, qx::CleanUp::Quick},
                                          {true, 28, 0, qx::RunRule::Quick, qx::CleanUp::Quick}};
    for (int trial = 0; trial < 150; ++trial) {
        const int rows = 5 + static_cast<int>(next() % 40), cols = 5 + static_cast<int>(next() % 70);
        qx::CellMap levels, fast, plain;
        ASSERT_TRUE(levels.allocate(rows, cols) && fast.allocate(rows, cols) && plain.allocate(rows, cols));
        const unsigned emptyShare = next() % 11;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                levels.at(r, c) = next() % 10 < emptyShare ? 0 : static_cast<uint8_t>(1 + next() % 255);
        const qx::GridSettings& settings = kSettings[trial % 3];
        std::vector<int32_t> fastActivity(static_cast<size_t>(rows), 5), plainActivity(static_cast<size_t>(rows), 6);
        qx::buildThresholdMap(levels, fast, fastActivity, settings);
        qx::buildThresholdMapPlain(levels, plain, plainActivity, settings);
        EXPECT_EQ(fastActivity, plainActivity) << "trial " << trial;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(fast.at(r, c), plain.at(r, c)) << "trial " << trial << " cell " << r << "," << c;
    }
}

// Every count a window can hold and every sum of that many levels, and counts past the
// largest window, against the division itself.
TEST(GridForms, RoundedMeanIsExactForEveryCountAndSum) {
    constexpr int kLargestWindow = 17 * 16;
    for (int count = 1; count <= kLargestWindow; ++count)
        for (int sum = 0; sum <= 255 * count; ++sum)
            if (qx::roundedMean(count, sum) != (count / 2 + sum) / count) {
                ADD_FAILURE() << "count " << count << " sum " << sum;
                return;
            }
    for (const int count : {kLargestWindow + 1, 300, 1000})
        for (const int sum : {0, count, 255 * kLargestWindow, 255 * count, 255 * count + 7})
            EXPECT_EQ(qx::roundedMean(count, sum), (count / 2 + sum) / count) << count << " " << sum;
}

// A map of equal levels under one threshold for the left quarters and one above any
// difference for the right ones (then the same for top and bottom): the cells of
// columns c with 2c < columns (rows r with 2r < rows) keep their mean, the others
// turn 0, on grids of an odd and an even count of cells.
TEST(GridForms, QuarterThresholdsSplitTheGridAtItsMiddle) {
    constexpr int kLevel = 100, kQuiet = 256;
    for (const int width : {32, 36}) {
        for (const bool splitColumns : {true, false}) {
            const int height = width == 32 ? 24 : 27;
            ImagePtr image = blankImage(width, height);
            ASSERT_TRUE(image);
            qx::ThresholdGrid grid;
            ASSERT_TRUE(grid.form({0, 0, width - 1, height - 1}));
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = 0; c < grid.cols(); ++c) grid.levels().at(r, c) = kLevel;
            const qx::QuarterThresholds split =
                splitColumns ? qx::QuarterThresholds{0, kQuiet, 0, kQuiet} : qx::QuarterThresholds{0, 0, kQuiet, kQuiet};
            grid.binarise(*image, split, qx::settingsFor(qx::GridMember::CardRaw, grid));
            for (int r = 1; r <= grid.rows() - 2; ++r)
                for (int c = 1; c <= grid.cols() - 2; ++c) {
                    const bool firstHalf = splitColumns ? 2 * c < grid.cols() : 2 * r < grid.rows();
                    EXPECT_EQ(grid.levels().at(r, c), firstHalf ? kLevel : 0)
                        << grid.cols() << " x " << grid.rows() << " cell " << r << "," << c;
                }
        }
    }
}

TEST(GridForms, CleanUpMatchesPixelRulesOnSpeckledAreas) {
    for (int width = 5; width <= 53; ++width) {
        ImagePtr image = speckledImage(width, 9, static_cast<uint32_t>(width));
        ASSERT_TRUE(image);
        expectSameCleanUp(*image, "width " + std::to_string(width));
    }
}

// Every level on every row, shifted by one a row, so that each lies at each place of a
// vector and of the tail.
TEST(GridForms, CompressionMatchesPixelRuleForEveryLevel) {
    for (int width = 1; width <= 41; ++width) {
        ImagePtr image = blankImage(width, 256);
        ASSERT_TRUE(image);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < width; ++x) image->rows[y][x] = static_cast<unsigned char>((x + y) % 256);
        expectSameCompression(*image, "width " + std::to_string(width));
    }
}

// A hand-worked row: above 100, 101 gives 100 and 255 gives 177; 100 and below stay.
TEST(GridForms, CompressionRoundsTheMeanDown) {
    ImagePtr image = blankImage(20, 1);
    ASSERT_TRUE(image);
    for (int x = 0; x < 20; ++x) image->rows[0][x] = static_cast<unsigned char>(x < 10 ? 101 : x < 15 ? 255 : 100 - x);
    qx::compressAbove(*image, 100);
    EXPECT_EQ(image->rows[0][0], 100);
    EXPECT_EQ(image->rows[0][9], 100);
    EXPECT_EQ(image->rows[0][10], 177);
    EXPECT_EQ(image->rows[0][19], 81);
}

// The photographs as gray pictures, and thresholded at their middle level for the
// clean-up, which sees 0/255 areas with the ragged edges of real print.
TEST(GridForms, FastFormsMatchPlainFormsOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<qxtest::GrayPhoto> photos = qxtest::grayPhotos(4);
    if (photos.empty()) GTEST_SKIP() << "no photographs";
    for (const auto& [file, picture] : photos) {
        expectSameCompression(*picture, file);
        expectSameEdgeMarks(*picture, file);
        expectSameEdgeLevels(*picture, file);
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) picture->rows[y][x] = picture->rows[y][x] < 128 ? kInk : kPaper;
        expectSameCleanUp(*picture, file);
    }
}

}  // namespace
