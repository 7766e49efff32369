// Cutting vertical blocks into character cells and cleaning labelled blocks of rules,
// specks and fragments, on drawn blocks.
#include <gtest/gtest.h>

#include <memory>

#include "block/block_cutting.h"
#include "drawn_page.h"
#include "g2b/components.h"

using namespace qx;
using nodetest::DrawnBlock;
using nodetest::DrawnPage;

namespace {

struct ListDeleter {
    void operator()(ComponentList* list) const { SEG_FreeComponents(list); }
};
using ListPtr = std::unique_ptr<ComponentList, ListDeleter>;

// A 40-pixel column with 30 x 30 characters at the given top rows.
DrawnPage columnOfCharacters(std::initializer_list<std::pair<int, int>> rowRanges, int height = 200) {
    DrawnPage page(40, height);
    for (auto [top, bottom] : rowRanges) page.fill(5, top, 34, bottom);
    return page;
}

}  // namespace

// ---- vertical blocks -----------------------------------------------------------------

TEST(SplitIntoLines, CutsAColumnIntoOneCellPerCharacter) {
    DrawnPage page = columnOfCharacters({{10, 39}, {60, 89}, {110, 139}});
    DrawnBlock block(page, 0);
    ASSERT_EQ(BLK_SplitIntoLines(block.get()), 1);
    ASSERT_EQ(block->cellCount, 3);
    const int tops[] = {10, 60, 110};
    for (int i = 0; i < 3; ++i) {
        const CharBoxRecord& cell = block->cells[i];
        EXPECT_EQ(cell.y0, tops[i]);
        EXPECT_EQ(cell.y1, tops[i] + 29);
        EXPECT_EQ(cell.x0, 5);
        EXPECT_EQ(cell.x1, 34);
        EXPECT_EQ(cell.deleted, 0);
    }
    EXPECT_EQ(block->charHeight, 30);  // the mean cell width
    EXPECT_EQ(block->refSize, 30);
}

// The two pieces of one character (as 二 cut at its empty row) become one cell; the
// upper piece stays as a deleted record, and the count keeps naming every record so
// that the last character is not lost behind it.
TEST(SplitIntoLines, JoinsThePiecesOfACharacterAndKeepsTheLastCell) {
    DrawnPage page = columnOfCharacters({{10, 19}, {23, 39}, {60, 89}, {110, 139}});
    DrawnBlock block(page, 0);
    ASSERT_EQ(BLK_SplitIntoLines(block.get()), 1);
    ASSERT_EQ(block->cellCount, 4);
    EXPECT_EQ(block->cells[0].deleted, 1);
    EXPECT_EQ(block->cells[1].deleted, 0);
    EXPECT_EQ(block->cells[1].y0, 10);
    EXPECT_EQ(block->cells[1].y1, 39);
    EXPECT_EQ(block->cells[3].deleted, 0);
    EXPECT_EQ(block->cells[3].y0, 110);
    EXPECT_EQ(block->refSize, (10 + 17 + 30 + 30) / 3);
}

TEST(SplitIntoLines, ASingleCharacterIsNoColumn) {
    DrawnPage page = columnOfCharacters({{10, 39}});
    DrawnBlock block(page, 0);
    EXPECT_EQ(BLK_SplitIntoLines(block.get()), 0);
    EXPECT_EQ(block->cellCount, 0);
}

// 140 bands of ink: the cells stay inside their 121 records.
TEST(SplitIntoLines, MoreBandsThanCellsStayInsideTheArray) {
    DrawnPage page(40, 420);
    for (int i = 0; i < 140; ++i) page.fill(5, 3 * i, 34, 3 * i + 1);
    DrawnBlock block(page, 0);
    block->words[0].x0 = 1234;  // the array behind the cells
    BLK_SplitIntoLines(block.get());
    EXPECT_LE(block->cellCount, kCellCapacity);
    EXPECT_EQ(block->words[0].x0, 1234);
}

// ---- cleaning ------------------------------------------------------------------------

namespace {

struct CleanCase {
    const char* what;
    int barX0, barY0, barX1, barY1;
    bool erased;
};

}  // namespace

// Two characters 16 wide and 30 high at the same height, H = 20, with a bar between or
// under them.
TEST(LabelAndClean, FlatRulesGoAndBarsBetweenCharactersStay) {
    const CleanCase cases[] = {
        {"an underline wider than 3H", 25, 36, 100, 37, true},
        {"a bar of 2.5H between the characters", 25, 18, 75, 19, false},
        {"a bar of 2.5H below both characters", 25, 37, 75, 38, true},
        {"a dotted line of one pixel", 60, 20, 60, 20, true},
    };
    for (const CleanCase& c : cases) {
        DrawnPage page(130, 40);
        page.fill(5, 5, 20, 34).fill(c.barX0, c.barY0, c.barX1, c.barY1).fill(105, 5, 120, 34);
        DrawnBlock block(page, 20);
        ListPtr list(BLK_LabelAndClean(block.get()));
        ASSERT_NE(list, nullptr) << c.what;
        ASSERT_EQ(list->count(), 3) << c.what;
        EXPECT_EQ(block->labelCount, 3) << c.what;
        EXPECT_EQ(list->entries[1].removed, c.erased ? 1 : 0) << c.what;
        EXPECT_EQ(page.ink(c.barX0, c.barY0), !c.erased) << c.what;
        EXPECT_TRUE(page.ink(5, 5) && page.ink(120, 34)) << c.what;
    }
}

// A bar over a stem that stands under its right end, as the top of a T, stays in Latin
// text only while it is narrower than 3H (H = 20; widths counted as x1 - x0).
TEST(LabelAndClean, ABarOverAStemStaysOnlyBelowThreeH) {
    struct Case {
        int barWidth;
        bool erased;
    };
    for (const Case c : {Case{59, false}, Case{60, true}}) {
        const int barX1 = 25 + c.barWidth;
        DrawnPage page(130, 40);
        page.fill(5, 5, 20, 34).fill(25, 2, barX1, 3).fill(barX1 - 1, 6, barX1 + 1, 34).fill(105, 5, 120, 34);
        DrawnBlock block(page, 20);
        ListPtr list(BLK_LabelAndClean(block.get()));
        ASSERT_NE(list, nullptr) << c.barWidth;
        ASSERT_EQ(list->count(), 4) << c.barWidth;
        EXPECT_EQ(page.ink(25, 2), !c.erased) << c.barWidth;
        EXPECT_TRUE(page.ink(barX1, 20)) << "the stem stays: " << c.barWidth;
    }
}

TEST(LabelAndClean, AnEmptyBlockHasNoComponents) {
    DrawnPage page(50, 30);
    DrawnBlock block(page, 20);
    block->labelCount = 7;
    EXPECT_EQ(BLK_LabelAndClean(block.get()), nullptr);
    EXPECT_EQ(block->labelCount, 0);
}

// In a block of specks, a 2 x 2 speck goes unless an ink band below it confirms it.
TEST(LabelAndClean, StraySpecksGoUnlessInkBelowConfirmsThem) {
    DrawnPage page(120, 40);
    page.fill(5, 5, 20, 34);
    for (int x = 30; x <= 80; x += 10) page.fill(x, 2, x + 1, 3);
    page.fill(90, 2, 91, 3).fill(90, 6, 91, 26);  // a speck over a column of ink
    DrawnBlock block(page, 20);
    ListPtr list(BLK_LabelAndClean(block.get()));
    ASSERT_NE(list, nullptr);
    for (int x = 30; x <= 80; x += 10) EXPECT_FALSE(page.ink(x, 2)) << x;
    EXPECT_TRUE(page.ink(90, 2));
    EXPECT_TRUE(page.ink(5, 5));
}

// A piece of the line above reaches into the block's top edge between two characters;
// an accent sitting just over the previous character is kept.
TEST(EraseEdgeFragments, TopFragmentsOfAnotherLineGoAndAccentsStay) {
    {
        DrawnPage page(60, 40);
        page.fill(5, 10, 20, 39).fill(25, 0, 30, 4).fill(35, 10, 50, 39);
        DrawnBlock block(page, 20);
        ListPtr list(BLK_LabelAndClean(block.get()));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->entries[1].removed, 1);
        EXPECT_FALSE(page.ink(25, 0));
    }
    {
        DrawnPage page(60, 40);
        page.fill(5, 6, 20, 39).fill(8, 0, 14, 4).fill(35, 10, 50, 39);
        DrawnBlock block(page, 20);
        ListPtr list(BLK_LabelAndClean(block.get()));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->entries[1].removed, 0);
        EXPECT_TRUE(page.ink(8, 0));
    }
}
