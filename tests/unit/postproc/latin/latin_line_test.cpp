// Whole Latin lines through the correction: misread words of every language code
// corrected back against small hand-built tries.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/latin_line.h"

using namespace qx;
using namespace latintest;

namespace {

void drawSmall(Line& line, int box) {
    line.box(box).y0 = kSmallTop;
    line.box(box).h = static_cast<int16_t>(line.box(box).y1 - kSmallTop + 1);
}

}  // namespace

TEST(LatinLine, EnglishZeroForOAndRnForM) {
    // The 0 is drawn as the small o it is; r n stand in one box that also reads m.
    std::vector<Piece> pieces = Line::letters("g0od ");
    pieces.push_back({"rn", {{"rn", 860}, {"m", 840}}});
    for (Piece p : Line::letters("orning")) pieces.push_back(p);
    Line line(pieces);
    drawSmall(line, 1);
    LatinEntry e(kOppEnglish, {"good", "morning"});
    ASSERT_TRUE(OPP_CorrectLine(line.block.get(), e.get()));
    EXPECT_EQ(line.text(), "good morning");
    for (int b = 0; b < line.block->boxCount; ++b) EXPECT_EQ(line.box(b).passMark, 1) << b;
}

TEST(LatinLine, TheWordSearchPicksTheCandidateTheDictionaryKnows) {
    std::vector<Piece> pieces = Line::letters("warld");
    pieces[1].readings = {{"a", 700}, {"o", 690}};
    Line line(pieces);
    LatinEntry e(kOppEnglish, {"world"});
    ASSERT_TRUE(OPP_CorrectLine(line.block.get(), e.get()));
    EXPECT_EQ(line.text(), "world");
    EXPECT_STREQ(line.box(1).cands.codes[0], "o");
}

TEST(LatinLine, AMisreadWordOfEachLanguage) {
    struct Case { uint16_t language; const char8_t* word; const char8_t* misread; bool central; };
    const Case cases[] = {
        {0, u8"peace", u8"pcace", false},     {1, u8"grüßen", u8"grüßcn", false},
        {2, u8"perché", u8"pcrché", false},   {3, u8"œuvre", u8"œuvrc", false},
        {4, u8"ação", u8"nção", false},       {5, u8"får", u8"fåt", false},
        {6, u8"niño", u8"nrño", false},       {7, u8"kæreste", u8"kæteste", false},
        {8, u8"tšekki", u8"tšekkr", false},   {9, u8"være", u8"værc", false},
        {10, u8"café", u8"cnfé", false},      {11, u8"čaj", u8"čnj", true},
        {12, u8"erő", u8"crő", true},         {13, u8"żaba", u8"żnba", true},
        {14, u8"ţară", u8"ţnră", true},
    };
    for (const Case& c : cases) {
        const auto page = [&](const char8_t* s) { return c.central ? central(s) : western(s); };
        Line line(Line::letters(page(c.misread)), 700);
        LatinEntry e(c.language, {page(c.word)});
        ASSERT_TRUE(OPP_CorrectLine(line.block.get(), e.get())) << c.language;
        EXPECT_EQ(line.text(), page(c.word)) << "language " << c.language;
    }
}

TEST(LatinLine, BackslashVIsAW) {
    Line line({{"\\", {{"\\", 900}}}, {"v"}, {"a"}, {"s"}});
    drawSmall(line, 0);
    LatinEntry e(kOppEnglish, {"was"});
    ASSERT_TRUE(OPP_CorrectLine(line.block.get(), e.get()));
    EXPECT_EQ(line.text(), "was");
    EXPECT_EQ(line.block->textMap[1], 2);
}

TEST(LatinLine, LinesWithoutLettersAndBadBoxes) {
    Line numbers(Line::letters("1,234 -"));
    LatinEntry e(kOppEnglish, {"word"});
    EXPECT_TRUE(OPP_CorrectLine(numbers.block.get(), e.get()));
    EXPECT_EQ(numbers.text(), "1,234 -");

    Line crowded(Line::letters("ab"));
    crowded.box(0).cands.count = 11;  // more readings than a box may list
    EXPECT_FALSE(OPP_CorrectLine(crowded.block.get(), e.get()));
    EXPECT_FALSE(OPP_CorrectLine(nullptr, e.get()));
    EXPECT_FALSE(OPP_CorrectLine(crowded.block.get(), nullptr));
}

TEST(LatinLine, GlyphRepairsOnTheSpot) {
    // An L that scores t close by is a t; a T that ends a word after a small letter is a
    // question mark's shape.
    Line l({{"a"}, {"L", {{"L", 800}, {"t", 760}}}, {"e"}});
    LatinEntry e(kOppEnglish, {"ate"});
    ASSERT_TRUE(OPP_CorrectLine(l.block.get(), e.get()));
    EXPECT_EQ(l.text(), "ate");

    Line t(Line::letters("whaT"));
    LatinEntry e2(kOppEnglish, {"wha"});
    ASSERT_TRUE(OPP_CorrectLine(t.block.get(), e2.get()));
    EXPECT_EQ(t.text(), "wha?");
}

TEST(LatinLine, AWordLongerThanTheSlots) {
    // Seventy letters in seventy boxes: the slots fill before the last box.
    const std::string seventy(70, 'a');
    Line tooLong(Line::letters(seventy));
    LatinEntry e(kOppEnglish, {"a"});
    EXPECT_FALSE(OPP_CorrectLine(tooLong.block.get(), e.get()));

    // Sixty-five: the slots fill at the last box, and the line is read to its end.
    const std::string sixtyFive(65, 'a');
    Line atTheEnd(Line::letters(sixtyFive));
    EXPECT_TRUE(OPP_CorrectLine(atTheEnd.block.get(), e.get()));
    EXPECT_EQ(atTheEnd.text(), sixtyFive);
}
