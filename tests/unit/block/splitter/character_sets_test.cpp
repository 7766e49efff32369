// GBK set and keyword tests, the Chinese label repair, word-case unification and the
// box-array questions of the correction passes; GBK bytes come from iconv.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "gbk.h"
#include "stem_block.h"

namespace {

using qxtest::gbk;

TEST(GbkSets, CompareWholeCharacterPairs) {
    const std::string list = u8"工丑"_gbk;
    EXPECT_EQ(qx::GBK_CharInList(u8"丑"_gbk.c_str(), list.c_str()), 1);
    // The trail byte of one character and the lead byte of the next are no character.
    EXPECT_EQ(qx::GBK_CharInList(list.substr(1, 2).c_str(), list.c_str()), 0);
    EXPECT_EQ(qx::GBK_CharInList(u8"丑"_gbk.c_str(), ""), 0);
    EXPECT_EQ(qx::GBK_IsSimilarShapeChar(u8"口"_gbk.c_str()), 1);
    EXPECT_EQ(qx::GBK_IsSimilarShapeChar(u8"国"_gbk.c_str()), 0);
}

TEST(GbkSets, FindChineseFieldWords) {
    EXPECT_EQ(qx::BCR_HasFieldKeywordCn(u8"北京科技公司"_gbk.c_str()), 1);
    EXPECT_EQ(qx::BCR_HasFieldKeywordCn(u8"张三"_gbk.c_str()), 0);
    EXPECT_EQ(qx::BCR_IsContactWordCn(u8"分机8021"_gbk.c_str()), 1);
    EXPECT_EQ(qx::BCR_IsContactWordCn(u8"电话"_gbk.c_str()), 0);
}

TEST(GbkSets, FindEnglishFieldLabels) {
    const struct {
        const char* text;
        int keyword;
        int label;
    } cases[] = {
        {"phone 12345", 1, 1},        // the "phone:" entry compares five bytes
        {"  Tel:010-1234", 1, 1},
        {"www.example.com", 1, 0},    // an address at the end, its label at the start
        {"web site", 1, 1},
        {"website", 1, 1},
        {"websites", 0, 1},           // "website" must end the text
        {"Beijing Road 5", 1, 0},
        {"Hello", 0, 0},
        {" ..Fax 123", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qx::BCR_HasEnglishFieldKeyword(c.text), c.keyword) << c.text;
        EXPECT_EQ(qx::BCR_StartsWithFieldLabel(c.text), c.label) << c.text;
    }
}

std::string repaired(std::string text) {
    char buffer[qx::kBlockTextBytes] = {};
    std::memcpy(buffer, text.data(), text.size());
    EXPECT_EQ(qx::BCR_RepairLineCn(buffer, int(text.size())), 1);
    return buffer;
}

TEST(ChineseLabelRepair, CompletesLabelsBesideNumbers) {
    EXPECT_EQ(repaired(u8"北京有限公"_gbk), u8"北京有限公司"_gbk);
    // Eleven bytes after the company suffix start are left alone.
    EXPECT_EQ(repaired(u8"有限责任合伙"_gbk + "x"), u8"有限责任合伙"_gbk + "x");
    EXPECT_EQ(repaired(u8"电舌:12345678"_gbk), u8"电话:12345678"_gbk);
    EXPECT_EQ(repaired(u8"12345678传直"_gbk), u8"12345678传真"_gbk);
    EXPECT_EQ(repaired("http://WW.abc"), "http://WWw.abc");
}

TEST(ChineseLabelRepair, NeverWritesPastTheTextBuffer) {
    char buffer[qx::kBlockTextBytes] = {};
    std::memset(buffer, 'a', qx::kBlockTextBytes - 4);
    std::memcpy(buffer + qx::kBlockTextBytes - 7, "/WW", 3);
    qx::BCR_RepairLineCn(buffer, qx::kBlockTextBytes - 4);
    EXPECT_EQ(buffer[qx::kBlockTextBytes - 1], '\0');
}

TEST(WordCase, FollowsTheCluesOfEachWord) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"sOme", "some"},                    // small clues m, e
        {"ABcD", "ABCD"},                    // capital clues B, D
        {u8"中sOme 12"_gbk, u8"中some 12"_gbk},  // a Chinese character ends a word
        {"DOcS", "DOcS"},                    // no clue wins
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(qx::TXT_UnifyWordCase(text.data()), 1);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(DigitLikeRuns, NeedSixInARow) {
    EXPECT_EQ(qx::TXT_HasDigitLikeRun6("tel l2O45I"), 6);
    EXPECT_EQ(qx::TXT_HasDigitLikeRun6("12345"), 0);
    EXPECT_EQ(qx::TXT_HasDigitLikeRun6("123a456"), 0);
    // The second byte of 丱 is an "O": a Chinese character is no zero-like character.
    EXPECT_EQ(qx::TXT_HasDigitLikeRun6(u8"丱12345"_gbk.c_str()), 0);
    EXPECT_EQ(qx::TXT_HasDigitLikeRun6(u8"丱123456"_gbk.c_str()), 6);
}

TEST(BoxQuestions, TallUnreadBoxesMustBeMoreThanAnEighth) {
    stemtest::StemBlock block(200, 40);
    block.setCharHeight(20);
    for (int i = 0; i < 16; ++i) block.addBox(10 * i, 5, 10 * i + 8, 24).score = 500;
    const auto makeTall = [&](int i) { block->boxes[i].score = 0, block->boxes[i].h = 21; };
    makeTall(0), makeTall(1);
    EXPECT_EQ(qx::BLK_HasEnoughTallBoxes(block.get()), 0);  // 2 is not above max(16 / 8, 2)
    makeTall(2);
    EXPECT_EQ(qx::BLK_HasEnoughTallBoxes(block.get()), 1);
    block->boxes[3].score = 0;  // unread but not taller than H
    EXPECT_EQ(qx::BLK_AvgConfidentWidth(block.get()), 0);
}

TEST(BoxQuestions, RectangleInAReadChineseBox) {
    stemtest::StemBlock block(200, 40);
    qx::CharBoxRecord& latin = block.addBox(0, 5, 19, 24);
    std::strcpy(latin.code2, "Ab");
    latin.score2 = 800;
    qx::CharBoxRecord& chinese = block.addBox(20, 5, 39, 24);
    std::strcpy(chinese.code2, u8"国"_gbk.c_str());
    chinese.score2 = 800;
    const qx::BoxRect inLatin{1, 6, 10, 20}, inChinese{19, 4, 40, 25}, outside{50, 5, 60, 20};
    EXPECT_EQ(qx::BLK_IsRectInAlnumBox(inLatin, block->boxes, block.get()), 1);
    EXPECT_EQ(qx::BLK_IsRectInAlnumBox(inChinese, block->boxes, block.get()), 0);
    EXPECT_EQ(qx::BLK_IsRectInCjkBox(inChinese, block->boxes, block.get()), 1);
    EXPECT_EQ(qx::BLK_IsRectInCjkBox(inLatin, block->boxes, block.get()), 0);
    EXPECT_EQ(qx::BLK_IsRectInCjkBox(outside, block->boxes, block.get()), 0);
    chinese.score2 = 299;  // too weak a reading to count
    EXPECT_EQ(qx::BLK_IsRectInCjkBox(inChinese, block->boxes, block.get()), 0);
}

TEST(CellRebuild, GathersTheFinalBoxesOfEachCell) {
    stemtest::StemBlock block(200, 40);
    const auto finalBox = [&](int cell, const char* code, int score) {
        qx::CharBoxRecord& box = block->outBoxes[block->outCount++];
        box = qx::CharBoxRecord{};
        box.cellIndex = int16_t(cell);
        std::strcpy(box.code, code);
        box.score = uint16_t(score);
        std::strcpy(box.cands.codes[0], code);
    };
    finalBox(1, "a", 600), finalBox(1, "b", 800), finalBox(2, "c", 900);
    block->cellCount = 3;
    block->cells[1].w = 20, block->cells[2].w = 31;
    std::strcpy(block->cells[1].code, "stale");
    EXPECT_EQ(qx::LSP_RebuildCells(block.get(), 1, 3), 1);
    EXPECT_STREQ(block->cells[1].code, "ab");
    EXPECT_EQ(block->cells[1].score, 700);
    EXPECT_STREQ(block->cells[1].cands.codes[0], "ab");
    EXPECT_STREQ(block->cells[2].code, "c");
    EXPECT_EQ(block->charHeight, 25);  // (20 + 31) / 2
    EXPECT_EQ(block->halfH, 12);
}

TEST(CellRebuild, KeepsAGatheredCodeUnderFifteenBytes) {
    stemtest::StemBlock block(200, 40);
    for (int i = 0; i < 8; ++i) {
        qx::CharBoxRecord& box = block->outBoxes[block->outCount++];
        box.cellIndex = 0;
        std::strcpy(box.code, "xy");
        box.score = 500;
    }
    qx::LSP_RebuildCells(block.get(), 0, 1);
    EXPECT_STREQ(block->cells[0].code, "xyxyxyxyxyxyxy");  // seven pieces, 14 bytes
}

namespace {

// Final boxes 9 wide every 10 columns, rows 10..29, each read with score 800.
void addFinalBoxes(stemtest::StemBlock& block, std::initializer_list<const char*> codes) {
    int x = 10;
    for (const char* code : codes) {
        qx::CharBoxRecord& box = block->outBoxes[block->outCount++];
        box = qx::CharBoxRecord{};
        box.x0 = int16_t(x), box.x1 = int16_t(x + 8), box.y0 = 10, box.y1 = 29, box.w = 9, box.h = 20;
        std::strcpy(box.code, code);
        box.score = 800;
        x += 10;
    }
}

qx::CharBoxRecord span(int x0, int x1) {
    qx::CharBoxRecord r{};
    r.x0 = int16_t(x0), r.x1 = int16_t(x1), r.y0 = 10, r.y1 = 29, r.w = int16_t(x1 - x0 + 1), r.h = 20;
    return r;
}

}  // namespace

TEST(SpanRereading, CopiesTheReadBoxesOfTheSpanBehindTheWorkingBoxes) {
    stemtest::StemBlock block(200, 40);
    qx::LrcContext context{};
    addFinalBoxes(block, {"a", "b", "c", "d"});
    block->boxCount = 5;
    int visited = -1;
    const qx::CharBoxRecord whole = span(10, 38);
    EXPECT_EQ(qx::SvSp(&context, block.get(), &whole, &visited), 1);
    EXPECT_EQ(visited, 3);
    for (int k = 0; k < 3; ++k) {
        const qx::CharBoxRecord& copy = block->boxes[5 + 3 + k];  // behind the count and the visited ones
        EXPECT_EQ(copy.x0, 10 + 10 * k);
        EXPECT_EQ(copy.code2[0], "abc"[k]);
        EXPECT_EQ(copy.score2, 800);
    }
    const qx::CharBoxRecord offStart = span(11, 38);
    EXPECT_EQ(qx::SvSp(&context, block.get(), &offStart, &visited), 0);
    const qx::CharBoxRecord tooShort = span(10, 15);  // the first box reaches past it
    EXPECT_EQ(qx::SvSp(&context, block.get(), &tooShort, &visited), 0);
}

TEST(SpanRereading, RefusesCopiesPastTheBoxArray) {
    stemtest::StemBlock block(200, 40);
    qx::LrcContext context{};
    addFinalBoxes(block, {"a", "b", "c"});
    block->boxCount = qx::kBoxCapacity - 5;  // 146 + 3 visited + 3 copies would pass 151
    block->boxes[qx::kBoxCapacity - 1].x0 = 77;
    int visited = 0;
    const qx::CharBoxRecord whole = span(10, 38);
    EXPECT_EQ(qx::SvSp(&context, block.get(), &whole, &visited), 0);
    EXPECT_EQ(block->boxes[qx::kBoxCapacity - 1].x0, 77);
}

TEST(BoxResplit, NeedsAHeavyInnerColumnAndTwoGoodReadings) {
    stemtest::StemBlock block(200, 40);
    qx::LrcContext context{};  // no recogniser: every reading scores 0
    block.setCharHeight(20);
    block.paint(10, 10, 33, 11);  // a bar over the box: no column holds more than 3h/4
    const qx::CharBoxRecord box = span(10, 33);
    int count = -1;
    EXPECT_EQ(qx::ReSplits(&context, block.get(), &box, &count), 0);
    block.paint(18, 10, 18, 29);  // a stem a third of the way in
    EXPECT_EQ(qx::ReSplits(&context, block.get(), &box, &count), 0);
    EXPECT_EQ(count, -1);
}

}  // namespace
