// Box operations: code assignment with its take-over of neighbours and its bounds,
// tightening to the ink of labels, the bar position probe, the row-range tightening
// and the dictionary look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../ocr/ocr_fixtures.h"
#include "block/box_ops.h"
#include "drawn_page.h"
#include "ocr/dictionary.h"

using namespace qx;
using namespace blocktest;

namespace {

// Corners are inclusive here, hence the + 1 in width and height. The list gets two candidates, the
// code itself and "x", so that a test can tell a list cut down to one entry from one left alone.
CharBoxRecord boxAt(int x0, int x1, const char* code, int y0 = 10, int y1 = 30) {
    CharBoxRecord box{};
    box.x0 = int16_t(x0), box.x1 = int16_t(x1), box.y0 = int16_t(y0), box.y1 = int16_t(y1);
    box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
    std::strcpy(box.code, code);
    std::strcpy(box.cands.codes[0], code);
    std::strcpy(box.cands.codes[1], "x");
    box.cands.count = 2;
    return box;
}

// A full box array with one guard record behind it.
struct BoxArray {
    // The extra record keeps a write just past the capacity inside the allocation, where
    // guardUntouched() can find it.
    std::vector<CharBoxRecord> records = std::vector<CharBoxRecord>(kBoxCapacity + 1);
    CharBoxRecord& operator[](int i) { return records[size_t(i)]; }
    CharBoxRecord* data() { return records.data(); }
    // Compares raw bytes with a zeroed record, so a change to any field of the guard shows.
    bool guardUntouched() const {
        const CharBoxRecord empty{};
        return std::memcmp(&records[kBoxCapacity], &empty, sizeof empty) == 0;
    }
};

}  // namespace

// A refusal returns 0 and leaves the box's code as it was. The two-byte case is about the code
// already in the box: "ri" cannot be replaced by "n" through this call. An index of -1 is refused
// as well.
TEST(AssignBoxCode, RefusesTheLastRecordAndTwoByteCodes) {
    BoxArray boxes;
    boxes[150] = boxAt(0, 9, "a");
    EXPECT_EQ(BLK_AssignBoxCode(boxes.data(), 150, 0, "b", 0), 0);
    EXPECT_STREQ(boxes[150].code, "a");
    boxes[3] = boxAt(0, 9, "ri");
    EXPECT_EQ(BLK_AssignBoxCode(boxes.data(), 3, 0, "n", 0), 0);
    EXPECT_STREQ(boxes[3].code, "ri");
    EXPECT_EQ(BLK_AssignBoxCode(boxes.data(), -1, 0, "n", 0), 0);
}

// The last argument 1 takes one letter from the box on the right. The border is (9 + 14) / 2 = 11,
// so the first box becomes 0..11 and the next starts at 12. The height becomes the union of rows
// 10..30 and 8..32, which is 8..32 or 25 rows.
TEST(AssignBoxCode, TakesOverTheStartOfTheNextBox) {
    BoxArray boxes;
    boxes[0] = boxAt(0, 9, "c");
    boxes[1] = boxAt(14, 30, "tw", 8, 32);
    ASSERT_EQ(BLK_AssignBoxCode(boxes.data(), 0, 0, "d", 1), 1);
    EXPECT_STREQ(boxes[0].code, "d");
    EXPECT_STREQ(boxes[1].code, "w") << "the next box gives up its first letter";
    EXPECT_EQ(boxes[0].x1, (9 + 14) / 2) << "the border lies in the middle of the gap";
    EXPECT_EQ(boxes[1].x0, boxes[0].x1 + 1);
    EXPECT_EQ(boxes[0].y0, 8);
    EXPECT_EQ(boxes[0].y1, 32);
    EXPECT_EQ(boxes[0].w, boxes[0].x1 + 1);
    EXPECT_EQ(boxes[0].h, 25);
    // The old candidates no longer fit the joined shape's code, and the list shrinks from two
    // entries to the new code alone.
    EXPECT_EQ(boxes[0].cands.count, 1);
    EXPECT_STREQ(boxes[0].cands.codes[0], "d");
    EXPECT_EQ(boxes[1].deleted, 0);

    boxes[2] = boxAt(40, 49, "o");
    boxes[3] = boxAt(52, 60, "t");
    ASSERT_EQ(BLK_AssignBoxCode(boxes.data(), 2, 0, "d", 1), 1);
    // A box used up is only flagged; its record stays in its place, so the indices of the other
    // boxes do not shift. The taker now spans 40..60, which is 21 columns.
    EXPECT_EQ(boxes[3].deleted, 1) << "a one-letter box is taken whole";
    EXPECT_EQ(boxes[2].x1, 60);
    EXPECT_EQ(boxes[2].w, 21);
}

TEST(AssignBoxCode, TakesOverTheEndOfThePreviousBoxes) {
    BoxArray boxes;
    boxes[0] = boxAt(0, 8, "r");
    boxes[1] = boxAt(10, 20, "nl");
    boxes[2] = boxAt(24, 30, "i");
    // A negative count reaches to the left, here over two boxes. Between them they give up "r" and
    // the "l" of "nl", and the "n" stays behind.
    ASSERT_EQ(BLK_AssignBoxCode(boxes.data(), 2, 0, "m", -2), 1);
    EXPECT_EQ(boxes[0].deleted, 1) << "the farther one-letter box is taken whole";
    EXPECT_STREQ(boxes[1].code, "n") << "the nearer box gives up its last letter";
    EXPECT_EQ(boxes[2].x0, (20 + 0) / 2);
    EXPECT_EQ(boxes[1].x1, boxes[2].x0 - 1);
}

TEST(AssignBoxCode, SpreadsTwoLettersOverTwoBoxes) {
    BoxArray boxes;
    boxes[4] = boxAt(0, 9, "t");
    boxes[5] = boxAt(12, 20, "l");
    // The leading "x" is filler that puts the letters at positions 1 and 2. The position and the
    // text pointer move together, so the code can also look at the byte before the pointer.
    const char text[] = "xfi";
    // With 4 and -4 the last argument is not a number of boxes to take. 4 writes the current
    // letter here and the following one into the next box; -4 writes the current letter here and
    // the preceding one into the previous box. Neither box is deleted.
    ASSERT_EQ(BLK_AssignBoxCode(boxes.data(), 4, 1, text + 1, 4), 1);
    EXPECT_STREQ(boxes[4].code, "f");
    EXPECT_STREQ(boxes[5].code, "i");
    EXPECT_EQ(boxes[4].cands.count, 2) << "the candidate lists stay";
    EXPECT_EQ(boxes[5].cands.count, 2);
    ASSERT_EQ(BLK_AssignBoxCode(boxes.data(), 5, 2, text + 2, -4), 1);
    EXPECT_STREQ(boxes[4].code, "f") << "the byte before the text position";
    EXPECT_STREQ(boxes[5].code, "i");
}

TEST(AssignBoxCode, NeverReachesPastEitherEndOfTheArray) {
    BoxArray boxes;
    boxes[149] = boxAt(0, 9, "a");
    boxes[150] = boxAt(12, 20, "b");
    // Asks for two boxes where only record 150 follows. The call takes what exists and still
    // returns 1. Record 150 can be taken over although it is refused as the box to assign.
    EXPECT_EQ(BLK_AssignBoxCode(boxes.data(), 149, 0, "c", 2), 1);
    EXPECT_EQ(boxes[150].deleted, 1);
    EXPECT_TRUE(boxes.guardUntouched()) << "no record behind the array is taken over";

    BoxArray front;
    front[0] = boxAt(0, 9, "a");
    front[1] = boxAt(12, 20, "b");
    EXPECT_EQ(BLK_AssignBoxCode(front.data(), 1, 0, "c", -2), 1);
    EXPECT_EQ(front[0].deleted, 1) << "only the one box before it exists";
    EXPECT_EQ(front[1].x0, 0);
}

// In both cases the same three-pixel speck lies in row 10 with row 11 empty. What follows decides:
// a body 36 columns wide makes the top move to row 14, while a stem only as wide as the speck
// keeps the top at row 10.
TEST(TightenBox, DropsASpeckAboveTheCharacterUnlessTheBandBelowConfirmsIt) {
    struct Case {
        const char* what;
        bool stemUnderSpeck;  // an "i": the speck is the dot over a lone stem
        int expectedTop;
    };
    const Case cases[] = {{"speck over a wide character", false, 14}, {"dot over a stem", true, 10}};
    for (const Case& c : cases) {
        PageContext page(60, 60);
        BlockPtr block = page.wholeBlock();
        ASSERT_TRUE(block);
        TMastImage& image = *block->image;
        paint(image, 20, 10, 22, 10, 5);   // three pixels, then an empty row
        if (c.stemUnderSpeck)
            paint(image, 20, 12, 22, 45, 5);
        else
            paint(image, 5, 14, 40, 45, 5);
        // The corners are passed in and overwritten. The box starts larger than the ink on every
        // side, so unchanged columns show that only rows are tightened.
        int x0 = 2, y0 = 4, x1 = 44, y1 = 50;
        ASSERT_EQ(BLK_TightenBox(block.get(), 5, -1, &x0, &y0, &x1, &y1), 1) << c.what;
        EXPECT_EQ(y0, c.expectedTop) << c.what;
        EXPECT_EQ(y1, 45) << c.what;
        EXPECT_EQ(x0, 2) << "columns are not changed";
        EXPECT_EQ(x1, 44);
    }
}

TEST(TightenBox, KeepsToTheLabelsAskedForAndRefusesTinyBoxes) {
    PageContext page(60, 60);
    BlockPtr block = page.wholeBlock();
    TMastImage& image = *block->image;
    paint(image, 10, 5, 20, 15, 3);
    paint(image, 10, 25, 20, 40, 4);
    int x0 = 0, y0 = 0, x1 = 59, y1 = 59;
    // Label 4 fills rows 25..40 and label 3 rows 5..15, so the upper rectangle must not pull the
    // top up. With -1 for both labels, as below, ink of either label counts.
    ASSERT_EQ(BLK_TightenBox(block.get(), 4, -1, &x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(y0, 25);
    EXPECT_EQ(y1, 40);
    // The previous call narrowed the rows, so the box has to be set again.
    x0 = 0, y0 = 0, x1 = 59, y1 = 200;
    ASSERT_EQ(BLK_TightenBox(block.get(), -1, -1, &x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(y0, 5);
    EXPECT_EQ(y1, 40) << "a bottom beyond the block is clamped first";

    // Two columns by three rows.
    int a = 0, b = 0, c = 1, d = 2;
    EXPECT_EQ(BLK_TightenBox(block.get(), -1, -1, &a, &b, &c, &d), 0);
}

// -1 stands for a bar at the top, 1 for one at the bottom and 0 for neither. The crossbar of the H
// spans the full width but lies in the middle rows 14..15, so it counts as neither.
TEST(HasInkInRange, TellsWhereTheBarIs) {
    struct Case {
        const char* letter;
        int expected;
    };
    const Case cases[] = {{"T", -1}, {"L", 1}, {"H", 0}};
    for (const Case& c : cases) {
        PagePtr image = blankPage(30, 30);
        const int x = 5, y = 5, w = 20, h = 20;  // rows 5..24
        const std::string letter = c.letter;
        if (letter == "T") {
            paint(*image, x, y + 1, x + w - 1, y + 3);
            paint(*image, x + 9, y + 1, x + 11, y + h - 1);
        } else if (letter == "L") {
            paint(*image, x, y, x + 3, y + h - 1);
            // The bar covers rows 21..23; row 24, the last of the box, holds only the stem.
            paint(*image, x, y + h - 4, x + w - 1, y + h - 2);
        } else {
            paint(*image, x, y, x + 3, y + h - 1);
            paint(*image, x + w - 4, y, x + w - 1, y + h - 1);
            paint(*image, x, y + h / 2 - 1, x + w - 1, y + h / 2);
        }
        EXPECT_EQ(BLK_HasInkInRange(image.get(), x, y, w, h), c.expected) << c.letter;
    }
    PagePtr image = blankPage(30, 30);
    // The three rows are inked over the full width, so it is the height and not missing ink that
    // gives 0.
    paint(*image, 5, 5, 24, 7);
    EXPECT_EQ(BLK_HasInkInRange(image.get(), 5, 5, 20, 3), 0) << "fewer than four rows";
}

TEST(TightenRowRange, ShrinksToInkedRowsAndMarksAnEmptyBand) {
    PagePtr image = blankPage(30, 30);
    paint(*image, 10, 8, 12, 20);
    int top = 2, bottom = 25;
    BLK_TightenRowRange(image.get(), 0, 29, &top, &bottom);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 20);
    top = 2, bottom = 25;
    BLK_TightenRowRange(image.get(), 15, 29, &top, &bottom);
    EXPECT_EQ(top, 2);
    // The bottom becomes top - 1, so the height bottom - top + 1 is 0. Columns 15..29 miss the ink
    // in 10..12.
    EXPECT_EQ(bottom, 1) << "an empty band ends above its top";
    // A range that arrives reversed gets the same mark, 9 - 1 = 8, although its columns do hold
    // ink.
    top = 9, bottom = 4;
    BLK_TightenRowRange(image.get(), 0, 29, &top, &bottom);
    EXPECT_EQ(bottom, 8);
}

namespace {

// Compares with exact case, so a result of 7 also shows that the word reaches the callback as it
// was passed in.
int upperLookup(const char* word) { return std::strcmp(word, "ext") == 0 ? 7 : 0; }

}  // namespace

TEST(MatchDIC, FindsWordsWhateverTheirCase) {
    ocrtest::ScratchDir dir;
    ocrtest::Engine engine(dir);
    const std::string longWord = "ZYXWVUTSRQPONMLKJIHGFEDCBAZYX";  // 29 bytes
    const std::string path =
        dir.write("words.dic", ocrtest::wordListDictionary({"CARD", "MAIL", "NAME", "ZONE", longWord}, 10));
    DictionaryRecord* dictionary = BIN_LoadDic(path.c_str(), 1, engine.context());
    ASSERT_NE(dictionary, nullptr);
    for (const char* word : {"CARD", "card", "Mail", "name", "ZONE", "zone"})
        EXPECT_GT(MatchDIC(word, dictionary), 0) << word;
    // A word has to match as a whole: "NAMES" extends an entry and "Z" is the start of one, and
    // both miss. Only beyond 29 bytes is the rest ignored, as the long word below shows.
    for (const char* word : {"CART", "NAMES", "Z", "AB"}) EXPECT_EQ(MatchDIC(word, dictionary), 0) << word;
    EXPECT_GT(MatchDIC((longWord + "DEFGHIJKLMN").c_str(), dictionary), 0)
        << "compared on its first 29 bytes; also the last word of the table is found";
    // Empty or null input gives the same 0 as a word that is not found.
    EXPECT_EQ(MatchDIC("", dictionary), 0);
    EXPECT_EQ(MatchDIC(nullptr, dictionary), 0);
    EXPECT_EQ(MatchDIC("CARD", nullptr), 0);
    BIN_ReleaseDic(&dictionary);

    // This record lives on the stack and was not loaded, so it is not passed to BIN_ReleaseDic.
    DictionaryRecord external;
    external.sourceKind = kSourceExternal;
    external.lookup = upperLookup;
    EXPECT_EQ(MatchDIC("ext", &external), 7) << "an external dictionary answers itself";
}
