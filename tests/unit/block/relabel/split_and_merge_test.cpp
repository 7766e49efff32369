// Box splits and component merges: the array limits of the split, readings of drawn
// boxes through the shipped recognition data, joining of components and the small
// outline operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "block/relabel_box_rereading.h"
#include "block/relabel_box_split.h"
#include "block/relabel_component_merge.h"
#include "drawn_block.h"

using namespace qx;
using relabeltest::DrawnBlock;
using relabeltest::Reader;

namespace {

// The drawings are strings of equal length in which '.' is background, so a test adds ink by
// overwriting characters with '#'.
std::vector<std::string> blankRows(int width, int height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// The rows are fixed at 2 to 12, so a call varies just the columns, the code and the score. The
// last member stays null.
SplitPart part(int x0, int x1, const char* code, int score) { return SplitPart{x0, 2, x1, 12, code, score, nullptr}; }

// Two rings of 10 x 13 pixels touching in one column: a doubled o.
std::vector<std::string> doubledO() {
    // The rings take columns 3 to 12 and 12 to 21 and rows 2 to 14, which gives the box 3, 2, 21,
    // 14 used by the tests below.
    std::vector<std::string> rows = blankRows(30, 18);
    const std::string ring[] = {"...####...", ".########.", "###....###", "##......##", "##......##",
                                "##......##", "##......##", "##......##", "##......##", "##......##",
                                "###....###", ".########.", "...####..."};
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 10; ++x) {
            // Column 12 is written twice in a row: at x = 0 for the second ring, then here at x =
            // 9 for the first. The ring is symmetric, so this plain assignment leaves the shared
            // ink in place. A ring with unequal sides could lose it.
            rows[y + 2][x + 3] = ring[y][x];
            if (ring[y][x] == '#') rows[y + 2][x + 12] = '#';
        }
    return rows;
}

}  // namespace

TEST(ReplaceByTwo, ShiftsTheLaterBoxesAndKeepsTheArrayBound) {
    DrawnBlock drawn(blankRows(200, 16), 10);
    BlockObject& b = drawn.block();
    drawn.addBox(0, 2, 9, 12, "oo", 500, 2).wordIndex = 3;
    drawn.addBox(12, 2, 15, 12, "l", 800, 3);
    // The result is the index of the right part. Box 0 becomes columns 0 to 4 and 5 to 9, and the
    // "l" moves from index 1 to index 2.
    ASSERT_EQ(BLK_ReplaceByTwo(b.boxes, 0, &b.boxCount, part(0, 4, "o", 800), part(5, 9, "c", 700)), 1);
    EXPECT_EQ(b.boxCount, 3);
    EXPECT_STREQ(b.boxes[0].code, "o");
    // The width counts both end columns: 4 - 0 + 1 = 5.
    EXPECT_EQ(b.boxes[0].w, 5);
    EXPECT_STREQ(b.boxes[1].code, "c");
    EXPECT_EQ(b.boxes[1].x0, 5);
    // The split sets the pass mark itself, unlike the word index, which comes from the box that
    // was split.
    EXPECT_EQ(b.boxes[1].passMark, 4);
    EXPECT_EQ(b.boxes[1].wordIndex, 3) << "the right part keeps the split box's other fields";
    EXPECT_STREQ(b.boxes[2].code, "l");

    // A full array takes no further box, wherever the split is.
    b.boxCount = kBoxCapacity;
    EXPECT_EQ(BLK_ReplaceByTwo(b.boxes, 10, &b.boxCount, part(0, 4, "o", 800), part(5, 9, "o", 800)), 0);
    EXPECT_EQ(b.boxCount, kBoxCapacity);
    // One free place is not enough by itself, because the index has its own limit. With one box
    // less than the capacity, a split at 149 is refused, while one at 148 puts its right part at
    // 149 and fills the array.
    b.boxCount = kBoxCapacity - 1;
    EXPECT_EQ(BLK_ReplaceByTwo(b.boxes, 149, &b.boxCount, part(0, 4, "o", 800), part(5, 9, "o", 800)), 0);
    EXPECT_EQ(BLK_ReplaceByTwo(b.boxes, 148, &b.boxCount, part(0, 4, "o", 800), part(5, 9, "o", 800)), 149);
    EXPECT_EQ(b.boxCount, kBoxCapacity);
}

TEST(MiddleSplit, AFullBoxArrayIsNotPushedPastItsEnd) {
    Reader reader;
    if (!reader.context()) GTEST_SKIP() << "the shipped recognition data are not there";
    DrawnBlock drawn(doubledO(), 13, 1, reader.context());
    BlockObject& b = drawn.block();
    drawn.addComponent(3, 2, 21, 14, "oo", 100);
    // All boxes are the same doubled o, so the split asked for at index 100 has a box that could
    // be cut, and the full array is what stands against it.
    for (int k = 0; k < kBoxCapacity; ++k) drawn.addBox(3, 2, 21, 14, "oo", 100, 2).label = 2;
    ASSERT_EQ(b.boxCount, kBoxCapacity);
    ShortCandidates left{}, right{};
    EXPECT_EQ(SpMid(reader.context(), &b, 100, &b.boxCount, &left, &right, 0), 0);
    EXPECT_EQ(b.boxCount, kBoxCapacity);
    // The pass over a full array makes no split either.
    rereadBoxes(reader.context(), &b, 13, 13);
    EXPECT_EQ(b.boxCount, kBoxCapacity);
}

TEST(MiddleSplit, ADoubledOBecomesTwoBoxes) {
    Reader reader;
    if (!reader.context()) GTEST_SKIP() << "the shipped recognition data are not there";
    DrawnBlock drawn(doubledO(), 13, 1, reader.context());
    BlockObject& b = drawn.block();
    drawn.addComponent(3, 2, 21, 14, "oo", 300);
    // Component records start at index 2 of compBoxes, so label 2 ties this box to the component
    // added just above.
    drawn.addBox(3, 2, 21, 14, "oo", 300, 2).label = 2;
    ShortCandidates left{}, right{};
    ASSERT_EQ(SpMid(reader.context(), &b, 0, &b.boxCount, &left, &right, 0), 1);
    ASSERT_EQ(b.boxCount, 2);
    EXPECT_EQ(b.boxes[0].x0, 3);
    EXPECT_EQ(b.boxes[1].x1, 21);
    // These parts share a column, unlike the ones given to BLK_ReplaceByTwo above, where one ends
    // at 4 and the next starts at 5.
    EXPECT_EQ(b.boxes[0].x1, b.boxes[1].x0) << "both parts hold the cut column";
    // The rings touch in column 12. The two limits accept a cut from 9 to 14, so the test does not
    // depend on the exact column chosen.
    EXPECT_GT(b.boxes[0].x1, 8) << "the cut lies near the touching column";
    EXPECT_LT(b.boxes[0].x1, 15);
    EXPECT_EQ(b.boxes[0].passMark, 4);
    EXPECT_EQ(b.boxes[1].passMark, 4);
}

TEST(ReSpl, TheOneLikeBorderMoveEndsBeforeThePieceIsUsedUp) {
    Reader reader;
    if (!reader.context()) GTEST_SKIP() << "the shipped recognition data are not there";
    // A stroke and, touching its top, a long band of broken ink that reads poorly: the
    // piece right of the stroke holds ink only high up, so every move keeps the reason
    // for the next one until the piece would be used up.
    std::vector<std::string> rows = blankRows(60, 20);
    for (int y = 2; y <= 17; ++y) rows[y].replace(4, 3, "###");
    // Row 2 is solid and keeps the band in one piece with the stroke. Rows 3 to 5 are a
    // checkerboard, and below them columns 7 to 46 are empty.
    for (int y = 2; y <= 5; ++y)
        for (int x = 7; x <= 46; ++x) rows[y][x] = (x + y) % 2 == 0 || y == 2 ? '#' : '.';
    DrawnBlock drawn(rows, 16, 1, reader.context());
    BlockObject& b = drawn.block();
    drawn.addComponent(4, 2, 46, 17, "T", 300);
    // The "l" comes third, so it is boxes[2] and the bar added next is its right neighbour,
    // boxes[3].
    for (const auto& [x0, x1, code] : {std::tuple{0, 1, "a"}, std::tuple{2, 3, "a"}, std::tuple{4, 6, "l"}}) {
        CharBoxRecord& box = drawn.addBox(x0, 2, x1, 17, code, 800, x0 < 4 ? 9 : 2);
        box.label = 2;
    }
    CharBoxRecord& bar = drawn.addBox(7, 2, 46, 17, "", 100, 2);
    bar.label = 2;
    bar.passMark = 1;
    ReSpl(reader.context(), &b);
    // The width and the columns are separate fields, so both are checked for the same limit: at
    // least four columns must remain.
    EXPECT_GE(bar.w, 4);
    EXPECT_LE(bar.x0 + 3, bar.x1);
    // The pieces start at 6 and 7. A move has to shift both borders together, or a gap or an
    // overlap would appear here.
    EXPECT_EQ(b.boxes[2].x1 + 1, bar.x0) << "the two pieces still meet";
}

TEST(AbsorbBox, JoinsRectanglesScoresCodesAndPixels) {
    DrawnBlock drawn({"..........", ".##...##..", ".##...##..", ".........."}, 8);
    BlockObject& b = drawn.block();
    CharBoxRecord& r = drawn.addComponent(1, 1, 2, 2, "r", 700);
    CharBoxRecord& n = drawn.addComponent(6, 1, 7, 2, "n", 901);
    // The second component is merged into the first: the codes join in argument order, and the
    // score is the mean cut to a whole number, (700 + 901) / 2 = 800.
    BLK_AbsorbBox(&r, &n, b.image);
    EXPECT_STREQ(r.code, "rn");
    EXPECT_EQ(r.score, 800);
    EXPECT_EQ(r.x1, 7);
    EXPECT_EQ(r.w, 7);
    // The absorbed record is marked and not taken out of the array, so the reference n can be used
    // again below.
    EXPECT_EQ(n.deleted, 1);
    // The pixels of n take over the label of r, so the image agrees with the joined record.
    EXPECT_EQ(b.image->rows[1][6], r.label);
    EXPECT_EQ(b.image->rows[0][6], 0) << "background stays background";

    // A join longer than the code field is cut at its end.
    std::strcpy(r.code, "abcdefghijklmn");
    // Fourteen characters and three more would make 17. Fifteen are kept, so just the "x" of the
    // second code fits.
    std::strcpy(n.code, "xyz");
    BLK_AbsorbBox(&r, &n, b.image);
    EXPECT_STREQ(r.code, "abcdefghijklmnx");
}

TEST(GatherPieceCodes, AComponentTakesTheJoinedReadingOfItsFinalBoxes) {
    DrawnBlock drawn(blankRows(40, 16), 10);
    BlockObject& b = drawn.block();
    EXPECT_EQ(BLK_GatherPieceCodes(&b), 0);
    drawn.addComponent(2, 2, 20, 12, "m", 400);
    // Copying the component fills in the geometry. The code, score and owner are then set for each
    // piece.
    b.outBoxes[0] = b.compBoxes[2];
    b.outBoxes[1] = b.compBoxes[2];
    std::strcpy(b.outBoxes[0].code, "r");
    b.outBoxes[0].score = 700;
    std::strcpy(b.outBoxes[1].code, "n");
    b.outBoxes[1].score = 900;
    // The owner is the index of the component in compBoxes, here 2. It decides which component
    // receives the joined code "rn" and the mean score 800.
    b.outBoxes[0].owner = b.outBoxes[1].owner = 2;
    b.outCount = 2;
    EXPECT_EQ(BLK_GatherPieceCodes(&b), 1);
    EXPECT_STREQ(b.compBoxes[2].code, "rn");
    EXPECT_EQ(b.compBoxes[2].score, 800);
}

TEST(MergeOverlappingBoxes, JoinsComponentsThatOverlapOrLieInside) {
    DrawnBlock drawn(blankRows(80, 16), 10);
    BlockObject& b = drawn.block();
    // The six components take indices 2 to 7 in the order they are added, so a is compBoxes[2] and
    // f is compBoxes[7].
    drawn.addComponent(2, 2, 13, 12, "a", 800);   // 12 wide
    drawn.addComponent(5, 2, 16, 12, "b", 800);   // overlaps 13 - 5 = 8 >= 3·12/4 = 9? no
    drawn.addComponent(30, 2, 41, 12, "c", 800);
    drawn.addComponent(32, 2, 42, 12, "d", 800);  // overlaps 41 - 32 = 9 >= 3·11/4 = 8: yes
    drawn.addComponent(60, 2, 70, 12, "e", 800);
    drawn.addComponent(58, 4, 66, 10, "f", 800);  // starts left of e and ends inside it
    BLK_MergeOverlappingBoxes(&b);
    EXPECT_EQ(b.compBoxes[3].deleted, 0);
    EXPECT_EQ(b.compBoxes[5].deleted, 1);
    EXPECT_STREQ(b.compBoxes[4].code, "cd");
    EXPECT_EQ(b.compBoxes[7].deleted, 1);
    // The earlier record survives even when the later one starts further left, so e must widen
    // from 60 to 58.
    EXPECT_EQ(b.compBoxes[6].x0, 58);
}

TEST(InkInRow, EmptyRowsAnswerPastTheEnds) {
    DrawnBlock drawn({"........", "..##.#..", "........"}, 8);
    unsigned char** rows = drawn.block().image->rows;
    EXPECT_EQ(IMG_FirstInkInRow(rows, 1, 6, 1), 2);
    EXPECT_EQ(IMG_LastInkInRow(rows, 1, 6, 1), 5);
    // A row without ink answers one past the searched end, 6 + 1 = 7 and 1 - 1 = 0, so a first
    // column greater than the last means empty.
    EXPECT_EQ(IMG_FirstInkInRow(rows, 1, 6, 0), 7);
    EXPECT_EQ(IMG_LastInkInRow(rows, 1, 6, 0), 0);
    // A reversed range gives back its own bounds, 5 and 3, and the first still exceeds the last.
    EXPECT_EQ(IMG_FirstInkInRow(rows, 5, 3, 1), 5);
    EXPECT_EQ(IMG_LastInkInRow(rows, 5, 3, 1), 3);
}

TEST(ReviseCodeByShape, TwoDotsReadAsZBecomeAColon) {
    DrawnBlock drawn({"..........", "...##.....", "...##.....", "..........", "..........", "...##.....",
                      "...##.....", "..........", "..........", "..........", "..........", ".........."},
                     12);
    CharBoxRecord& box = drawn.addComponent(3, 1, 4, 6, "z", 500);
    // The box is two columns wide, with ink in rows 1, 2, 5 and 6 and a gap between. The call
    // returns the new character and also raises the score in the box from 500 to 800.
    EXPECT_EQ(BLK_ReviseCodeByShape(&drawn.block(), &box, 'z'), ':');
    EXPECT_EQ(box.score, 800);
    // The same shape leaves a 'k' alone, so the answer depends on the letter read as well as on
    // the pixels.
    EXPECT_EQ(BLK_ReviseCodeByShape(&drawn.block(), &box, 'k'), 'k');
}

TEST(CloseLabels, FillsAOnePixelHoleAndKeepsTheOutline) {
    DrawnBlock drawn({"............", "............", "...######...", "...##.###...", "...######...",
                      "............", "............"},
                     8);
    // Closing grows the ink by one pixel and then shrinks it again. The hole at row 3, column 5 is
    // surrounded by ink and stays filled.
    IMG_CloseLabels3x3(drawn.block().image);
    unsigned char** rows = drawn.block().image->rows;
    EXPECT_EQ(rows[3][5], 1);
    // This pixel and the one at row 3, column 2 touch the block from outside. They would stay
    // inked if the shrinking step were missing.
    EXPECT_EQ(rows[1][5], 0);
    EXPECT_EQ(rows[3][2], 0);
    // Opposite corners of the block, which would be lost if the shrinking went too far.
    EXPECT_EQ(rows[2][3], 1);
    EXPECT_EQ(rows[4][8], 1);
}
