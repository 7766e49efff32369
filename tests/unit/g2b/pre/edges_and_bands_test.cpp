// Row operations of pre-processing: edge runs, the ink band below a box, reverse-video
// bands and the cell mask.
#include <gtest/gtest.h>

#include <vector>

#include "g2b/preprocess_and_mask.h"
#include "g2b/preprocess_edge_runs.h"
#include "g2b/preprocess_ink_band.h"
#include "g2b/preprocess_reverse_bands.h"
#include "image/block_tree.h"
#include "pages.h"

using namespace pretest;

namespace {

struct ByteRows {
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<unsigned char*> rows;
    explicit ByteRows(std::vector<std::vector<unsigned char>> b) : bytes(std::move(b)) {
        for (auto& r : bytes) rows.push_back(r.data());
    }
};

}  // namespace

// Row 0 loses its runs at both ends (left edge 4, right edge 13). Row 1 reaches neither
// end, but a border reaching further in above it is followed: its bits 2 and 3 lie left
// of the edge above and go; on the right, bits 14 and 15 are clear and 13 is the edge.
TEST(EdgeRuns, ClearInkJoinedToTheRowEnds) {
    ByteRows page({{0xF0, 0x03}, {0x3C, 0x3C}, {0x3C, 0x00}});
    qx::PRE_ClearEdgeRuns(page.rows.data(), 2, 3);
    EXPECT_EQ(page.bytes[0][0], 0x00);
    EXPECT_EQ(page.bytes[0][1], 0x00);
    EXPECT_EQ(page.bytes[1][0], 0x0C);
    EXPECT_EQ(page.bytes[1][1], 0x3C);
    EXPECT_EQ(page.bytes[2][0], 0x1C);  // the edge above is now bit 3: bit 2 goes
}

// A row that is ink end to end clears the next row right of its edge; that row's last
// cleared bit becomes the edge the row after it is cleared up to.
TEST(EdgeRuns, FollowABorderDownThePage) {
    ByteRows page({{0xFF, 0xFF}, {0x0F, 0xF0}, {0x00, 0x3C}});
    qx::PRE_ClearEdgeRuns(page.rows.data(), 2, 3);
    EXPECT_EQ(page.bytes[1][0], 0x00);
    EXPECT_EQ(page.bytes[1][1], 0x00);
    EXPECT_EQ(page.bytes[2][0], 0x00);
    EXPECT_EQ(page.bytes[2][1], 0x1C);  // bit 10 (below the old edge 11) goes, 11 .. 13 stay
}

TEST(InkBandBelow, AnswersForEachMode) {
    struct Case {
        const char* what;
        Box ink;
        int mode;
        int expected;
    } cases[] = {
        {"nothing near", {0, 0, -1, -1}, qx::kInkBandAbove, 0},
        {"dark band below", {10, 22, 10, 32}, qx::kInkBandAbove, 1},
        {"ink above", {10, 12, 10, 12}, qx::kInkBandAbove, 1},
        {"dark band below, light sides", {10, 22, 10, 32}, qx::kInkBandBeside, 1},
        {"dark band below, dark sides", {8, 22, 12, 32}, qx::kInkBandBeside, 0},
        {"ink above only", {10, 12, 10, 12}, qx::kInkBandBeside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells cells(30, 60);
        cells.fill({10, 20, 10, 20});  // the box: one cell at row 20
        if (c.ink.x1 >= 0) cells.fill(c.ink);
        EXPECT_EQ(qx::LYT_TestInkBandBelow(10, 20, 1, 1, cells.table(), 30, 60, c.mode), c.expected);
    }
}

// A dark band ended by a light row is inverted with 50 dark rows (51 with the light row)
// and left alone with 49; one that runs to the leaf's last row needs 51 dark rows.
TEST(ReverseBands, InvertFromFiftyOneRowsOn) {
    struct Case {
        int first, last;  // dark rows
        bool inverted;
    } cases[] = {{10, 59, true}, {10, 58, false}, {49, 99, true}, {50, 99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<std::vector<unsigned char>> bytes(100, std::vector<unsigned char>(10, 0));
        for (int y = c.first; y <= c.last; ++y) bytes[y].assign(10, 0xFF);
        ByteRows page(bytes);
        qx::LytBlock* leaf = qx::RGN_NewNode(0, 0, 10, 100, qx::kBlockOrdinary);
        EXPECT_EQ(qx::LYT_InvertReverseBands(leaf, page.rows.data(), 10, 100), 1);
        EXPECT_EQ(page.bytes[c.first][0], c.inverted ? 0x00 : 0xFF);
        if (c.last < 99) EXPECT_EQ(page.bytes[c.last + 1][0], c.inverted ? 0xFF : 0x00);
        EXPECT_EQ(page.bytes[0][0], 0x00);
        qx::RGN_Free(leaf);
    }
}

TEST(ReverseBands, LeaveNarrowLeavesAlone) {
    ByteRows page(std::vector<std::vector<unsigned char>>(100, std::vector<unsigned char>(10, 0xFF)));
    qx::LytBlock* leaf = qx::RGN_NewNode(0, 0, 4, 100, qx::kBlockOrdinary);
    EXPECT_EQ(qx::LYT_InvertReverseBands(leaf, page.rows.data(), 10, 100), 0);
    EXPECT_EQ(page.bytes[50][0], 0xFF);
    EXPECT_EQ(qx::LYT_InvertReverseBands(nullptr, page.rows.data(), 10, 100), 0);
    qx::RGN_Free(leaf);
}

TEST(CellMask, ClearsThePageBytesOfErasedCells) {
    qx::ImagePtr page = drawPage(24, 2, {{0, 0, 23, 1}});
    qx::ImagePtr mask = drawPage(3, 2, {{1, 0, 1, 0}}, 0, QX_IMAGE_BINARY);
    EXPECT_EQ(qx::IMG_AndBinary(mask.get(), page.get()), 1);
    EXPECT_EQ(page->rows[0][0], 0x00);
    EXPECT_EQ(page->rows[0][1], 0xFF);
    EXPECT_EQ(page->rows[1][1], 0x00);
    EXPECT_EQ(qx::IMG_AndBinary(nullptr, page.get()), 0);
}
