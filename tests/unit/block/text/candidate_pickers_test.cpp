/*
 * Runs the candidate pickers, the box-array helpers and the organisation-suffix matcher on small
 * hand-made inputs. Picker tests build a list with setCandidates, which clears it first, and
 * compare the returned code with the default they passed in. Box tests let DrawnBlock append the
 * boxes and then check the array and its count after the edit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "block/box_edits.h"
#include "block/candidate_pickers.h"
#include "block/org_suffix.h"
#include "text_fixture.h"

using namespace qx;
using qxtest::setCandidates;

// The picker writes to the list as well as returning a code: a leading "l" is returned as '1' and
// stored back as "1". With "7" in front the search ends there, and the "l" behind it keeps its
// spelling.
TEST(CandidatePickers, DigitPickerTurnsALoneStrokeIntoOne) {
    ShortCandidates cands;
    setCandidates(cands, {"l", "7"});
    EXPECT_EQ(BLK_PickDigitCand(cands, 'x'), '1');
    EXPECT_STREQ(cands.codes[0], "1");
    setCandidates(cands, {"7", "l"});
    EXPECT_EQ(BLK_PickDigitCand(cands, 'x'), '7');
    EXPECT_STREQ(cands.codes[1], "l");
}

// A two-byte code in the first place ends the search, so the default comes back although "a" and
// "7" follow and would suit some of the pickers.
TEST(CandidatePickers, GiveTheDefaultBehindADoubleByteOrEmptyList) {
    ShortCandidates cands;
    setCandidates(cands, {"\xB0\xA1", "a", "7"});
    EXPECT_EQ(BLK_PickSmallCand(cands, 'Q'), 'Q');
    EXPECT_EQ(BLK_PickDigitCand(cands, 'Q'), 'Q');
    EXPECT_EQ(BLK_PickLetterCand(cands, 'Q'), 'Q');
    setCandidates(cands, {});
    EXPECT_EQ(BLK_PickAlnumCand(cands, '#'), '#');
}

TEST(CandidatePickers, EachPickerTakesTheFirstOfItsClass) {
    struct Case {
        int (*picker)(const ShortCandidates&, int);
        std::initializer_list<const char*> list;
        int expected;
    } cases[] = {
        {BLK_PickLetterCand, {"1", "?", "k"}, 'k'},
        {BLK_PickAlnumCand, {".", "5", "a"}, '5'},
        {BLK_PickTallCand, {"(", "a", "h"}, 'h'},   // '(' is never taken
        {BLK_PickTallCand, {"a", "t"}, 't'},
        {BLK_PickSmallCand, {"h", "l", "n"}, 'n'},
        {BLK_PickNarrowCand, {"l", "m", "i"}, 'i'},  // the first entry is not looked at
        {BLK_PickNarrowCand, {"l"}, '*'},            // one entry is not enough
        {BLK_PickCyrillicCand, {"d", "\xE4", "g"}, 0xE4},
        {BLK_PickCyrillicCand, {"d", "g"}, 'g'},
    };
    // The failure message reads the first entry of the list, so a case added to the table needs at
    // least one candidate.
    for (const Case& c : cases) {
        ShortCandidates cands;
        setCandidates(cands, c.list);
        EXPECT_EQ(c.picker(cands, '*'), c.expected) << *c.list.begin();
    }
}

// "rh" is passed over because of its tall h, and "rn" is taken before "m" because it stands
// earlier. When nothing fits, the buffer is set to an empty string, so the caller may read it
// after a 0.
TEST(CandidatePickers, SmallStringNeedsEveryByteInTheXHeightBand) {
    ShortCandidates cands;
    char out[kCandCodeBytes];
    setCandidates(cands, {"rh", "rn", "m"});
    EXPECT_EQ(BLK_PickSmallCandString(cands, out), 1);
    EXPECT_STREQ(out, "rn");
    setCandidates(cands, {"lh", "h"});
    EXPECT_EQ(BLK_PickSmallCandString(cands, out), 0);
    EXPECT_STREQ(out, "");
}

// Boxes 3 to 5 become one, so ten boxes less two leave 8, and the old box 6 ("g") moves to index
// 4. The width is worked out anew from the joined columns: 57 - 30 + 1 = 28. Code and candidates
// stay those of the first box.
TEST(BoxEdits, MergeRangeJoinsBoxesAndClosesTheGap) {
    qxtest::DrawnBlock d(200, 30, 16);
    for (int k = 0; k < 10; ++k) d.add(std::string(1, static_cast<char>('a' + k)).c_str(), 10 * k, 5 + k % 3, 10 * k + 7, 20 + k % 2);
    BlockObject& b = *d.block;
    BLK_MergeBoxRange(b.boxes, 3, 5, b.boxCount);
    EXPECT_EQ(b.boxCount, 8);
    EXPECT_EQ(b.boxes[3].x0, 30);
    EXPECT_EQ(b.boxes[3].x1, 57);
    EXPECT_EQ(b.boxes[3].y0, 5);   // box 3 starts at row 5 (3 % 3 = 0)
    EXPECT_EQ(b.boxes[3].y1, 21);  // box 5 ends at row 21
    EXPECT_EQ(b.boxes[3].w, 28);
    EXPECT_STREQ(b.boxes[3].code, "d");
    EXPECT_EQ(b.boxes[3].cands.count, 1);
    EXPECT_STREQ(b.boxes[4].code, "g");
    EXPECT_STREQ(b.boxes[7].code, "j");
}

// With three boxes the last index may be at most 2. A last index of 3, a first index above the
// last and a negative first index each leave the boxes and the count as they were.
TEST(BoxEdits, MergeRangeRefusesIndicesOutsideTheCount) {
    qxtest::DrawnBlock d(100, 30, 16);
    for (int k = 0; k < 3; ++k) d.add("x", 10 * k, 5, 10 * k + 7, 20);
    BlockObject& b = *d.block;
    BLK_MergeBoxRange(b.boxes, 1, 3, b.boxCount);
    BLK_MergeBoxRange(b.boxes, 2, 1, b.boxCount);
    BLK_MergeBoxRange(b.boxes, -1, 1, b.boxCount);
    EXPECT_EQ(b.boxCount, 3);
    EXPECT_EQ(b.boxes[1].x1, 17);
}

// The output starts at 9 so that columns without ink prove they are written as 0. Column 1 has ink
// in rows 0 to 4, giving 5, and columns 3 and 4 in rows 2 and 3, giving 2.
TEST(BoxEdits, ColumnProjectionCountsInkPerColumn) {
    qxtest::DrawnBlock d(6, 5, 4);
    d.fill(1, 0, 1, 4);
    d.fill(3, 2, 4, 3);
    int32_t out[6] = {9, 9, 9, 9, 9, 9};
    BLK_ColumnProjection(d.rows.data(), out, 6, 5);
    const int32_t expected[6] = {0, 5, 0, 2, 2, 0};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out[x], expected[x]) << x;
}

// The matcher reads from the end of a name, so "DTL" stands for a name ending in LTD. Letters
// after the match are allowed for that form ("DTLX"), while a single letter or a null pointer
// gives 0.
TEST(OrgSuffix, MatchesLegalFormsWrittenBackwards) {
    struct Case {
        const char* reversed;
        int expected;
    } cases[] = {
        {"DTL", 1}, {".V.8", 1}, {"DTLX", 1},  {"D", 0},        {nullptr, 0}, {"GA", 1},
        {"GAX", 0},  // AG only as a whole word
        {"HBMG", 1}, {"DETIMIL", 1}, {"YNAPMOC", 1}, {"ERTNEC", 1}, {"XYZ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TXT_MatchOrgSuffixRev(c.reversed), c.expected) << (c.reversed ? c.reversed : "null");
}
