// Stem and bowl tests on letters drawn into a block image.
#include <gtest/gtest.h>

#include "block/bowl_stem_tests.h"
#include "text_fixture.h"

using namespace qx;

namespace {

constexpr int kH = 16;

// A narrow box of 5 x 20 pixels at the block's left edge.
CharBoxRecord& stemBox(qxtest::DrawnBlock& d, const char* code) { return d.add(code, 0, 0, 4, 19); }

}  // namespace

TEST(StemLetter, DotOverAGapIsI) {
    qxtest::DrawnBlock d(20, 24, kH);
    d.fill(1, 0, 3, 2);   // dot
    d.fill(1, 5, 3, 19);  // stem under a gap of two rows
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, stemBox(d, "l"), 'l'), 'i');
}

TEST(StemLetter, PlainStemIsL) {
    qxtest::DrawnBlock d(20, 24, kH);
    d.fill(1, 0, 3, 19);
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, stemBox(d, "l"), 'l'), 'l');
}

TEST(StemLetter, CrossbarOverANarrowStemIsT) {
    qxtest::DrawnBlock d(20, 24, kH);
    d.fill(3, 1, 5, 19);  // stem
    d.fill(0, 5, 8, 6);   // crossbar in the upper third
    const CharBoxRecord& box = d.add("l", 0, 0, 8, 19);
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, box, 'l'), 't');
}

TEST(StemLetter, LowBoxIsIAndTheTCodesAreL) {
    qxtest::DrawnBlock d(20, 24, kH);
    d.fill(1, 0, 3, 13);
    const CharBoxRecord& low = d.add("l", 0, 0, 4, 13);
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, low, 'l'), 'i');
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, low, 't'), 'l');
    EXPECT_EQ(BLK_CheckStemLetter(*d.block, low, 0xF0), 'l');
}

namespace {

// A round letter 12 wide and 16 high: a ring, with a thick bar in the upper half for 'e'.
void drawBowl(qxtest::DrawnBlock& d, bool bar) {
    d.fill(2, 0, 9, 1);     // top
    d.fill(0, 2, 1, 13);    // left side
    d.fill(10, 2, 11, 5);   // upper right side
    d.fill(2, 14, 9, 15);   // bottom
    if (bar) d.fill(0, 5, 11, 7);
}

}  // namespace

TEST(BowlLetter, BarAcrossTheUpperHalfTellsEFromC) {
    qxtest::DrawnBlock withBar(30, 20, kH);
    drawBowl(withBar, true);
    EXPECT_EQ(BLK_CheckBowlLetter(*withBar.block, withBar.add("c", 0, 0, 11, 15), 'c'), 'e');
    qxtest::DrawnBlock open(30, 20, kH);
    drawBowl(open, false);
    EXPECT_EQ(BLK_CheckBowlLetter(*open.block, open.add("c", 0, 0, 11, 15), 'c'), 'c');
}

TEST(BowlLetter, AskedForCOnABoxReadOtherwiseAnswersC) {
    qxtest::DrawnBlock d(30, 20, kH);
    drawBowl(d, true);
    EXPECT_EQ(BLK_CheckBowlLetter(*d.block, d.add("o", 0, 0, 11, 15), 'c'), 'c');
}

TEST(BowlLetter, OtherCodesComeBackUnchanged) {
    qxtest::DrawnBlock d(30, 20, kH);
    drawBowl(d, true);
    const CharBoxRecord& box = d.add("o", 0, 0, 11, 15);
    for (int code : {int{'o'}, int{'x'}, int{'R'}, 0xE9}) EXPECT_EQ(BLK_CheckBowlLetter(*d.block, box, code), code);
}
