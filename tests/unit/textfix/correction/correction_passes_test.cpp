// The reference sizes, the reading choice, the label rewrite, the company-word fill and
// the broken-symbol, punctuation-pair and dash rules on hand-made blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../block/merge/drawn_block.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "gbk.h"
#include "textfix/correction_driver.h"
#include "textfix/remerge_pass.h"
#include "textfix/split_merge_acceptance.h"
#include "textfix/symbol_merge.h"
#include "textfix/wide_split.h"
#include "textfix/writing_direction.h"

namespace {

using qxtest::gbk;

mergetest::DrawnBlock emptyBlock(int H, int width = 600) {
    return mergetest::DrawnBlock(std::vector<std::string>(3 * H / 2, std::string(width, '.')), H);
}

qx::CharBoxRecord& reread(qx::CharBoxRecord& box, const std::string& code, int score) {
    std::strncpy(box.code2, code.c_str(), sizeof box.code2 - 1);
    box.score2 = uint16_t(score);
    return box;
}

std::string readingOf(const qx::CharBoxRecord& box) { return box.code2; }

TEST(ReferenceSizes, TakeTheTallestSquareCharacterUnlessItStandsOut) {
    struct Case {
        std::vector<int> heights;
        int expected;
    };
    // Heights 30, 30, 31: the tallest is within a ninth of the mean (30) and counts.
    // With a 40 the tallest stands out and the mean (33) counts. The boxes are square
    // enough (wider than 3h/4) to count.
    for (const Case& c : {Case{{30, 30, 31}, 31}, Case{{30, 30, 40}, 33}}) {
        auto drawn = emptyBlock(30);
        int x = 0;
        for (int h : c.heights) {
            reread(drawn.addBox(x, 0, x + 33, h - 1, "", 0, 0), gbk(u8"国"), 800);
            x += 36;
        }
        EXPECT_EQ(qx::LSP_MeasureRefHeight(&drawn.block()), c.expected);
    }
}

TEST(ReferenceSizes, LatinBoxesLeaveThemAlone) {
    auto drawn = emptyBlock(30);
    for (int i = 0; i < 6; ++i) reread(drawn.addBox(i * 20, 0, i * 20 + 17, 29, "a", 900, i), "a", 900);
    drawn.block().charWidth = 21;
    EXPECT_EQ(qx::LSP_MeasureRefHeight(&drawn.block()), 30);
    EXPECT_EQ(qx::LSP_MeasureRefWidth(&drawn.block()), 21);
}

TEST(ReadingChoice, ALetterAmongLettersTakesItsFirstReading) {
    auto drawn = emptyBlock(30);
    reread(drawn.addBox(0, 0, 17, 29, "b", 900, 0), "b", 900);
    reread(drawn.addBox(20, 0, 37, 29, "a", 800, 1), gbk(u8"口"), 700);
    reread(drawn.addBox(40, 0, 57, 29, "c", 900, 2), "c", 900);
    qx::LSP_ChooseReading(&drawn.pageContext(), &drawn.block());
    EXPECT_EQ(readingOf(drawn.block().boxes[1]), "a");
    EXPECT_EQ(std::string(drawn.block().boxes[1].code), gbk(u8"口"));
}

TEST(ReadingChoice, ChineseNeighboursKeepAChineseReading) {
    auto drawn = emptyBlock(30);
    reread(drawn.addBox(0, 0, 29, 29, gbk(u8"国").c_str(), 900, 0), gbk(u8"国"), 900);
    reread(drawn.addBox(32, 0, 61, 29, "D", 800, 1), gbk(u8"口"), 700);
    reread(drawn.addBox(64, 0, 93, 29, gbk(u8"家").c_str(), 900, 2), gbk(u8"家"), 900);
    qx::LSP_ChooseReading(&drawn.pageContext(), &drawn.block());
    EXPECT_EQ(readingOf(drawn.block().boxes[1]), gbk(u8"口"));
}

// At the start of a line, before a Chinese character, a Chinese re-reading stands when it
// scores at least 2 x score / 3 of the first reading in whole numbers: 2 x 700 / 3 = 466.
TEST(ReadingChoice, AChineseReadingBeforeChineseNeedsTwoThirdsOfTheFirstReading) {
    struct Case {
        int altScore;
        std::string expected;
    };
    for (const Case& c : {Case{466, gbk(u8"国")}, Case{465, "a"}}) {
        auto drawn = emptyBlock(30);
        reread(drawn.addBox(0, 0, 29, 29, "a", 700, 0), gbk(u8"国"), c.altScore);
        reread(drawn.addBox(32, 0, 61, 29, gbk(u8"家").c_str(), 900, 1), gbk(u8"家"), 900);
        qx::LSP_ChooseReading(&drawn.pageContext(), &drawn.block());
        EXPECT_EQ(readingOf(drawn.block().boxes[0]), c.expected) << c.altScore;
    }
}

// A doubtful cell is read again as one character unless it is a dense character: two
// neighbouring columns through five strokes, or, after two Chinese characters, a cell of
// their full size. A digit after a digit is read again like any other sparse cell.
TEST(ReadingChoice, SparseDoubtfulCellsAreReadAgainWhateverStandsBefore) {
    std::vector<std::string> rows(30, std::string(120, '.'));
    for (int y = 2; y < 28; ++y) rows[y][8] = rows[y][9] = '#';  // a "1": one stroke a column
    for (int bar : {2, 7, 12, 17, 22})                            // five bars: a dense character
        for (int x = 40; x < 58; ++x) rows[bar][x] = rows[bar + 1][x] = '#';
    for (int x = 80; x < 112; x += 4)                             // a full-size cell of stems
        for (int y = 0; y < 30; ++y) rows[y][x] = '#';
    struct Case {
        std::string before1, before2;  // readings of the two boxes before; "" none
        int x0, x1;
        int expected;
    };
    const Case cases[] = {
        {"8", "4", 4, 14, 1},                          // a digit after digits
        {"", "", 4, 14, 1},                            // the first cell of the line
        {gbk(u8"街"), gbk(u8"号"), 4, 14, 1},           // a narrow cell after Chinese characters
        {"8", "4", 38, 59, 0},                         // dense whatever stands before
        {gbk(u8"街"), gbk(u8"号"), 78, 113, 0},         // full size after Chinese characters
    };
    for (const Case& c : cases) {
        mergetest::DrawnBlock drawn(rows, 30);
        qx::BlockObject& b = drawn.block();
        int k = 0;
        for (const std::string& code : {c.before1, c.before2})
            if (!code.empty()) reread(drawn.addBox(0, 0, 0, 0, "", 0, k++), code, 900);
        b.cellCount = 1;
        qx::CharBoxRecord& cell = b.cells[0];
        cell.x0 = int16_t(c.x0), cell.x1 = int16_t(c.x1), cell.y0 = 0, cell.y1 = 29;
        cell.w = int16_t(c.x1 - c.x0 + 1), cell.h = 30;
        int flag = -1;
        EXPECT_EQ(qx::LSP_TestPrevHanziPair(&b, 0, &flag, k), 1);
        EXPECT_EQ(flag, c.expected) << "cell " << c.x0 << " after " << k << " boxes";
    }
}

// A telephone label, its colon and digits, with the first recognition's final boxes and
// the saved text mapped onto them.
void telephoneLine(qx::BlockObject& b, const std::string& digits) {
    reread(b.boxes[0], gbk(u8"电"), 900);
    reread(b.boxes[1], gbk(u8"话"), 900);
    b.boxes[1].x1 = 40;
    b.boxCount = 3;
    b.outCount = int16_t(std::min<size_t>(digits.size(), qx::kBoxCapacity));
    std::string saved;
    for (int f = 0; f < b.outCount; ++f) {
        qx::CharBoxRecord& box = b.outBoxes[f];
        box.x0 = int16_t(f < 2 ? f * 20 : 50 + f), box.x1 = int16_t(box.x0 + 1);
        box.code[0] = digits[f];
        box.score = 900;
    }
    std::memset(b.textSaved, 0, sizeof b.textSaved);
    for (int p = 0; p < qx::kBlockTextBytes - 1 && p < int(digits.size()); ++p) {
        b.textSaved[p] = digits[p];
        b.textMap[p] = uint8_t(std::min(p, 149));
    }
}

TEST(LabelWords, ATelephoneLabelTakesTheSavedNumberAndStaysInTheText) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    telephoneLine(b, "xx:01012345678");
    EXPECT_EQ(qx::LSP_CheckWordPair(&drawn.pageContext(), &b, 2, 0), 1);
    EXPECT_EQ(std::string(b.text), gbk(u8"电话") + ":01012345678");
}

TEST(LabelWords, TheRewrittenTextStaysInsideItsBuffer) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    telephoneLine(b, "xx" + std::string(160, '8'));
    EXPECT_EQ(qx::LSP_CheckWordPair(&drawn.pageContext(), &b, 2, 0), 1);
    EXPECT_EQ(std::strlen(b.text), size_t(qx::kBlockTextBytes - 1));
    EXPECT_EQ(std::string(b.text, 4), gbk(u8"电话"));
}

TEST(LabelWords, FourCellsAfterYouBecomeTheRestOfTheCompanyWord) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    b.cellCount = 5;
    for (int c = 0; c < 5; ++c) {
        b.cells[c].x0 = int16_t(c * 20), b.cells[c].x1 = int16_t(c * 20 + 15);
        b.cells[c].y0 = 0, b.cells[c].y1 = 29;
    }
    int cell = 0, box = 0;
    qx::LSP_FixCompanyWords(&b, &cell, &box, 5, 1);
    EXPECT_EQ(cell, 4);
    EXPECT_EQ(box, 3);
    EXPECT_EQ(readingOf(b.boxes[1]), gbk(u8"限"));
    EXPECT_EQ(b.boxes[1].x0, 20);
    EXPECT_EQ(b.boxes[1].x1, 55);  // two cells make the first character
    EXPECT_EQ(readingOf(b.boxes[2]), gbk(u8"公"));
    EXPECT_EQ(readingOf(b.boxes[3]), gbk(u8"司"));
}

void dotsAndWord(mergetest::DrawnBlock& drawn, int dots) {
    for (int i = 0; i < dots; ++i) reread(drawn.addBox(i * 6, 24, i * 6 + 3, 27, ".", 900, i), ".", 900);
    reread(drawn.addBox(dots * 6 + 20, 0, dots * 6 + 49, 29, "", 0, dots), gbk(u8"国"), 950);
}

TEST(BrokenSymbols, RunsOfDotsBecomeEllipses) {
    const std::string ellipsis = gbk(u8"…");
    struct Case {
        int dots;
        std::vector<std::string> readings;
    };
    for (const Case& c : {Case{3, {ellipsis}}, Case{4, {ellipsis, "."}}, Case{5, {ellipsis, ellipsis}},
                          Case{6, {ellipsis, ellipsis}}}) {
        auto drawn = emptyBlock(30);
        dotsAndWord(drawn, c.dots);
        qx::MrBSp(&drawn.pageContext(), &drawn.block());
        const qx::BlockObject& b = drawn.block();
        ASSERT_EQ(b.boxCount, int(c.readings.size()) + 1) << c.dots;
        for (size_t k = 0; k < c.readings.size(); ++k) EXPECT_EQ(readingOf(b.boxes[k]), c.readings[k]) << c.dots;
        EXPECT_EQ(b.boxes[0].x1, 3 + (c.dots == 3 || c.dots == 4 ? 12 : 0)) << c.dots;
    }
}

TEST(BrokenSymbols, ALabelNumberIsLeftAlone) {
    auto drawn = emptyBlock(30);
    reread(drawn.addBox(0, 0, 29, 29, "", 0, 0), gbk(u8"电"), 900);
    reread(drawn.addBox(32, 0, 61, 29, "", 0, 1), gbk(u8"话"), 900);
    reread(drawn.addBox(64, 8, 67, 25, ":", 900, 2), ":", 900);
    // Two brackets squeezed together would make a "0" anywhere else.
    reread(drawn.addBox(70, 0, 75, 29, "(", 900, 3), "(", 900);
    reread(drawn.addBox(76, 0, 81, 29, ")", 900, 4), ")", 900);
    qx::MrBSp(&drawn.pageContext(), &drawn.block());
    EXPECT_EQ(drawn.block().boxCount, 5);
    EXPECT_EQ(readingOf(drawn.block().boxes[3]), "(");
}

TEST(BrokenSymbols, BracketsSqueezedTogetherBecomeZero) {
    // "(" and ")" 29 high: the pair is a zero while the right edge of ")" stands less than
    // 4 * 29 / 5 = 23 columns right of the left edge of "(".
    for (const auto& [right, merged] : {std::pair{22, true}, std::pair{23, false}}) {
        auto drawn = emptyBlock(30);
        reread(drawn.addBox(0, 0, 29, 29, "", 0, 0), gbk(u8"国"), 950);
        reread(drawn.addBox(40, 0, 40 + right / 2, 28, "(", 950, 1), "(", 950);
        reread(drawn.addBox(40 + right / 2 + 1, 0, 40 + right, 28, ")", 950, 2), ")", 950);
        reread(drawn.addBox(80, 0, 109, 29, "", 0, 3), gbk(u8"国"), 950);
        qx::MrBSp(&drawn.pageContext(), &drawn.block());
        const qx::BlockObject& b = drawn.block();
        ASSERT_EQ(b.boxCount, merged ? 3 : 4) << right;
        EXPECT_EQ(readingOf(b.boxes[1]), merged ? "0" : "(") << right;
    }
}

TEST(BrokenSymbols, ALowMarkInAnAddressReadsAsTheBoxAfterIt) {
    // "ab@cd/e" + a low two-byte box + "f": the box is measured against the "@" (20 high),
    // not against the later "/" (10 high); 6 is below 2 * 20 / 5 = 8.
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    b.wordGap = 10;
    struct Piece {
        const char* code;
        int y0, y1;
    };
    const std::string mark = gbk(u8"、");
    const Piece pieces[] = {{"a", 10, 29}, {"b", 10, 29}, {"@", 10, 29}, {"c", 10, 29}, {"d", 10, 29},
                            {"/", 20, 29}, {"e", 10, 29}, {mark.c_str(), 24, 29}, {"f", 10, 29}};
    int x = 0;
    for (const Piece& p : pieces) {
        reread(drawn.addBox(x, p.y0, x + 9, p.y1, p.code, 900, 0), p.code, 900);
        x += 12;
    }
    EXPECT_EQ(qx::LSP_ScanAddressRun(&b, 0), 6);
    EXPECT_EQ(readingOf(b.boxes[7]), "f");
}

TEST(PunctuationPairs, TwoSmallMarksMakeOne) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    qx::CharBoxRecord& open = reread(drawn.addBox(0, 10, 5, 19, "", 0, 0), gbk(u8"（"), 800);
    qx::CharBoxRecord& close = reread(drawn.addBox(7, 10, 12, 19, "", 0, 1), gbk(u8"）"), 800);
    EXPECT_EQ(qx::IsMr2SpS(&drawn.pageContext(), &b, &open, &close), 1);
    EXPECT_EQ(readingOf(open), gbk(u8"。"));

    // Two full stops one above the other in text lying on its side.
    b.latinPassSwitch = 1;
    qx::CharBoxRecord& upper = reread(drawn.addBox(20, 10, 23, 13, ".", 0, 2), ".", 800);
    qx::CharBoxRecord& lower = reread(drawn.addBox(26, 10, 29, 13, ".", 0, 3), ".", 800);
    EXPECT_EQ(qx::IsMr2SpS(&drawn.pageContext(), &b, &upper, &lower), 1);
    EXPECT_EQ(readingOf(upper), ":");
}

TEST(PieceGeometry, FarApartPiecesAreNoCharacter) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    b.charWidth = 30;
    const qx::CharBoxRecord& left = reread(drawn.addBox(0, 0, 12, 29, "", 0, 0), gbk(u8"亻"), 600);
    const qx::CharBoxRecord& right = reread(drawn.addBox(15, 0, 29, 29, "", 0, 1), gbk(u8"可"), 600);
    const qx::CharBoxRecord& far = reread(drawn.addBox(60, 0, 75, 29, "", 0, 2), gbk(u8"可"), 600);
    EXPECT_EQ(qx::LSP_MergeKind(&b, &left, &right, nullptr, nullptr, 30), 1);
    EXPECT_EQ(qx::LSP_MergeKind(&b, &right, &far, nullptr, nullptr, 30), 0);
}

TEST(WideSplit, ADashTwoCharactersLongIsHalved) {
    auto drawn = emptyBlock(20);
    qx::BlockObject& b = drawn.block();
    b.charWidth = 20;
    reread(drawn.addBox(0, 10, 47, 15, "-", 900, 0), gbk(u8"一"), 900);
    qx::LSP_SplitWideChars(&drawn.pageContext(), &b);
    ASSERT_EQ(b.boxCount, 2);
    EXPECT_EQ(readingOf(b.boxes[0]), gbk(u8"—"));
    EXPECT_EQ(readingOf(b.boxes[1]), gbk(u8"—"));
    EXPECT_EQ(b.boxes[0].x1, 23);
    EXPECT_EQ(b.boxes[1].x0, 24);
    EXPECT_EQ(b.boxes[0].w, 24);
}

// A box three characters wide that no split explains keeps its reading with a fifth
// less of its score (600 - 600 / 5 = 480): on an identity card that sends it below 550.
TEST(WideSplit, AnUnsplitWideBoxKeepsItsLoweredScore) {
    auto drawn = emptyBlock(20);
    qx::BlockObject& b = drawn.block();
    b.charWidth = 20;
    b.idCardMode = 1;
    reread(drawn.addBox(0, 0, 59, 19, "", 0, 0), gbk(u8"国"), 600);
    qx::LSP_SplitWideChars(&drawn.pageContext(), &b);
    ASSERT_EQ(b.boxCount, 1);
    EXPECT_EQ(readingOf(b.boxes[0]), gbk(u8"国"));
    EXPECT_EQ(b.boxes[0].score2, 480);
}

TEST(WideSplit, CutsFallOnTheColumnsOfLeastInk) {
    // Two blocks of ink across columns 2..41; the cut is looked for within two columns of
    // 21 (a piece is (40 - 1) / 2 = 19 wide), on the leftmost of the weakest columns.
    struct Case {
        int leftEnd, rightStart;  // the ink of the two blocks ends and starts here
        bool faintJoint;          // one pixel of ink in column 21
        int expected;
    };
    for (const Case& c : {Case{20, 22, true, 21}, Case{19, 22, false, 20}, Case{21, 23, false, 22}}) {
        std::vector<std::string> rows(20, std::string(44, '.'));
        for (int y = 0; y < 20; ++y) {
            rows[y].replace(2, c.leftEnd - 1, std::string(c.leftEnd - 1, '#'));
            rows[y].replace(c.rightStart, 42 - c.rightStart, std::string(42 - c.rightStart, '#'));
        }
        if (c.faintJoint) rows[10][21] = '#';
        mergetest::DrawnBlock drawn(rows, 20);
        drawn.block().charWidth = 20;
        qx::CharBoxRecord& box = drawn.addBox(2, 0, 41, 19, "", 0, 0);
        int cuts[2] = {};
        ASSERT_EQ(qx::LSP_FindSplitColumns(&drawn.block(), &box, cuts, 2, 1), 1) << c.expected;
        EXPECT_EQ(cuts[0], c.expected);
    }
}

TEST(WritingDirection, ASettledPageClearsFirstReadingsOfTurnedBlocks) {
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    qx::OcrOptions options{};
    options.orientCheck1 = 1;
    qx::LrcContext& context = drawn.pageContext();
    context.options = &options;
    b.latinPassSwitch = 1;
    b.cellCount = 2;
    drawn.addBox(0, 0, 29, 29, "A", 900, 0);
    drawn.addBox(32, 0, 61, 29, "B", 900, 1);
    EXPECT_EQ(qx::ChaVID(&context, &b), 1);
    EXPECT_EQ(b.boxes[0].code[0], 0);
    EXPECT_EQ(b.boxes[1].score, 0);
}

TEST(WritingDirection, AnUprightLineThatReadsWellSettlesThePageWithoutTurning) {
    // An address line: two label characters narrower than H, then ten square characters
    // already read with confidence. Two of them settle the direction; the turned readings
    // left in the boxes must not be made again or weighed against that count, which would
    // flip the page for the rest of the card.
    auto drawn = emptyBlock(30);
    qx::BlockObject& b = drawn.block();
    qx::LrcContext& context = drawn.pageContext();
    qx::OcrOptions& options = *context.options;
    constexpr int kCells = 12, kLabels = 2;
    const std::string zhong = gbk(u8"中");
    for (int i = 0; i < kCells; ++i) {
        const int x0 = 40 * i, w = i < kLabels ? 20 : 31;
        qxtest::setBoxRect(b.cells[i], x0, 5, x0 + w - 1, 35);
        qx::CharBoxRecord& box = b.boxes[i];
        if (i >= kLabels) reread(box, zhong, 900);
        std::strncpy(box.rotCode, zhong.c_str(), sizeof box.rotCode - 1);
        box.rotScore = 900;
    }
    b.cellCount = kCells;
    EXPECT_EQ(qx::ChaVID(&context, &b), 0);
    EXPECT_EQ(options.orientCheck1, 1);
    EXPECT_EQ(options.orientCheck2, 0);
    EXPECT_EQ(b.latinPassSwitch, 0);
    for (int i = kLabels; i < kCells; ++i) {
        EXPECT_EQ(readingOf(b.boxes[i]), zhong) << i;
        EXPECT_EQ(b.boxes[i].rotScore, 900) << i;
    }
}

TEST(WritingDirection, ATallConfidentLatinBoxMarksAChineseLine) {
    // A Chinese character read as a wide capital with its stems through the whole height.
    std::vector<std::string> rows(40, std::string(60, '.'));
    for (int y = 2; y < 38; ++y)
        for (int x : {10, 11, 12, 18, 19, 20, 25, 26, 27}) rows[y][x] = '#';
    mergetest::DrawnBlock drawn(rows, 30);
    qx::BlockObject& b = drawn.block();
    drawn.addBox(4, 2, 33, 37, "M", 900, 0);
    b.cellCount = 1;
    int confident = -1, doubtful = -1;
    EXPECT_EQ(qx::LSP_CountAlphaChars(&drawn.pageContext(), &b, &confident, &doubtful), 0);
    EXPECT_EQ(confident, 1);
    EXPECT_EQ(doubtful, 0);
    b.boxes[0].x1 = 12;  // narrower than H: no longer such a box
    b.boxes[0].w = 9;
    EXPECT_EQ(qx::LSP_CountAlphaChars(&drawn.pageContext(), &b, &confident, &doubtful), 1);
}

}  // namespace
