// Code-page-1251 letters: expected bytes come from iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "block/cyrillic.h"

namespace {

// Converts one letter and returns its single byte. Further letters in the string would be ignored.
unsigned char cp1251(const char8_t* utf8) {
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    std::string in(reinterpret_cast<const char*>(utf8));
    // Zero filled, so a string that yields no output returns 0.
    char out[8] = {};
    // iconv moves the pointers and lowers the counts it is given, so it gets separate variables
    // and out[0] still names the first byte.
    char* src = in.data();
    char* dst = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    iconv(cd, &src, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    return static_cast<unsigned char>(out[0]);
}

TEST(Cyrillic, MapsLatinLookalikesToTheirLetters) {
    // The right column holds Cyrillic letters even where they look like the Latin ones. In this
    // table just A and E keep their capital form; B, for example, gives a small letter.
    const struct {
        char latin;
        const char8_t* cyrillic;
    } cases[] = {
        {'A', u8"А"}, {'a', u8"а"}, {'3', u8"з"}, {'B', u8"в"}, {'b', u8"ь"}, {'6', u8"б"}, {'C', u8"с"},
        {'c', u8"с"}, {'g', u8"д"}, {'E', u8"Е"}, {'e', u8"е"}, {'r', u8"г"}, {'H', u8"н"}, {'k', u8"к"},
        {'u', u8"и"}, {'K', u8"к"}, {'m', u8"т"}, {'n', u8"п"}, {'M', u8"м"}, {'o', u8"о"}, {'x', u8"х"},
        {'O', u8"о"}, {'p', u8"р"}, {'y', u8"у"}, {'P', u8"р"}, {'U', u8"и"}, {'X', u8"х"}, {'T', u8"т"},
        {'Y', u8"у"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qx::CYR_MapLookalike(static_cast<unsigned char>(c.latin), 0), cp1251(c.cyrillic)) << c.latin;
}

TEST(Cyrillic, MapsOtherBytesTowardSmallLetters) {
    // The second argument changes the answer for the same byte: with 0 this letter is replaced,
    // with 1 it stays.
    EXPECT_EQ(qx::CYR_MapLookalike(cp1251(u8"в"), 0), cp1251(u8"е"));
    EXPECT_EQ(qx::CYR_MapLookalike(cp1251(u8"в"), 1), cp1251(u8"в"));
    EXPECT_EQ(qx::CYR_MapLookalike(cp1251(u8"Ж"), 1), cp1251(u8"ж"));
    EXPECT_EQ(qx::CYR_MapLookalike(cp1251(u8"Б"), 1), cp1251(u8"Б"));  // kept capitals stay
    EXPECT_EQ(qx::CYR_MapLookalike('z', 1), 'z');
}

TEST(Cyrillic, ChangesCaseWithYoApart) {
    // The second argument picks the target case, 0 for small and 1 for capital. In this code page
    // the other Russian letters differ by 32 between cases, but this pair is 168 and 184, so it
    // needs its own rule.
    EXPECT_EQ(qx::CYR_ToggleCase(cp1251(u8"Ё"), 0), cp1251(u8"ё"));
    EXPECT_EQ(qx::CYR_ToggleCase(cp1251(u8"ё"), 1), cp1251(u8"Ё"));
    EXPECT_EQ(qx::CYR_ToggleCase(cp1251(u8"Я"), 0), cp1251(u8"я"));
    EXPECT_EQ(qx::CYR_ToggleCase(cp1251(u8"я"), 1), cp1251(u8"Я"));
    EXPECT_EQ(qx::CYR_ToggleCase('A', 0), 'A');
    // Three answers: 1 for a kept capital, -1 for the small form of one, 0 for other letters.
    EXPECT_EQ(qx::CYR_KeptLetterCase(cp1251(u8"Е")), 1);
    EXPECT_EQ(qx::CYR_KeptLetterCase(cp1251(u8"б")), -1);
    EXPECT_EQ(qx::CYR_KeptLetterCase(cp1251(u8"ж")), 0);
}

TEST(Cyrillic, ClassifiesBytes) {
    for (const char8_t* letter : {u8"А", u8"я", u8"Ё", u8"ё"}) EXPECT_TRUE(qx::CYR_IsCyrillic(cp1251(letter)));
    EXPECT_FALSE(qx::CYR_IsCyrillic('a'));
    // 191 is the byte just before the capital А at 192.
    EXPECT_FALSE(qx::CYR_IsCyrillic(191));
    for (char c : std::string("rTpaoBKPbeycnxH")) EXPECT_TRUE(qx::CYR_IsLatinLookalike(c)) << c;
    for (char c : std::string("dfhjtsqvwziDFGLQRSVWZJ")) {
        EXPECT_TRUE(qx::CYR_HasNoLookalike(c)) << c;
        EXPECT_FALSE(qx::CYR_IsLatinLookalike(c)) << c;
    }
    // A strchr lookup would match the terminator of its list, so a zero byte needs its own check.
    EXPECT_FALSE(qx::CYR_IsLatinLookalike('\0'));
}

TEST(Cyrillic, RestoresTheStreetAbbreviation) {
    std::string text = " x";
    text += char(cp1251(u8"у"));
    text += char(cp1251(u8"д"));
    text += ". 5 ";
    text += char(cp1251(u8"у"));
    text += char(cp1251(u8"п"));
    text += ",";
    const int length = int(text.size());
    std::string expected = text;
    // Bytes 0 to 7 end with the space after the 5, so у is byte 8 and the п to be replaced is byte
    // 9.
    expected[9] = char(cp1251(u8"л"));
    // The text is edited in place and one byte replaces one byte, so the returned length equals
    // the one passed in.
    EXPECT_EQ(qx::CYR_FixStreetAbbrev(text.data(), length), length);
    // The first u follows an x, not a space; the second is the abbreviation.
    EXPECT_EQ(text, expected);
}

}  // namespace
