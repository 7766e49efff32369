// Counters of character classes and the blank compaction of line texts.
#include <gtest/gtest.h>

#include <string>

#include "fid/text_classes.h"
#include "gbk.h"

using namespace qx;

namespace {

TEST(TextCounters, CountDoubleByteByLanguage) {
    const std::string two = u8"张三"_gbk;
    EXPECT_EQ(BCK_CountDoubleByte(two.c_str(), 2), 2);
    EXPECT_EQ(BCK_CountDoubleByte(two.c_str(), 3), 0);
    EXPECT_EQ(BCK_CountDoubleByte("\xd5", 2), 0);          // a lead byte alone
    EXPECT_EQ(BCK_CountDoubleByte((u8"a张"_gbk + "\xd5").c_str(), 2), 1);  // a lead byte last
    EXPECT_EQ(BCK_CountDoubleByte(nullptr, 2), 0);
}

TEST(TextCounters, CountWords) {
    struct Case {
        const char* text;
        int words;
    };
    for (const Case c : {Case{"a b", 1}, Case{"ab cd", 2}, Case{"a1b", 1}, Case{"TEL", 1}, Case{"", 0},
                         Case{"x.y", 1}, Case{"ab1", 1}})
        EXPECT_EQ(BCK_CountWords(c.text, 1), c.words) << c.text;
    EXPECT_EQ(BCK_CountWords((u8"张三ab"_gbk).c_str(), 2), 1);
}

TEST(TextCounters, LongestDigitRunSpansSeparatorsNotLetters) {
    EXPECT_EQ(BCK_LongestDigitRun("010-6552-1234"), 11);
    EXPECT_EQ(BCK_LongestDigitRun("123a45"), 3);
    EXPECT_EQ(BCK_LongestDigitRun("11010519491231002X"), 18);
    EXPECT_EQ(BCK_LongestDigitRun("-12"), 2);
    EXPECT_EQ(BCK_LongestDigitRun(""), 0);
    EXPECT_EQ(BCK_LongestDigitRun(nullptr), -1);
}

TEST(TextCounters, LettersAndSeparators) {
    EXPECT_EQ(BCK_IsLetter(200, 3), 1);
    EXPECT_EQ(BCK_IsLetter(200, 2), 0);
    EXPECT_EQ(BCK_IsLetter('q', 2), 1);
    EXPECT_EQ(BCK_IsLetter(0, 3), 0);
    EXPECT_EQ(BCK_IsSeparator(' '), 1);
    EXPECT_EQ(BCK_IsSeparator('@'), 1);
    EXPECT_EQ(BCK_IsSeparator('a'), 0);
    EXPECT_EQ(BCK_CountDigits("a1b22"), 3);
}

std::string compacted(std::string text, int digitRule = 0, int pairRule = 1) {
    BCK_CompactBlanks(text.data(), digitRule, pairRule);
    return text.c_str();
}

TEST(CompactBlanks, RewritesLineTexts) {
    // The spaced letters join; the blanks they leave behind are only partly taken back.
    EXPECT_EQ(compacted("T E L 12345"), "TEL  12345");
    EXPECT_EQ(compacted("F A X: 123"), "FAX :123");
    EXPECT_EQ(compacted("TEL: 123"), "TEL:123");
    EXPECT_EQ(compacted("12 (3)"), "12 (3)");           // a digit and a bracket keep their blank
    EXPECT_EQ(compacted("  abc"), "abc");
    EXPECT_EQ(compacted(":abc"), "abc");
    EXPECT_EQ(compacted("1 2", 1), "12");
    EXPECT_EQ(compacted("1 2", 0), "1 2");
    EXPECT_EQ(compacted(u8"张 三"_gbk), u8"张三"_gbk);     // the pair rule
    EXPECT_EQ(compacted(u8"张 三"_gbk, 0, 0), u8"张 三"_gbk);
    EXPECT_EQ(BCK_CompactBlanks(nullptr, 0, 0), nullptr);
}

// A blank in the last place is never followed past the terminator: after a Chinese
// character it goes, after a letter it stays.
TEST(CompactBlanks, TrailingBlankStaysInsideTheText) {
    EXPECT_EQ(compacted(u8"住址 "_gbk), u8"住址"_gbk);
    EXPECT_EQ(compacted("ab "), "ab ");
}

TEST(TextRewrites, UncalledHelpers) {
    std::string phone = "Tel: 0755-1234 ext";
    BCK_LettersToDigits(phone.data());
    EXPECT_STREQ(phone.c_str(), "0755-1234");
    std::string words = "ab-12 cd";
    BCK_KeepDigitsAndDash(words.data());
    EXPECT_STREQ(words.c_str(), "-12");
    EXPECT_EQ(BCK_CountOccurrences("aaa", "aa"), 2);
    EXPECT_EQ(BCK_FirstDigitIndex("tel +(86)1"), 4);
    EXPECT_NE(BCK_FindNoCase("Te1ephone", "TELEPHONE", 1), nullptr);
    EXPECT_NE(BCK_FindNoCase("the  ROAD", "road", 1), nullptr);
    EXPECT_EQ(BCK_FindNoCase("TOAD", "ROAD", 1), nullptr);
    EXPECT_NE(BCK_FindWord("NO. 5 CHINA", "CHINA", 1), nullptr);
    EXPECT_EQ(BCK_FindWord("CHINATOWN", "CHINA", 1), nullptr);
}

}  // namespace
