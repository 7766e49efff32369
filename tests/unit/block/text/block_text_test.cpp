// The line assembly on hand-built blocks: boxes whose codes, candidates and sizes show
// each correction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/block_text.h"
#include "block/english_tokens.h"
#include "text_fixture.h"

using namespace qx;
using qxtest::DrawnBlock;

namespace {

// A line of letters 12 wide and 16 high (rows 8..23) in a block 24 rows high.
constexpr int kH = 16;
constexpr int kTop = 8, kBottom = 23;

CharBoxRecord& addLetter(DrawnBlock& d, const char* code, int x0, int word = 0) { return d.add(code, x0, kTop, x0 + 11, kBottom, word); }

}  // namespace

TEST(LineAssembly, TextStartsWithOneSpaceAndMapsEveryByte) {
    DrawnBlock d(200, 24, kH);
    addLetter(d, "n", 0);
    addLetter(d, "u", 14);
    addLetter(d, "n", 40, 1);
    BLK_CorrectLine(d.context.get(), d.block.get());
    EXPECT_EQ(d.text(), " nu n");
    const uint8_t expected[] = {kMapNoBox, 0, 1, kMapNoBox, 2, kMapPastEnd};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(d.block->textMap[k], expected[k]) << k;
}

TEST(LineAssembly, FlatMarkIsADashHighAndAnUnderscoreLow) {
    struct Case {
        int y0;
        const char* expected;
    } cases[] = {{14, " n-n"}, {21, " n_n"}};
    for (const Case& c : cases) {
        DrawnBlock d(200, 24, kH);
        addLetter(d, "n", 0);
        d.add(".", 14, c.y0, 23, c.y0 + 2);
        addLetter(d, "n", 26);
        BLK_CorrectLine(d.context.get(), d.block.get());
        EXPECT_EQ(d.text(), c.expected) << c.y0;
    }
}

TEST(LineAssembly, NarrowRoundLetterAmongDigitsIsZero) {
    DrawnBlock d(200, 24, kH);
    const char* codes[] = {"1", "2", "o", "3"};
    for (int k = 0; k < 4; ++k) d.add(codes[k], 11 * k, kTop, 11 * k + 8, kBottom);
    BLK_CorrectLine(d.context.get(), d.block.get());
    EXPECT_EQ(d.text(), " 1203");
    EXPECT_STREQ(d.block->boxes[2].code, "0");
}

TEST(LineAssembly, BowlAndClosingBracketBecomeOneRoundCharacter) {
    DrawnBlock d(200, 24, kH);
    addLetter(d, "a", 0);
    d.add("c", 14, kTop, 19, kBottom);
    d.add(")", 20, kTop, 25, kBottom);
    addLetter(d, "a", 28);
    BLK_CorrectLine(d.context.get(), d.block.get());
    EXPECT_EQ(d.text(), " aoa");
    EXPECT_EQ(d.block->boxCount, 3);
    EXPECT_EQ(d.block->boxes[1].x1, 25);
}

TEST(LineAssembly, ThreeThinStrokesOfOneHeightAreAnM) {
    DrawnBlock d(200, 24, kH);
    addLetter(d, "a", 0);
    for (int k = 0; k < 3; ++k) {
        d.fill(14 + 6 * k, kTop, 16 + 6 * k, kBottom);
        d.add("l", 14 + 6 * k, kTop, 16 + 6 * k, kBottom);
    }
    d.fill(14, kTop, 28, kTop + 1);  // the arches join the strokes at the top
    addLetter(d, "a", 34);
    BLK_CorrectLine(d.context.get(), d.block.get());
    EXPECT_EQ(d.block->boxCount, 3);
    EXPECT_EQ(d.block->boxes[1].x1, 28);
    EXPECT_EQ(d.text(), " ama");
}

TEST(LineAssembly, TwoCaseAlikeLettersInOneBoxTakeTheCaseOfItsHeight) {
    struct Case {
        int y0;
        const char* expected;
    } cases[] = {{4, " a SS a"}, {12, " a ss a"}};
    for (const Case& c : cases) {
        DrawnBlock d(200, 24, kH);
        addLetter(d, "a", 0, 0);
        d.add("SS", 24, c.y0, 47, kBottom, 1);
        addLetter(d, "a", 60, 2);
        BLK_CorrectLine(d.context.get(), d.block.get());
        EXPECT_EQ(d.text(), c.expected) << c.y0;
    }
}

TEST(LineAssembly, CodesOfTwoCharactersWriteByTheirBoxShape) {
    struct Case {
        const char* code;
        int x1;  // the box is rows 9..23, 15 high
        const char* expected;
        const char* codeAfter;
    } cases[] = {
        {"-4", 26, " a -4 a", "-4"},  // 13 wide: not narrower than 9/10 of 15 (13), so both stay
        {"-4", 25, " a 4 a", "4"},    // 12 wide: the dash goes
        {"11", 26, " a n a", "11"},   // two low strokes write an 'n'; the box keeps its reading
    };
    for (const Case& c : cases) {
        DrawnBlock d(200, 24, kH);
        addLetter(d, "a", 0, 0);
        d.add(c.code, 14, 9, c.x1, kBottom, 1);
        addLetter(d, "a", 40, 2);
        BLK_CorrectLine(d.context.get(), d.block.get());
        EXPECT_EQ(d.text(), c.expected) << c.code << " " << c.x1;
        EXPECT_STREQ(d.block->boxes[1].code, c.codeAfter) << c.code << " " << c.x1;
    }
}

TEST(LineAssembly, LatinLineOfMarksAndStrokesIsEmptied) {
    for (int language : {1, 2}) {
        DrawnBlock d(200, 24, kH, language);
        const char* codes[] = {"l", ";", "I", "!", "1"};
        for (int k = 0; k < 5; ++k) d.add(codes[k], 12 * k, kTop, 12 * k + 2, kBottom, k);
        BLK_CorrectLine(d.context.get(), d.block.get());
        if (language == 1) EXPECT_EQ(d.text(), "");
        else EXPECT_NE(d.text(), "");
    }
}

TEST(LineAssembly, NearlyAllConfidentLineMarksTheNode) {
    struct Case {
        int confident;
        int expectedClass;
    } cases[] = {{10, 5}, {9, 0}};
    for (const Case& c : cases) {
        DrawnBlock d(400, 24, kH);
        for (int k = 0; k < 10; ++k) addLetter(d, "n", 14 * k).score = k < c.confident ? 701 : 700;
        BLK_CorrectLine(d.context.get(), d.block.get());
        EXPECT_EQ(d.node.keywordClass, c.expectedClass) << c.confident;
    }
}

TEST(LineAssembly, TextNeverRunsPastItsBuffer) {
    DrawnBlock d(2000, 24, kH, 2);
    for (int k = 0; k < kBoxCapacity; ++k) d.add("W", 13 * k, kTop, 13 * k + 11, kBottom, k % kWordCapacity);
    d.block->wordCount = kWordCapacity;
    for (int k = 0; k < kWordCapacity; ++k) d.block->words[k] = {static_cast<int16_t>(13 * k), kTop, static_cast<int16_t>(13 * k + 11), kBottom, 0, 0, 0, 0};
    std::memset(d.block->textSaved, 'Z', kBlockTextBytes);  // the buffer behind the text
    BLK_CorrectLine(d.context.get(), d.block.get());
    const std::string text = d.text();
    EXPECT_LE(text.size(), 135u);
    EXPECT_GT(text.size(), 100u);
    EXPECT_EQ(d.block->textSaved[0], 'Z');
}

TEST(LineAssembly, EmptyBlockGivesAnEmptyText) {
    DrawnBlock d(100, 24, kH);
    std::strcpy(d.block->text, "old");
    BLK_CorrectLine(d.context.get(), d.block.get());
    EXPECT_EQ(d.text(), "");
    BLK_CorrectLine(d.context.get(), nullptr);  // no block: nothing happens
}

namespace {

// A text with one box per byte (spaces have none), boxes 10 wide at height h.
void layOut(DrawnBlock& d, const std::string& text, int h = kH) {
    int x = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == ' ') {
            d.block->textMap[k] = kMapNoBox;
            x += 8;
            continue;
        }
        d.block->textMap[k] = static_cast<uint8_t>(d.block->boxCount);
        const char code[2] = {text[k], 0};
        d.add(code, x, kBottom - h + 1, x + 9, kBottom);
        x += 11;
    }
    std::strcpy(d.block->text, text.c_str());
}

}  // namespace

TEST(EnglishTokens, RepairsTypicalTokens) {
    struct Case {
        const char* text;
        const char* expected;
        int h;
    } cases[] = {
        {" vvww.abc", " www.abc", kH},   // two of four letters match WWWW and it ends in w
        {" WWW.abc", " WWW.abc", kH},    // matching every position counts as no match
        {" WVW.abc", " www.abc", kH},
        {" GM8H", " GmbH", kH},
        {" GMXX", " GMXX", kH},
        {" x.corn ", " x. com ", kH},
        {" x.C0M ", " x.com ", kH},
        {" a@C0M ", " a@COM ", kH},       // no address ending after '@'; capitals stay capitals
        {" Tol 12345678", " Tel 12345678", kH - 3},
        {" Sa1es", " Sales", kH - 3},
        {" 234 O", " 234 0", kH - 4},    // a round letter after a number stays the zero it became
    };
    for (const Case& c : cases) {
        DrawnBlock d(400, 24, kH);
        layOut(d, c.text, c.h);
        const int length = BLK_RepairEnglishTokens(*d.block, d.block->textMap, d.block->text, 1);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(d.text(), c.expected) << c.text;
    }
}

TEST(EnglishTokens, NumberTakesDigitsForLookAlikesAndStoresThemInBoxes) {
    DrawnBlock d(400, 24, kH);
    layOut(d, " O21-5S");
    for (int k = 0; k < d.block->boxCount; ++k) d.block->boxes[k].w = 9;  // narrow, as digits are
    BLK_RepairEnglishTokens(*d.block, d.block->textMap, d.block->text, 1);
    EXPECT_EQ(d.text(), " 021-55");
    EXPECT_STREQ(d.block->boxes[0].code, "0");
    EXPECT_STREQ(d.block->boxes[5].code, "5");
}

// A 'g' in a number is a 9 when its bottom is level with a neighbour's; the last box has
// no next box, which then reads as the box itself.
TEST(EnglishTokens, LowGInANumberIsANineBesideALevelNeighbour) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {" 12g", " 129"},   // last box: the missing next box is level with it
        {" 12g3", " 12g3"}, // the digits on both sides stand 5 rows higher: a letter
    };
    for (const Case& c : cases) {
        DrawnBlock d(400, 24, kH);
        layOut(d, c.text, kH - 5);
        for (int k = 0; k < d.block->boxCount; ++k) {
            if (d.block->boxes[k].code[0] == 'g') continue;
            d.block->boxes[k].y0 -= 5;
            d.block->boxes[k].y1 -= 5;
        }
        BLK_RepairEnglishTokens(*d.block, d.block->textMap, d.block->text, 1);
        EXPECT_EQ(d.text(), c.expected) << c.text;
    }
}
