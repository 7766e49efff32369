// The splitter's entries on drawn stems: the stem count and its joint test, the reading
// of a wide box, and the rewrite of a run of boxes into one box per letter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/splitter.h"
#include "stem_block.h"

namespace {

using stemtest::StemBlock;
using stemtest::StemRow;

// A row has one stem more than it has joints, so "aac" draws four stems. A gap without a pitch of
// its own uses 5 columns, which is why {8} on "aa" widens the first gap and leaves the second
// alone.
StemRow row(const char* joints, std::vector<int> pitches = {}) {
    StemRow r;
    r.joints = joints;
    r.pitches = std::move(pitches);
    return r;
}

int countStems(StemBlock& block, int x, int y, int w, int h, int& count) {
    int starts[qx::kStemCountCapacity], ends[qx::kStemCountCapacity];
    // The count goes in as the room in both arrays and comes back as the number of stems, so it
    // has to be set again before each call.
    count = qx::kStemCountCapacity;
    return qx::SPL_EstimateCount(x, y, w, h, block.get(), &count, starts, ends);
}

TEST(StemCount, CountsStemsJoinedAsLettersJoin) {
    StemBlock block(90, 24);
    const StemRow m = row("aac");
    m.drawOn(block);
    int starts[qx::kStemCountCapacity], ends[qx::kStemCountCapacity];
    int count = qx::kStemCountCapacity;
    EXPECT_EQ(qx::SPL_EstimateCount(m.boxX(), m.boxY(), m.boxW(), m.boxH(), block.get(), &count, starts, ends), 4);
    EXPECT_EQ(count, 4);
    // Starts are the first ink column of each stem and ends are one past the last: the stem on
    // columns 5 and 6 gives 5 and 7.
    EXPECT_EQ(std::vector<int>(starts, starts + 4), (std::vector<int>{5, 10, 15, 20}));
    EXPECT_EQ(std::vector<int>(ends, ends + 4), (std::vector<int>{7, 12, 17, 22}));
}

TEST(StemCount, StemsThatFillTheArraysRefuseTheBox) {
    StemBlock block(90, 24);
    const StemRow m = row("aac");
    m.drawOn(block);
    int starts[4], ends[4];
    int count = 4;  // room for exactly the four stems drawn
    // A count that reaches the room passed in is refused, even though every stem would fit. Four
    // stems therefore need arrays of at least five, as the second call shows.
    EXPECT_EQ(qx::SPL_EstimateCount(m.boxX(), m.boxY(), m.boxW(), m.boxH(), block.get(), &count, starts, ends), 0);
    EXPECT_EQ(count, 0);
    int moreStarts[5], moreEnds[5];
    count = 5;
    EXPECT_EQ(qx::SPL_EstimateCount(m.boxX(), m.boxY(), m.boxW(), m.boxH(), block.get(), &count, moreStarts, moreEnds),
              4);
}

TEST(StemCount, OneStemIsCountedAndAWideStemRefusesTheBox) {
    StemBlock block(90, 24);
    block.paint(5, 10, 6, 21);
    int count = 0;
    // The box is three columns wide for a two-column stem, so it closes on an empty column.
    EXPECT_EQ(countStems(block, 5, 10, 3, 12, count), 1);
    EXPECT_EQ(count, 1);
    block.paint(20, 10, 26, 21);  // seven columns, twelve rows
    // Seven columns are more than half the box height, 12 / 2 = 6. The first stem is still painted
    // but lies left of this box and plays no part.
    EXPECT_EQ(countStems(block, 20, 10, 8, 12, count), 0);
    EXPECT_EQ(count, 0);
}

TEST(StemCount, ABarLowInTheGapIsNoJointOfLetters) {
    // Two stems joined by a bar four rows down, like an "H": no column of the gap is
    // open at the top, and the bar hangs more than a quarter of the box below the stems.
    StemBlock block(90, 24);
    block.paint(5, 10, 6, 21);
    block.paint(7, 14, 9, 14);
    block.paint(10, 10, 11, 21);
    int count = 0;
    EXPECT_EQ(countStems(block, 5, 10, 8, 12, count), 0);
    // The refusals in the tests above set the count to 0, while this one does not touch it. The
    // return value is what tells a refusal from a reading.
    EXPECT_EQ(count, qx::kStemCountCapacity);  // left as passed in
    char text[qx::kStemTextBytes];
    EXPECT_EQ(qx::SPL_SplitTouching(5, 10, 8, 12, block.get(), text), 0);
}

TEST(SplitTouching, ReadsTheLettersOfAWideBox) {
    StemBlock block(90, 24);
    // Stems start at 5, 13 and 18, so the gaps are six and three columns wide. The wide first gap
    // sets the "r" apart from the "n"; even gaps would make an "m".
    const StemRow rn = row("aa", {8});
    rn.drawOn(block);
    char text[qx::kStemTextBytes];
    EXPECT_EQ(qx::SPL_SplitTouching(rn.boxX(), rn.boxY(), rn.boxW(), rn.boxH(), block.get(), text), 2);
    EXPECT_STREQ(text, "rn");
}

TEST(SplitTouching, LeavesBoxesOfOneOrTwelveStems) {
    StemBlock one(90, 24);
    one.paint(5, 10, 6, 21);
    char text[qx::kStemTextBytes];
    EXPECT_EQ(qx::SPL_SplitTouching(5, 10, 3, 12, one.get(), text), 0);

    StemBlock twelve(90, 24);
    // Eleven joints make twelve stems. A reader for twelve exists, but this entry still returns 0
    // for them.
    const StemRow run = row("aaaaaaaaaaa");
    run.drawOn(twelve);
    EXPECT_EQ(qx::SPL_SplitTouching(run.boxX(), run.boxY(), run.boxW(), run.boxH(), twelve.get(), text), 0);
    EXPECT_EQ(qx::SPL_SplitTouching(-1, 10, 5, 12, twelve.get(), text), 0);
    EXPECT_EQ(qx::SPL_SplitTouching(5, 10, 0, 12, twelve.get(), text), 0);
}

// A line with a box before the run and one after it, so that moves show.
struct Line {
    StemBlock block{90, 24};
    Line() {
        // This record takes index 0, so the run under test starts at index 1.
        block.addBox(0, 10, 2, 21, 1, "a");
    }
    // Records are appended, so call this after adding the run's boxes to keep the array in
    // left-to-right order.
    void trailing() { block.addBox(80, 10, 84, 21, 9, "e"); }
    const qx::CharBoxRecord& box(int i) { return block->boxes[i]; }
};

TEST(SplitTouchingQuoted, JoinsTwoBoxesWhoseStemsFormOneLetter) {
    Line line;
    const StemRow m = row("aa");
    m.drawOn(line.block);
    line.block.addBox(5, 10, 6, 21, 2, "r");   // the first stem and its arch
    line.block.addBox(10, 10, 16, 21, 2, "n");
    line.trailing();
    // The arguments after the block are the first and last box index of the run, both inclusive,
    // and the stem count. The result is the number of letters written.
    ASSERT_EQ(qx::SPL_SplitTouchingQuoted(m.boxX(), m.boxY(), m.boxW(), m.boxH(), line.block.get(), 1, 2, 3), 1);
    EXPECT_EQ(line.block->boxCount, 3);
    EXPECT_STREQ(line.box(1).code, "m");
    // addBox sets neither score nor passMark, so both values come from the rewrite.
    EXPECT_EQ(line.box(1).score, 800);
    EXPECT_EQ(line.box(1).passMark, 7);
    EXPECT_EQ(line.box(1).x0, 5);
    // The right edge comes from the rectangle passed in, 5 + 13 - 1 = 17, and not from the old
    // second box, which ended at 16.
    EXPECT_EQ(line.box(1).x1, 17);
    EXPECT_EQ(line.box(1).w, 13);
    EXPECT_EQ(line.box(1).cands.count, 1);
    EXPECT_STREQ(line.box(1).cands.codes[0], "m");
    EXPECT_STREQ(line.box(2).code, "e");
    EXPECT_STREQ(line.box(0).code, "a");
}

TEST(SplitTouchingQuoted, SplitsOneBoxIntoALetterPerStemGroup) {
    Line line;
    const StemRow rn = row("aa", {8});
    rn.drawOn(line.block);
    qx::CharBoxRecord& wide = line.block.addBox(5, 10, 20, 21, 4, "m");
    // These indices are set before the split so that the second letter, which gets a record of its
    // own, can be checked for inheriting them.
    wide.cellIndex = 3;
    wide.wordIndex = 2;
    line.trailing();
    ASSERT_EQ(qx::SPL_SplitTouchingQuoted(rn.boxX(), rn.boxY(), rn.boxW(), rn.boxH(), line.block.get(), 1, 1, 3), 2);
    // One box became two, so the trailing "e" moved from index 2 to index 3.
    EXPECT_EQ(line.block->boxCount, 4);
    // The cut lies in the middle of the gap between the first and second stem: (7+13)/2.
    EXPECT_STREQ(line.box(1).code, "r");
    EXPECT_EQ(line.box(1).x0, 5);
    EXPECT_EQ(line.box(1).x1, 9);
    EXPECT_STREQ(line.box(2).code, "n");
    EXPECT_EQ(line.box(2).x0, 10);
    EXPECT_EQ(line.box(2).x1, 20);
    EXPECT_EQ(line.box(2).owner, 4);
    EXPECT_EQ(line.box(2).cellIndex, 3);
    EXPECT_EQ(line.box(2).wordIndex, 2);
    EXPECT_STREQ(line.box(3).code, "e");
}

TEST(SplitTouchingQuoted, ReadsTwoHighMarksOfDifferentComponentsAsAQuote) {
    Line line;
    line.block.paint(5, 1, 6, 6);
    line.block.paint(10, 1, 11, 6);
    line.block.addBox(5, 1, 6, 6, 2, "'");
    // The owners differ, 2 and 3, which makes the marks separate components.
    line.block.addBox(10, 1, 11, 6, 3, "'");
    line.trailing();
    // (1 + 6) * 7 = 49 is at most 3 * 24.
    ASSERT_EQ(qx::SPL_SplitTouchingQuoted(5, 1, 7, 6, line.block.get(), 1, 2, 2), 1);
    EXPECT_EQ(line.block->boxCount, 3);
    EXPECT_STREQ(line.box(1).code, "\"");
    EXPECT_EQ(line.box(1).x0, 5);
    EXPECT_EQ(line.box(1).x1, 11);
    EXPECT_STREQ(line.box(2).code, "e");

    // The same marks lower down are left alone: (8 + 6) * 7 = 98 is above 72.
    Line low;
    low.block.addBox(5, 8, 6, 13, 2, "'");
    low.block.addBox(10, 8, 11, 13, 3, "'");
    EXPECT_EQ(qx::SPL_SplitTouchingQuoted(5, 8, 7, 6, low.block.get(), 1, 2, 2), 0);
    EXPECT_EQ(low.block->boxCount, 3);
}

TEST(SplitTouchingQuoted, RefusesASplitThatWouldOverfillTheBoxArray) {
    Line line;
    const StemRow rn = row("aa", {8});
    rn.drawOn(line.block);
    line.block.addBox(5, 10, 20, 21, 4, "m");
    while (line.block->boxCount < qx::kBoxCapacity) line.trailing();
    // Two letters in place of one box need one record more than the full array holds. The refusal
    // comes before anything is written, so the "m" keeps its place and code.
    EXPECT_EQ(qx::SPL_SplitTouchingQuoted(rn.boxX(), rn.boxY(), rn.boxW(), rn.boxH(), line.block.get(), 1, 1, 3), 0);
    EXPECT_EQ(line.block->boxCount, qx::kBoxCapacity);
    EXPECT_STREQ(line.box(1).code, "m");
}

TEST(SplitTouchingQuoted, RefusesRunsOutsideTheBoxArrayAndUnreadCounts) {
    Line line;
    const StemRow m = row("aa");
    m.drawOn(line.block);
    line.block.addBox(5, 10, 17, 21, 2, "m");
    // The line holds boxes 0 and 1. The pairs start before the array, end past it, and run
    // backwards from an index past the end.
    for (auto [first, last] : {std::pair{-1, 1}, {1, 2}, {2, 1}})
        EXPECT_EQ(qx::SPL_SplitTouchingQuoted(m.boxX(), m.boxY(), m.boxW(), m.boxH(), line.block.get(), first, last, 3), 0);
    // The run 1 to 1 is valid here, so the stem count alone causes the refusal: the readers stop
    // at thirteen.
    EXPECT_EQ(qx::SPL_SplitTouchingQuoted(m.boxX(), m.boxY(), m.boxW(), m.boxH(), line.block.get(), 1, 1, 14), 0);
    EXPECT_EQ(line.block->boxCount, 2);
}

}  // namespace
