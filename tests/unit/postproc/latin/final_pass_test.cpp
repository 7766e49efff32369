// The final dictionary pass: unknown words tried with confusion alphabets and two-letter
// rewrites against a hand-built trie.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/final_pass.h"

using namespace qx;
using namespace latintest;

namespace {

std::string finished(const std::string& text, std::vector<std::string> words, uint16_t language = kOppEnglish,
                     int score = 700) {
    Line line(Line::letters(text), score);
    LatinEntry e(language, std::move(words));
    OPP_FinishLine(line.block.get(), e.get());
    return line.text();
}

}  // namespace

TEST(FinalPass, RepairsUnknownWordsByConfusion) {
    struct Case { const char* text; const char* expected; };
    const std::vector<std::string> words = {"hello", "map", "barn", "world", "two", "good"};
    const Case cases[] = {
        {"hollo", "hello"},          // a weak o read for e
        {"rnap", "map"},             // r n for m: the text shrinks
        {"bam", "barn"},             // m for r n: the text grows
        {"hvo", "two"},              // h v for t w
        {"aood", "good"},            // an a read for g, from the second alphabet
        {"hello world", "hello world"},
        {"qqq hollo", "qqq hello"},
    };
    for (const Case& c : cases) EXPECT_EQ(finished(c.text, words), c.expected) << c.text;
}

TEST(FinalPass, WellReadLettersOfShortWordsStay) {
    EXPECT_EQ(finished("hollo", {"hello"}, kOppEnglish, 950), "hollo");
    EXPECT_EQ(finished("rnap", {"map"}, kOppEnglish, 950), "rnap");
}

TEST(FinalPass, KeepsTheTextMapInStepWithTheText) {
    Line line(Line::letters("rnap bam"), 700);
    LatinEntry e(kOppEnglish, {"map", "barn"});
    OPP_FinishLine(line.block.get(), e.get());
    ASSERT_EQ(line.text(), "map barn");
    // m took the r's box; the boxes of a and p moved one place left; rn of barn share m's box.
    const uint8_t expected[] = {0, 2, 3, kMapNoBox, 4, 5, 6, 6};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(line.block->textMap[p], expected[p]) << p;
    EXPECT_EQ(line.block->textMap[8], kMapPastEnd);
}

TEST(FinalPass, LoneAccentedVowelOfLanguageTwo) {
    EXPECT_EQ(finished(western(u8"a é b"), {}, 2), western(u8"a è b"));
    EXPECT_EQ(finished(western(u8"a é b"), {}, 3), western(u8"a é b"));
}

TEST(FinalPass, LongWordsAreNeverChecked) {
    // Eighteen letters and more are no dictionary word, nor is their tail.
    const std::string longWord = "abcdefghijkmnpqrst";
    EXPECT_EQ(finished(longWord + "hollo", {"hello"}), longWord + "hollo");
    EXPECT_EQ(finished("hollo " + longWord, {"hello"}), "hello " + longWord);
}

TEST(AlternativeLetter, AlphabetsAndSpecialRules) {
    LatinEntry english(kOppEnglish), swedish(5), german(1);
    EXPECT_EQ(OPP_AlternativeLetter('o', 0, 700, english.get(), 6), 'e');
    EXPECT_EQ(OPP_AlternativeLetter('o', 1, 700, english.get(), 6), 'c');
    EXPECT_EQ(OPP_AlternativeLetter('o', 4, 700, english.get(), 6), 'o');
    EXPECT_EQ(OPP_AlternativeLetter('o', 0, 900, english.get(), 6), 'o');
    EXPECT_EQ(OPP_AlternativeLetter('o', 0, 830, english.get(), 5), 'o');
    EXPECT_EQ(OPP_AlternativeLetter('b', 0, 500, english.get(), 6), 'b');
    EXPECT_EQ(OPP_AlternativeLetter('I', kSpecialLevel, 880, english.get(), 3), 'l');
    EXPECT_EQ(OPP_AlternativeLetter('L', kSpecialLevel, 700, english.get(), 3), 't');
    EXPECT_EQ(OPP_AlternativeLetter('i', kSpecialLevel, 700, english.get(), 3), 'i');
    EXPECT_EQ(OPP_AlternativeLetter('i', kSpecialLevel, 700, german.get(), 3), 237);
    EXPECT_EQ(OPP_AlternativeLetter(228, kSpecialLevel, 700, swedish.get(), 3), 229);
    EXPECT_EQ(OPP_AlternativeLetter(228, kSpecialLevel, 700, german.get(), 3), 246);
}
