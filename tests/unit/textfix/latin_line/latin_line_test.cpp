// Latin line correction on hand-built lines: the geometry rules, the closing up of
// deleted positions and the words it leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../box_passes/box_fixture.h"
#include "textfix/latin_line.h"

using namespace qx;
using tfxtest::Block;

namespace {

// Builds the line text and its map from the working boxes, one byte per box and a space
// (no box) where the text has one.
struct Line {
    char text[kBlockTextBytes] = {};
    uint8_t map[kBlockTextBytes] = {};

    explicit Line(const std::string& t) {
        std::strcpy(text, t.c_str());
        int box = 0;
        for (size_t i = 0; i < t.size(); ++i) map[i] = t[i] == ' ' ? kMapNoBox : static_cast<uint8_t>(box++);
        for (size_t i = t.size(); i < kBlockTextBytes; ++i) map[i] = kMapPastEnd;
    }
};

// Adds boxes for the letters of text (spaces skipped), each w wide and h high on one
// baseline, 2 pixels apart, one piece per box unless grouped.
void addLetters(Block& b, const std::string& text, int w, int h, int baseline = 29) {
    int x = 0;
    for (char ch : text) {
        if (ch == ' ') {
            x += 20;
            continue;
        }
        auto& box = b.add(std::string(1, ch), 800, std::string(1, ch), 800, x, baseline - h + 1, x + w - 1, baseline);
        box.owner = static_cast<int16_t>(b->boxCount);
        box.label = static_cast<int16_t>(b->boxCount);
        x += w + 1;
    }
}

// Adds one box 14 wide for each letter of text, 15 apart on baseline 29, with the given
// heights; each is its own piece.
void addLettersOfHeights(Block& b, const std::string& text, const int* heights) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int x = static_cast<int>(i) * 15;
        const std::string code(1, text[i]);
        auto& box = b.add(code, 800, code, 800, x, 29 - heights[i] + 1, x + 13, 29);
        box.owner = box.label = static_cast<int16_t>(i + 1);
    }
}

// The text the correction leaves of a line written as text over the block's boxes.
std::string corrected(Block& b, const std::string& text) {
    Line line(text);
    BLK_CorrectLatinLine(b.context.get(), b.block.get(), line.text, line.map);
    return line.text;
}

}  // namespace

TEST(LatinLine, TwoVeesCutFromOnePieceAreAW) {
    Block b(200, 30, 30);
    b->language = 1;
    addLetters(b, "vv vv", 8, 20);
    b->boxes[1].owner = b->boxes[0].owner;
    b->boxes[3].owner = b->boxes[2].owner;
    Line line("vv vv");
    BLK_CorrectLatinLine(b.context.get(), b.block.get(), line.text, line.map);
    EXPECT_EQ(std::string(line.text), "w w");
    // Two deleted positions: the text is two shorter and the freed map entries are marked.
    EXPECT_EQ(line.map[1], kMapNoBox);
    EXPECT_EQ(line.map[3], kMapPastEnd);
    EXPECT_EQ(line.map[4], kMapPastEnd);
    EXPECT_EQ(b->boxes[1].code[0], 'w');
}

TEST(LatinLine, VeesOfSeparatePiecesStay) {
    Block b(200, 30, 30);
    b->language = 1;
    addLetters(b, "vv", 8, 20);
    EXPECT_EQ(corrected(b, "vv"), "vv");
}

TEST(LatinLine, CyrillicWordsAreSkippedWhole) {
    Block b(200, 30, 30);
    b->language = 4;
    addLetters(b, "vv\xE0", 8, 20);
    b->boxes[1].owner = b->boxes[0].owner;
    EXPECT_EQ(corrected(b, "vv\xE0"), "vv\xE0");
}

TEST(LatinLine, SmallCapitalHIsReadFromItsBar) {
    // Two stems joined by a bar along the bottom: a "u" read as "H".
    Block b(200, 30, 30);
    b->language = 1;
    addLetters(b, "aHa", 14, 20);
    const CharBoxRecord& h = b->boxes[1];
    b.fill(h.x0, h.y0, h.x0 + 2, h.y1);
    b.fill(h.x1 - 2, h.y0, h.x1, h.y1);
    b.fill(h.x0, h.y1 - 2, h.x1, h.y1);
    EXPECT_EQ(corrected(b, "aHa"), "aua");
}

TEST(LatinLine, TwoOnesAfterDigitsAtAWordEndStay) {
    Block b(200, 30, 30);
    b->language = 1;
    addLetters(b, "2011", 8, 28);
    EXPECT_EQ(corrected(b, "2011"), "2011");
}

// A short stroke after an n in "anlk": an n less than 3 pixels shorter than the stroke (or
// taller) makes the two a candidate m for the joined re-reading, and the stroke is left to
// it; a clearly shorter n lets the stroke fall through to the "t" rule (the "k" makes the
// word tall enough for it).
TEST(LatinLine, StrokeBesideAnAlmostEqualNIsLeftToTheJoinedReading) {
    struct Case {
        int nHeight;
        const char* expected;
    };
    const Case cases[] = {{18, "anlk"}, {21, "anlk"}, {17, "antk"}};
    for (const Case& c : cases) {
        Block b(200, 30, 30);
        b->language = 1;
        const int heights[] = {18, c.nHeight, 20, 28};
        addLettersOfHeights(b, "anlk", heights);
        EXPECT_EQ(corrected(b, "anlk"), c.expected) << "n height " << c.nHeight;
    }
}

// A short stroke cut from one piece with the letter after it goes to the joined re-reading
// even with a digit other than 1 two places on; a 1 there keeps it out of that rule, and
// the short stroke ends as a small letter.
TEST(LatinLine, ShortStrokeBeforeALetterAndADigitIsLeftToTheJoinedReading) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"lk4", "lk4"}, {"lk1", "tk1"}};
    for (const Case& c : cases) {
        Block b(200, 30, 30);
        b->language = 1;
        const int heights[] = {18, 28, 28};
        addLettersOfHeights(b, c.text, heights);
        for (int i = 0; i < 3; ++i) b->boxes[i].owner = 1;  // one piece
        EXPECT_EQ(corrected(b, c.text), c.expected) << c.text;
    }
}

// A capital among small letters is read as a small letter while the word holds fewer
// distinct capitals than its limit (2 for short words); the word's first letter is no
// sign of capitals inside it.
TEST(LatinLine, CapitalsInsideAWordCountWithoutItsFirstLetter) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"BaDa", "Baoa"}, {"aDaDa", "aDaDa"}};
    for (const Case& c : cases) {
        Block b(200, 30, 30);
        b->language = 1;
        const int n = static_cast<int>(std::strlen(c.text));
        int heights[8] = {};
        for (int i = 0; i < n; ++i) heights[i] = 18;
        if (c.text[0] == 'B') heights[0] = 26;
        addLettersOfHeights(b, c.text, heights);
        for (int i = 0; i < n; ++i)
            if (c.text[i] == 'D') {
                std::strcpy(b->boxes[i].cands.codes[1], "o");
                b->boxes[i].cands.count = 2;
            }
        EXPECT_EQ(corrected(b, c.text), c.expected) << c.text;
    }
}

// A "g" shorter than H without a descender below its neighbours' bottoms takes its small
// candidate; one whose bottom reaches 3 or more below both stays.
TEST(LatinLine, ShortGWithoutDescenderTakesItsCandidate) {
    struct Case {
        int bottom;  // of the g; its neighbours end on row 29
        const char* expected;
    };
    const Case cases[] = {{29, "aoa"}, {24, "aoa"}, {32, "aga"}};
    for (const Case& c : cases) {
        Block b(200, 40, 30);
        b->language = 1;
        const int heights[] = {18, 18, 18};
        addLettersOfHeights(b, "aga", heights);
        CharBoxRecord& g = b->boxes[1];
        g.y1 = static_cast<int16_t>(c.bottom);
        g.y0 = static_cast<int16_t>(c.bottom - 17);
        std::strcpy(g.cands.codes[1], "o");
        g.cands.count = 2;
        EXPECT_EQ(corrected(b, "aga"), c.expected) << "g bottom " << c.bottom;
    }
}
