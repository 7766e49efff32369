// The engine's string routines: null handling, bounds and the formatted print.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/strings.h"

using namespace qx;

TEST(Strings, NullArgumentsGiveZeroMinusOneOrNull) {
    char buffer[8] = "keep";
    EXPECT_EQ(STR_Len(nullptr), 0);
    EXPECT_EQ(STR_Copy(nullptr, "x"), 0);
    EXPECT_EQ(STR_Cat(nullptr, "x"), 0);
    EXPECT_EQ(STR_Cat(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "keep");
    // The comparisons give -1 as soon as one side is null. Two nulls give -1 as well, so they do
    // not count as equal.
    EXPECT_EQ(STR_Cmp(nullptr, "a"), -1);
    EXPECT_EQ(STR_CmpN("a", nullptr, 3), -1);
    EXPECT_EQ(STR_CmpNoCase(nullptr, nullptr), -1);
    EXPECT_EQ(STR_CmpRange(nullptr, "a", "a"), -1);
    EXPECT_EQ(STR_Find(static_cast<const char*>(nullptr), "a"), nullptr);
    EXPECT_EQ(STR_Find("a", nullptr), nullptr);
    EXPECT_EQ(STR_FindRange("abc", nullptr, nullptr), nullptr);
    EXPECT_EQ(STR_Chr(static_cast<const char*>(nullptr), 'a'), nullptr);
    EXPECT_EQ(STR_Dup(nullptr), nullptr);
    EXPECT_EQ(STR_ToInt(nullptr), 0);
    // A null text counts as blank, so callers need no null test of their own before this one.
    EXPECT_EQ(STR_IsBlank(nullptr), 1);
    EXPECT_EQ(STR_Printf(nullptr, "%d", 1), 0);
    EXPECT_EQ(STR_ToUpper(nullptr), nullptr);
    // A null source empties the target.
    EXPECT_EQ(STR_Copy(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    // The copy above has emptied the buffer; it is refilled so that the next empty result is the
    // work of STR_CopyN.
    std::strcpy(buffer, "keep");
    EXPECT_EQ(STR_CopyN(buffer, nullptr, 3), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(Strings, BoundedCopiesStopAtTheirLimitAndTerminate) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Three characters and the terminator take indices 0 to 3, so index 4 still shows the fill.
    EXPECT_EQ(STR_CopyN(buffer, "abcdef", 3), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');  // n + 1 bytes and no more

    int limit = 10;
    // The limit works both ways: it goes in as the most that may be copied and comes back as the
    // number copied, here 10 and then 2.
    EXPECT_EQ(STR_CopyCounted(buffer, &limit, "xy"), 2);
    EXPECT_EQ(limit, 2);

    std::strcpy(buffer, "ab");
    // The result counts the characters added, not the new length, which is 4 here.
    EXPECT_EQ(STR_CatN(buffer, "cdefgh", 2), 2);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(STR_Cat(buffer, "ef"), 2);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(STR_LenN("abcdef", 4), 4);
}

TEST(Strings, CopyOfATailOntoItsOwnFrontWorks) {
    char buffer[] = "  value";
    // Source and target overlap, with the target in front. The five letters and the terminator
    // move two places down, as when leading blanks are trimmed.
    EXPECT_EQ(STR_Copy(buffer, buffer + 2), 5);
    EXPECT_STREQ(buffer, "value");
    // Copying a text onto itself leaves it as it is and still returns its length.
    EXPECT_EQ(STR_Copy(buffer, buffer), 5);
}

TEST(Strings, DupOfEmptyIsNull) {
    // An empty text gives null just as a null one does, so a null result does not have to mean
    // that memory ran out.
    EXPECT_EQ(STR_Dup(""), nullptr);
    char* copy = STR_Dup("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    MEM_Free(copy);
}

TEST(Strings, ComparisonsTakeBytesUnsigned) {
    EXPECT_EQ(STR_Cmp("abc", "abc"), 0);
    // 0xB0 is 176 as an unsigned byte and lies above 'a', which is 97. Read as signed it would be
    // -80 and reverse the order.
    EXPECT_GT(STR_Cmp("\xB0\xA1", "a"), 0);  // a GBK lead byte sorts after ASCII
    EXPECT_LT(STR_Cmp("ab", "abc"), 0);
    EXPECT_EQ(STR_CmpN("abcX", "abcY", 3), 0);
    EXPECT_EQ(STR_CmpN("x", "y", 0), 0);
    EXPECT_EQ(STR_CmpNoCase("Field Key", "FIELD KEY"), 0);
    // The limit 6 stops before the letters X and Y that differ.
    EXPECT_EQ(STR_CmpNNoCase("ocrcfgX", "OCRCFGY", 6), 0);
    // Where one text ends the raw bytes decide.
    EXPECT_EQ(STR_CmpNoCase("ab", "abc"), -'c');
}

TEST(Strings, CmpRangeTellsPrefixesApart) {
    const char range[] = "abcdef";
    // The end pointer is exclusive, so range to range + 3 stands for "abc".
    EXPECT_EQ(STR_CmpRange("abc", range, range + 3), 0);
    // A text that is shorter than the range gives 1, and so does a longer one. The sign therefore
    // does not tell which of the two ended first.
    EXPECT_EQ(STR_CmpRange("ab", range, range + 3), 1);
    EXPECT_EQ(STR_CmpRange("abcd", range, range + 3), 1);
    EXPECT_EQ(STR_CmpRange("abz", range, range + 3), 'z' - 'c');
    // An end before the start is treated like a missing argument and gives -1.
    EXPECT_EQ(STR_CmpRange("abc", range + 3, range), -1);
}

TEST(Strings, SearchesFindTheFirstOccurrence) {
    const char* text = "Resource EN, Resource CH";
    EXPECT_EQ(STR_Find(text, "Resource"), text);
    EXPECT_EQ(STR_Find(text, "CH"), text + 22);
    // An empty pattern matches at the start of the text, whereas the empty range further down
    // finds nothing.
    EXPECT_EQ(STR_Find(text, ""), text);
    EXPECT_EQ(STR_Find("", "a"), nullptr);
    EXPECT_EQ(STR_Find(text, "DE"), nullptr);
    EXPECT_EQ(STR_FindNoCase(text, "resource ch"), text + 13);
    const char pattern[] = "EN, X";
    // Just the first three characters, "EN,", are searched for; the whole pattern with its X does
    // not occur in the text.
    EXPECT_EQ(STR_FindRange(text, pattern, pattern + 3), text + 9);
    EXPECT_EQ(STR_FindRange(text, pattern, pattern), nullptr);
    // "CH" stands at 22, behind the limit at 10, so it does not count.
    EXPECT_EQ(STR_FindBefore(text, "CH", text + 10), nullptr);
    EXPECT_EQ(STR_Chr(text, 'E'), text + 9);
    // Searching for 0 finds the terminator instead of giving null.
    EXPECT_EQ(STR_Chr(text, 0), text + std::strlen(text));
    EXPECT_EQ(STR_RChr(text, 'R'), text + 13);
    EXPECT_EQ(STR_RChr(text, 'Z'), nullptr);
}

TEST(Strings, CaseAndCharacterCounts) {
    // The two high bytes form one GBK character between ASCII letters. The changes of case below
    // work in place and must leave both bytes alone, or the character would turn into another.
    char text[] = "Tel\xB0\xA1x";
    EXPECT_STREQ(STR_ToUpper(text), "TEL\xB0\xA1X");
    EXPECT_STREQ(STR_ToLower(text), "tel\xB0\xA1x");
    // With 2 or 6 as the second argument the byte pair counts as one character, which makes 5;
    // with 1 every byte counts, which makes 6.
    EXPECT_EQ(STR_CharCount(text, 2), 5);
    EXPECT_EQ(STR_CharCount(text, 6), 5);
    EXPECT_EQ(STR_CharCount(text, 1), 6);
    // A lead byte without its second byte counts as one character, so the count must not step over
    // the terminator.
    EXPECT_EQ(STR_CharCount("\xB0", 2), 1);  // a lone lead byte at the end
}

TEST(Strings, BlankTextsAndSkippedComments) {
    EXPECT_EQ(STR_IsBlank(""), 1);
    EXPECT_EQ(STR_IsBlank(" \t\r\n"), 1);
    EXPECT_EQ(STR_IsBlank(" x "), 0);
    const char* text = " ,\n# a comment\n// another\n\t 12";
    // Commas and line ends are skipped along with blanks, and both comment forms run to the end of
    // their line.
    EXPECT_STREQ(STR_SkipBlanksAndComments(text), "12");
}

TEST(Strings, ToIntReadsAnOptionalSignAndDigits) {
    // Blanks and a tab may come before the sign, and reading stops at the first character that is
    // no digit.
    EXPECT_EQ(STR_ToInt(" \t-42x"), -42);
    EXPECT_EQ(STR_ToInt("17 3"), 17);
    // A text without a number gives 0, the same as a text that says 0.
    EXPECT_EQ(STR_ToInt("x1"), 0);
    EXPECT_EQ(STR_ToIntN("123456", 3), 123);
    // The limit may exceed the text; the terminator ends the number first.
    EXPECT_EQ(STR_ToIntN("12", 5), 12);
}

TEST(Strings, ReadIntTokenSkipsBlanksAndCommentLines) {
    const char text[] = "  #comment\n 42, 7";
    int value = -1;
    const char* next = STR_ReadIntToken(text, &value);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(next, text + 14);  // the comma
    // The second call starts on the comma where the first one stopped, and skips it together with
    // the blank.
    next = STR_ReadIntToken(next, &value);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(*next, '\0');

    uint32_t unsignedValue = 5;
    // The value 5 set above shows that an overlong number is stored as 0 and does not leave the
    // variable unchanged.
    STR_ReadIntToken("123456789012345678901 9", &unsignedValue);
    EXPECT_EQ(unsignedValue, 0u);  // 21 bytes are no number
    char token[4];
    // The token is cut to three letters and a terminator, but the returned pointer lies behind the
    // whole "abcdef". Otherwise the next read would take "def" for a token of its own.
    EXPECT_STREQ(STR_ReadToken("  abcdef,x", token, sizeof token), ",x");
    EXPECT_STREQ(token, "abc");
}

TEST(Strings, SeparatorsAreRewrittenAndLineEndsDropped) {
    char path[] = "data/ch/set.dat\r\n";
    // The first call also cuts off the line end, so the second has just the separators to turn
    // back.
    EXPECT_STREQ(STR_ToBackslashes(path), "data\\ch\\set.dat");
    EXPECT_STREQ(STR_ToSlashes(path), "data/ch/set.dat");
}

// One call of STR_Printf: the format, its single value and the exact text that must come out.
struct PrintCase {
    const char* format;
    int value;
    const char* expected;
};

TEST(StrPrintf, WritesOneIntegerConversion) {
    // Several rows differ from the standard printf. The sign stands before the padding and outside
    // the width, so "%5d" with -42 gives a minus and then 42 in five columns, six characters in
    // all. An unknown letter such as x is copied as text after the number. The smallest int is
    // written as a difference because its digits without the sign do not fit an int.
    const PrintCase cases[] = {
        {"%04d_", 7, "0007_"},
        {"%-4d|", 7, "7   |"},
        {"%d", 0, "0"},
        {"F%02d", 123, "F123"},
        {"F%02d", 5, "F05"},
        {"%5d", -42, "-   42"},
        {"%05d", -42, "-00042"},
        {"%-05d|", 42, "42   |"},
        {"%3d, ", 31, " 31, "},
        {" : %8d\r\n", 3, " :        3\r\n"},
        {"100%% of %d", 9, "100% of 9"},
        {"no conversion", 9, "no conversion"},
        {"%x", 9, "9x"},
        {"%d", -2147483647 - 1, "-2147483648"},
    };
    for (const PrintCase& c : cases) {
        // STR_Printf gets no buffer size, so a new row must expect at most 31 characters.
        char out[32];
        EXPECT_EQ(STR_Printf(out, c.format, c.value), static_cast<int>(std::strlen(c.expected))) << c.format;
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

TEST(StrPrintf, StringConversionFillsWithSpaces) {
    char out[32];
    // Three blanks, three letters and two brackets make 8; the terminator is not counted.
    EXPECT_EQ(STR_PrintfString(out, "[%6s]", "abc"), 8);
    EXPECT_STREQ(out, "[   abc]");
    STR_PrintfString(out, "[%-6s]", "abc");
    EXPECT_STREQ(out, "[abc   ]");
    STR_PrintfString(out, "[%2s]", "abcd");
    // The width is a minimum and does not cut a longer text.
    EXPECT_STREQ(out, "[abcd]");
    // A null text prints as an empty one, and the 0 flag has no effect on strings: the six columns
    // are blanks.
    STR_PrintfString(out, "[%06s]", nullptr);
    EXPECT_STREQ(out, "[      ]");
}
