// The box passes of the block correction on small hand-built blocks: look-alike
// characters, punctuation and numerals, dictionary words and the text assembly.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "box_fixture.h"
#include "gbk.h"
#include "ocr/dictionary.h"
#include "textfix/dictionary_words.h"
#include "textfix/numeral_repair.h"
#include "textfix/similar_shapes.h"
#include "textfix/text_assembly.h"

using namespace qx;
using tfxtest::Block;

namespace {

// Runs single passes of the block correction on hand-placed boxes and compares the readings,
// scores or text they leave behind. Most box tests look at the re-reading in code2, which this
// helper returns, because the passes write their results back into the same boxes. The rule for a
// single mark is called directly on a small character buffer, with the box and the line band given
// as numbers. The dictionary tests share one fixed word list behind a callback, and the assembly
// tests also probe the limits of the text buffer and the box list. Expected Chinese readings are
// GBK codes of two bytes.
std::string alt(const Block& b, int i) { return b.block->boxes[i].code2; }

}  // namespace

TEST(SimilarChars, YouPLiangBecomesYouXian) {
    Block b(80, 30, 30);
    b.add(u8"有"_gbk, 900, u8"有"_gbk, 900, 0, 0, 29, 29);
    b.add("P", 700, "P", 700, 32, 0, 38, 29);
    b.add(u8"良"_gbk, 900, u8"良"_gbk, 900, 40, 0, 52, 29);
    LSP_FixSimilarChars(b.context.get(), b.block.get());
    EXPECT_EQ(alt(b, 1), u8"限"_gbk);
    // The new score lies halfway between the 700 and the 900 of the two pieces.
    EXPECT_EQ(b->boxes[1].score2, 800);
    EXPECT_EQ(b->boxes[1].x1, 52) << "the character takes both boxes";
    // The absorbed box is still looked up at its old index; its emptied reading marks it as used
    // up.
    EXPECT_EQ(alt(b, 2), "");
}

TEST(SimilarChars, LowShiBetweenDigitsIsPlusAndThreeStrokesMakeWen) {
    Block b(120, 30, 30);
    b.add("1", 900, "1", 900, 0, 0, 9, 29);
    b.add(u8"十"_gbk, 700, u8"十"_gbk, 700, 12, 5, 31, 24);
    b.add("2", 900, "2", 900, 34, 0, 45, 29);
    // "间" drawn as three bars: every column crosses three strokes.
    b.add(u8"间"_gbk, 800, u8"间"_gbk, 800, 60, 0, 89, 29);
    // Drawing after the boxes are placed is fine, since a box holds only coordinates; each fill
    // renews the profiles the pass reads.
    for (int row : {2, 14, 26}) b.fill(60, row, 89, row + 1);
    LSP_FixSimilarChars(b.context.get(), b.block.get());
    EXPECT_EQ(alt(b, 1), "+");
    EXPECT_EQ(alt(b, 3), u8"问"_gbk);

    // A second run changes nothing more.
    LSP_FixSimilarChars(b.context.get(), b.block.get());
    EXPECT_EQ(alt(b, 1), "+");
    EXPECT_EQ(alt(b, 3), u8"问"_gbk);
}

// A re-reading "Y" stands when a Latin word follows within H/4 (30 / 4 = 7 pixels),
// whatever the height of the next letter.
TEST(SimilarShapes, AYFollowedCloselyByLettersIsTheLetter) {
    struct Case {
        int nextX0, nextY0;
        std::string expected;
    };
    // The first box ends at column 11. A letter at 18 is 7 columns on, just within the limit; one
    // at 20 is 9 on, and the first reading "V" stays. The near letter is the lower one, so height
    // cannot be what decides.
    for (const Case& c : {Case{18, 10, "Y"}, Case{20, 0, "V"}}) {
        Block b(120, 30, 30);
        b.add("Y", 600, "V", 500, 0, 0, 11, 29);
        b.add("a", 900, "a", 900, c.nextX0, c.nextY0, c.nextX0 + 11, 29);
        b.add("b", 900, "b", 900, c.nextX0 + 14, 0, c.nextX0 + 25, 29);
        LSP_SimilarShapeFix(b.context.get(), b.block.get());
        // Checked in code, where the fixture stored "V": a "Y" here means the pass carried the
        // re-reading over into the first reading.
        EXPECT_EQ(std::string(b->boxes[0].code), c.expected) << "next box at " << c.nextX0;
    }
}

TEST(NumeralRepair, UprightStrokeTellsErFromGong) {
    Block b(40, 30, 30);
    // Only the top and bottom bars are drawn, so a column holds 6 inked rows in two separate
    // strokes of 3.
    b.fill(0, 0, 29, 2);
    b.fill(0, 27, 29, 29);
    char reading[4] = {};
    std::strcpy(reading, u8"工"_gbk.c_str());
    EXPECT_EQ(LSP_FixPunctChar(reading, 0, 0, 29, 29, 0, 29, b.block.get()), 1);
    EXPECT_EQ(std::string(reading), u8"二"_gbk) << "no stroke reaches 3/4 of the height";

    // The buffer still holds the "二" of the first call, so the added full-height stroke has to
    // turn the same reading back.
    b.fill(14, 0, 15, 29);
    EXPECT_EQ(LSP_FixPunctChar(reading, 0, 0, 29, 29, 0, 29, b.block.get()), 1);
    EXPECT_EQ(std::string(reading), u8"工"_gbk);
}

TEST(NumeralRepair, MarksByTheirPlaceAndIdentityCardHalfWidth) {
    Block b(40, 30, 30);
    char reading[4] = {};
    std::strcpy(reading, u8"，"_gbk.c_str());
    // The mark has 2 rows of the band above it and 29 - 6 = 23 below; 2 is less than 2 x 23 / 3 =
    // 15, so it is raised.
    LSP_FixPunctChar(reading, 10, 2, 14, 6, 0, 29, b.block.get());
    EXPECT_EQ(std::string(reading), u8"’"_gbk) << "a comma near the line top is an apostrophe";

    // Text on its side: an apostrophe is a comma, and the change is reported.
    b->latinPassSwitch = 1;
    // Starts from the apostrophe the previous call left in the buffer, at the same place in the
    // band; only the switch differs.
    EXPECT_EQ(LSP_FixPunctChar(reading, 10, 2, 14, 6, 0, 29, b.block.get()), 1);
    EXPECT_EQ(std::string(reading), u8"，"_gbk);
    b->latinPassSwitch = 0;

    std::strcpy(reading, u8"／"_gbk.c_str());
    // A refusal leaves the buffer as it was, so the next call tries the same two-byte slash with
    // nothing changed but the mode.
    EXPECT_EQ(LSP_FixPunctChar(reading, 0, 0, 9, 29, 0, 29, b.block.get()), 0) << "not outside identity cards";
    b->idCardMode = 1;
    EXPECT_EQ(LSP_FixPunctChar(reading, 0, 0, 9, 29, 0, 29, b.block.get()), 1);
    EXPECT_EQ(std::string(reading), "/");
}

// The fractions of the reference height and of the band are whole-pixel integer
// divisions: with H = 31, 4H/5 is 24, so a "十" 24 high is no plus sign.
TEST(NumeralRepair, HeightFractionsAreIntegerDivisions) {
    Block b(40, 40, 31);
    b->idCardMode = 1;
    struct Case {
        int height;
        std::u8string_view expected;
    };
    // The limit is 4 x 31 / 5 = 124 / 5 = 24, and the height must be below it. Rounding 24.8 up to
    // 25 would turn both cases into a plus sign.
    for (const Case& c : {Case{23, u8"+"}, Case{24, u8"十"}}) {
        char reading[4] = {};
        std::strcpy(reading, u8"十"_gbk.c_str());
        LSP_FixPunctChar(reading, 0, 0, 9, c.height - 1, 0, 39, b.block.get());
        EXPECT_EQ(std::string(reading), qxtest::gbk(c.expected)) << "height " << c.height;
    }
    // Below the comma 4 rows, so 2 x below / 3 is 2: a comma 1 row under the band top is
    // raised, one 2 rows under it is not.
    b->idCardMode = 0;
    // Here the height field serves as the top row of the comma. Its bottom row 25 leaves 29 - 25 =
    // 4 below, and 8 / 3 gives 2: 1 is less than 2, but 2 is not. With fractions, 2 would be under
    // 2.67 and both would be raised.
    for (const Case& c : {Case{1, u8"’"}, Case{2, u8"，"}}) {
        char reading[4] = {};
        std::strcpy(reading, u8"，"_gbk.c_str());
        LSP_FixPunctChar(reading, 10, c.height, 14, 25, 0, 29, b.block.get());
        EXPECT_EQ(std::string(reading), qxtest::gbk(c.expected)) << "above " << c.height;
    }
}

TEST(NumeralRepair, LatinRunBetweenChineseBecomesDigits) {
    Block b(120, 30, 30);
    b.add(u8"中"_gbk, 900, u8"中"_gbk, 900, 0, 0, 29, 29);
    b.add("O", 700, "O", 700, 32, 5, 45, 29);
    b.add("S", 700, "S", 700, 48, 5, 60, 29);
    b.add("l", 700, "l", 700, 63, 5, 66, 29);
    b.add(u8"国"_gbk, 900, u8"国"_gbk, 900, 70, 0, 99, 29);
    LSP_FixNumeralsPunct(b.block.get());
    EXPECT_EQ(alt(b, 1) + alt(b, 2) + alt(b, 3), "051");
    // The recognition score of 700 does not survive: a character set by the rule carries the
    // rule's own score.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(b->boxes[i].score2, kRuleScore);
}

namespace {

// A word list answering the look-ups of the dictionary pass.
const std::set<std::string>& words() {
    // Built on the first look-up and kept for the later ones. The entries are GBK bytes like the
    // codes in the boxes, so they compare byte for byte.
    static const std::set<std::string> list = {u8"市场"_gbk, u8"销售"_gbk, u8"部门"_gbk};
    return list;
}
// Only an exact match counts: a longer string that merely contains a listed word gets 0.
int lookUp(const char* word) { return words().count(word) ? 1 : 0; }

DictionaryRecord wordList() {
    DictionaryRecord d;
    d.sourceKind = kSourceExternal;
    d.lookup = lookUp;
    return d;
}

}  // namespace

TEST(DictionaryWords, CandidatePairThatIsAWordReplacesTheReadings) {
    DictionaryRecord d = wordList();
    Block b(120, 30, 30);
    auto& c = b.add(u8"市"_gbk, 600, u8"市"_gbk, 600, 0, 0, 29, 29);
    auto& n = b.add(u8"扬"_gbk, 600, u8"扬"_gbk, 600, 32, 0, 61, 29);
    tfxtest::setLong(c, {{u8"市"_gbk, 600}});
    // The pair "市场" reaches 600 + 560 + 140 = 1300, above the 1200 of the present readings, so the
    // weaker candidate may win.
    tfxtest::setLong(n, {{u8"扬"_gbk, 600}, {u8"场"_gbk, 560}});
    LSP_DictWordPass(&d, b.block.get(), b.context.get());
    EXPECT_EQ(alt(b, 1), u8"场"_gbk);
    EXPECT_EQ(b->boxes[1].score2, 560);
    // The context starts zeroed, and the pair counts as one correction although only its second
    // character changed.
    EXPECT_EQ(b.context->dictCorrections, 1);
}

TEST(DictionaryWords, CandidatesFarBelowThePresentReadingsStay) {
    DictionaryRecord d = wordList();
    Block b(120, 30, 30);
    auto& c = b.add(u8"市"_gbk, 600, u8"市"_gbk, 600, 0, 0, 29, 29);
    auto& n = b.add(u8"扬"_gbk, 600, u8"扬"_gbk, 600, 32, 0, 61, 29);
    tfxtest::setLong(c, {{u8"市"_gbk, 600}});
    // 600 + 400 + 140 stays below the present 1200.
    tfxtest::setLong(n, {{u8"扬"_gbk, 600}, {u8"场"_gbk, 400}});
    LSP_DictWordPass(&d, b.block.get(), b.context.get());
    // "市场" is in the word list here as well, so being a word is not enough. With 600 for "市", the
    // second candidate would have to score around 460 to draw level.
    EXPECT_EQ(alt(b, 1), u8"扬"_gbk);
}

TEST(DictionaryWords, ShortMarketLineEndsInBu) {
    DictionaryRecord d = wordList();
    Block b(120, 30, 30);
    b.add(u8"市"_gbk, 800, u8"市"_gbk, 800, 0, 0, 29, 29);
    b.add(u8"场"_gbk, 800, u8"场"_gbk, 800, 32, 0, 61, 29);
    auto& e = b.add(u8"剖"_gbk, 500, u8"剖"_gbk, 500, 64, 0, 93, 29);
    // "部" comes last, behind "倍" with 450, so neither order nor score favours it. The list has
    // "市场" and "部门" but no three-character entry, which leaves the choice to a rule for the end of
    // the line.
    tfxtest::setLong(e, {{u8"剖"_gbk, 500}, {u8"倍"_gbk, 450}, {u8"部"_gbk, 440}});
    LSP_DictWordPass(&d, b.block.get(), b.context.get());
    EXPECT_EQ(alt(b, 2), u8"部"_gbk);
    // Neither the candidate's 440 nor the old 500 is kept; the character ends level with the 800
    // of its neighbours.
    EXPECT_EQ(b->boxes[2].score2, 800);
}

TEST(DictionaryWords, IdentityCardsReadNothingAcrossBlocks) {
    DictionaryRecord d = wordList();
    Block b(120, 30, 30);
    b->idCardMode = 1;
    const std::string before = u8"公司销"_gbk;
    // Text and box stand for the end of the block before: the box repeats the last character of
    // the text and has its own candidates, so "销" can pair with the first box here.
    std::strcpy(b.context->prevText, before.c_str());
    std::strcpy(b.context->prevBox.code2, u8"销"_gbk.c_str());
    tfxtest::setLong(b.context->prevBox, {{u8"销"_gbk, 600}});
    b.context->prevBox.w = 30;
    auto& first = b.add(u8"隹"_gbk, 600, u8"隹"_gbk, 600, 0, 0, 29, 29);
    tfxtest::setLong(first, {{u8"隹"_gbk, 600}, {u8"售"_gbk, 590}});
    // Starts at column 200, far from the first box's end at 29, and its character is in no listed
    // word, so it cannot form a pair that would hide the result.
    b.add(u8"一"_gbk, 600, u8"一"_gbk, 600, 200, 0, 229, 29);
    LSP_DictWordPass(&d, b.block.get(), b.context.get());
    EXPECT_EQ(alt(b, 0), u8"隹"_gbk);
    EXPECT_EQ(std::string(b.context->prevText), before);

    // The first run changed neither the boxes nor the carried text, so the mode is the only
    // difference in the second run.
    b->idCardMode = 0;
    LSP_DictWordPass(&d, b.block.get(), b.context.get());
    EXPECT_EQ(alt(b, 0), u8"售"_gbk) << "outside identity cards the pair across the blocks is a word";
}

TEST(TextAssembly, SpacesBetweenWordsByTheirGaps) {
    Block latin(200, 30, 30);
    latin.add("a", 900, "a", 900, 0, 10, 9, 29);
    latin.add("b", 900, "b", 900, 12, 0, 21, 29);
    latin.add("c", 900, "c", 900, 62, 10, 71, 29);
    latin.add("d", 900, "d", 900, 74, 0, 83, 29);
    EXPECT_EQ(LSP_AssembleBlockText(latin.block.get()), 1);
    EXPECT_EQ(std::string(latin->text), "ab cd");
    // The text positions are a, b, space, c, d. The space at 2 comes from no box and gets the
    // marker, while position 3 leads back to box 2, the "c".
    EXPECT_EQ(latin->textMap[2], kMapNoBox);
    EXPECT_EQ(latin->textMap[3], 2);

    Block chinese(200, 30, 30);
    chinese.add(u8"中"_gbk, 900, u8"中"_gbk, 900, 0, 0, 29, 29);
    // This box starts 13 columns after the end of the first, more than the wordGap of 10, yet
    // Chinese characters are joined without a space.
    chinese.add(u8"国"_gbk, 900, u8"国"_gbk, 900, 42, 0, 71, 29);
    LSP_AssembleBlockText(chinese.block.get());
    EXPECT_EQ(std::string(chinese->text), u8"中国"_gbk);
}

TEST(TextAssembly, AWordOfAHundredBytesEndsTheText) {
    Block b(2000, 30, 30);
    b.add("a", 900, "a", 900, 0, 0, 9, 29);
    b.add("b", 900, "b", 900, 12, 0, 21, 29);
    // Fifty codes of two bytes make exactly 100. Each box starts 2 columns after the last one
    // ends, so they run together as a single word.
    for (int k = 0; k < 50; ++k) b.add(u8"中"_gbk, 900, u8"中"_gbk, 900, 100 + 20 * k, 0, 118 + 20 * k, 29);
    EXPECT_EQ(LSP_AssembleBlockText(b.block.get()), 0);
    // The word before the long one is kept, with no space left hanging after it.
    EXPECT_EQ(std::string(b->text), "ab");
}

TEST(TextAssembly, TextOfAFullBoxListStaysInsideItsBuffer) {
    // 151 Chinese boxes, each a word of its own without spaces: 302 bytes of codes.
    Block b(4000, 30, 30);
    for (int k = 0; k < kBoxCapacity; ++k) b.add(u8"中"_gbk, 900, u8"中"_gbk, 900, 21 * k, 0, 21 * k + 9, 29);
    // A sentinel: a write running on from the text into this buffer would replace some of the
    // letters.
    std::memset(b->textSaved, 'S', sizeof b->textSaved);
    LSP_AssembleBlockText(b.block.get());
    EXPECT_LE(std::strlen(b->text), static_cast<size_t>(kBlockTextBytes - 1));
    for (char ch : b->textSaved) ASSERT_EQ(ch, 'S') << "nothing written past the text";
}

TEST(TextAssembly, DigitsOfTheFirstRecognitionReplaceLookAlikes) {
    Block b(200, 30, 30);
    for (int k = 0; k < 5; ++k) {
        const int x = 13 * k;
        // Each final box gets the same rectangle as its working box, so the digits can be matched
        // by place; the working scores of 250 are far below their 900.
        b.add(u8"口"_gbk, 250, u8"口"_gbk, 250, x, 0, x + 9, 29);
        b.addFinal(std::string(1, char('0' + k)), 900, x, 0, x + 9, 29);
    }
    EXPECT_EQ(LSP_AssembleBlockText(b.block.get()), 1);
    EXPECT_EQ(std::string(b->text), "01234");
    // The digits go back into the working boxes too, so text and boxes agree.
    EXPECT_EQ(alt(b, 4), "4");
}

TEST(TextAssembly, SpliceIsRefusedWhereTheListWouldPassItsCapacity) {
    Block b(4000, 30, 30);
    for (int k = 0; k < kBoxCapacity - 2; ++k) b.add("x", 500, "x", 500, 12 * k, 0, 12 * k + 9, 29);
    for (int k = 0; k < 3; ++k) b.addFinal("7", 900, 4 * k, 0, 4 * k + 3, 29);
    RunSpan span{0, 2, 0, 0};
    // One "x" gives way to the three narrow final boxes lying over it: 149 - 1 + 3 = 151, a gain
    // of 2 that exactly fills the list.
    EXPECT_EQ(LSP_SpliceWordBoxes(b.block.get(), &span, 0, 1), 2) << "149 boxes and 2 more fit";
    EXPECT_EQ(b->boxCount, kBoxCapacity);
    EXPECT_EQ(std::string(b->boxes[2].code2), "7");
    EXPECT_EQ(std::string(b->boxes[3].code2), "x") << "the rest of the list moved up";

    // The span is passed by pointer, so the second attempt gets a new one instead of relying on
    // the first being unchanged.
    RunSpan again{0, 2, 0, 0};
    // The same gain of 2 would now need 153 places; the refusal returns 0 and leaves the count
    // alone.
    EXPECT_EQ(LSP_SpliceWordBoxes(b.block.get(), &again, 0, 1), 0);
    EXPECT_EQ(b->boxCount, kBoxCapacity);
}

TEST(TextAssembly, SavedTailIsCutAtTheEndOfTheText) {
    Block b(200, 30, 30);
    b.add("x", 900, "x", 900, 0, 0, 9, 29);
    b.addFinal("x", 900, 0, 0, 9, 29);
    std::memset(b->text, 'a', 140);
    b->text[140] = 0;
    // The saved text fills its buffer up to the terminator, so together with the 140 bytes already
    // in the text it cannot fit.
    std::memset(b->textSaved, 'x', kBlockTextBytes - 1);
    b->textSaved[kBlockTextBytes - 1] = 0;
    b->textMap[0] = 0;
    LSP_TailFromSaved(b.block.get(), b->text, 0, 140);
    EXPECT_EQ(std::strlen(b->text), static_cast<size_t>(kBlockTextBytes - 1));
    EXPECT_EQ(b->textSaved[0], 'x');
    // The tail is made of the same letter as the saved text, so an overrun into it would show not
    // in the letters but in a terminator that shortens it.
    EXPECT_EQ(std::strlen(b->textSaved), static_cast<size_t>(kBlockTextBytes - 1));
}
