// Keep-or-cut decisions, the cut column search and the boxes built from the cuts, on
// drawn components whose strokes and cuts can be counted by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/char_classes.h"
#include "block/relabel_cut_columns.h"
#include "block/relabel_keep_or_cut.h"
#include "block/relabel_pass.h"
#include "drawn_block.h"

using namespace qx;
using relabeltest::DrawnBlock;

namespace {

// Two 4-column bars (columns 4-7 and 14-17, rows 2-13) joined by a 2-row bridge on top:
// an n whose arch is flat, or two strokes touching at the top.
const std::vector<std::string> kTwoTouchingStrokes = {
    "........................",
    "........................",
    "....##############......",
    "....##############......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "....####......####......",
    "........................",
    "........................",
};

// One 4-column bar: a single stroke.
const std::vector<std::string> kOneStroke = {
    "..............", "..............", "....####......", "....####......", "....####......",
    "....####......", "....####......", "....####......", "....####......", "....####......",
    "....####......", "....####......", "....####......", "....####......", "..............",
};

}  // namespace

TEST(StrokeGapScan, CutsOnlyBetweenTwoStrokes) {
    DrawnBlock touching(kTwoTouchingStrokes, 12);
    touching.addComponent(4, 2, 17, 13, "n", 500);
    findComponentCuts(&touching.block(), 2);
    // The bridge columns 8..13 are the candidates; the flattest is the last one beside
    // the second stroke, and the low column the scan remembers is the same: column 13.
    ASSERT_EQ(touching.block().cutCount, 1);
    EXPECT_EQ(touching.block().segments[0].x0, 13);
    EXPECT_EQ(touching.block().segments[0].y0, 2);
    EXPECT_EQ(touching.block().segments[0].x1, 1);

    DrawnBlock single(kOneStroke, 12);
    single.addComponent(4, 2, 7, 13, "l", 500);
    findComponentCuts(&single.block(), 2);
    EXPECT_EQ(single.block().cutCount, 0);
}

TEST(StrokeGapScan, AddsNothingToAFullList) {
    DrawnBlock drawn(kTwoTouchingStrokes, 12);
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 2, 17, 13, "n", 500);
    b.cutCount = kCutListCapacity;
    for (int k = 0; k < kCutListCapacity; ++k) b.segments[k] = SegmentEntry{0, 1, 1, 0};
    b.segments[kCutListCapacity] = SegmentEntry{-7, -7, -7, -7};
    findComponentCuts(&b, 2);
    EXPECT_EQ(b.cutCount, kCutListCapacity);
    EXPECT_EQ(b.segments[kCutListCapacity].x0, -7) << "the slot behind the list stays untouched";
}

TEST(BuildBoxes, MakesOnePiecePerCutTightenedToTheComponent) {
    DrawnBlock drawn(kTwoTouchingStrokes, 12);
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 0, 17, 15, "n", 500);  // the labelled rectangle is loose
    findComponentCuts(&b, 2);
    ASSERT_EQ(b.cutCount, 1);
    ASSERT_EQ(buildBoxesFromComponents(drawn.context(), &b), 2);
    const CharBoxRecord& left = b.boxes[0];
    const CharBoxRecord& right = b.boxes[1];
    EXPECT_EQ(left.x0, 4);
    EXPECT_EQ(left.x1, 12);
    EXPECT_EQ(right.x0, 13);
    EXPECT_EQ(right.x1, 17);
    for (const CharBoxRecord* piece : {&left, &right}) {
        EXPECT_EQ(piece->y0, 2);
        EXPECT_EQ(piece->y1, 13);
        EXPECT_EQ(piece->owner, 2);
        EXPECT_EQ(piece->passMark, 1);
        EXPECT_EQ(piece->score, 100);
        EXPECT_EQ(piece->code[0], 0);
    }
}

TEST(BuildBoxes, AComponentCutIntoThinPiecesComesBackWhole) {
    // A bar 12 rows high with two cuts: the two pieces right of the bar hold only the
    // 2-row bridge, lower than min(12, 12)/3 = 4.
    DrawnBlock drawn(kTwoTouchingStrokes, 12);
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 2, 13, 13, "m", 500);
    b.segments[0] = SegmentEntry{8, 2, 1, 0};
    b.segments[1] = SegmentEntry{11, 2, 1, 0};
    b.cutCount = 2;
    ASSERT_EQ(buildBoxesFromComponents(drawn.context(), &b), 1);
    EXPECT_EQ(b.boxes[0].x0, 4);
    EXPECT_EQ(b.boxes[0].x1, 13);
    EXPECT_EQ(b.boxes[0].passMark, 0);
}

TEST(AddPieceBox, RefusesTheLastRecordOfTheArray) {
    DrawnBlock drawn(kTwoTouchingStrokes, 12);
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 2, 17, 13, "n", 500);
    b.boxes[150].score = 4242;
    EXPECT_EQ(BLK_AddPieceBox(&b, 150, 2, 0, 4, 10, 2, 13, 1), 150);
    EXPECT_EQ(BLK_AddPieceBox(&b, 149, 2, 0, 4, 10, 2, 13, 1), 150);
    EXPECT_EQ(b.boxes[150].score, 4242);
    EXPECT_EQ(b.boxes[149].trialIndex, 3);
}

TEST(AddPieceBox, DropsASpeckAboveTheLetterButNotASpeckAlone) {
    // A speck of 4 pixels in rows 1-2, an empty row under it; below it a letter in rows
    // 5-14 (case 0) or nothing (case 1). The piece spans columns 2-12, rows 0-15.
    for (const bool withLetter : {true, false}) {
        std::vector<std::string> picture(16, std::string(20, '.'));
        picture[1].replace(4, 2, "##");
        picture[2].replace(4, 2, "##");
        if (withLetter)
            for (int y = 5; y <= 14; ++y) picture[y].replace(3, 9, "#########");
        DrawnBlock drawn(picture, 12);
        BlockObject& b = drawn.block();
        drawn.addComponent(2, 0, 12, 15, "a", 500);
        ASSERT_EQ(BLK_AddPieceBox(&b, 0, 2, 0, 2, 12, 0, 15, 1), 1);
        if (withLetter) {
            EXPECT_EQ(b.boxes[0].y0, 5) << "the piece starts below the speck";
            EXPECT_EQ(b.boxes[0].y1, 14);
        } else {
            EXPECT_EQ(b.boxes[0].y0, 0) << "a piece that is only the speck keeps it";
            EXPECT_EQ(b.boxes[0].y1, 2);
        }
    }
}

TEST(FindCutCandidates, LeavesAListThatWouldOverflowAsItWas) {
    // Two 12-column bars with a one-column gap (column 16) that no row bridges. Column
    // 15 and the gap share no ink row, so, with an earlier cut left of them, the cut
    // goes in front of column 15.
    std::vector<std::string> picture(16, "....############.############.....");
    picture[0] = picture[15] = std::string(picture[1].size(), '.');
    DrawnBlock drawn(picture, 12);
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 1, 28, 14, "H", 0);
    std::vector<SegmentEntry> list(kCutListCapacity);
    for (int k = 0; k < 98; ++k) list[k] = SegmentEntry{1, 1, 1, 0};

    ASSERT_EQ(BLK_FindCutCandidates(&b, list.data(), 98, 2, 98), 99);
    EXPECT_EQ(list[98].x0, 15);
    EXPECT_EQ(list[98].y0, 2);

    for (int k = 0; k < kCutListCapacity; ++k) list[k] = SegmentEntry{1, 1, 1, 0};
    EXPECT_EQ(BLK_FindCutCandidates(&b, list.data(), 99, 2, 99), 99);
    for (int k = 0; k < kCutListCapacity; ++k) EXPECT_EQ(list[k].x0, 1) << k;
}

TEST(KeepOrCut, RulesOnReadingsOfDrawnComponents) {
    // 16 rows, components on a blank block: rules that repair codes, cut, or keep.
    const std::vector<std::string> blank(20, std::string(120, '.'));
    {
        DrawnBlock drawn(blank, 12);
        drawn.addComponent(2, 2, 8, 17, "t", 800);
        drawn.addComponent(10, 2, 30, 17, "ttp", 700);
        drawn.addComponent(32, 6, 34, 17, ":", 800);
        EXPECT_FALSE(shouldCutComponent(drawn.context(), &drawn.block(), 3));
        EXPECT_STREQ(drawn.block().compBoxes[3].code, "tp");
        EXPECT_EQ(drawn.block().compBoxes[3].score, 850);
    }
    {
        DrawnBlock drawn(blank, 12);
        drawn.addComponent(2, 2, 20, 17, "un", 600);
        EXPECT_TRUE(shouldCutComponent(drawn.context(), &drawn.block(), 2));
    }
    // Cyrillic: a narrow single letter read at 651 is never cut, at 650 it is.
    for (const auto& [score, cut] : {std::pair{651, false}, std::pair{650, true}}) {
        DrawnBlock drawn(blank, 12, kLanguageCyrillic);
        drawn.addComponent(2, 1, 7, 18, "r", score);
        EXPECT_EQ(shouldCutComponent(drawn.context(), &drawn.block(), 2), cut) << score;
    }
}
