// Box shape tests on drawn glyphs, the candidate tests, and the box-array edits.
#include <gtest/gtest.h>

#include <cstring>

#include "block/shape_tests.h"
#include "stem_block.h"

namespace {

using stemtest::StemBlock;

TEST(ProbeRows, FindTheIndentedMiddleOfAThree) {
    StemBlock block(40, 30);
    // A "3": three bars joined on the right; the middle bar starts further right.
    block.paint(10, 5, 19, 6);
    block.paint(14, 14, 19, 15);
    block.paint(10, 23, 19, 24);
    block.paint(18, 5, 19, 24);
    // Probe rows y + (h + 2) / 4 = 10, y + (h + 1) / 2 = 15, y + h - h / 4 - 1 = 19: rows
    // 10 and 19 hold only the right bar, so the middle does not start right of both.
    EXPECT_EQ(qx::BLK_IsMiddleIndented(10, 5, 10, 20, block.get()), 2);
    block.paint(10, 10, 11, 10);
    block.paint(10, 19, 11, 19);
    EXPECT_EQ(qx::BLK_IsMiddleIndented(10, 5, 10, 20, block.get()), 1);
    StemBlock empty(40, 30);
    EXPECT_EQ(qx::BLK_IsMiddleIndented(10, 5, 10, 20, empty.get()), 0);
}

TEST(ProbeRows, AnEmptyHalfHeightRowAnswersZero) {
    StemBlock block(40, 30);
    block.paint(10, 5, 11, 14);
    block.paint(10, 16, 11, 24);
    EXPECT_EQ(qx::BLK_CompareLowerLeftEdge(10, 5, 10, 20, block.get()), 0);  // row 15 is empty
    // An "L" foot: the three-quarter row starts left of the upper rows but not of the foot.
    block.paint(10, 15, 11, 15);
    EXPECT_EQ(qx::BLK_CompareLowerLeftEdge(10, 5, 10, 20, block.get()), 2);
    // A "J"-like hook: the bottom rows start right of the three-quarter row.
    StemBlock hook(40, 30);
    hook.paint(14, 5, 15, 22);
    hook.paint(12, 19, 13, 20);
    hook.paint(13, 23, 14, 24);
    EXPECT_EQ(qx::BLK_CompareLowerLeftEdge(10, 5, 10, 20, hook.get()), 1);
}

TEST(ThreeStems, TellAShortRightStemBesideAFullMiddleOne) {
    StemBlock block(60, 30);
    // From the right: a stem that starts in the lower half of the box and runs on below
    // it, as a descender does, then two full stems. Box rows 5..24, h / 2 = 10.
    block.paint(10, 5, 11, 24);
    block.paint(16, 5, 17, 24);
    block.paint(22, 16, 23, 28);
    EXPECT_EQ(qx::BLK_HasThreeStems(10, 5, 15, 20, block.get()), 1);
    StemBlock full(60, 30);
    full.paint(10, 5, 11, 24), full.paint(16, 5, 17, 24), full.paint(22, 5, 23, 24);
    EXPECT_EQ(qx::BLK_HasThreeStems(10, 5, 15, 20, full.get()), 0);
    StemBlock two(60, 30);
    two.paint(16, 5, 17, 24), two.paint(22, 16, 23, 28);
    EXPECT_EQ(qx::BLK_HasThreeStems(10, 5, 15, 20, two.get()), 0);
}

TEST(Candidates, TestAndPickByTheBoxBehindATextPosition) {
    StemBlock block(60, 30);
    block.setCharHeight(20);
    qx::CharBoxRecord& box = block.addBox(0, 0, 9, 19);
    std::strcpy(box.cands.codes[0], "l");
    std::strcpy(box.cands.codes[1], "7");
    box.cands.count = 2;
    EXPECT_EQ(qx::BLK_HasCandidate(&box.cands, '7'), 1);
    EXPECT_EQ(qx::BLK_HasCandidate(&box.cands, 'x'), 0);
    box.cands.count = 1;
    EXPECT_EQ(qx::BLK_HasCandidate(&box.cands, '7'), 0);  // beyond the count
    box.cands.count = 2;

    uint8_t map[qx::kBlockTextBytes] = {0, 151, 152};
    EXPECT_EQ(qx::BLK_PickCandByHeight(map, 'I', 0, 0, block.get(), 0), '1');  // tall enough for a digit
    EXPECT_EQ(qx::BLK_PickCandByHeight(map, 'I', 1, 0, block.get(), 0), 'I');  // no box
    EXPECT_EQ(qx::BLK_PickCandByHeight(map, 'I', 2, 0, block.get(), 1), 'I');
    EXPECT_EQ(qx::BLK_PickCandByHeight(map, 'I', -1, 0, block.get(), 1), 'I');
}

TEST(UpperMatches, CountOnlyPartlyMatchingWords) {
    EXPECT_EQ(qx::TXT_CountUpperMatches("word", 4, "WORD"), 0);  // all positions match
    EXPECT_EQ(qx::TXT_CountUpperMatches("wox", 3, "WOD"), 2);
    EXPECT_EQ(qx::TXT_CountUpperMatches("wox", 0, "WOD"), 0);
}

TEST(BoxEdits, InsertAndRemoveWithinTheArray) {
    std::vector<qx::CharBoxRecord> boxes(qx::kBoxCapacity);
    for (int i = 0; i < qx::kBoxCapacity; ++i) boxes[i].x0 = int16_t(i);
    int count = 3;
    EXPECT_EQ(qx::BLK_InsertBoxRecord(boxes.data(), 1, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(boxes[1].x0, 1);
    EXPECT_EQ(boxes[2].x0, 1);
    EXPECT_EQ(boxes[3].x0, 2);
    EXPECT_EQ(qx::BLK_RemoveBoxRecord(boxes.data(), 0, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(boxes[0].x0, 1);
    EXPECT_EQ(boxes[3].x0, 0);  // the freed record is cleared
    EXPECT_EQ(qx::BLK_RemoveBoxRecord(boxes.data(), 2, &count), 0);  // the last record stays

    // A full array takes no further record.
    count = qx::kBoxCapacity;
    EXPECT_EQ(qx::BLK_InsertBoxRecord(boxes.data(), 10, &count), 0);
    EXPECT_EQ(count, qx::kBoxCapacity);
    count = 149;
    EXPECT_EQ(qx::BLK_InsertBoxRecord(boxes.data(), 149, &count), 0);
}

}  // namespace
