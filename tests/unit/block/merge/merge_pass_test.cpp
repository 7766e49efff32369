// The merge pass on drawn blocks whose outcome follows from the rules without a
// classifier: code repairs of thin and short boxes, the dot of an "i", two well-read
// digits, the trial cache, and the bounds of the box array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/merge_pass.h"
#include "block/merge_trials.h"
#include "block/pair_merge.h"
#include "drawn_block.h"

using namespace qx;
using mergetest::DrawnBlock;

namespace {

std::vector<std::string> blank(int width, int height) { return std::vector<std::string>(height, std::string(width, '.')); }

}  // namespace

// H = 12: H/4 = 3, H/3 = 4, H/2 = 6, 2H/3 = 8, 3H/4 = 9, 4H/5 = 9.
TEST(MergePass, ALoneBoxGetsItsCodeRepairedAndNoTrial) {
    const struct {
        const char* code;
        int w, h, passMark, score;
        const char* repaired;
        int repairedScore;
    } cases[] = {
        {"l", 3, 5, 0, 700, ".", 700},     // a low stroke no wider than H/4 is a dot
        {"1", 5, 5, 0, 700, "-", 700},     // ... wider, a dash
        {"/", 4, 5, 0, 700, ",", 700},     // a short slash is a comma
        {"\\", 4, 10, 1, 700, "l", 700},   // a marked backslash of stroke height is an l
        {"\\", 4, 10, 0, 700, "\\", 700},  // ... unmarked it stays
        {".", 3, 13, 0, 700, "1", 700},    // a dot taller than H is a one
        {"a", 3, 10, 0, 700, "l", 700},    // a thin tall a is an l
        {"xy", 5, 3, 0, 0, "-", 850},      // any box no higher than H/4 is a dash ...
        {"x", 3, 3, 0, 0, ".", 850},       // ... or a dot, scored when it had none
    };
    for (const auto& c : cases) {
        DrawnBlock drawn(blank(20, 16), 12);
        CharBoxRecord& box = drawn.addBox(2, 14 - c.h, 1 + c.w, 13, c.code, c.score, 1);
        box.passMark = uint8_t(c.passMark);
        EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), &drawn.block()), 1);
        EXPECT_STREQ(drawn.block().boxes[0].code, c.repaired) << c.code << " " << c.w << "x" << c.h;
        EXPECT_EQ(drawn.block().boxes[0].score, c.repairedScore) << c.code;
    }
}

TEST(MergePass, TheDotAboveAnIIsDroppedNotMerged) {
    DrawnBlock drawn(blank(60, 16), 12);
    drawn.addBox(10, 3, 11, 14, "i", 800, 1).skipFlag = 1;
    drawn.addBox(10, 0, 11, 1, ".", 800, 2);
    drawn.addBox(40, 4, 47, 14, "n", 800, 3);
    EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), &drawn.block()), 3);
    const BlockObject& b = drawn.block();
    EXPECT_EQ(b.boxCount, 3);
    EXPECT_EQ(b.boxes[1].deleted, 1);
    EXPECT_EQ(b.boxes[0].deleted, 0);
}

TEST(MergePass, TwoWellReadDigitsStayApart) {
    // The last rule tries the pair, and the pair merge refuses two digits above 750
    // before it reads anything: the page context holds no recogniser.
    DrawnBlock drawn(blank(30, 16), 12);
    drawn.addBox(0, 2, 7, 13, "2", 800, 1);
    drawn.addBox(9, 2, 16, 13, "9", 800, 2, 2);
    EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), &drawn.block()), 2);
    EXPECT_EQ(drawn.block().boxCount, 2);
    EXPECT_STREQ(drawn.block().boxes[0].code, "2");
    EXPECT_STREQ(drawn.block().boxes[1].code, "9");
}

TEST(MergePass, AFullBoxArrayIsWalkedWithinItsBounds) {
    DrawnBlock drawn(blank(40, 16), 12);
    for (int k = 0; k < kBoxCapacity; ++k) drawn.addBox(0, 2, 5, 13, "l", 800, k).skipFlag = 1;
    EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), &drawn.block()), kBoxCapacity);
    // A count beyond the array is not trusted.
    drawn.block().boxCount = 400;
    EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), &drawn.block()), 400);
    EXPECT_EQ(BLK_MergePass(&drawn.pageContext(), nullptr), 0);
}

TEST(MergeTrials, TrialsBeyondTheLastBoxChangeNothing) {
    DrawnBlock drawn(blank(30, 16), 12);
    drawn.addBox(0, 2, 7, 13, "r", 700, 1);
    drawn.addBox(9, 2, 16, 13, "n", 700, 2);
    MergeTrialState state;
    char code[kTrialCodeBytes] = {};
    BlockObject& b = drawn.block();
    EXPECT_EQ(Mer2(&drawn.pageContext(), &b, 1, "m", state), 0);
    EXPECT_EQ(Mer3(&drawn.pageContext(), &b, 0, "m", state), 0);
    EXPECT_EQ(Mer2Any(&drawn.pageContext(), &b, 1, state, false), 0);
    EXPECT_EQ(Mer2Cf(&drawn.pageContext(), &b, 1, code), 0);
    EXPECT_EQ(BLK_ResplitRun(&drawn.pageContext(), &b, 1, 2), 0);
    EXPECT_EQ(Mer2(&drawn.pageContext(), &b, -1, "m", state), 0);
    EXPECT_EQ(b.boxCount, 2);
}

TEST(MergeTrials, AMergeIntoTheLastRecordOfAFullArrayMovesOnlyValidRecords) {
    DrawnBlock drawn(blank(40, 16), 12);
    for (int k = 0; k < kBoxCapacity; ++k) drawn.addBox(k % 30, 2, k % 30 + 3, 13, "l", 800, k);
    BlockObject& b = drawn.block();
    ShortCandidates cands{};
    std::strcpy(cands.codes[0], "H");
    cands.count = 1;
    BLK_WriteMergedBox(&b, kBoxCapacity - 2, kBoxCapacity - 1, TrialRect{1, 2, 9, 13}, "H", 880, cands, true);
    EXPECT_EQ(b.boxCount, kBoxCapacity - 1);
    const CharBoxRecord& merged = b.boxes[kBoxCapacity - 2];
    EXPECT_STREQ(merged.code, "H");
    EXPECT_EQ(merged.score, 880);
    EXPECT_EQ(merged.passMark, 7);
    EXPECT_EQ(merged.mergedFlag, 1);
    EXPECT_EQ(merged.w, 9);
    EXPECT_EQ(merged.h, 12);
    EXPECT_STREQ(merged.cands.codes[0], "H");
    // No record past the array is named.
    BLK_WriteMergedBox(&b, kBoxCapacity - 1, kBoxCapacity, TrialRect{1, 2, 9, 13}, "H", 880, cands, true);
    EXPECT_EQ(b.boxCount, kBoxCapacity - 1);
}

TEST(TrialCache, HitsOnlyTheRecordOfExactlyThatRectangleAndKind) {
    DrawnBlock drawn(blank(30, 16), 12);
    BlockObject& b = drawn.block();
    drawn.addBox(0, 2, 7, 13, "r", 700, 1).trialIndex = 3;
    b.compCount = 3;
    CharBoxRecord& trial = b.compBoxes[2];
    trial.x0 = 0, trial.y0 = 2, trial.x1 = 16, trial.y1 = 13;
    std::strcpy(trial.code, "m");
    trial.score = 870;
    trial.readMode = 2;
    std::strcpy(trial.code2, "mi");
    trial.score2 = 720;
    trial.readMode3 = 3;
    std::strcpy(trial.cands.codes[0], "m");
    trial.cands.count = 1;

    char code[kTrialCodeBytes] = {};
    uint16_t score = 0;
    ShortCandidates cands{};
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, true, true), 1);
    EXPECT_STREQ(code, "m");
    EXPECT_EQ(score, 870);
    EXPECT_EQ(cands.count, 1);
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, true, false), 0)
        << "a reading of the other kind";
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, false, false), 1);
    EXPECT_STREQ(code, "mi");
    EXPECT_EQ(score, 720);
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 17, 13, &cands, true, true), 0);
    b.boxes[0].trialIndex = 0;
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, true, true), 0);
    b.boxes[0].trialIndex = 3;
    b.compCount = 2;
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, true, true), 0)
        << "a record past the component count";
    b.compCount = 900;
    b.boxes[0].trialIndex = 500;
    EXPECT_EQ(BLK_LookupTrialCache(nullptr, &b, 0, code, &score, 0, 2, 16, 13, &cands, true, true), 0)
        << "a record past the array";
}

namespace {

// Two stems under a bar from x = 2 to x = right, rows 2 to 13 of a 16-row block.
std::vector<std::string> archedStems(int right) {
    std::vector<std::string> rows = blank(20, 16);
    for (int y = 2; y <= 13; ++y) rows[y][2] = rows[y][3] = rows[y][right - 1] = rows[y][right] = '#';
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= right; ++x) rows[y][x] = '#';
    return rows;
}

}  // namespace

// Expecting "n", a reading of "H" over two strokes joined by a top bar is taken; the stem
// reader's letters replace it only when they are two letters with a cut between them.
TEST(MergeTrials, ExpectingNTheStemLettersReplaceTheReadingOnlyWithACut) {
    const struct {
        int right;             // last column of the second stem
        const char* merged;    // the merged box's code
    } cases[] = {
        {9, "H"},    // the stems read as one "n": no cut, the reading stands
        {13, "ri"},  // a gap wider than 3h/5 with a level top: "r" and "i"
    };
    for (const auto& c : cases) {
        DrawnBlock drawn(archedStems(c.right), 12);
        drawn.addBox(2, 2, 5, 13, "r", 600, 1);
        drawn.addBox(c.right - 1, 2, c.right, 13, "l", 600, 1);
        MergeTrialState state;
        std::strcpy(state.pairCode, "H");
        state.pairScore = 800;
        BlockObject& b = drawn.block();
        EXPECT_EQ(Mer2(&drawn.pageContext(), &b, 0, "n", state), 800) << c.right;
        ASSERT_EQ(b.boxCount, 1);
        EXPECT_STREQ(b.boxes[0].code, c.merged) << c.right;
        EXPECT_EQ(b.boxes[0].x0, 2);
        EXPECT_EQ(b.boxes[0].x1, c.right);
    }
}
