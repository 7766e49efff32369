// Field statistics, the hand over of field texts, and the name line checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../recognised_lines.h"
#include "fid/fid_stage.h"
#include "fid/field_stats.h"
#include "fid/name_line.h"

using namespace qx;
using fidtest::Card;
using fidtest::charsOf;

namespace {

TEST(FieldStats, StrongAndWeakCharacters) {
    const std::string name = u8"欧阳明月"_gbk;
    auto chars = charsOf(name, 0, 40, 30, 30);
    const int scores[] = {800, 720, 600, 500};
    for (int i = 0; i < 4; ++i) chars[static_cast<size_t>(i)].score = scores[i];
    // Card copies the scores into its own records while it is built, so they have to be set before
    // this line. The four values fall on both sides of the limits: 800 and 720 count as strong,
    // 500 as weak and 600 as neither, so strong and weak need not add up to count.
    Card card({{100, 50, 300, 30, name, chars}});
    FieldStats stats[kFieldStatsRecords] = {};
    ASSERT_EQ(IDC_CountFieldChars(&card.entry(0), 1, stats), 1);
    EXPECT_EQ(stats[1].inUse, 1);
    EXPECT_EQ(stats[1].count, 4);
    EXPECT_EQ(stats[1].strong, 2);
    EXPECT_EQ(stats[1].weak, 1);
    EXPECT_EQ(IDC_CountFieldChars(&card.entry(0), 13, stats), 0);
}

TEST(FieldStats, PlausibilityOfNumbersAndValidity) {
    Card card({
        {0, 0, 10, 10, "1234567890123456"},                          // validity: 16 x 100 / 18
        {0, 20, 10, 10, u8"2010.05.01-长期"_gbk},                     // 8 digits long-term: 80
        {0, 40, 10, 10, "12345678901234"},                            // number: 1400 / 16
        {0, 60, 10, 10, u8"有效期限2010.05.01-长期"_gbk},              // a label: not long-term
    });
    EXPECT_EQ(IDC_FieldPlausibility(&card.entry(0), 9), 88);
    EXPECT_EQ(IDC_FieldPlausibility(&card.entry(1), 9), 80);
    EXPECT_EQ(IDC_FieldPlausibility(&card.entry(2), 3), 87);
    // The label keeps the long-term rule from applying, so the eight digits are rated by number
    // alone: 8 x 100 / 18 = 44, against 80 for the same date without a label.
    EXPECT_EQ(IDC_FieldPlausibility(&card.entry(3), 9), 44);
    EXPECT_EQ(IDC_FieldPlausibility(&card.entry(2), 6), 100);
}

TEST(FieldHandOver, TextGoesOverOnce) {
    Card card({{0, 0, 10, 10, "a"}, {0, 20, 10, 10, "authority"}});
    IDC_AssignField(&card.entry(1), 7, u8"北京市公安局"_gbk.c_str(), 0, 0);
    EXPECT_EQ(IDC_CountFieldAssignments(card.context(), 7), 1);
    char text[64] = {};
    // Starts at a value neither outcome gives: a take that finds the field sets the entry's index,
    // here 1, and one that finds nothing sets -1.
    int index = -2;
    IDC_TakeFieldText(card.context(), 7, &index, text, sizeof text);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(std::string(text), u8"北京市公安局"_gbk);
    IDC_TakeFieldText(card.context(), 7, &index, text, sizeof text);
    EXPECT_EQ(index, -1);
}

// 张 takes two bytes, the digit one and 三 two, so the cut at four bytes splits 三 and its first half
// goes as well. The cut has to come before the filter: filtering first would leave 张三, which is
// four bytes and would fit.
TEST(FieldHandOver, NameKeepsOnlyChineseAndTheBufferBound) {
    Card card({{0, 0, 10, 10, "n"}});
    IDC_AssignField(&card.entry(0), 1, (u8"张1三 "_gbk).c_str(), 0, 0);
    char text[5] = {};
    int index = -1;
    IDC_TakeFieldText(card.context(), 1, &index, text, sizeof text);
    EXPECT_EQ(std::string(text), u8"张"_gbk);  // four bytes fit: "张1三" cut, then the digit dropped
}

// The name on the first row, 男 under its first character on the row below.
std::unique_ptr<Card> nameOverSex(const std::string& name, int firstHeight, int sexScore, int sexCandidates = 1) {
    auto nameChars = charsOf(name, 0, 40, 30, 30);
    // Boxes include their last pixel, so a height of 30 gives y1 = 29. Only the first character is
    // stretched; its width stays 30.
    nameChars[0].y1 = firstHeight - 1;
    fidtest::Char male{u8"男"_gbk, 0, 0, 29, 29, sexScore};
    // A second reading makes recordOf set the candidate count to 2; without it the sex value is
    // the sole reading of its character.
    if (sexCandidates > 1) male.second = u8"另"_gbk;
    auto card = std::make_unique<Card>(
        std::vector<fidtest::Line>{{200, 100, 200, 30, name, nameChars}, {200, 160, 100, 30, u8"男"_gbk, {male}}});
    // Only the name is handed over. The sex line carries no field, so the check has just its text,
    // box and character record to go by.
    IDC_AssignField(&card->entry(0), 1, name.c_str(), 0, 0);
    return card;
}

TEST(NameLayout, ConfirmedOverTheSexValue) {
    auto card = nameOverSex(u8"张三丰"_gbk, 30, 900);
    EXPECT_EQ(IDC_CheckNameLabel(card->context()), 1);
}

// The first character is 60 high and 30 wide; this shape alone differs from the confirmed case and
// turns the result to 0.
TEST(NameLayout, ElongatedFirstCharacterFails) {
    auto card = nameOverSex(u8"张三丰"_gbk, 60, 900);
    EXPECT_EQ(IDC_CheckNameLabel(card->context()), 0);
}

TEST(NameLayout, WeakSexValueAmongCandidatesIsIgnored) {
    auto weak = nameOverSex(u8"张三丰"_gbk, 30, 550, 2);
    EXPECT_EQ(IDC_CheckNameLabel(weak->context()), 0);
}

// The character after the dot is the second character: it stands within one and a half
// widths of the first, where the dot stands in between.
TEST(NameLayout, MiddleDotIsSkipped) {
    // 提 begins 40 pixels after 买, inside the 45 that one and a half widths of 30 allow, while 江
    // begins at 80, outside it.
    const std::string name = u8"买·提江"_gbk;
    const std::vector<fidtest::Char> chars = {
        {u8"买"_gbk, 0, 0, 29, 29}, {u8"·"_gbk, 31, 12, 37, 18}, {u8"提"_gbk, 40, 0, 69, 29}, {u8"江"_gbk, 80, 0, 109, 29}};
    Card card({{200, 100, 200, 30, name, chars}, {200, 160, 100, 30, u8"男"_gbk, {{u8"男"_gbk, 0, 0, 29, 29, 900}}}});
    IDC_AssignField(&card.entry(0), 1, name.c_str(), 0, 0);
    EXPECT_EQ(IDC_CheckNameLabel(card.context()), 1);
}

// The lines' own texts are x and y without character records, so the label is judged on the text
// handed over. The misread 姓多 is cut off, while the correctly read 姓名 stays in the field.
TEST(NameScores, MisreadLabelIsDropped) {
    Card card({{200, 100, 200, 30, "x"}, {200, 160, 200, 30, "y"}});
    IDC_AssignField(&card.entry(0), 1, (u8"姓多张三"_gbk).c_str(), 0, 0);
    IDC_AssignField(&card.entry(1), 1, (u8"姓名张三"_gbk).c_str(), 0, 0);
    FieldStats stats[kFieldStatsRecords] = {};
    IDC_ScoreNameAndCleanLabel(card.context(), 2, stats);
    EXPECT_EQ(card.field(0, 1), u8"张三"_gbk);
    EXPECT_EQ(card.field(1, 1), u8"姓名张三"_gbk);
    EXPECT_EQ(card.entry(0).scoreB[1], 2);
}

// The sex and birth scores go to the lines first given those fields; the number's line,
// which takes a sex and a birth date derived from the number later, keeps its own.
TEST(NameScores, SexAndBirthScoresFollowTheFirstField) {
    const std::string name = u8"张三丰"_gbk;
    auto nameChars = charsOf(name, 0, 40, 30, 30);
    nameChars[1].score = 500;  // one weak character: two strong, one weak
    Card card({{200, 100, 200, 30, name, nameChars},
               {200, 160, 100, 30, u8"男"_gbk},
               {200, 220, 200, 30, u8"1988年01月02日"_gbk},
               {200, 400, 400, 30, "110105198801020013"}});
    IDC_AssignField(&card.entry(0), 1, name.c_str(), 0, 0);
    IDC_AssignField(&card.entry(1), 4, u8"男"_gbk.c_str(), 0, 0);
    IDC_AssignField(&card.entry(2), 5, u8"1988年01月02日"_gbk.c_str(), 0, 0);
    IDC_AssignField(&card.entry(3), 3, "110105198801020013", 0, 0);
    IDC_AssignField(&card.entry(3), 4, u8"男"_gbk.c_str(), 0, 0);
    IDC_AssignField(&card.entry(3), 5, u8"1988年01月02日"_gbk.c_str(), 0, 0);
    FieldStats stats[kFieldStatsRecords] = {};
    stats[6] = {1, 0, 20, 5};
    IDC_ScoreNameAndCleanLabel(card.context(), 1, stats);
    // The name's score is the mean of its character scores in tenths: 2100 / 3 / 10 = 70.
    EXPECT_EQ(card.entry(0).scoreA[1], (800 + 500 + 800) / 3 / 10);
    EXPECT_EQ(card.entry(1).scoreB[4], 2);
    EXPECT_EQ(card.entry(1).scoreA[4], 1);
    EXPECT_EQ(card.entry(2).scoreB[5], 1);
    EXPECT_EQ(card.entry(2).scoreA[5], 25);
    // The number line was given fields 4 and 5 last and with the same texts, so only the order of
    // the hand over tells the lines apart. Its scores stay 0.
    for (int id : {4, 5}) {
        EXPECT_EQ(card.entry(3).scoreA[id], 0) << id;
        EXPECT_EQ(card.entry(3).scoreB[id], 0) << id;
    }
}

TEST(NameWords, CompoundSurnameAnywhere) {
    EXPECT_EQ(IDC_HasCompoundSurname((u8"小欧阳"_gbk).c_str()), 1);
    EXPECT_EQ(IDC_HasCompoundSurname((u8"张三"_gbk).c_str()), 0);
    EXPECT_EQ(IDC_HasNameWuliji((u8"乌力吉"_gbk).c_str()), 1);
}

}  // namespace
