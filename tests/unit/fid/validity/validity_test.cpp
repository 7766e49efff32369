// The validity period repaired from its text and rebuilt from its character boxes, and
// the date check of a finished text.
#include <gtest/gtest.h>

#include <string>

#include "../recognised_line.h"
#include "fid/validity.h"
#include "gbk.h"

namespace {

using namespace qx;
using fidtest::charsInCells;
using fidtest::RecognisedLine;

TEST(CheckValidityDates, CountsThePlausibleDates) {
    struct Case {
        std::u8string_view text;
        int expected;
    };
    const Case cases[] = {
        {u8"2010.05.01-2020.05.01", 2}, {u8"2010.05.01-长期", 2}, {u8"2010.05.01-2020.13.01", 1},
        {u8"2010.05.32-2020.05.01", 1}, {u8"1810.05.01-2020.05.01", 1}, {u8"2010.05.01", 0},
        {u8"2010.05.01-2020.05.01-2030.05.01", 0},   // 30 bytes or more
    };
    for (const Case& c : cases)
        EXPECT_EQ(IDC_CheckValidityDates(qxtest::gbk(c.text).c_str()), c.expected) << qxtest::utf8FromGbk(qxtest::gbk(c.text));
}

std::string repaired(std::u8string_view text, int& result, std::u8string_view otherText = u8"",
                     ValidityTerm term = ValidityTerm::Years) {
    RecognisedLine line({});
    line.setText(qxtest::gbk(text));
    RecognisedLine other({});
    other.setText(qxtest::gbk(otherText));
    result = IDC_RepairFieldText(&line.entry(), line.textBuffer(), 9, otherText.empty() ? nullptr : &other.entry(), term);
    return qxtest::utf8FromGbk(line.text());
}

TEST(RepairValidityText, RewritesSixteenDigitsAsAPeriod) {
    struct Case {
        std::u8string_view text, expected;
    };
    const Case cases[] = {
        {u8"2015.0312-2025.03.12", u8"2015.03.12-2025.03.12"},   // a missing dot
        {u8"2015.03.12-2025.O3.12", u8"2015.03.12-2025.03.12"},  // O read for 0
        {u8"015.03.12-2025.03.12", u8"2015.03.12-2025.03.12"},   // the year's 2 was lost
        {u8"1015.03.12-2025.03.12", u8"2015.03.12-2025.03.12"},  // 1 read for 2
        {u8"2016.02.29-2026.03.01", u8"2016.02.29-2026.03.01"},  // a leap day keeps its end
        {u8"2015.03.12-2025", u8"2015.03.12-2025"},              // too few digits: unchanged
        // The second byte of 丱 is an O: it is part of the character, not a 0.
        {u8"丱2015.03.12-2025.03.12", u8"2015.03.12-2025.03.12"},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(repaired(c.text, result), qxtest::utf8FromGbk(qxtest::gbk(c.expected)));
        EXPECT_EQ(result, 0);
    }
}

// A temporary card runs three months: its end is no copy of the start's month and day.
TEST(RepairValidityText, TemporaryCardKeepsItsEndDate) {
    struct Case {
        std::u8string_view text, expected;
    };
    const Case cases[] = {
        {u8"20161118-20170218", u8"2016.11.18-2017.02.18"},
        {u8"2016.03.18-2016.O6.18", u8"2016.03.18-2016.06.18"},
        {u8"016.03.18-2016.06.18", u8"2016.03.18-2016.06.18"},   // the year's 2 was lost
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(repaired(c.text, result, u8"", ValidityTerm::Months), qxtest::utf8FromGbk(qxtest::gbk(c.expected)));
        EXPECT_EQ(result, 0);
    }
    int result = -1;
    EXPECT_EQ(repaired(u8"2016.03.18-2016.06.18", result), "2016.03.18-2016.03.18");
}

TEST(RepairValidityText, LongTermFromEitherLine) {
    int result = 0;
    EXPECT_EQ(repaired(u8"20100501长期", result), "2010.05.01-长期");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(repaired(u8"2010.05.01-", result, u8"长期"), "2010.05.01-长期");
    EXPECT_EQ(result, 1);
}

// A validity line recognised character by character on a grid of 21-pixel cells.
struct BoxCase {
    std::u8string_view cells;
    std::u8string_view expected;
    int review;
};

TEST(CorrectValidity, RebuildsThePeriodFromTheDigitCells) {
    const BoxCase cases[] = {
        // The end month misread: unified with the start's.
        {u8"2015.03.12-2025.08.12", u8"2015.03.12-2025.03.12", 1},
        // The end year's decade misread (20 years would be a term of its own).
        {u8"2015.03.12-2045.03.12", u8"2015.03.12-2025.03.12", 1},
        // A five-year term across a decade.
        {u8"2018.06.30-2013.06.30", u8"2018.06.30-2023.06.30", 1},
        // February 29 to March 1 is right as it stands.
        {u8"2016.02.29-2026.03.01", u8"2016.02.29-2026.03.01", 0},
        // A dot the recognition lost leaves its cell empty.
        {u8"2015.03 12-2025.08.12", u8"2015.03.12-2025.03.12", 1},
    };
    for (const BoxCase& c : cases) {
        RecognisedLine line(charsInCells(c.cells, 21, 14));
        int review = -1;
        IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
        EXPECT_EQ(qxtest::utf8FromGbk(line.text()), qxtest::utf8FromGbk(qxtest::gbk(c.expected)));
        EXPECT_EQ(review, c.review) << qxtest::utf8FromGbk(qxtest::gbk(c.cells));
    }
}

TEST(CorrectValidity, AcceptsAUsualTermAsRead) {
    RecognisedLine line(charsInCells(u8"2015.03.12-2025.03.12", 21, 14));
    line.setText(u8"2015.03.12-2025.O3.12"_gbk);
    int review = -1;
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_EQ(line.text(), "2015.03.12-2025.03.12");
    EXPECT_EQ(review, -1);
    // A leap day ends on February 28 of a common year.
    line.setText("2016.02.29-2021.02.29");
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_EQ(line.text(), "2016.02.29-2021.02.28");
    // The text lost a digit but the boxes hold a usual term: rebuilt, nothing to review.
    line.setText("2015.03.12-2025.03.1");
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_EQ(line.text(), "2015.03.12-2025.03.12");
    EXPECT_EQ(review, -1);
}

TEST(CorrectValidity, LongTermKeepsTheStartDate) {
    RecognisedLine line(charsInCells(u8"2010.05.01-长期", 21, 14));
    int review = -1;
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_EQ(qxtest::utf8FromGbk(line.text()), "2010.05.01-长期");
}

// A tabular font prints a 1 narrow in the middle of a digit's cell: its wider margins
// are no missing digit, while the lost dots between two 1s still are.
TEST(CorrectValidity, NarrowOnesStandInTheMiddleOfTheirCells) {
    // "2011.11.18-长期" on a 21-pixel pitch: digits 14 pixels wide, each 1 six pixels wide
    // four pixels into its digit's place; the dots and the dash were cleaned away.
    auto one = [](int cell) { return fidtest::Char{u8"1", cell * 21 + 4, cell * 21 + 9}; };
    auto wide = [](std::u8string_view code, int cell) { return fidtest::Char{code, cell * 21, cell * 21 + 13}; };
    RecognisedLine line({wide(u8"2", 0), wide(u8"0", 1), one(2), one(3), one(5), one(6), one(8), wide(u8"8", 9),
                         wide(u8"长", 11), wide(u8"期", 12)});
    int review = -1;
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_EQ(qxtest::utf8FromGbk(line.text()), "2011.11.18-长期");
}

TEST(CorrectValidity, FarApartDigitsStayWithinTheGapText) {
    // Digits thousands of cells apart would ask for more gap marks than the line holds.
    RecognisedLine line({{u8"2", 0, 13}, {u8"0", 30000, 30013}, {u8"1", 31000, 31013}, {u8"5", 32000, 32013}});
    line.entry().w = 32014;
    int review = -1;
    IDC_CorrectValidity(&line.entry(), line.textBuffer(), 9, &review);
    EXPECT_LT(line.text().size(), 32u);
}

}  // namespace
