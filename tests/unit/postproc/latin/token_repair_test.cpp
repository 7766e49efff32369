// Runs of glyphs that read as digits or letters alike, read both ways and written back
// the way their context supports.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/token_repair.h"

using namespace qx;
using namespace latintest;

namespace {

std::string resolved(Line& line, uint16_t language = kOppEnglish, std::vector<std::string> words = {}) {
    LatinEntry e(language, std::move(words));
    OPP_ResolveMixedTokens(line.block.get(), e.get());
    return line.text();
}

}  // namespace

TEST(TokenRepair, ReadsRunsByTheirContext) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"l0 ", "10 "},          // holds a zero and is ended by a space: a number
        {"3.l4", "3.14"},        // the stop joins before a digit-like glyph
        {"so l am", "so I am"},  // the English pronoun
        {"7 up", "7 up"},        // a 7 at the start is a digit
        {"pay 5O", "pay 50"},
    };
    for (const Case& c : cases) {
        Line line(Line::letters(c.text));
        EXPECT_EQ(resolved(line), c.expected) << c.text;
    }
    Line german(Line::letters("so l am"));
    EXPECT_EQ(resolved(german, 1), "so l am");
}

TEST(TokenRepair, ScoresDecideBetweenFiveAndS) {
    Line digit({{"S", {{"S", 700}, {"5", 900}}}});
    EXPECT_EQ(resolved(digit), "5");
    Line letter({{"S", {{"S", 860}, {"5", 820}}}});
    EXPECT_EQ(resolved(letter, kOppEnglish, {"sun"}), "S");
}

TEST(TokenRepair, AnUnknownLetterReadingFallsBackToDigits) {
    // A glyph alone: the general dictionary decides whether a word begins with it.
    Line known(Line::letters("O"));
    EXPECT_EQ(resolved(known, kOppEnglish, {"ox"}), "O");
    Line unknown(Line::letters("O"));
    EXPECT_EQ(resolved(unknown, kOppEnglish, {"ax"}), "0");
    // After a space and a word, a lone glyph ended by the text's end is a digit.
    Line afterWord(Line::letters("x O"));
    EXPECT_EQ(resolved(afterWord, kOppEnglish, {"ox"}), "x 0");
}

TEST(TokenRepair, ATokenEndsAtItsCapacity) {
    // 64 capital O's end the first token of 63, the 64th is left, and the rest
    // starts a new token that the space ends as a number.
    const std::string text = std::string(100, 'O') + " ";
    Line line(Line::letters(text));
    EXPECT_EQ(resolved(line), std::string(64, 'O') + std::string(36, '0') + " ");
}
