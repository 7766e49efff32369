// The block recognition driver on drawn pages: which rectangles it reads, the vertical
// column path, and a cancel that leaves no block behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/block_driver.h"
#include "block/correction_passes.h"
#include "image/line_table.h"
#include "block/node_side.h"
#include "drawn_page.h"
#include "image/block_tree.h"

using namespace qx;
using namespace blocktest;

namespace {

struct NodeFree {
    void operator()(LytBlock* node) const { NODE_Free(&node); }
};
using NodePtr = std::unique_ptr<LytBlock, NodeFree>;

// A node over the whole page, recognised once.
struct NodeRun {
    PageContext page;
    NodePtr node;
    int result = -1;
    NodeRun(int width, int height, int language = 1) : page(width, height, language) {
        node.reset(NODE_Create(0, 0, width - 1, height - 1, 1));
        node->oneLine = 1;
    }
    int recognise() {
        result = BlockRecog(&page.context(), node.get(), &page.page(), 0);
        return result;
    }
    int storedLines() const { return node->lines ? node->lines->used : -1; }
};

int cancelNow(int, int) { return 0; }

// The Chinese reader stand-in of the pass table: every line reads as one character.
int readsOneCharacter(LrcContext*, char* code, uint16_t* score, TMastImage*, int, int, int, int, int, int, int,
                      const char*) {
    std::strcpy(code, "\xD6\xD0");  // GBK for the character "middle"
    *score = 900;
    return 1;
}

// A re-merge pass that finds, in the first block only, a further text line starting at
// its first cell.
int remergeCalls = 0;
int continuesOnceAtFirstCell(LrcContext*, BlockObject*, int) { return ++remergeCalls == 1 ? 1 : 0; }

// Two blocks of 20-pixel bars, left bars on one row parity and right bars on the other,
// so that every row of the text has ink and every column crosses eight strokes.
void paintStrokeBlock(TMastImage& page, int top) {
    for (int k = 0; k < 8; ++k) {
        paint(page, 20, top + 2 * k, 39, top + 2 * k);
        paint(page, 70, top + 2 * k + 1, 89, top + 2 * k + 1);
    }
}

// A letter count that only notes that the Latin passes read a block.
int letterCounts = 0;
int countsLetters(LrcContext*, BlockObject*, int*, int*) {
    ++letterCounts;
    return 1;
}

// The count for a block the Latin passes could not read: no confident byte, two
// doubtful boxes, and no tall Latin box (the verdict 1).
int findsNothingLatin(LrcContext*, BlockObject*, int* confident, int* doubtful) {
    *confident = 0;
    *doubtful = 2;
    return 1;
}

int remergeRuns = 0;
int notesRemerge(LrcContext*, BlockObject*, int) {
    ++remergeRuns;
    return 0;
}

// Four strokes 13 pixels square across a 50-row page.
void paintFourStrokes(TMastImage& page) {
    for (int k = 0; k < 4; ++k) paint(page, 20 + 40 * k, 18, 32 + 40 * k, 30);
}

}  // namespace

TEST(BlockRecog, AFurtherLineOfABlockLeavesTheLaterRectanglesTheirLines) {
    NodeRun run(400, 80, 2);
    run.node->oneLine = 0;  // two text lines: two rectangles
    run.page.options().docKind = kDocIdCard;
    paintStrokeBlock(run.page.page(), 5);
    paintStrokeBlock(run.page.page(), 45);
    CorrectionPasses passes{};
    passes.remergePass = continuesOnceAtFirstCell;
    run.page.context().passes = &passes;
    remergeCalls = 0;
    ASSERT_EQ(run.recognise(), 1);
    EXPECT_EQ(remergeCalls, 3) << "two turns for the first block, one for the second";
    EXPECT_EQ(run.storedLines(), 3) << "both lines of the first block and the line of the second";
}

TEST(BlockRecog, SkipsRectanglesTooLowOrTooTallForALine) {
    struct Case {
        const char* what;
        int height;
        bool idCard;
        int expectedLines;
    };
    const Case cases[] = {
        {"four rows", 4, false, 0},
        {"five rows", 5, false, 1},
        {"181 rows on an identity card", 181, true, 0},
        {"180 rows on an identity card", 180, true, 1},
        {"181 rows elsewhere", 181, false, 1},
    };
    for (const Case& c : cases) {
        NodeRun run(300, c.height);
        if (c.idCard) run.page.options().docKind = kDocIdCard;
        run.node->keywordClass = 3;
        EXPECT_EQ(run.recognise(), 1) << c.what;
        EXPECT_EQ(run.storedLines(), c.expectedLines) << c.what;
        if (c.expectedLines == 0) EXPECT_EQ(run.node->keywordClass, 0) << c.what;
        EXPECT_EQ(run.page.context().block, nullptr) << c.what;
        EXPECT_EQ(run.page.context().curNode, nullptr) << c.what;
    }
}

TEST(BlockRecog, ReadsANarrowChineseBlockAsAVerticalColumn) {
    NodeRun run(40, 100, 2);
    // Two square characters one above the other.
    paint(run.page.page(), 5, 5, 34, 40);
    paint(run.page.page(), 5, 55, 34, 90);
    CorrectionPasses passes{};
    passes.recognizeBoxEx = readsOneCharacter;
    run.page.context().passes = &passes;
    ASSERT_EQ(run.recognise(), 1);
    ASSERT_EQ(run.storedLines(), 1);
    const char* text = run.node->lines->entries[0].text;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "\xD6\xD0\xD6\xD0") << "one character per line of the column";
    EXPECT_EQ(run.page.page().rows[10][10], 1) << "the column is never labelled";
}

TEST(BlockRecog, ACancelReturnsThreeAndLeavesNoBlock) {
    NodeRun run(300, 40);
    paint(run.page.page(), 10, 5, 30, 35);
    run.page.options().progress = cancelNow;
    EXPECT_EQ(run.recognise(), 3);
    EXPECT_EQ(run.page.context().block, nullptr);
    EXPECT_EQ(run.page.context().lineRects, nullptr);
    EXPECT_EQ(run.page.context().curNode, nullptr);
}

TEST(BlockRecog, AColumnOfManyCharactersStaysWithinTheTextBuffer) {
    const int characters = 100;
    NodeRun run(24, characters * 20 + 4, 2);
    for (int k = 0; k < characters; ++k) paint(run.page.page(), 3, 4 + 20 * k, 20, 4 + 20 * k + 15);
    CorrectionPasses passes{};
    passes.recognizeBoxEx = readsOneCharacter;
    run.page.context().passes = &passes;
    ASSERT_EQ(run.recognise(), 1);
    ASSERT_EQ(run.storedLines(), 1);
    const std::string text = run.node->lines->entries[0].text;
    EXPECT_GT(text.size(), 100u) << "the column was read";
    EXPECT_LE(text.size(), size_t(kBlockTextBytes - 1)) << "the text stops where its buffer ends";
    EXPECT_EQ(text.size() % 2, 0u) << "whole two-byte characters only";
}

// Strokes 13 pixels square in a 50-row block: small next to the block, but not next to
// the character height of 33 the block starts with, so the block is read, not dropped
// as specks.
TEST(BlockRecog, ReadsABlockOfStrokesSmallOnlyNextToTheBlockHeight) {
    NodeRun run(200, 50, 2);
    paintFourStrokes(run.page.page());
    CorrectionPasses passes{};
    passes.countAlphaChars = countsLetters;
    run.page.context().passes = &passes;
    letterCounts = 0;
    ASSERT_EQ(run.recognise(), 1);
    EXPECT_EQ(letterCounts, 1) << "the block went through the Latin passes";
    EXPECT_EQ(run.storedLines(), 1);
}

// A Chinese line the Latin passes read nothing of must not keep that empty reading: it
// goes on to the Chinese verification and re-merge.
TEST(BlockRecog, ABlockWithoutConfidentLatinGoesOnToTheChineseReading) {
    NodeRun run(200, 50, 2);
    paintFourStrokes(run.page.page());
    CorrectionPasses passes{};
    passes.countAlphaChars = findsNothingLatin;
    passes.remergePass = notesRemerge;
    run.page.context().passes = &passes;
    remergeRuns = 0;
    ASSERT_EQ(run.recognise(), 1);
    EXPECT_EQ(remergeRuns, 1);
    EXPECT_EQ(run.storedLines(), 1);
}
