// Direction and Gabor cell features on drawn glyphs. The direction table gives every
// edge pixel weight 1 in all eight directions, and the Gabor table makes each filter a
// 15 x 15 box filter with its own coefficient, so every cell value can be counted by hand.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

#include "glyph.h"
#include "ocr/features/cell_features.h"

namespace qx {
namespace {

using qxtest::Glyph;

std::vector<int16_t> uniformDirections() { return std::vector<int16_t>(81 * 8, 1); }

// Filter f adds coefficient[f] for every ink pixel of the 15 x 15 window. The entries
// for a pattern without ink hold 1000, which must never be added.
std::vector<int16_t> boxFilters(std::array<int, 4> coefficient) {
    std::vector<int16_t> table(23040);
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 15; ++k) {
            for (int p = 0; p < 256; ++p)
                table[(f * 15 + k) * 256 + p] = int16_t(p ? coefficient[f] * std::popcount(unsigned(p)) : 1000);
            for (int q = 0; q < 128; ++q)
                table[15360 + (f * 15 + k) * 128 + q] = int16_t(q ? coefficient[f] * std::popcount(unsigned(q)) : 1000);
        }
    }
    return table;
}

// The solid square of rows and columns 8 to 17: its 36 border pixels are its edges.
Glyph square10() { return Glyph().fill(8, 17, 8, 17); }

TEST(DirectionCells, NoEdgeWritesNothing) {
    const auto table = uniformDirections();
    std::vector<uint8_t> thresholds(288, 0);
    std::vector<int16_t> map(18432);
    Glyph scattered;
    scattered.set(5, 5).set(5, 10).set(20, 30).set(40, 7);
    for (Glyph g : {Glyph(), scattered}) {
        std::array<uint8_t, 36> bits{};
        EXPECT_EQ(CC_DirectionCells6(bits.data(), g.rows(), table, thresholds, map, 48, 48, 6, 6), 0);
        EXPECT_EQ(CC_DirectionCells5(bits.data(), g.rows(), table, thresholds, map, 48, 48, 5, 5), 0);
        EXPECT_EQ(bits, (std::array<uint8_t, 36>{}));
    }
}

TEST(DirectionCells, SixBySixCellCountsItsShiftedWindows) {
    // Cell (1, 1) spans rows and columns 8 to 15. Edge pixels in its five windows: the
    // cell 15, shifted right 15, left 13, down 15, up 13: 71 per direction. The energy
    // share T is 36 x 8 / 80 = 3, so v = (16 x 71 + 3) / 6 = 189.
    const auto table = uniformDirections();
    std::vector<uint8_t> thresholds(288, 255);
    const uint8_t cell7[8] = {189, 190, 0, 255, 189, 189, 190, 190};
    std::copy(std::begin(cell7), std::end(cell7), thresholds.begin() + 7 * 8);
    std::vector<int16_t> map(18432);
    std::array<uint8_t, 36> bits{};
    Glyph g = square10();
    EXPECT_EQ(CC_DirectionCells6(bits.data(), g.rows(), table, thresholds, map, 48, 48, 6, 6), 36);
    EXPECT_EQ(bits[7], 0b10101100);  // direction 0 in bit 7; equality sets the bit
    for (int c = 0; c < 36; ++c)
        if (c != 7) EXPECT_EQ(bits[c], 0) << "cell " << c;
}

TEST(DirectionCells, FiveByFiveCellAddsDiagonalWindows) {
    // Cell (1, 1) spans rows and columns 10 to 18. Its nine windows hold 15, 13, 16, 13,
    // 16 (cell, right, left, down, up) and 11, 14, 17, 14 (down right, up right, up left,
    // down left) edge pixels: 129 per direction, v = (6 x 129 + 3) / 6 = 129.
    const auto table = uniformDirections();
    std::vector<uint8_t> thresholds(200, 255);
    for (int k = 0; k < 8; ++k) thresholds[6 * 8 + k] = k % 2 ? 130 : 129;
    std::vector<int16_t> map(18432);
    std::array<uint8_t, 25> bits{};
    Glyph g = square10();
    EXPECT_EQ(CC_DirectionCells5(bits.data(), g.rows(), table, thresholds, map, 48, 48, 5, 5), 25);
    EXPECT_EQ(bits[6], 0b10101010);
    for (int c = 0; c < 25; ++c)
        if (c != 6) EXPECT_EQ(bits[c], 0) << "cell " << c;
}

TEST(GaborProcess, BoxFiltersCountTheWindowInk) {
    const auto table = boxFilters({1, 2, 3, 4});
    std::array<std::vector<int16_t>, 4> maps;
    for (auto& m : maps) m.assign(48 * 48, 0);
    Glyph g;
    g.set(20, 20).set(46, 46);
    GaborProcess(maps[0], maps[1], maps[2], maps[3], g.rows(), table, 48, 48);
    auto at = [&](int f, int y, int x) { return maps[f][y * 48 + x]; };
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(at(f, 20, 20), f + 1);
        EXPECT_EQ(at(f, 13, 27), f + 1);  // the corners of the window
        EXPECT_EQ(at(f, 27, 13), f + 1);
        EXPECT_EQ(at(f, 12, 20), 0);
        EXPECT_EQ(at(f, 20, 28), 0);
        EXPECT_EQ(at(f, 47, 47), f + 1);  // the window clipped by the image edge
        EXPECT_EQ(at(f, 39, 39), f + 1);
        EXPECT_EQ(at(f, 38, 46), 0);
        EXPECT_EQ(at(f, 0, 0), 0);        // an empty window adds no entry of 1000
    }
}

TEST(GaborCells, EmptyImageSetsBitsWhereTheThresholdIsZero) {
    const auto table = boxFilters({128, 128, 128, 128});
    std::vector<uint8_t> thresholds(288, 1);
    for (int i = 0; i < 8; ++i) thresholds[i] = 0;  // every value of cell 0
    thresholds[24 * 8 + 7] = 0;                     // neg3 of cell 24
    std::vector<int16_t> work(18432);
    std::array<uint8_t, 36> bits{};
    Glyph g;
    EXPECT_EQ(CC_GaborCells5(bits.data(), g.rows(), table, thresholds, work, nullptr, nullptr, 48, 48), 25);
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[24], 0x01);
    for (int c = 1; c < 24; ++c) EXPECT_EQ(bits[c], 0) << "cell " << c;
}

// One ink pixel at (20, 20) lights the window of rows and columns 13 to 27. Filter 0
// adds 128 a pixel (1 to pos0), filter 1 adds -128 (1 to neg1), filter 2 adds -1 (still
// 1 to neg2) and filter 3 adds 127 (nothing to pos3): a lit cell holds 0x86. The runs
// below read that glyph through those filters, every threshold of a run the same.
using GaborCells = decltype(&CC_GaborCells5);
constexpr uint8_t kOnePixelCell = 0x86;

struct GaborRun {
    int cells;
    std::array<uint8_t, 36> bits{};
};

GaborRun gaborCellsOfOnePixel(GaborCells cellsOf, size_t thresholdCount, uint8_t threshold) {
    const auto table = boxFilters({128, -128, -1, 127});
    std::vector<uint8_t> thresholds(thresholdCount, threshold);
    std::vector<int16_t> work(18432);
    GaborRun run;
    Glyph g;
    g.set(20, 20);
    run.cells = cellsOf(run.bits.data(), g.rows(), table, thresholds, work, nullptr, nullptr, 48, 48);
    return run;
}

TEST(GaborCells, FiveByFiveCellsSumResponsesInUnitsOf128) {
    // Cells start at 1, 10, 19, 28, 37: the window covers 5 x 5 pixels of cell (1, 1),
    // 5 x 8 of cells (1, 2) and (2, 1) and all 64 of cell (2, 2). With range 64,
    // q = 32 v / 64 gives 12, 20, 20 and 32; threshold 20 passes the last three.
    const GaborRun run = gaborCellsOfOnePixel(CC_GaborCells5, 200, 20);
    EXPECT_EQ(run.cells, 25);
    for (int c = 0; c < 25; ++c) {
        const bool lit = c == 7 || c == 11 || c == 12;
        EXPECT_EQ(run.bits[c], lit ? kOnePixelCell : 0) << "cell " << c;
    }
}

TEST(GaborCells, SixBySixCellsTile) {
    // Cells start at 0, 8, ... 40: the window covers 3, 8 and 4 lines of the bands
    // 8-15, 16-23 and 24-31. Cell values 9, 24, 12 / 24, 64, 32 / 12, 32, 16 give
    // q = v / 2; threshold 12 passes 24 and more.
    const GaborRun run = gaborCellsOfOnePixel(CC_GaborCells6, 288, 12);
    EXPECT_EQ(run.cells, 36);
    for (int c = 0; c < 36; ++c) {
        const bool lit = c == 8 || c == 13 || c == 14 || c == 15 || c == 20;
        EXPECT_EQ(run.bits[c], lit ? kOnePixelCell : 0) << "cell " << c;
    }
}

}  // namespace
}  // namespace qx
