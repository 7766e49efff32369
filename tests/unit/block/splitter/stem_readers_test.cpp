// The stem readers on hand-drawn stems: rows of two-column stems joined by arches, cups
// or bridges, with the readings and cut columns worked out from the picture. Stems stand
// at x = 5, 10, 15, ... unless a pitch says otherwise, so the middle of the gap after
// stem k is column 8 + 5k.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/splitter.h"
#include "stem_block.h"

namespace {

using stemtest::StemBlock;
using stemtest::StemRow;

constexpr int kBlockWidth = 90;
constexpr int kBlockHeight = 24;

struct Read {
    int number = 0;
    std::string text;
    int letters = 0;
    std::vector<int> cuts;
};

using Member = int (*)(int, int, int, int, qx::BlockObject*, char*, int*, int*);

Member memberFor(int stems) {
    switch (stems) {
        case 2: return qx::SPL_SplitInto2;
        case 3: return qx::SPL_SplitInto3;
        case 4: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto4(x, y, w, h, b, t, n, c); };
        case 5: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto5(x, y, w, h, b, t, n, c); };
        case 6: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto6(x, y, w, h, b, t, n, c); };
        case 7: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto7(x, y, w, h, b, t, n, c); };
        case 8: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto8(x, y, w, h, b, t, n, c); };
        case 9: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto9(x, y, w, h, b, t, n, c); };
        case 10: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto10(x, y, w, h, b, t, n, c); };
        case 11: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto11(x, y, w, h, b, t, n, c); };
        case 12: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto12(x, y, w, h, b, t, n, c); };
        default: return [](int x, int y, int w, int h, qx::BlockObject* b, char* t, int* n, int* c) { return qx::SPL_SplitInto13(x, y, w, h, b, t, n, c); };
    }
}

Read readBox(StemBlock& block, int stems, int x, int y, int w, int h) {
    char text[qx::kStemTextBytes];
    std::fill(std::begin(text), std::end(text), 'X');
    int letters = -1;
    int cuts[qx::kStemCutCapacity] = {};
    Read r;
    r.number = memberFor(stems)(x, y, w, h, block.get(), text, &letters, cuts);
    r.text = text;
    r.letters = letters;
    for (int j = 0; j + 1 < letters; ++j) r.cuts.push_back(cuts[j]);
    return r;
}

Read readRow(const StemRow& row, StemBlock& block) {
    row.drawOn(block);
    return readBox(block, row.stems(), row.boxX(), row.boxY(), row.boxW(), row.boxH());
}

struct Case {
    const char* name;
    StemRow row;
    const char* text;
    std::vector<int> cuts;
    int number;  // -1: any nonzero reading
};

class DrawnStems : public ::testing::TestWithParam<Case> {};

TEST_P(DrawnStems, ReadAsTheLettersTheyForm) {
    const Case& c = GetParam();
    StemBlock block(kBlockWidth, kBlockHeight);
    block.setCharHeight(12);
    const Read r = readRow(c.row, block);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.letters, int(std::string(c.text).size()));
    EXPECT_EQ(r.cuts, c.cuts);
    if (c.number < 0) EXPECT_NE(r.number, 0);
    else EXPECT_EQ(r.number, c.number);
}

StemRow row(const char* joints, std::vector<int> pitches = {}, std::vector<int> rise = {}) {
    StemRow r;
    r.joints = joints;
    r.pitches = std::move(pitches);
    r.rise = std::move(rise);
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, DrawnStems,
    ::testing::Values(
        // Two stems under an arch are an "n", over a cup a "u".
        Case{"n", row("a"), "n", {}, 1}, Case{"u", row("c"), "u", {}, 2},
        // Three even stems under two arches: "m"; the first stem apart: "r" then "n".
        Case{"m", row("aa"), "m", {}, 1}, Case{"rn", row("aa", {8}), "rn", {10}, 23},
        // A stem three rows taller, with the bar and hook of a "t" bridging its joint,
        // before a cup: "tu", cut at the start of the second stem rather than in the gap.
        Case{"tu", row("fc", {}, {3}), "tu", {10}, 5},
        // An arch, a narrow bridged joint and a cup: "nu".
        Case{"nu", row("afc"), "nu", {13}, -1},
        // A fifth stem rising alone above the others ends in a "t"; five even stems
        // under arches with no rule for their joints read "rmi".
        Case{"uirt", row("aaaa", {}, {0, 0, 0, 0, 3}), "uirt", {13, 18, 23}, -1},
        Case{"rmi", row("aaaa"), "rmi", {8, 23}, -1},
        // Six stems under arches: two "m"s when evenly spaced, "rnm" with the first apart;
        // the last stem rising alone: "mirt".
        Case{"mm", row("aaaaa"), "mm", {18}, -1}, Case{"rnm", row("aaaaa", {8}), "rnm", {10, 21}, -1},
        Case{"mirt", row("aaaaa", {}, {0, 0, 0, 0, 0, 3}), "mirt", {18, 23, 28}, -1},
        // Seven stems: all cups "uirm", all arches "rmin".
        Case{"uirm", row("cccccc"), "uirm", {13, 18, 23}, -1},
        Case{"rmin", row("aaaaaa"), "rmin", {8, 23, 28}, -1},
        // Eight stems: all arches "rmini"; all cups with level tops "uinin".
        Case{"rmini", row("aaaaaaa"), "rmini", {8, 23, 28, 38}, -1},
        Case{"uinin", row("ccccccc"), "uinin", {13, 18, 28, 33}, -1},
        // Nine stems under arches: "mmin"; ten with cups at joints 2 and 3: "minim".
        Case{"mmin", row("aaaaaaaa"), "mmin", {18, 33, 38}, -1},
        Case{"minim", row("aaccaaaaa"), "minim", {18, 23, 33, 38}, -1},
        // Eleven stems: no open top in the first joints "minimi" (1); a cup first "ummin" (2).
        Case{"minimi", row("aaaaaaaaaa"), "minimi", {18, 23, 33, 38, 53}, 1},
        Case{"ummin", row("caaaaaaaaa"), "ummin", {13, 28, 43, 48}, 2},
        // Thirteen stems are always "trummin", cut after stems 0, 1, 3, 6, 9 and 10.
        Case{"trummin", row("aaaaaaaaaaaa"), "trummin", {8, 13, 23, 38, 53, 58}, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StemReaders, RefuseABoxWithAnotherStemCount) {
    StemBlock block(kBlockWidth, kBlockHeight);
    const StemRow m = row("aa");
    m.drawOn(block);
    for (int stems : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        const Read r = readBox(block, stems, m.boxX(), m.boxY(), m.boxW(), m.boxH());
        EXPECT_EQ(r.number, 0) << stems;
        EXPECT_EQ(r.text, "") << stems;
        EXPECT_EQ(r.letters, 0) << stems;
    }
}

TEST(StemReaders, RefuseAFilledFirstJointWiderThanAQuarterOfTheBox) {
    StemBlock block(kBlockWidth, kBlockHeight);
    // Gap of 5 columns bridged at top and bottom; h / 4 is 3.
    EXPECT_EQ(readRow(row("fac", {7}), block).number, 0);
}

TEST(StemReaders, RefuseAStemWiderThanHalfTheBoxHeight) {
    StemBlock block(kBlockWidth, kBlockHeight);
    block.paint(5, 10, 11, 21);  // seven columns wide, twelve rows high
    block.paint(12, 10, 14, 11);
    block.paint(15, 10, 16, 21);
    EXPECT_EQ(readBox(block, 2, 5, 10, 13, 12).number, 0);
}

TEST(TwoStemReader, ReadsAPairEndingHighAsADoubleQuote) {
    StemBlock block(kBlockWidth, kBlockHeight);
    // Rows 1..6: (1 + 6) * 7 - 7 = 42 is below 3 * 24, whatever the stems look like.
    block.paint(5, 1, 6, 6);
    block.paint(10, 1, 11, 6);
    const Read r = readBox(block, 2, 5, 1, 8, 6);
    EXPECT_EQ(r.number, 6);
    EXPECT_EQ(r.text, "\"");
    EXPECT_EQ(r.letters, 1);
}

TEST(TwoStemReader, ReadsASecondStemThatReachesTheBoxEdge) {
    StemBlock block(kBlockWidth, kBlockHeight);
    const StemRow n = row("a");
    n.drawOn(block);
    // The box ends on the second stem's last column.
    EXPECT_EQ(readBox(block, 2, 5, n.boxY(), 7, n.boxH()).text, "n");
}

TEST(TwoStemReader, TakesTheDotOfAnIAboveTheRightHalf) {
    StemBlock block(kBlockWidth, kBlockHeight);
    block.setCharHeight(12);  // dots are less tall than 6
    const StemRow pair = row("o");
    {
        // Two stems with an empty gap and nothing above: an "n".
        EXPECT_EQ(readRow(pair, block).text, "n");
    }
    block.addBox(40, 2, 41, 3);   // a dot elsewhere in the line
    block.addBox(10, 6, 11, 7);   // the dot over the second stem
    const Read r = readRow(pair, block);
    EXPECT_EQ(r.number, 10);
    EXPECT_EQ(r.text, "ri");
    EXPECT_EQ(r.cuts, std::vector<int>{8});
    EXPECT_EQ(block->boxes[0].deleted, 0);
    EXPECT_EQ(block->boxes[1].deleted, 1);
}

TEST(ThreeStemReader, ReadsInkLeftOfTheStemsAsADash) {
    StemBlock block(kBlockWidth, kBlockHeight);
    // A dash over six columns, then an "m" from column 11; the box is 20 wide, so the
    // six columns before the first stem are more than a quarter of it.
    block.paint(5, 15, 10, 16);
    StemRow m = row("aa");
    m.x = 11;
    m.drawOn(block);
    const Read r = readBox(block, 3, 5, 10, 20, 12);
    EXPECT_EQ(r.number, 24);
    EXPECT_EQ(r.text, "-m");
    EXPECT_EQ(r.cuts, std::vector<int>{11});
}

TEST(StemReaders, WorkWithoutLetterCountOrCuts) {
    StemBlock block(kBlockWidth, kBlockHeight);
    const StemRow m = row("aa", {8});
    m.drawOn(block);
    char text[qx::kStemTextBytes];
    EXPECT_EQ(qx::SPL_SplitInto3(m.boxX(), m.boxY(), m.boxW(), m.boxH(), block.get(), text, nullptr, nullptr), 23);
    EXPECT_STREQ(text, "rn");
    EXPECT_EQ(qx::SPL_SplitInto3(m.boxX(), m.boxY(), m.boxW(), m.boxH(), nullptr, text, nullptr, nullptr), 0);
}

}  // namespace
