// Counted-string searches and the text routines of the correction passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "base/digit_counts.h"
#include "base/integer_math.h"
#include "base/label_repairs.h"
#include "base/strings.h"
#include "base/text_string.h"
#include "base/text_trims.h"
#include "gbk.h"
#include "image/projections.h"

using namespace qx;

namespace {

// The record borrows the string's buffer without copying, so the string must outlive it and must
// not be resized while it is in use. Expected matches can therefore be written as offsets from the
// string's own data(). The first number is the capacity with the terminator, the second the length
// without it: "abc" gives 4 and 3.
TextString over(std::string& text, uint32_t language) {
    const auto length = static_cast<uint16_t>(text.size());
    return TextString{static_cast<uint16_t>(length + 1), length, language, text.data(), nullptr};
}

}  // namespace

TEST(TextStringFind, DoubleByteTextIsNeverMatchedAtATrailByte) {
    // The trail byte of the first character is 'a'; only the 'a' after it is a letter.
    std::string haystack = u8"乤"_gbk + "ba";
    std::string needle = "a";
    const TextString h2 = over(haystack, 2);
    const TextString n2 = over(needle, 2);
    // The haystack is four bytes: lead byte, trail byte 'a', 'b', 'a'. Stepping by whole
    // characters, the search passes from offset 0 to 2 and first meets the letter at 3.
    EXPECT_EQ(TSTR_Find(&h2, &n2, 1), haystack.data() + 3);
    const TextString h3 = over(haystack, 3);
    // The needle record still says language 2. Changing the haystack's language alone moves the
    // match to the trail byte at offset 1.
    EXPECT_EQ(TSTR_Find(&h3, &n2, 1), haystack.data() + 1);  // a single-byte language

    std::string chinese = u8"广东省广州市"_gbk;
    std::string city = u8"广"_gbk;
    const TextString hc = over(chinese, 2);
    const TextString nc = over(city, 2);
    // The needle is both the first and the fourth character, at two bytes each, so its matches lie
    // at offsets 0 and 6. A last argument of 1 asks for the first match and 0 for the last, which
    // is also what TSTR_FindLast returns.
    EXPECT_EQ(TSTR_Find(&hc, &nc, 1), chinese.data());
    EXPECT_EQ(TSTR_Find(&hc, &nc, 0), chinese.data() + 6);
    EXPECT_EQ(TSTR_FindLast(&hc, &nc), chinese.data() + 6);
}

TEST(TextStringFind, EmptyOrLongerNeedlesFindNothing) {
    std::string haystack = "abc";
    std::string empty;
    std::string longer = "abcd";
    const TextString h = over(haystack, 1);
    const TextString e = over(empty, 1);
    const TextString l = over(longer, 1);
    // Unlike strstr, which finds an empty needle at the start of the text, this search reports no
    // match.
    EXPECT_EQ(TSTR_Find(&h, &e, 1), nullptr);
    EXPECT_EQ(TSTR_Find(&h, &l, 1), nullptr);
    EXPECT_EQ(TSTR_Find(nullptr, &h, 1), nullptr);
}

TEST(TextStringFind, CaseFreeMatchPointsIntoTheSearchedText) {
    std::string haystack = "Tel/FAX";
    std::string needle = "fax";
    const TextString h = over(haystack, 1);
    const TextString n = over(needle, 1);
    // "Tel/" takes offsets 0 to 3, so the match is at 4. The result must point into the caller's
    // text and not into a folded copy, or callers could not use it as a position.
    EXPECT_EQ(TSTR_FindNoCase(&h, &n, 1, kFoldBoth), haystack.data() + 4);
    EXPECT_EQ(TSTR_FindNoCase(&h, &n, 1, kFoldHaystack), nullptr);  // the needle stays small
    EXPECT_EQ(haystack, "Tel/FAX");                                  // the text is untouched

    // With a scratch record the copies live in its two halves.
    char scratchBuffer[64];
    TextString scratch{sizeof scratchBuffer, 0, 1, scratchBuffer, nullptr};
    // The scratch pointer is set on a copy of the record, so h itself stays without one.
    TextString withScratch = h;
    withScratch.scratch = &scratch;
    EXPECT_EQ(TSTR_FindNoCase(&withScratch, &n, 1, kFoldBoth), haystack.data() + 4);
    EXPECT_STREQ(scratchBuffer, "TEL/FAX");
    // The needle's copy starts at half the capacity, 64 / 2 = 32, which leaves each half 31
    // characters and a terminator.
    EXPECT_STREQ(scratchBuffer + 32, "FAX");

    const char* text = "mail: Info@x.COM, info@y";
    // The next-to-last argument picks the match here too: 1 gives "Info" at offset 6, 0 gives
    // "info" at offset 18.
    EXPECT_EQ(TXT_FindNoCase(text, "INFO", 1, nullptr, 1, kFoldBoth), text + 6);
    EXPECT_EQ(TXT_FindNoCase(text, "INFO", 1, nullptr, 0, kFoldBoth), text + 18);
    EXPECT_EQ(TXT_FindCharNoCase(text, 'c', 1), text + 13);
}

TEST(TextStringCopies, StayInsideTheirCapacity) {
    char buffer[6];
    TextString target{sizeof buffer, 0, 1, buffer, nullptr};
    std::string source = "abcdefgh";
    const TextString s = over(source, 1);
    // Six bytes hold five characters and the terminator, so "abcdefgh" is cut to "abcde" and the
    // return value is the number copied, not the source length.
    EXPECT_EQ(TSTR_Copy(&target, &s), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(target.length, 5);
    EXPECT_EQ(TSTR_CopyN(&target, &s, 2), 2);
    // After "ab" there is room for 5 - 2 = 3 more characters, so "abc" is appended. The next
    // append finds the record full and returns 0.
    EXPECT_EQ(TSTR_Cat(&target, &s), 3);
    EXPECT_STREQ(buffer, "ababc");
    EXPECT_EQ(TSTR_Cat(&target, &s), 0);
    std::string upper = "ABABC";
    const TextString u = over(upper, 1);
    EXPECT_EQ(TSTR_CmpNoCase(&target, &u), 0);
    EXPECT_NE(TSTR_Cmp(&target, &u), 0);
}

TEST(RepairWordPair, ModeChoosesWhichHalfMayBeRepaired) {
    const std::string word = u8"邮编"_gbk;
    const std::string firstRight = u8"邮偏"_gbk;
    const std::string secondRight = u8"由编"_gbk;
    // The cases refer to the strings above instead of copying them, so those must stay alive
    // through the loop.
    struct Case {
        int mode;
        const std::string& text;
        bool repaired;
    };
    const Case cases[] = {
        {0, firstRight, true}, {0, secondRight, true},   {-1, firstRight, true},
        {-1, secondRight, false}, {1, firstRight, false}, {1, secondRight, true},
    };
    for (const Case& c : cases) {
        // The repair writes into the buffer it is given, so each case works on its own copy. The
        // digits behind the pair show that exactly the two characters are rewritten.
        std::string text = c.text + "123";
        char* result = GBK_RepairWordPair(word.c_str(), text.data(), c.mode);
        EXPECT_EQ(result != nullptr, c.repaired) << c.mode << " " << qxtest::utf8FromGbk(c.text);
        EXPECT_EQ(text, (c.repaired ? word : c.text) + "123");
    }
    // A text of one character is not extended past its terminator.
    std::string single = u8"邮"_gbk;
    EXPECT_EQ(GBK_RepairWordPair(word.c_str(), single.data(), 0), nullptr);
    EXPECT_EQ(single, u8"邮"_gbk);
}

TEST(CountDigits, PassOverNumberPunctuation) {
    const char* phone = "(010) 1234-5678";
    // Three digits in the brackets and eight behind them make 11. The brackets, the space and the
    // hyphen neither count nor end the scan, in either direction.
    EXPECT_EQ(TXT_CountDigitsAfter(phone, 0, 15), 11);
    EXPECT_EQ(TXT_CountDigitsBefore(phone, 15), 11);
    // Only eleven characters other than punctuation are examined.
    const char* run = "x1234567890123";
    // Thirteen digits follow the 'x', yet 11 is the most that can be found. The 'x' does not use
    // up one of the eleven, so the scan begins behind the given position.
    EXPECT_EQ(TXT_CountDigitsAfter(run, 0, 14), 11);
    EXPECT_EQ(TXT_CountDigitsAfter("a1b2", 0, 4), 2);
    EXPECT_EQ(TXT_CountDigitsBefore("12", 0), 0);
}

TEST(MergeTelFax, JoinsLabelsThatStandCloseBeforeANumber) {
    char text[32] = "TEL: FAX 87654321";
    // The colon and the space between the labels become one slash, so the text shrinks from 17 to
    // 16 characters and the new length is returned.
    EXPECT_EQ(TXT_MergeTelFax(text, 17, 1), 16);
    EXPECT_STREQ(text, "TEL/FAX 87654321");

    char adjacent[32] = "Tel Fax 020-87654321";
    EXPECT_EQ(TXT_MergeTelFax(adjacent, 20, 1), 20);
    EXPECT_STREQ(adjacent, "TEL/FAX 020-87654321");

    char glued[32] = "telfax87654321";
    // With nothing between the labels the slash has to be inserted. The text grows from 14 to 15
    // characters, so the caller's buffer needs a spare byte.
    EXPECT_EQ(TXT_MergeTelFax(glued, 14, 1), 15);
    EXPECT_STREQ(glued, "TEL/FAX87654321");
}

TEST(MergeTelFax, LeavesOtherTextsAlone) {
    const char* unchanged[] = {
        "TEL abc FAX 87654321",  // five characters between
        "TEL::: FAX 87654321",   // more than two of them are not spaces
        "TELab:FAX 87654321",    // letters without a space
        "TEL FAX 12345",         // too few digits
        "TEL FAX123456",         // the digit right after the label is not counted
        "FAX 87654321 TEL",      // no FAX after the TEL
    };
    for (const char* before : unchanged) {
        // The merge edits in place, so each literal is first copied into a writable buffer.
        char text[32];
        std::strcpy(text, before);
        const int length = static_cast<int>(std::strlen(text));
        EXPECT_EQ(TXT_MergeTelFax(text, length, 1), length) << before;
        EXPECT_STREQ(text, before);
    }
}

TEST(TextUtils, ShortCopiesAndComparisons) {
    const std::string a = u8"广东省"_gbk;
    const std::string b = u8"广州市"_gbk;
    EXPECT_EQ(STR_EqualN(a.c_str(), b.c_str(), 1), 1);
    // The count is in characters, not bytes: the two strings share their first two bytes, which
    // are one character, and differ in the second character.
    EXPECT_EQ(STR_EqualN(a.c_str(), b.c_str(), 2), 0);
    EXPECT_EQ(STR_EqualN(a.c_str(), b.c_str(), 0), 0);
    // A count of 0 compares the whole strings.
    EXPECT_EQ(STR_EqualN("abc", "abc", 0), 1);
    EXPECT_EQ(STR_EqualN(nullptr, "abc", 0), 0);

    char out[8];
    // The filler makes a missing terminator show up in the string comparisons below.
    std::memset(out, '#', sizeof out);
    // At most three bytes are copied, and a shorter source ends the copy at its terminator.
    EXPECT_EQ(STR_CopyChar(out, "abcd"), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(STR_CopyChar(out, "a"), 1);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(STR_CopyBytesZ(out, "abcdef", 2), 2);
    EXPECT_STREQ(out, "ab");
    // A count of 0 copies the whole source.
    EXPECT_EQ(STR_CopyBytesZ(out, "xyz", 0), 3);
    EXPECT_STREQ(out, "xyz");

    EXPECT_EQ(TXT_IsMostlyDigits("1a2b3"), 1);
    // Only the '1' counts, one of four characters; with the zeros it would be three of four.
    EXPECT_EQ(TXT_IsMostlyDigits("10a0"), 0);  // zeros do not count
    EXPECT_EQ(TXT_IsMostlyDigits(""), 0);
    EXPECT_EQ(TXT_CountChars((u8"广东"_gbk + "ab").c_str()), 4);
}

TEST(TextUtils, TrimsAndNumbersAfterAKey) {
    char text[] = "  (abc-1)  ";
    EXPECT_EQ(TXT_TrimTrailingSpaces(text), 1);
    EXPECT_STREQ(text, "  (abc-1)");
    EXPECT_STREQ(TXT_TrimLeadingNonAlnum(text), "abc-1)");
    // Only the ends are stripped, so the hyphen inside stays.
    EXPECT_STREQ(TXT_TrimTrailingNonAlnum(text), "abc-1");
    char spaces[] = "   ";
    EXPECT_EQ(TXT_ClearTrailingSpaces(spaces), 0);

    EXPECT_EQ(TXT_ReadNumberAfter("size= 42 px", "size=", -1), 42);
    EXPECT_EQ(TXT_ReadNumberAfter("size=42", "width=", -1), -1);
    // Twenty-one digits do not fit an int, so the caller's default comes back, as it does for a
    // missing key.
    EXPECT_EQ(TXT_ReadNumberAfter("n=123456789012345678901", "n=", -1), -1);
}

TEST(TextUtils, CountsOfValuesAndInk) {
    const int32_t values[] = {5, 1, 7, 7, 2};
    EXPECT_EQ(UTL_CountAtLeast(values, 0, 5, 5), 3);
    EXPECT_EQ(UTL_CountAtLeast(values, 3, 3, 0), 0);
    EXPECT_EQ(UTL_IntPower(3, 4), 81);
    EXPECT_EQ(UTL_IntPower(3, 0), 1);
    EXPECT_EQ(UTL_CountNaturalLog(21), 3);  // e^3 = 20.09
    // The logarithm is rounded down: ln 20 is about 2.996 and gives 2.
    EXPECT_EQ(UTL_CountNaturalLog(20), 2);

    unsigned char row0[] = {0, 1, 0, 3};
    unsigned char row1[] = {9, 0, 0, 1};
    unsigned char* rows[] = {row0, row1};
    // Nonzero pixels are counted, not summed, and the end index is inclusive: the 1 and the 3 at
    // index 3 give 2. Reversed bounds, as in two of the calls below, give 0.
    EXPECT_EQ(IMG_CountRowInk(rows, 0, 0, 3), 2);
    EXPECT_EQ(IMG_CountRowInk(rows, 1, 1, 2), 0);
    EXPECT_EQ(IMG_CountRowInk(rows, 1, 3, 0), 0);
    EXPECT_EQ(IMG_CountColumnInk(rows, 3, 0, 1), 2);
    EXPECT_EQ(IMG_CountColumnInk(rows, 0, 1, 0), 0);
    uint32_t word = 77;
    UTL_ClearWord(&word);
    EXPECT_EQ(word, 0u);
}
