// Shape tests on hand-drawn letters and hand-set bottom profiles; the expected answers
// follow from the pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/char_classes.h"
#include "block/projection_shapes.h"
#include "drawn_block.h"

using namespace qx;
using mergetest::DrawnBlock;

namespace {

const std::vector<std::string> kH = {
    "#.......#", "#.......#", "#.......#", "#.......#", "#########",
    "#.......#", "#.......#", "#.......#", "#.......#",
};
const std::vector<std::string> kU = {
    "#......#", "#......#", "#......#", "#......#", "#......#",
    "#......#", "#......#", "#......#", "#......#", "########",
};
const std::vector<std::string> kE = {
    "########", "#.......", "#.......", "#.......", "#.......",
    "########", "#.......", "#.......", "#.......", "########",
};
// An "i": a dot, an empty row, a stem.
const std::vector<std::string> kI = {
    "..##..", "..##..", "......", "..##..", "..##..", "..##..",
    "..##..", "..##..", "..##..", "..##..", "..##..", "..##..",
};

}  // namespace

TEST(MiddleBar, FoundInAnHNotInAUOrANarrowOrLowBox) {
    DrawnBlock h(kH, 9);
    EXPECT_TRUE(SPL_HasMiddleBar(0, 0, 9, 9, &h.block()));
    DrawnBlock u(kU, 10);
    EXPECT_FALSE(SPL_HasMiddleBar(0, 0, 8, 10, &u.block()));
    EXPECT_FALSE(SPL_HasMiddleBar(0, 0, 3, 9, &h.block())) << "narrower than half its height";
    EXPECT_FALSE(SPL_HasMiddleBar(0, 2, 9, 4, &h.block())) << "fewer than five rows";
}

TEST(LetterRuns, AUPassesAndAnEWithThreeBarsFails) {
    DrawnBlock u(kU, 10);
    DrawnBlock e(kE, 10);
    using Test = int (*)(int, int, int, int, const BlockObject*);
    const struct {
        const char* name;
        Test test;
        bool onU;
        bool onE;
    } cases[] = {
        {"U", SPL_IsUShape, true, false}, {"N", SPL_IsNShape, true, false}, {"V", SPL_IsVShape, true, false},
        {"K", SPL_IsKShape, true, false}, {"O", SPL_IsOShape, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.test(0, 0, 8, 10, &u.block()) != 0, c.onU) << c.name << " on U";
        EXPECT_EQ(c.test(0, 0, 8, 10, &e.block()) != 0, c.onE) << c.name << " on E";
    }
    EXPECT_FALSE(SPL_IsUShape(0, 0, 5, 10, &u.block())) << "a U narrower than 3/5 of its height";
    EXPECT_FALSE(SPL_IsNShape(0, 0, 8, 2, &u.block())) << "under three rows the row limit is 0";
}

TEST(RowBands, TheDotOfAnIIsASecondBand) {
    DrawnBlock i(kI, 12);
    i.addBox(2, 0, 4, 11, "i", 800, 1);  // x1 is exclusive for the row test
    i.addBox(2, 3, 4, 11, "l", 800, 2);
    EXPECT_TRUE(SPL_HasTwoRowBands(&i.block(), 0));
    EXPECT_FALSE(SPL_HasTwoRowBands(&i.block(), 1));
    EXPECT_FALSE(SPL_HasTwoRowBands(&i.block(), 2)) << "no such box";
    EXPECT_FALSE(SPL_HasTwoRowBands(&i.block(), -1));
}

TEST(TopGap, OnlyACodeThatExplainsTheGapFits) {
    DrawnBlock i(kI, 12);
    BlockObject& b = i.block();
    EXPECT_FALSE(SPL_TopQuarterInked(0, 0, 6, 12, &b));
    EXPECT_FALSE(SPL_CodeFitsTopGap("l", 0, 0, 6, 12, &b));
    EXPECT_TRUE(SPL_CodeFitsTopGap("i", 0, 0, 6, 12, &b));
    EXPECT_TRUE(SPL_CodeFitsTopGap(";", 0, 0, 6, 12, &b));
    EXPECT_TRUE(SPL_CodeFitsTopGap("rn", 0, 0, 6, 12, &b)) << "a letter group";
    EXPECT_TRUE(SPL_CodeFitsTopGap("l", 0, 3, 6, 7, &b)) << "under eight rows any code fits";
    b.language = kLanguageWestern;
    EXPECT_TRUE(SPL_CodeFitsTopGap("\xEC", 0, 0, 6, 12, &b)) << "an accented letter of code page 1252";
}

TEST(StemTop, ABoxAtTheRightEdgeReadsOnlyTheBlock) {
    // A stem in the last two columns: nothing lies right of it, so its right side is high.
    DrawnBlock stem({"....##", "....##", "....##", "....##", "....##", "....##"}, 6);
    stem.addBox(4, 0, 5, 5, "l", 800, 1);
    EXPECT_TRUE(SPL_TestStemTop(&stem.block(), 0));
}

TEST(WShape, DegenerateRectanglesAreNoW) {
    DrawnBlock u(kU, 10);
    EXPECT_FALSE(SPL_IsWShape(0, 0, 1, 10, &u.block()));
    EXPECT_FALSE(SPL_IsWShape(0, 0, 0, 10, &u.block()));
    EXPECT_FALSE(SPL_IsWShape(0, 9, 8, 1, &u.block()));
}

namespace {

// A bottom edge of "www": a triangle wave of period six, high at the first inner column.
DrawnBlock tripleW(int x1, int twoRunColumns) {
    DrawnBlock block(std::vector<std::string>(12, std::string(x1 + 1, '.')), 12);
    BlockObject& b = block.block();
    for (int c = 0; c <= x1; ++c) {
        b.colBottom[c] = 2 * std::abs(c % 6 - 3);
        b.colRuns[c] = 1;
    }
    for (int k = 0; k < twoRunColumns; ++k) b.colRuns[2 + k] = 2;
    return block;
}

}  // namespace

TEST(TripleW, OnlyTheRightNumberOfWavesAnswers) {
    // Columns 1..34 rise six times: the edge of "www" starting high.
    DrawnBlock six = tripleW(36, 0);
    EXPECT_EQ(SPL_IsTripleWShape(0, 0, 36, 11, &six.block()), 1);
    // With crossing columns the level count decides: six high and six low entries are
    // not the seven high ones of "www".
    DrawnBlock crossed = tripleW(36, 3);
    EXPECT_EQ(SPL_IsTripleWShape(0, 0, 36, 11, &crossed.block()), 0);
    // One wave more: seven rises, seven high and seven low entries.
    DrawnBlock seven = tripleW(42, 0);
    EXPECT_EQ(SPL_IsTripleWShape(0, 0, 42, 11, &seven.block()), 0);
}

TEST(CandidatePickers, TakeTheNextFittingCandidate) {
    auto list = [](std::vector<const char*> codes) {
        ShortCandidates cands{};
        for (size_t k = 0; k < codes.size(); ++k) std::strcpy(cands.codes[k], codes[k]);
        cands.count = int(codes.size());
        return cands;
    };
    const struct {
        std::vector<const char*> codes;
        unsigned char code;
        unsigned char fromList;
        unsigned char alternative;
    } cases[] = {
        {{".", "l", "i"}, '.', '.', 'l'},       // l and i leave the x-height band
        {{".", "o", "l"}, '.', 'o', 'o'},
        {{".", "rn", "m"}, '.', 'r', 'm'},      // a two-byte second entry: the third counts
        {{".", "rn"}, '.', 'r', '.'},           // ... and there is none
        {{"\xB4\xF3", "o"}, '.', '.', '.'},     // a two-byte first entry
        {{}, ',', ',', ','},
    };
    for (const auto& c : cases) {
        const ShortCandidates cands = list(c.codes);
        EXPECT_EQ(BLK_PickCandFromList(cands, c.code), c.fromList);
        EXPECT_EQ(BLK_PickAltCode(cands, c.code), c.alternative);
    }
    EXPECT_TRUE(BLK_CodesMatchLoose("l", "1"));
    EXPECT_TRUE(BLK_CodesMatchLoose("rn", "rn"));
    EXPECT_FALSE(BLK_CodesMatchLoose("o", "0"));
}
