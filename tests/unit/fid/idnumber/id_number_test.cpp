// The identity number: the check character, cleaning a recognised number, cutting it to
// length, and storing field texts into the result set.
#include <gtest/gtest.h>

#include <string>

#include "../recognised_lines.h"
#include "fid/fid_results.h"
#include "fid/id_number.h"

using namespace qx;

namespace {

// Numbers whose check characters were worked by hand with the weights 7 9 10 5 8 4 2 1
// 6 3 7 9 10 5 8 4 2 and the rule check = (12 - sum mod 11) mod 11, X for 10. The first
// is the example number printed in the standard itself (sum 167, remainder 2, X).
TEST(IdChecksum, AcceptsHandWorkedNumbers) {
    for (const char* number : {
             "11010519491231002X",  // remainder 2 -> X
             "11010519491231002x",  // the check character written small
             "440524188001010014",  // sum 195, remainder 8 -> 4
             "110105194912310011",  // sum 165, remainder 0 -> 1
             "110105194912310070",  // sum 177, remainder 1 -> 0
             "110105194912310038",  // sum 169, remainder 4 -> 8
         })
        EXPECT_EQ(IDC_CheckIdChecksum(number), 1) << number;
}

TEST(IdChecksum, RejectsWrongCheckAndWrongLength) {
    for (const char* number : {
             "110105194912310021",   // remainder 2 wants X, not 1
             "440524188001010015",   // one off
             "11010519491231002",    // 17 characters
             "11010519491231002X1",  // 19 characters
             "1101051949123100 X",   // a blank inside
             "",
         })
        EXPECT_EQ(IDC_CheckIdChecksum(number), 0) << number;
    EXPECT_EQ(IDC_CheckIdChecksum(nullptr), 0);
}

// Only the last character may be X. With X counted as 10 at the 17th place the sum is
// 163 + 20 = 183, remainder 7, which a final 5 would satisfy: the number must still fail.
TEST(IdChecksum, RefusesXBeforeTheLastPlace) {
    EXPECT_EQ(IDC_CheckIdChecksum("1101051949123100X5"), 0);
    EXPECT_EQ(IDC_CheckIdChecksum("X10105194912310025"), 0);
}

TEST(IdChecksum, CheckAtTakesTheTailOrCutsTheText) {
    char tail[] = "9911010519491231002X";
    EXPECT_EQ(IDC_CheckIdChecksumAt(tail, 18), 1);
    char head[] = "11010519491231002X99";
    EXPECT_EQ(IDC_CheckIdChecksumAt(head, 18), 1);
    EXPECT_STREQ(head, "11010519491231002X");
    char shortText[] = "1101";
    EXPECT_EQ(IDC_CheckIdChecksumAt(shortText, 18), 0);
}

TEST(IdNumberCleaning, ReadsLettersAsDigitsAndDropsTheRest) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {u8"公民身份号码11O1O519491231002X"_gbk, "11010519491231002X"},
        {"11010519491231002)(", "11010519491231002X"},   // the check X read as a bracket pair
        {"11010519491231002><", "11010519491231002X"},
        {"I1010S19491231002x", "11010519491231002X"},
        {u8"4405241880010100了4"_gbk, "44052418800101007" "4"},
        {"5 11010519491231002X 7", "11010519491231002X7"},  // the 18-run moves to the front
    };
    for (const Case& c : cases) {
        std::string text = c.input;
        ASSERT_EQ(IDC_CleanIdNumber(text.data(), 1), 1);
        EXPECT_EQ(std::string(text.c_str()), c.expected) << c.input;
    }
    std::string letters = "ab-12";
    IDC_CleanIdNumber(letters.data(), 0);
    EXPECT_STREQ(letters.c_str(), "ab12");
}

TEST(IdNumberTrim, KeepsEighteenWithAPlausibleYear) {
    std::string longer = "511010519491231002X";
    ASSERT_EQ(IDC_TrimIdNumber(longer.data(), 18), 1);
    EXPECT_STREQ(longer.c_str(), "11010519491231002X");
    // "55" where the century stands: the text stays as it is.
    std::string noYear = "4440524558001010014";
    IDC_TrimIdNumber(noYear.data(), 18);
    EXPECT_STREQ(noYear.c_str(), "4440524558001010014");
    std::string old = "12345110105491231002";
    IDC_TrimIdNumber(old.data(), 15);
    EXPECT_STREQ(old.c_str(), "110105491231002");
    std::string few = "12345678901234";
    EXPECT_EQ(IDC_TrimIdNumber(few.data(), 18), 0);
}

class ResultStore : public ::testing::Test {
protected:
    fidtest::Card card{{{100, 400, 500, 40, "number line"}, {100, 460, 500, 40, "second line"}}};
    FidResults& results() { return *card.context()->results; }
    std::string candidateText(int group, int c) {
        const FidCandidate& candidate = results().groups[group].candidates[c];
        return candidate.entryCount && candidate.entryArray[0].text ? candidate.entryArray[0].text : "<none>";
    }
    int store(int line, const std::string& text, int id) {
        return IDC_StoreFieldResult(card.context(), card.context()->results, line, text.c_str(), id);
    }
};

TEST_F(ResultStore, PlainNumberReplacesAMarkedOne) {
    ASSERT_EQ(store(0, "11010519491231002(wrong number)", 3), 1);
    ASSERT_EQ(store(1, "11010519491231002X", 3), 1);
    EXPECT_EQ(candidateText(3, 0), "11010519491231002X");
    EXPECT_EQ(results().groups[3].used, 1);
}

TEST_F(ResultStore, MarkedReadingBesideAPlainNumberIsEmptiedIntoTheNextCandidate) {
    store(0, "11010519491231002X", 3);
    store(1, "1101051949123100(wrong number)", 3);
    EXPECT_EQ(candidateText(3, 0), "11010519491231002X");
    EXPECT_EQ(candidateText(3, 1), "");
    EXPECT_EQ(results().groups[3].used, 2);
}

TEST_F(ResultStore, EqualTextsMergeAndOtherTextGoesToGroupFourteen) {
    store(0, "ABC", 6);
    store(1, "ABC", 6);
    EXPECT_EQ(results().groups[6].used, 1);
    const FidCandidate& first = results().groups[6].candidates[0];
    EXPECT_EQ(first.box[0], 100);
    EXPECT_EQ(first.box[3], 439);  // the line box, bottom inclusive
    ASSERT_NE(first.entryArray[0].line, nullptr);
    store(0, "text of no field", 12);
    EXPECT_EQ(candidateText(14, 0), "text of no field");
    EXPECT_EQ(results().groups[12].used, 0);
}

TEST_F(ResultStore, RefusesBadArguments) {
    EXPECT_EQ(store(0, "", 3), 0);
    EXPECT_EQ(store(-1, "x", 3), 0);
    EXPECT_EQ(store(2, "x", 3), 0);  // past the last line
    EXPECT_EQ(store(0, "x", 13), 0);
    EXPECT_EQ(store(0, "x", 0), 0);
}

TEST_F(ResultStore, FullGroupReportsTheTextAsNotStored) {
    for (const char* text : {"a", "b", "c", "d", "e"}) EXPECT_EQ(store(0, text, 7), 1);
    EXPECT_EQ(store(0, "f", 7), 0);
    EXPECT_EQ(store(0, "c", 7), 1);
}

}  // namespace
