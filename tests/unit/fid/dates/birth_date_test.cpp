// The birth date rebuilt from the character boxes of its line, from the recognised text
// and from the identity number, and the small date routines behind it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "../recognised_line.h"
#include "fid/birth_date.h"
#include "fid/date_checks.h"
#include "gbk.h"

namespace {

using namespace qx;
using fidtest::charsInCells;
using fidtest::RecognisedLine;

std::string repairedYear(const char* year) {
    char text[16] = {};
    std::strcpy(text, year);
    IDC_RepairYear(text);
    return text;
}

TEST(RepairYear, CenturyFromTheFirstCharactersKeepingTheLastDigit) {
    struct Case {
        const char* year;
        const char* expected;
    };
    const Case cases[] = {
        {"A9 8", "1998"},   // second character 9: a 19xx year, the blank third a 9
        {"2015", "2015"},   // a 20xx year keeps its last digit
        {"Z017", "2017"},   // third 1: 20xx
        {"O023", "2023"},   // second 0: 20xx
        {"O923", "1923"},   // second 9: 19xx
        {"1985", "1985"},
        {"198X", "1980"},   // a misread last character becomes 0
        {"19871", "1987"},  // the text ends after the year
        {"20 5", "20 5"},   // third blank: the century is not guessed
        {"199", "199"},     // too short to repair
    };
    for (const Case& c : cases) EXPECT_EQ(repairedYear(c.year), c.expected) << c.year;
}

TEST(DateRules, LeapYearsDottedDatesAndSlotScores) {
    EXPECT_EQ(IDC_IsLeapYear(1900), 0);
    EXPECT_EQ(IDC_IsLeapYear(2000), 1);
    EXPECT_EQ(IDC_IsLeapYear(2016), 1);
    EXPECT_EQ(IDC_IsLeapYear(2019), 0);
    EXPECT_EQ(IDC_IsDottedDate("2010.05.01"), 1);
    EXPECT_EQ(IDC_IsDottedDate("2010.25.01"), 0);
    EXPECT_EQ(IDC_IsDottedDate("2010.0501"), 0);
    EXPECT_EQ(IDC_DateSlotScore(0, "1990"), 6);
    EXPECT_EQ(IDC_DateSlotScore(0, "990"), 1);
    EXPECT_EQ(IDC_DateSlotScore(2, u8"年"_gbk.c_str()), 3);
    EXPECT_EQ(IDC_DateSlotScore(8, "5"), 2);
    EXPECT_EQ(IDC_DateSlotScore(1, "5"), 0);
}

// A birth-date line as printed: year in cells 0-3, 年 in 5, month in 7-8, 月 in 11, day
// in 13-14, 日 in 16, on a pitch of 20 pixels.
std::string formatted(std::u8string_view cells, int& result) {
    RecognisedLine line(charsInCells(cells, 20, 16, 100));
    char out[kBirthDateSize] = {};
    result = IDC_FormatBirthDate(&line.line(), out);
    return qxtest::utf8FromGbk(out);
}

TEST(FormatBirthDate, ReadsTheDateFromItsCells) {
    struct Case {
        std::u8string_view cells;
        std::string expected;
    };
    const Case cases[] = {
        {u8"1990 年   1  月  5 日", "1990年01月05日"},
        // Broken digits: 8 read as B in the year, 5 as S in the day.
        {u8"19B5 年  12  月 2S 日", "1985年12月25日"},
    };
    for (const Case& c : cases) {
        int result = 0;
        EXPECT_EQ(formatted(c.cells, result), c.expected);
        EXPECT_EQ(result, 1);
    }
}

TEST(FormatBirthDate, GivesUpWithoutAPitchOrAYear) {
    int result = 1;
    EXPECT_EQ(formatted(u8"1990 年   1     5  ", result), "");   // neither 日 nor 月
    EXPECT_EQ(result, 0);
    RecognisedLine cramped(charsInCells(u8"199001月05日", 3, 2, 0));   // pitch below 5
    char out[kBirthDateSize] = {};
    EXPECT_EQ(IDC_FormatBirthDate(&cramped.line(), out), 0);
    EXPECT_EQ(IDC_FormatBirthDate(nullptr, out), 0);
}

TEST(FormatBirthDate, AMonthAndDayFullOfDigitsStayWithinTheOutput) {
    // Narrow digits packed into the month and day cells.
    std::vector<fidtest::Char> chars = charsInCells(u8"1990 年", 20, 16, 100);
    for (int x = 100 + 6 * 20 + 8; x < 100 + 16 * 20 - 8; x += 7) chars.push_back({u8"8", x, x + 5});
    chars.push_back({u8"日", 100 + 16 * 20, 100 + 16 * 20 + 15});
    RecognisedLine line(std::move(chars));
    std::array<char, kBirthDateSize + 8> out;
    out.fill('#');
    out[0] = '\0';
    const int result = IDC_FormatBirthDate(&line.line(), out.data());
    EXPECT_LT(std::strlen(out.data()), static_cast<size_t>(kBirthDateSize));
    for (size_t i = kBirthDateSize; i < out.size(); ++i) EXPECT_EQ(out[i], '#');
    if (result == 1) EXPECT_EQ(out[0], '1');
}

std::string normalized(std::u8string_view text) {
    std::array<char, 512> buffer{};
    const std::string g = qxtest::gbk(text);
    std::copy(g.begin(), g.end(), buffer.begin());
    IDC_NormalizeDateText(buffer.data());
    return qxtest::utf8FromGbk(buffer.data());
}

TEST(NormalizeDateText, PutsTheDateWordsBehindTheDigitRuns) {
    EXPECT_EQ(normalized(u8"1990年1月5日"), "1990年01月05日");
    EXPECT_EQ(normalized(u8"1990 1 5"), "1990年01日5");
    EXPECT_EQ(normalized(u8"1990.1.5"), "1990年01日5");   // the second number is read as the day
    EXPECT_EQ(normalized(u8"出生19900105住址北京"), "19900105");  // 8 digits from 19: the words go
    EXPECT_EQ(normalized(u8"号码110101199001051234"), "199001051234");
}

TEST(NormalizeDateText, ALongTextIsCutAtTheWorkBuffer) {
    std::string text = "1990.";
    for (int i = 0; i < 40; ++i) text += "1.";
    std::array<char, 512> buffer{};
    std::copy(text.begin(), text.end(), buffer.begin());
    IDC_NormalizeDateText(buffer.data());
    EXPECT_LT(std::strlen(buffer.data()), static_cast<size_t>(kDateTextSize));
    EXPECT_EQ(std::string(buffer.data()).substr(0, 6), u8"1990年"_gbk);
}

TEST(NormalizeDateText, StopsAtTheWorkBufferWithoutLosingWhatItHolds) {
    // Fifteen single x runs: each is padded to two, the last ones get 月 and 日. The 31
    // bytes fill after the third-last x, which has no room left for its padding 0.
    std::string expected;
    for (int i = 0; i < 11; ++i) expected += "0x";
    expected += "0x月0x月x";
    EXPECT_EQ(normalized(u8"x.x.x.x.x.x.x.x.x.x.x.x.x.x.x."), expected);
}

TEST(BirthDateFromIdNumber, EighteenAndFifteenCharacters) {
    struct Case {
        const char* number;
        std::string expected;
    };
    const Case cases[] = {
        {"11010519491231002X", "1949年12月31日"},
        {"110105194912310021(wrong number)", "1949年12月31日"},   // the marker is not counted
        {"110105491231002", "1949年12月31日"},
        {"11010519491231002", ""},
    };
    for (const Case& c : cases) {
        char out[32] = "old";
        EXPECT_EQ(IDC_BirthDateFromIdNumber(c.number, out), 1);
        EXPECT_EQ(qxtest::utf8FromGbk(out), c.expected) << c.number;
    }
    char out[8];
    EXPECT_EQ(IDC_BirthDateFromIdNumber(nullptr, out), 0);
}

}  // namespace
