// Block preparation on drawn blocks: column profiles, cells and their speck trimming,
// the cell and word limits, the word gap of short blocks and the stroke-density test.
#include <gtest/gtest.h>

#include <cstring>

#include "block/block_prepare.h"
#include "drawn_page.h"

using namespace qx;
using namespace blocktest;

namespace {

// A Latin block of the page (language 1) with its profiles measured and prepared.
struct Prepared {
    // The page is declared before the block so that it is destroyed after it; the block borrows
    // the page's pixels.
    PageContext page;
    BlockPtr block;
    // Stays at -1 if an assertion in prepare() fails. Such a failure leaves only prepare(), so the
    // test body runs on and its check of the result fails too.
    int result = -1;
    Prepared(int width, int height, int language = 1) : page(width, height, language) {}
    // Measures what is on the page at this moment, so a test has to paint everything first.
    void prepare() {
        block = page.wholeBlock();
        ASSERT_TRUE(block);
        ASSERT_EQ(BLK_ColumnProfiles(block.get()), 1);
        result = BLK_PrepareBlock(block.get());
    }
};

}  // namespace

TEST(ColumnProfiles, CountInkRunsAndEdgesPerColumn) {
    PageContext page(3, 6);
    // Column 0: rows 1-2 and 4; column 1: empty; column 2: row 5.
    paint(page.page(), 0, 1, 0, 2);
    // A second run in column 0: ink is 2 + 1 = 3 pixels in 2 runs, which gives the weight 2 * 3 =
    // 6.
    paint(page.page(), 0, 4, 0, 4);
    paint(page.page(), 2, 5, 2, 5);
    BlockPtr block = page.wholeBlock();
    ASSERT_EQ(BLK_ColumnProfiles(block.get()), 1);
    EXPECT_EQ(block->colInk[0], 3);
    EXPECT_EQ(block->colRuns[0], 2);
    EXPECT_EQ(block->colTop[0], 1);
    // The bottom is counted upwards from the last row: the lowest ink is in row 4 of 0..5, so 5 -
    // 4 = 1.
    EXPECT_EQ(block->colBottom[0], 1);
    EXPECT_EQ(block->colInk[1], 0);
    EXPECT_EQ(block->colTop[1], 5) << "an empty column has its top at the last row";
    // Both edges of an empty column read 5. Column 2 also has its top at 5, so the top alone does
    // not tell an empty column; the ink count or the bottom does.
    EXPECT_EQ(block->colBottom[1], 5);
    EXPECT_EQ(block->colTop[2], 5);
    EXPECT_EQ(block->colBottom[2], 0);
    // Hand-worked weights: ends runs x ink; the middle column has no ink.
    EXPECT_EQ(block->colWeight[0], 6);
    EXPECT_EQ(block->colWeight[1], 0);
    EXPECT_EQ(block->colWeight[2], 1);
}

// Here x1 and y1 lie one past the ink, so gaps are plain differences: the second cell starts at
// 40, the first ends at 30, and 10 empty columns lie between them. The outer gaps run to the edges
// of the block.
TEST(PrepareBlock, MakesOneCellPerInkedColumnRun) {
    Prepared p(120, 40);
    paint(p.page.page(), 10, 8, 29, 35);
    paint(p.page.page(), 40, 8, 59, 35);
    paint(p.page.page(), 90, 8, 109, 35);
    p.prepare();
    EXPECT_EQ(p.result, 1);
    // Fatal on a mismatch, because the checks below index the cells.
    ASSERT_EQ(p.block->cellCount, 3);
    const CharBoxRecord& first = p.block->cells[0];
    EXPECT_EQ(first.x0, 10);
    EXPECT_EQ(first.x1, 30) << "a cell ends at the first empty column after its run";
    EXPECT_EQ(first.y0, 8);
    EXPECT_EQ(first.y1, 36) << "and one row below its last inked row";
    EXPECT_EQ(first.gapLeft, 10);
    EXPECT_EQ(p.block->cells[1].gapLeft, 40 - 30);
    EXPECT_EQ(p.block->cells[2].gapRight, 120 - 110);
    EXPECT_GE(p.block->wordCount, 1);
}

// The speck stands over the glyph's own columns, so both fall into one cell and its top starts at
// row 5. The glyph begins at row 10. The 30-column glyph loses the speck and gets top 10, while
// the 12-column one stays within the limit of 13 and keeps 5.
TEST(PrepareBlock, TrimsASpeckOffTheTopOfAWideCellOnly) {
    struct Case {
        const char* what;
        int glyphWidth;
        int speckColumn;
        int expectedTop;
    };
    // Block height 40: cells up to max(40/3, 4) = 13 columns wide keep their top.
    const Case cases[] = {{"wide cell", 30, 26, 10}, {"narrow cell", 12, 18, 5}};
    for (const Case& c : cases) {
        Prepared p(80, 40);
        // Four pixels over three rows, an empty row below them.
        paint(p.page.page(), c.speckColumn, 5, c.speckColumn + 1, 5);
        paint(p.page.page(), c.speckColumn, 6, c.speckColumn, 7);
        paint(p.page.page(), 10, 10, 10 + c.glyphWidth - 1, 35);
        p.prepare();
        ASSERT_GE(p.block->cellCount, 1) << c.what;
        EXPECT_EQ(p.block->cells[0].y0, c.expectedTop) << c.what;
    }
}

TEST(PrepareBlock, StopsAt120Cells) {
    Prepared p(130 * 7, 30);
    // Bars 5 columns wide at a pitch of 7 leave 2 empty columns between neighbours, so each is a
    // run of its own. The last ends at 2 + 7 * 129 + 4 = 909, the last column of the page.
    for (int k = 0; k < 130; ++k) paint(p.page.page(), 2 + 7 * k, 4, 2 + 7 * k + 4, 25);
    const CharBoxRecord untouched{};
    p.prepare();
    EXPECT_EQ(p.block->cellCount, 120);
    EXPECT_EQ(std::memcmp(&p.block->cells[120], &untouched, sizeof untouched), 0) << "the spare record stays empty";
}

TEST(PrepareBlock, TwoCellsGiveAQuarterHeightWordGap) {
    Prepared p(80, 40);
    paint(p.page.page(), 5, 5, 25, 34);
    paint(p.page.page(), 40, 5, 60, 34);
    p.prepare();
    ASSERT_EQ(p.block->cellCount, 2);
    // Compared with the block's own reference height, so the test fixes the ratio and not a pixel
    // count.
    EXPECT_EQ(p.block->wordGap, p.block->charHeight / 4);
    EXPECT_EQ(p.block->charGap, 0);
}

TEST(BuildWords, MakesAtMost80WordsAndNarrowsTheGapOfNarrowCells) {
    BlockObject block{};
    block.charHeight = 30;
    // The thresholds follow from charHeight and must be set before the words are built: H = 30
    // gives a third of 10, against which the width 8 of cell 5 counts as narrow.
    BLK_SetSizeThresholds(&block);
    block.wordGap = 5;
    block.cellCount = 81;
    for (int k = 0; k < 81; ++k) {
        CharBoxRecord& cell = block.cells[k];
        cell.x0 = int16_t(40 * k + 20), cell.x1 = int16_t(cell.x0 + 19);
        cell.y0 = 0, cell.y1 = 29, cell.w = 20, cell.h = 30;
        // A gap of 20 is well above the word gap of 5, so each cell opens a word and 81 cells ask
        // for one word too many.
        cell.gapLeft = 20;
    }
    block.cells[5].w = 8;  // no wider than a third of H
    EXPECT_EQ(BLK_BuildWords(&block), 80);
    EXPECT_EQ(block.wordCount, 80);
    EXPECT_EQ(block.words[79].firstCell, 79);
    EXPECT_EQ(block.words[79].lastCell, 79);
    // The index keeps its initial 0, which is also the index of the first word; it does not by
    // itself mark a cell without a word.
    EXPECT_EQ(block.cells[80].wordIndex, 0) << "the 81st cell belongs to no word";
    EXPECT_EQ(block.cells[5].gapLeft, 16);
    EXPECT_EQ(block.cells[6].gapLeft, 20);
    // The narrowed gap of 16 still exceeds 5, so cell 5 keeps a word of its own. Had it joined
    // word 4, this index would be 6.
    EXPECT_EQ(block.cells[7].wordIndex, 7);

    block.cellCount = 0;
    EXPECT_EQ(BLK_BuildWords(&block), 0);
}

TEST(HasManyRuns, TellsStrokeDenseTextFromPlainStems) {
    // Columns crossing eight horizontal strokes, as in dense Chinese characters.
    Prepared dense(60, 40);
    // Eight strokes two rows thick start at rows 2, 6, .. 30, so each column from 5 to 50 crosses
    // eight runs.
    for (int r = 2; r < 34; r += 4) paint(dense.page.page(), 5, r, 50, r + 1);
    dense.prepare();
    EXPECT_EQ(BLK_HasManyRuns(dense.block.get()), 1);

    Prepared stems(60, 40);
    // Also eight strokes, but upright: a column crosses one run at most. Only the direction
    // differs from the dense block.
    for (int x = 5; x < 50; x += 6) paint(stems.page.page(), x, 5, x + 2, 34);
    stems.prepare();
    EXPECT_EQ(BLK_HasManyRuns(stems.block.get()), 0);
}

// Sizes are judged against a reference height of 30. For '7' the width stays 5 and the height
// alone turns the answer; '.' passes even at 20x30, and 'a' fails even at 3x3.
TEST(IsThinMark, KnowsMarksByShape) {
    struct Case {
        char code;
        int w, h;
        int expected;
    };
    const Case cases[] = {{'l', 3, 10, 1}, {'l', 10, 25, 0}, {'.', 20, 30, 1}, {'a', 3, 3, 0},
                          {'7', 5, 10, 1}, {'7', 5, 25, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BLK_IsThinMark(uint8_t(c.code), c.w, c.h, 30), c.expected) << c.code << " " << c.w << "x" << c.h;
}
