// Case and digit repair from the height of a glyph against nearby letters whose case
// its shape shows. Lines are drawn level: capitals, ascenders and digits from row 10,
// x-height letters from row 16, all on the base line at row 30.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/case_digit_repair.h"
#include "postproc/latin_line.h"

using namespace qx;
using namespace latintest;

namespace {

// Draws the glyph at text position p as an x-height glyph.
void lower(Line& line, int p) {
    CharBoxRecord& box = line.box(line.block->textMap[p]);
    box.y0 = kSmallTop;
    box.h = static_cast<int16_t>(box.y1 - box.y0 + 1);
}

std::string repaired(Line& line, uint16_t language = kOppEnglish) {
    LatinEntry e(language);
    OPP_FixCaseAndDigits(line.block.get(), e.get());
    return line.text();
}

}  // namespace

TEST(CaseRepair, TakesTheCaseFromTheNeighboursHeight) {
    Line tall(Line::letters("maCen"));
    EXPECT_EQ(repaired(tall), "maCen");  // its top stands above the e's

    Line small(Line::letters("maCen"));
    lower(small, 2);
    EXPECT_EQ(repaired(small), "macen");
}

TEST(CaseRepair, DigitsForLettersAmongLetters) {
    struct Case { const char* text; int drawnSmall; std::vector<Reading> readings; const char* expected; };
    const Case cases[] = {
        {"ma2en", 2, {{"2", 800}, {"z", 750}}, "mazen"},
        {"ma0en", 2, {{"0", 800}, {"o", 790}}, "maoen"},
        {"m12en", 2, {{"2", 800}, {"z", 750}}, "m12en"},   // after a digit: a number
        {"ma5en", 2, {{"5", 900}, {"s", 700}}, "ma5en"},   // read far better as the digit
        {"ma5en", 2, {{"5", 800}, {"S", 750}}, "masen"},
    };
    for (const Case& c : cases) {
        std::vector<Piece> pieces = Line::letters(c.text);
        pieces[2].readings = c.readings;
        Line line(pieces);
        lower(line, c.drawnSmall);
        EXPECT_EQ(repaired(line), c.expected) << c.text;
    }
}

TEST(CaseRepair, LeavesGlyphsThatShareABoxOrLackANearReference) {
    Line shared({{"m"}, {"a"}, {"Ce"}, {"n"}});
    lower(shared, 2);
    EXPECT_EQ(repaired(shared), "maCen");

    // The nearest letter whose case shows stands nine places away.
    Line far(Line::letters("soCoooooooome"));
    lower(far, 2);
    EXPECT_EQ(repaired(far), "soCoooooooome");
}

TEST(CaseRepair, AccentedCapitalInsideASentenceIsLowered) {
    const std::string text = western(u8"kaÖn ÖLA");
    Line line(Line::letters(text));
    EXPECT_EQ(repaired(line, 1), western(u8"kaön ÖLA"));
}

TEST(CaseScore, PercentOfTheGlyphHeightAgainstTheReference) {
    // 25 percent above an x-height letter's top: a capital.
    EXPECT_EQ(OPP_CaseScore(10, 15, 1, 2, 0, 1, 20, 0), 11);
    EXPECT_EQ(OPP_CaseScore(15, 15, 1, 2, 0, 1, 20, 0), -14);
    EXPECT_EQ(OPP_CaseScore(10, 10, 2, 0, 0, 1, 20, 0), 17);
    // A line rising 100/1000: a reference 40 pixels to the left stands 4 rows lower.
    EXPECT_EQ(OPP_CaseScore(10, 14, 2, 0, 40, 1, 20, 100), 17);
    EXPECT_EQ(OPP_CaseScore(10, 14, 2, 0, 0, 1, 0, 100), 0);
}

TEST(LineSlope, RisingBottomsGiveASlopeAndMixedOnesNone) {
    Line rising(Line::letters("abcdefgh"));
    for (int i = 0; i < 8; ++i) rising.box(i).y1 = static_cast<int16_t>(kBaseline - i);
    // Samples at positions 2 to 5: bottoms 28 down to 25 over 30 pixels.
    EXPECT_EQ(OPP_LineSlope(rising.block.get()), 100);

    Line mixed(Line::letters("abcdefgh"));
    for (int i = 0; i < 8; ++i) mixed.box(i).y1 = static_cast<int16_t>(kBaseline + (i % 2));
    EXPECT_EQ(OPP_LineSlope(mixed.block.get()), 0);
    Line shortLine(Line::letters("abc"));
    EXPECT_EQ(OPP_LineSlope(shortLine.block.get()), 0);
}
