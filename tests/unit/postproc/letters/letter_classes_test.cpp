// Letter classes, case mapping and the word-hypothesis stack of the Latin post-processing.
// Byte values are those of code pages 1252 and 1250.
#include <gtest/gtest.h>

#include "postproc/letter_classes.h"
#include "postproc/word_picks.h"

using namespace qx;

TEST(LetterClasses, SortBytesOfBothCodePages) {
    struct Case { uint8_t byte; uint16_t cls; };
    const Case cases[] = {
        {'7', kClassDigit}, {'q', kClassLower}, {'Q', kClassUpper},
        {201, kClassUpperAccent},  // E acute
        {233, kClassLowerAccent},  // e acute
        {223, kClassLowerAccent},  // sharp s
        {163, kClassUpperAccent},  // L stroke (1250)
        {185, kClassLowerAccent},  // a ogonek (1250)
        {215, kClassNone}, {247, kClassNone}, {216, kClassNone}, {248, kClassNone},
        {'-', kClassNone}, {0, kClassNone}, {191, kClassLowerAccent}, {192, kClassUpperAccent},
    };
    for (const Case& c : cases) EXPECT_EQ(OPP_CharClass(c.byte), c.cls) << int(c.byte);
}

TEST(LetterClasses, MapCaseAcrossThePages) {
    struct Case { uint8_t upper, lower; };
    // Pairs read off the code-page charts.
    const Case pairs[] = {{'A', 'a'}, {201, 233}, {163, 179}, {165, 185}, {140, 156}, {138, 154}, {175, 191}, {222, 254}};
    for (const Case& p : pairs) {
        EXPECT_EQ(OPP_ToLower(p.upper), p.lower) << int(p.upper);
        EXPECT_EQ(OPP_ToUpper(p.lower), p.upper) << int(p.lower);
    }
    EXPECT_EQ(OPP_ToUpper(223), 223);  // sharp s has no capital
    EXPECT_EQ(OPP_ToUpper(255), 255);
    EXPECT_EQ(OPP_ToLower(215), 215);
    EXPECT_EQ(OPP_ToUpper(247), 247);
}

TEST(LetterClasses, VowelsShapesAndCase) {
    EXPECT_TRUE(OPP_IsVowel('y'));
    EXPECT_TRUE(OPP_IsVowel(233));
    EXPECT_FALSE(OPP_IsVowel(231));     // c cedilla
    EXPECT_TRUE(OPP_IsConsonant(231));
    EXPECT_TRUE(OPP_IsConsonant('k'));
    EXPECT_FALSE(OPP_IsConsonant('3'));
    EXPECT_EQ(OPP_LetterShape('g'), kShapeDescender);
    EXPECT_EQ(OPP_LetterShape('x'), kShapeXHeight);
    EXPECT_EQ(OPP_LetterShape('k'), kShapeAscender);
    EXPECT_EQ(OPP_LetterShape(233), kShapeAscender);  // accented small letters carry a mark above
    EXPECT_EQ(OPP_LetterShape('K'), kShapeUnknown);
    EXPECT_TRUE(OPP_IsLowerLetter(179));
    EXPECT_TRUE(OPP_IsUpperLetter(165));
}

namespace {

WordPick pickWith(uint16_t score, uint8_t flags, uint16_t box = 3) {
    WordPick p{};
    p.score = score;
    p.endFlags = flags;
    p.boxIndex = box;
    return p;
}

}  // namespace

TEST(WordPickList, HoldsAtMostSixtyFourPicks) {
    WordPickList list;
    ASSERT_TRUE(OPP_ListInit(&list));
    EXPECT_TRUE(OPP_ListIsEmpty(&list));
    EXPECT_FALSE(OPP_ListPop(&list, nullptr));
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(OPP_ListPush(&list, pickWith(static_cast<uint16_t>(i), 0)));
    EXPECT_FALSE(OPP_ListPush(&list, pickWith(999, 0)));
    EXPECT_EQ(OPP_ListCount(&list), 64);
    WordPick top{};
    ASSERT_TRUE(OPP_ListPop(&list, &top));
    EXPECT_EQ(top.score, 63);
    EXPECT_FALSE(OPP_ListPush(nullptr, top));
    EXPECT_EQ(OPP_ListCount(nullptr), 0);
}

TEST(WordPickList, WordEndFlagsDecideOnlyWhenFarApart) {
    struct Case { uint8_t flagsA, flagsB; uint16_t scoreA, scoreB; int expected; };
    // 100 against 72 is 28 percent apart and does not decide: the higher score does.
    // 100 against 68 is 32 percent apart and decides against the score.
    const Case cases[] = {
        {100, 72, 500, 600, -1},
        {100, 68, 500, 600, 1},
        {0, 8, 700, 600, -1},   // a zero flag is 100 percent apart
        {40, 40, 700, 700, 0},
    };
    for (const Case& c : cases) {
        WordPickList a, b;
        OPP_ListInit(&a);
        OPP_ListInit(&b);
        OPP_ListPush(&a, pickWith(c.scoreA, c.flagsA));
        OPP_ListPush(&b, pickWith(c.scoreB, c.flagsB));
        EXPECT_EQ(OPP_CompareLists(&a, &b, nullptr), c.expected) << int(c.flagsA) << " " << int(c.flagsB);
    }
}

TEST(WordPickList, LongerAndFurtherHypothesesRankFirst) {
    WordPickList a, b;
    OPP_ListInit(&a);
    OPP_ListInit(&b);
    EXPECT_EQ(OPP_CompareLists(&a, &b, nullptr), 0);
    OPP_ListPush(&a, pickWith(100, 0));
    EXPECT_EQ(OPP_CompareLists(&a, &b, nullptr), 1);
    EXPECT_EQ(OPP_CompareLists(&b, &a, nullptr), -1);
    OPP_ListPush(&b, pickWith(900, 60, 7));
    EXPECT_EQ(OPP_CompareLists(&a, &b, nullptr), -1);  // b reaches box 7
    OPP_ListPush(&a, pickWith(100, 0));
    EXPECT_EQ(OPP_CompareLists(&a, &b, nullptr), 1);   // two picks against one
}
