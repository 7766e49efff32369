// The relabel pass as a whole and the small tests its steps share: the size test of a
// reading, the height and case estimate, the colon freeze and the array limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/relabel_keep_or_cut.h"
#include "block/relabel_pass.h"
#include "drawn_block.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"

using namespace qx;
using relabeltest::DrawnBlock;

namespace {

std::vector<std::string> blankRows(int width, int height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// A dictionary that knows every word: whether a word is looked up shows in its marks.
int knowsEveryWord(const char*) { return 1; }

}  // namespace

TEST(CodeMisfitsSize, ComparesTheReadingWithTheBoxHeight) {
    struct Case {
        const char* code;
        int h, R, language, expected;
    };
    const Case cases[] = {
        {"t", 8, 10, 2, 1},   // a t lower than 9/10 of the reference
        {"t", 9, 10, 2, 0},
        {"n", 20, 10, 4, 0},  // Cyrillic r and n are not measured
        {".", 6, 10, 2, 1},   // a dot higher than half the reference
        {".", 5, 10, 2, 0},
        {"a", 12, 10, 1, 1},  // an x-height letter higher than R + 1
        {"a", 11, 10, 1, 0},
        {"d", 9, 10, 1, 1},   // a tall letter lower than R
        {"d", 9, 10, 4, 0},   // ... where Cyrillic allows 9R/10
        {"~", 10, 10, 1, 1},
        {"rn", 30, 10, 1, 0}, // two letters are never judged
    };
    for (const Case& c : cases)
        EXPECT_EQ(BLK_CodeMisfitsSize(c.code, 5, c.h, c.R, c.language), c.expected) << c.code << " h=" << c.h;
}

TEST(WideCyrillic, CoreIsPartOfTheWideSet) {
    for (int ch : {230, 248, 249, 198, 216, 217}) {
        EXPECT_TRUE(TXT_IsWideCyrillicCore(uint8_t(ch)));
        EXPECT_TRUE(TXT_IsWideCyrillic(uint8_t(ch)));
    }
    EXPECT_TRUE(TXT_IsWideCyrillic('m'));
    EXPECT_FALSE(TXT_IsWideCyrillicCore(254));
    EXPECT_TRUE(TXT_IsWideCyrillic(254));
    EXPECT_FALSE(TXT_IsWideCyrillic('a'));
}

TEST(ReestimateHeights, FewBoxesTakeTheBlockHeight) {
    for (const auto& [language, expectedH] : {std::pair{3, 25}, std::pair{2, 26}}) {
        DrawnBlock drawn(blankRows(40, 30), 20, language);
        BlockObject& b = drawn.block();
        drawn.addBox(2, 5, 10, 20, "a", 800, 2);
        // 5·30/6 = 25; tall 30 and short 4·30/5 = 24; the GBK height (30 + 48)/3 = 26.
        EXPECT_EQ(BLK_ReestimateHeights(&b), 25);
        EXPECT_EQ(b.charHeight, expectedH) << language;
        EXPECT_EQ(b.tallHeight, 30);
        EXPECT_EQ(b.tallHeightSaved, 24);
        EXPECT_EQ(b.halfH, expectedH >> 1);
    }
}

TEST(ReestimateHeights, ALineOfCapitalsSetsTheCapitalsFlag) {
    DrawnBlock drawn(blankRows(200, 30), 20);
    BlockObject& b = drawn.block();
    for (int k = 0; k < 6; ++k) drawn.addBox(2 + 20 * k, 4, 14 + 20 * k, 23, k % 2 ? "E" : "N", 800, 2 + k);
    BLK_ReestimateHeights(&b);
    EXPECT_EQ(b.capitalsFlag, 1);
    // Every box is 20 high: m1 = m2 = 20, m3 = m1; est 20, lowered twice (no a or e) to
    // the least height 20, so it stays.
    EXPECT_EQ(b.charHeight, 20);

    DrawnBlock small(blankRows(200, 30), 20);
    for (int k = 0; k < 6; ++k) small.addBox(2 + 20 * k, 4, 14 + 20 * k, 23, k % 2 ? "e" : "n", 800, 2 + k);
    BLK_ReestimateHeights(&small.block());
    EXPECT_EQ(small.block().capitalsFlag, 0);
}

TEST(FreezeColonPrefix, SettlesTallWeakComponentsBeforeANarrowColon) {
    struct Case {
        int colonIndex;
        int score;
        bool frozen;
    };
    // Components 2.. are 24 high in a 26-row block (tallHeight 20); the colon is 3 wide.
    for (const Case c : {Case{4, 600, true}, Case{3, 600, false}, Case{4, 700, false}}) {
        DrawnBlock drawn(blankRows(200, 26), 16);
        BlockObject& b = drawn.block();
        b.tallHeight = 20;
        int x = 2;
        for (int i = 2; i < c.colonIndex; ++i, x += 20) drawn.addComponent(x, 1, x + 14, 24, "W", c.score);
        drawn.addComponent(x, 10, x + 2, 20, ":", 900);
        drawn.addComponent(x + 10, 1, x + 24, 24, "W", 900);
        BLK_FreezeColonPrefix(&b);
        for (int i = 2; i < c.colonIndex; ++i)
            EXPECT_EQ(b.compBoxes[i].score == 1, c.frozen) << "colon at " << c.colonIndex << " score " << c.score;
        EXPECT_EQ(b.compBoxes[c.colonIndex].score, 900);
    }
}

TEST(DictWordPass, AWordAfterABreakKeepsWhatItsFirstLetterSaid) {
    struct Case {
        const char* first;
        const char* firstAfter;
        bool lookedUp;
    };
    // "(" then a first letter 14 rows high (below H - H/20 = 19) and "nner", all in one
    // line word: a short l is tried as i and stays one when the word is found; a digit
    // makes the word doubtful, so it is never looked up.
    for (const Case c : {Case{"l", "i", true}, Case{"2", "2", false}}) {
        DrawnBlock drawn(blankRows(80, 30), 20);
        BlockObject& b = drawn.block();
        DictionaryRecord dictionary;
        dictionary.sourceKind = kSourceExternal;
        dictionary.lookup = knowsEveryWord;
        OcrResources resources;
        resources.defaultDictionary = &dictionary;
        drawn.context()->resources = &resources;
        drawn.addBox(2, 5, 8, 24, "(", 800, 2);
        drawn.addBox(10, 10, 14, 23, c.first, 800, 3);
        int x = 16;
        for (const char* letter : {"n", "n", "e", "r"}) {
            drawn.addBox(x, 10, x + 9, 23, letter, 800, 4);
            x += 12;
        }
        EXPECT_EQ(BLK_DictWordPass(drawn.context(), &b, kDictWalkBoxes), 1);
        EXPECT_STREQ(b.boxes[1].code, c.firstAfter) << c.first;
        for (int k = 1; k < b.boxCount; ++k) EXPECT_EQ(b.boxes[k].skipFlag, c.lookedUp ? 1 : 0) << c.first << k;
        EXPECT_EQ(b.boxes[0].skipFlag, 0) << "the bracket is no part of the word";
    }
}

TEST(ReLabPass, ABlockTooLowForCutsKeepsEveryComponentWhole) {
    DrawnBlock drawn({"..........................",
                      ".####...######...#######..",
                      ".####...######...#######..",
                      ".####...######...#######..",
                      ".####...######...#######..",
                      ".####...######...#######..",
                      ".........................."},
                     5);
    BlockObject& b = drawn.block();
    drawn.addComponent(1, 1, 4, 5, "un", 300);
    drawn.addComponent(8, 1, 13, 5, "mm", 300);
    drawn.addComponent(17, 1, 23, 5, "uu", 300);
    // Readings a later pass already confirmed are not read again.
    for (int i = 2; i < b.compCount; ++i) b.compBoxes[i].score2 = 900;
    EXPECT_EQ(BLK_ReLabPass(drawn.context(), &b), 3);
    EXPECT_EQ(b.cutCount, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b.boxes[k].owner, k + 2);
        EXPECT_EQ(b.boxes[k].x0, b.compBoxes[k + 2].x0);
        EXPECT_EQ(b.boxes[k].passMark, 0);
    }
}

TEST(ReLabPass, StopsMakingBoxesAtTheArrayLimit) {
    // Every record of compBoxes holds a component, and the count claims more than the
    // array holds: boxes stop at 150, nothing past either array is read.
    DrawnBlock drawn(blankRows(1000, 12), 5);
    BlockObject& b = drawn.block();
    for (int i = kFirstComponent; i < kCompCapacity; ++i) {
        drawn.addComponent((i - 2) * 5, 2, (i - 2) * 5 + 3, 9, "x", 900);
        b.compBoxes[i].score2 = 900;
    }
    b.compCount = 300;
    EXPECT_EQ(buildBoxesFromComponents(drawn.context(), &b), kBoxCapacity - 1);
    EXPECT_EQ(b.boxes[149].owner, 151);
    EXPECT_FALSE(shouldCutComponent(drawn.context(), &b, 250));
    EXPECT_EQ(BLK_ReLabPass(drawn.context(), &b), kBoxCapacity - 1);
}
