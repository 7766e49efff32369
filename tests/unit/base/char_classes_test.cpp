// Character classes, the case maps of the single-byte code pages and the look-alike maps.
// Code-page values are those of the published code pages (1252 Western, 1251 Cyrillic,
// 1250 Central European).
#include <gtest/gtest.h>

#include <string>

#include "base/char_classes.h"
#include "gbk.h"

using namespace qx;

TEST(CharClasses, AsciiTestsRejectEveryHighByte) {
    for (int ch = 128; ch < 256; ++ch) {
        EXPECT_FALSE(TXT_IsAlnum(ch)) << ch;
        EXPECT_FALSE(TXT_IsAsciiLetter(ch)) << ch;
        EXPECT_FALSE(TXT_IsDigit(ch)) << ch;
    }
    EXPECT_TRUE(TXT_IsAlnum('z'));
    EXPECT_TRUE(TXT_IsAlnum('0'));
    EXPECT_FALSE(TXT_IsAlnum('_'));
    EXPECT_FALSE(GBK_IsLeadByte(128));
    EXPECT_TRUE(GBK_IsLeadByte(129));
}

TEST(CharClasses, NoSetContainsTheZeroByte) {
    EXPECT_FALSE(TXT_IsOneLike(0));
    EXPECT_FALSE(TXT_IsSeparator(0));
    EXPECT_FALSE(TXT_IsStrokeLike(0));
    EXPECT_TRUE(TXT_IsDelimiter(0));  // bytes below 33 are delimiters by rule
    EXPECT_TRUE(TXT_IsPlainTextChar(0));
}

TEST(CharClasses, LettersByLanguage) {
    // 0xC0 is A grave in 1252 and the capital A in 1251; 0x8A is S caron in 1252.
    EXPECT_TRUE(TXT_IsLetterByLang(0xC0, 3));
    EXPECT_FALSE(TXT_IsLetterByLang(0xC0, 2));
    EXPECT_TRUE(TXT_IsUpperByLang(0x8A, 3));
    EXPECT_TRUE(TXT_IsUpperByLang(0xC0, 4));
    EXPECT_TRUE(TXT_IsUpperByLang(0xA8, 4));   // Cyrillic capital IO
    EXPECT_FALSE(TXT_IsUpperByLang(0xC0, 7));  // 1250 letters have no language rule here
    EXPECT_TRUE(TXT_IsLowerByLang(0xFF, 3));   // y diaeresis
    EXPECT_TRUE(TXT_IsLowerByLang(0xB8, 4));   // Cyrillic small io
    EXPECT_FALSE(TXT_IsLowerByLang(0xB8, 3));
    EXPECT_TRUE(TXT_IsAccentedI1252(0xEE));
    EXPECT_FALSE(TXT_IsAccentedI1252(0xEF));
}

TEST(CharClasses, TallShapesDependOnTheLanguage) {
    EXPECT_TRUE(TXT_IsTallShape('3', 1));
    EXPECT_FALSE(TXT_IsTallShape('3', 4));
    EXPECT_TRUE(TXT_IsTallShape('b', 1));
    EXPECT_FALSE(TXT_IsTallShape('b', 4));
    EXPECT_TRUE(TXT_IsTallShape('7', 4));
    EXPECT_TRUE(TXT_IsTallShape(0xE9, 3));
    EXPECT_FALSE(TXT_IsTallShape(0xE9, 1));
    for (int language : {1, 2, 3, 4, 7}) {
        EXPECT_FALSE(TXT_IsTallShape('0', language)) << language;
        EXPECT_FALSE(TXT_IsTallShape('t', language)) << language;
    }
}

TEST(CharClasses, WordBreakOfOrdinaryLettersDependsOnThePosition) {
    EXPECT_TRUE(TXT_IsWordBreakAt('x', 5, 9));  // 5 < 18 / 3
    EXPECT_FALSE(TXT_IsWordBreakAt('x', 6, 9));
    EXPECT_TRUE(TXT_IsWordBreakAt('.', 8, 9));
    EXPECT_TRUE(TXT_IsWordBreakAt(0xB0, 8, 9));
}

TEST(CharClasses, ChineseNumerals) {
    for (const std::string& digit : {u8"一"_gbk, u8"五"_gbk, u8"九"_gbk, u8"三十"_gbk})
        EXPECT_TRUE(GBK_IsChineseDigit(digit.c_str())) << qxtest::utf8FromGbk(digit);
    for (const std::string& other : {u8"十"_gbk, u8"零"_gbk, std::string("1"), std::string()})
        EXPECT_FALSE(GBK_IsChineseDigit(other.c_str())) << qxtest::utf8FromGbk(other);
    EXPECT_TRUE(GBK_IsFullColonOrSemicolon(u8"："_gbk.c_str()));
    EXPECT_TRUE(GBK_IsFullColonOrSemicolon(u8"；"_gbk.c_str()));
    EXPECT_FALSE(GBK_IsFullColonOrSemicolon((u8"："_gbk + "x").c_str()));
    EXPECT_TRUE(TXT_IsPlainOrChineseOne(u8"一"_gbk.c_str()));
    EXPECT_FALSE(TXT_IsPlainOrChineseOne(u8"二"_gbk.c_str()));
}

struct CaseMapCase {
    int language;
    unsigned char ch;
    unsigned char lower;
    unsigned char upper;
};

TEST(CaseMaps, FollowTheCodePageOfTheLanguage) {
    const CaseMapCase cases[] = {
        {3, 0xC0, 0xE0, 0xC0},  // A grave
        {3, 0xE9, 0xE9, 0xC9},  // e acute
        {3, 0x8A, 0x9A, 0x8A},  // S caron
        {3, 0x9F, 0xFF, 0x9F},  // Y diaeresis
        {3, 0xFF, 0xFF, 0x9F},
        {4, 0x9F, 0x9F, 0x9F},  // not a letter in 1251
        {4, 0xA8, 0xB8, 0xA8},  // IO
        {4, 0xB8, 0xB8, 0xA8},
        {4, 0xDF, 0xFF, 0xDF},  // YA
        {7, 0x8D, 0x9D, 0x8D},  // T caron
        {7, 0xA5, 0xB9, 0xA5},  // A ogonek
        {7, 0xBC, 0xBE, 0xBC},  // L caron
        {7, 0xB3, 0xB3, 0xA3},  // l stroke
        {2, 0xC0, 0xC0, 0xC0},  // double-byte text has no such case
        {2, 'q', 'q', 'Q'},
        {4, 'Q', 'q', 'Q'},
    };
    for (const CaseMapCase& c : cases) {
        EXPECT_EQ(TXT_ToLowerByLang(c.ch, c.language), c.lower) << c.language << " " << int(c.ch);
        EXPECT_EQ(TXT_ToUpperByLang(c.ch, c.language), c.upper) << c.language << " " << int(c.ch);
    }
    EXPECT_EQ(TXT_ToUpperByLang(0xF7, 3), 0xD7);  // the division sign falls in the range
    EXPECT_EQ(TXT_ToUpper1252(0xF7), 0xF7);
    EXPECT_EQ(TXT_ToUpper1252(0xE0), 0xC0);
}

TEST(CaseMaps, DoubleByteTextKeepsItsTrailBytes) {
    // The second byte of this character is 'a'.
    std::string text = "gb" + u8"乤"_gbk + u8"广东"_gbk + "x";
    const std::string expected = "GB" + u8"乤"_gbk + u8"广东"_gbk + "X";
    STR_ToUpperByLang(text.data(), 2);
    EXPECT_EQ(text, expected);
    STR_ToLowerByLang(text.data(), 2);
    EXPECT_EQ(text, "gb" + u8"乤"_gbk + u8"广东"_gbk + "x");

    std::string western = "caf\xE9";
    STR_ToUpperByLang(western.data(), 3);
    EXPECT_EQ(western, "CAF\xC9");
}

TEST(LookalikeMaps, MoveReadingsBetweenLettersAndDigits) {
    EXPECT_EQ(TXT_ToUpperLookalike('0'), 'O');
    EXPECT_EQ(TXT_ToUpperLookalike('l'), 'I');
    EXPECT_EQ(TXT_ToUpperLookalike('1'), '1');
    EXPECT_EQ(TXT_ToUpperLookalikeByLang('1', 1), 'I');
    EXPECT_EQ(TXT_ToUpperLookalikeByLang(0xE0, 3), 0xC0);
    EXPECT_EQ(TXT_ToLowerLookalike('I'), 'l');
    EXPECT_EQ(TXT_ToLowerLookalike('0'), 'o');
    EXPECT_EQ(TXT_ToLowerLookalikeByLang(0xC0, 4), 0xE0);
    const std::string letters = "OoIlzZBgx";
    const std::string digits = "00112289x";
    for (size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(TXT_ToDigitLookalike(letters[i]), digits[i]);
    EXPECT_EQ(TXT_DropDescender('p'), 'P');
    EXPECT_EQ(TXT_DropDescender('g'), '9');
    EXPECT_EQ(TXT_AddDescender('9'), 'g');
    EXPECT_EQ(TXT_AddDescender('i'), 'j');
}

TEST(AccentedVowels, ClassesAndComposition) {
    EXPECT_EQ(TXT_AccentedVowelClass(0xC5), 2);  // A ring
    EXPECT_EQ(TXT_AccentedVowelClass(0xEF), 11);
    EXPECT_EQ(TXT_AccentedVowelClass('a'), 0);
    EXPECT_EQ(TXT_ComposeAccented(5, 2, '?'), 0xC4);  // A diaeresis
    EXPECT_EQ(TXT_ComposeAccented(6, 2, '?'), 0xC3);  // A tilde
    EXPECT_EQ(TXT_ComposeAccented(0, 2, '?'), 'A');
    EXPECT_EQ(TXT_ComposeAccented(5, 7, '?'), 0xF6);  // o diaeresis
    EXPECT_EQ(TXT_ComposeAccented(3, 5, '?'), 0xE9);  // e acute
    EXPECT_EQ(TXT_ComposeAccented(4, 8, '?'), 0xDB);  // U circumflex
    EXPECT_EQ(TXT_ComposeAccented(7, 1, '?'), 'i');
    EXPECT_EQ(TXT_ComposeAccented(6, 5, '?'), '?');   // no e tilde
    EXPECT_EQ(TXT_ComposeAccented(7, 6, '?'), '?');   // no O ring
}
