#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "g2b/edge_maps.h"
#include "g2b/edge_width_blur.h"
#include "image/image_record.h"

using namespace qx;

namespace {

ImagePtr grayImage(int w, int h, const std::function<int(int x, int y)>& level) {
    TMastImage* image = nullptr;
    IMG_Create(&image, w, h, QX_IMAGE_GRAY, 0, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->rows[y][x] = static_cast<unsigned char>(level(x, y));
    return ImagePtr(image);
}

// Vertical stripes of 60 dark and 60 bright columns; each boundary gets one middle
// level, so that the steepest point of the edge is one column.
int stripes(int x, int) {
    if (x % 60 == 0) return 125;
    return (x / 60) % 2 ? 210 : 40;
}

// Repeated box averages along the rows: each pass widens every ramp by 2 * radius.
ImagePtr blurredAlongRows(const TMastImage& sharp, int radius, int passes) {
    ImagePtr out = grayImage(sharp.width, sharp.height, [&](int x, int y) { return sharp.rows[y][x]; });
    std::vector<int> row(sharp.width);
    for (int p = 0; p < passes; ++p)
        for (int y = 0; y < sharp.height; ++y) {
            for (int x = 0; x < sharp.width; ++x) row[x] = out->rows[y][x];
            for (int x = 0; x < sharp.width; ++x) {
                int sum = 0, n = 0;
                for (int i = std::max(0, x - radius); i <= std::min(sharp.width - 1, x + radius); ++i) sum += row[i], ++n;
                out->rows[y][x] = static_cast<unsigned char>((sum + n / 2) / n);
            }
        }
    return out;
}

struct Map {
    EdgeMap* map;
    ~Map() { EDG_FreeMap(map); }
};

}  // namespace

TEST(EdgeFetch, ClampsAndSmoothsByMode) {
    ImagePtr image = grayImage(9, 9, [](int x, int y) { return 16 * x + y; });
    // Mode 5 at (0, 0) reads the 5 x 5 neighbourhood of (2, 2): sum of (16x + y) >> 4.
    int expected = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) expected += (16 * x + y) >> 4;
    EXPECT_EQ(IMG_SampleSmoothed(image->rows, 0, 0, kFetchSum5, 9, 9), expected);
    EXPECT_EQ(IMG_SampleSmoothed(image->rows, -4, 20, kFetchRaw, 9, 9), image->rows[1][7]);
    int mean3 = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) mean3 += 16 * x + y;
    EXPECT_EQ(IMG_SampleSmoothed3(image->rows, 0, 0, kFetchMean3, 9, 9), mean3 * 7 >> 6);
    // A ramp of 16 a column: Gx = 4 * 32 wherever the fetch is not clamped.
    EXPECT_EQ(EDG_GxC(image->rows, 4, 4, kFetchRaw, 9, 9), 128);
    EXPECT_EQ(EDG_PGyC(image->rows, 4, 4, 9, 9), 8);
    EXPECT_EQ(EDG_NegGyC(image->rows, 4, 4, kFetchRaw, 9, 9), -8);
}

TEST(EdgeMapCells, BitsOfTheLastPartialByteAreStored) {
    Map m{EDG_NewBitMap(3, 12, 2)};
    ASSERT_NE(m.map, nullptr);
    EXPECT_EQ(m.map->bytesPerRow, 2);
    EXPECT_EQ(EDG_PutBits(m.map, 1, 1, 0x0f), 1);  // columns 8 to 11
    for (int c = 0; c < 12; ++c) EXPECT_EQ(EDG_TestBit(m.map, 1, c), c >= 8 ? 1 : 0) << c;
    EXPECT_EQ(EDG_TestBit(m.map, 1, 12), 0);
    EXPECT_EQ(EDG_PutBits(m.map, 3, 0, 1), -1);
    EXPECT_EQ(EDG_PutBits(m.map, 0, 2, 1), -1);
    EXPECT_EQ(EDG_BitValue(0), 1);
    EXPECT_EQ(EDG_BitValue(5), 32);
}

TEST(EdgeMapBuilders, UniformImageHasNoEnergyAndNoEdges) {
    ImagePtr flat = grayImage(120, 90, [](int, int) { return 128; });
    EXPECT_EQ(EDG_MeanEnergy(flat.get(), 2, kFetchRaw, kNoBorder), 0);
    EXPECT_EQ(EDG_SumAbsDiff(flat.get(), 2, kFetchRaw, kNoBorder), 0);
    Map m{IMG_EdgeMapGx(flat.get(), 2, kNoBorder, kFetchRaw)};
    ASSERT_NE(m.map, nullptr);
    EXPECT_EQ(m.map->threshold, 0);
    for (int r = 0; r < m.map->rows; ++r)
        for (int c = 0; c < m.map->cols; ++c) EXPECT_EQ(EDG_TestBit(m.map, r, c), 0);
}

TEST(EdgeMapBuilders, MarkVerticalEdgesOnlyWhereTheyAre) {
    ImagePtr image = grayImage(240, 60, stripes);
    Map gx{IMG_EdgeMapGxBytes(image.get(), 2, kNoBorder, kFetchRaw)};
    ASSERT_NE(gx.map, nullptr);
    int marked = 0;
    for (int r = 0; r < gx.map->rows; ++r)
        for (int c = 0; c < gx.map->cols; ++c) {
            if (!EDG_TestByte(gx.map->image, r, c)) continue;
            ++marked;
            EXPECT_EQ(((c + 1) * 2) % 60, 0) << "cell " << r << "," << c;
        }
    EXPECT_GT(marked, 3 * 20);
    // Horizontal edges: none in vertical stripes.
    Map gy{IMG_EdgeMapGy(image.get(), 2, kNoBorder, kFetchRaw)};
    ASSERT_NE(gy.map, nullptr);
    for (int r = 0; r < gy.map->rows; ++r)
        for (int c = 0; c < gy.map->cols; ++c) EXPECT_EQ(EDG_TestBit(gy.map, r, c), 0);
}

TEST(StretchContrast, SpreadsTheUsedLevels) {
    ImagePtr image = grayImage(100, 10, [](int x, int) { return 100 + x / 2; });
    EXPECT_EQ(IMG_StretchContrast(image->rows, 100, 10), 1);
    EXPECT_EQ(image->rows[0][0], 0);
    EXPECT_EQ(image->rows[0][99], 255);
    EXPECT_EQ(IMG_StretchContrast(nullptr, 100, 10), 0);
}

TEST(BlurVerdict, ComparesMeanWidthWithTheSizeOfTheImage) {
    // 1000 x 800: expected width 5750, sharp below 4312.
    struct Case {
        int width;
        int threshold;
        int verdict;
    } cases[] = {
        {4000, 5000, kEdgesSharp},
        {6000, 5000, kEdgesBlurred},
        {5000, 5000, kEdgesInBetween},
        {4000, 500, kEdgesBlurred},  // hardly any contrast
        {4000, 600, kEdgesBlurred},  // no strip strong enough to be measured
    };
    for (const Case& c : cases) {
        std::vector<int32_t> widths(kBlurStrips, c.width), thresholds(kBlurStrips, c.threshold);
        if (c.threshold == 600) thresholds[0] = thresholds[15] = 20000;
        int32_t* rows[2] = {widths.data(), thresholds.data()};
        EXPECT_EQ(EDG_BlurVerdict(rows, 1000, 800, kBlurStrips, nullptr), c.verdict) << c.width << "/" << c.threshold;
    }
}

TEST(EdgeWidthBlurTest, TellsSharpFromAveragedStripes) {
    ImagePtr sharp = grayImage(1000, 800, stripes);
    EXPECT_EQ(EDG_IsBlurred(sharp.get()), 0);
    ImagePtr soft = blurredAlongRows(*sharp, 3, 3);
    EXPECT_EQ(EDG_IsBlurred(soft.get()), 1);
    ImagePtr flat = grayImage(1000, 800, [](int, int) { return 90; });
    EXPECT_EQ(EDG_IsBlurred(flat.get()), 1);
    EXPECT_EQ(EDG_IsBlurred(nullptr), -1);
}

TEST(EdgeWidthBlurTest, MeasuresTheRampOfEachIsolatedEdge) {
    ImagePtr sharp = grayImage(600, 60, stripes);
    Map map{IMG_EdgeMapGxBytes(sharp.get(), 3, kNoBorder, kFetchRaw)};
    ASSERT_NE(map.map, nullptr);
    EdgeWidth width{};
    EXPECT_EQ(EDG_EdgeWidthH(sharp.get(), map.map, 3, kNoBorder, 1, &width), 1);
    // Dark, the middle level, bright: the ramp runs from the last dark column to the
    // first bright one.
    EXPECT_EQ(width.width, 2000);
    EXPECT_EQ(width.threshold, map.map->threshold);
    EXPECT_EQ(EDG_EdgeWidthH(sharp.get(), map.map, 3, kNoBorder, 1, nullptr), 0);
}
