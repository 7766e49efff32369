// Character slots from a box's readings: one slot per letter, the position's own text
// brought to the front, merged readings of letters recognition split in two.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/char_slots.h"
#include "postproc/latin_line.h"

using namespace qx;
using namespace latintest;

namespace {

// Fills the slots of the line's boxes from text position 0 on, one box after another,
// as the line walk does, and adds the merged letters of each box.
void fillWord(Line& line, OppEntry& entry) {
    // FillSlots writes from wordLength on, so a word has to start at zero; this also lets a test
    // reuse one entry for several lines.
    entry.wordLength = 0;
    int p = 0;
    while (line.block->text[p] != 0) {
        char text[kPositionTextBytes];
        // A fatal assertion ends only this helper, and the calling test runs on with the slots
        // filled so far.
        ASSERT_TRUE(OPP_GetPositionText(line.block.get(), p, text, kPositionTextBytes));
        const int box = line.block->textMap[p];
        const bool wasEmpty = entry.wordLength == 0;
        const int k = OPP_FillSlots(&line.box(box), &entry, box, p, 1, 2, kWordInside, text);
        // Letters merge in neighbouring pairs, named by their left slot. In the first box the last
        // letter has no right neighbour yet, hence the break. In a later box the pairs start at
        // the word's previous last slot: after "a", the box "ll" gives pairs at slots 0 and 1.
        for (int j = 0; j < k; ++j) {
            if (wasEmpty && j + 1 >= k) break;
            OPP_AddMergedLetters(line.block.get(), &entry, wasEmpty ? j : entry.wordLength - 1 + j);
        }
        // Raised only after the merging, because the slot numbers above count from the length
        // before this box.
        entry.wordLength = static_cast<uint8_t>(entry.wordLength + k);
        p += static_cast<int>(std::strlen(text));
    }
}

// Compares whole texts, so an empty string finds the empty companion that a shorter reading leaves
// in a later slot.
bool slotHolds(const CharSlot& slot, const char* letter) {
    for (int i = 0; i < slot.count; ++i)
        if (std::string_view(slot.cands[i].text) == letter) return true;
    return false;
}

}  // namespace

// Candidate i of both slots comes from the same reading i of the box: "rn" gives r and n, "m"
// gives m and an empty text. Taking the same index in both slots therefore yields one whole
// reading. The differing lengths of the readings set the mixed mark.
TEST(CharSlots, ABoxReadAsTwoLettersFillsTwoSlots) {
    Line line({{"rn", {{"rn", 850}, {"m", 820}}}});
    LatinEntry e(kOppEnglish);
    fillWord(line, *e.get());
    ASSERT_EQ(e.get()->wordLength, 2);
    const CharSlot& first = e.get()->slots[0];
    const CharSlot& second = e.get()->slots[1];
    EXPECT_EQ(first.letterCount, 2);
    EXPECT_EQ(second.letterIndex, 1);
    EXPECT_TRUE(first.mixed);
    EXPECT_STREQ(first.cands[0].text, "r");
    EXPECT_STREQ(second.cands[0].text, "n");
    // The one-letter reading leaves the second slot an empty companion of its length.
    EXPECT_STREQ(first.cands[1].text, "m");
    EXPECT_STREQ(second.cands[1].text, "");
    EXPECT_EQ(second.cands[1].readingLength, 1);
}

// Each pair has its own limit, and the limit itself still counts: "cl" gains d at 800 but not at
// 801. A pair without a rule gains nothing, however poor its score.
TEST(CharSlots, MergedLettersUnderTheirThreshold) {
    struct Case { const char* pair; int score; const char* merged; bool added; };
    const Case cases[] = {
        {"rn", 850, "m", true}, {"rn", 950, "m", false}, {"cl", 800, "d", true}, {"cl", 801, "d", false},
        {"l,", 780, "L", true}, {"ab", 500, "x", false},
    };
    for (const Case& c : cases) {
        Line line({{c.pair, {{c.pair, c.score}}}});
        LatinEntry e(kOppEnglish);
        fillWord(line, *e.get());
        EXPECT_EQ(slotHolds(e.get()->slots[0], c.merged), c.added) << c.pair << " at " << c.score;
        if (c.added) {
            EXPECT_TRUE(e.get()->needsSearch);
            // The merged letter stands in the left slot, so the right one needs an empty text to
            // go with it; otherwise the n of "rn" would remain after the m.
            EXPECT_TRUE(slotHolds(e.get()->slots[1], ""));
        }
    }
}

// Both lines hold the same pair at the same score, so only the letter before it makes the
// difference. The a takes slot 0, which puts the pair at slot 1 in the first line and at slot 0 in
// the second.
TEST(CharSlots, TwoSmallLsAfterASmallLetterAreNoH) {
    Line line({{"a"}, {"ll", {{"ll", 700}}}});
    LatinEntry e(kOppEnglish);
    fillWord(line, *e.get());
    EXPECT_FALSE(slotHolds(e.get()->slots[1], "H"));

    Line alone({{"ll", {{"ll", 700}}}});
    LatinEntry e2(kOppEnglish);
    fillWord(alone, *e2.get());
    EXPECT_TRUE(slotHolds(e2.get()->slots[0], "H"));
}

// The e trades places with the leading c, giving e, o, c; moving the others down would have given
// e, c, o. The 800 and 700 are lowered to the 650 of e, so the new leader is not outscored by
// those behind it.
TEST(CharSlots, ThePositionTextComesFirstWithItsScore) {
    Line line({{"e", {{"c", 800}, {"o", 700}, {"e", 650}}}});
    LatinEntry e(kOppEnglish);
    fillWord(line, *e.get());
    const CharBoxRecord& box = line.box(0);
    EXPECT_STREQ(box.cands.codes[0], "e");
    EXPECT_STREQ(box.cands.codes[2], "c");
    EXPECT_EQ(box.cands.scores[0], 650);
    EXPECT_EQ(box.cands.scores[1], 650);
    EXPECT_EQ(box.cands.scores[2], 650);

    // A text the box never offered leads with the first score.
    Line other({{"q", {{"g", 800}, {"y", 700}}}});
    fillWord(other, *e.get());
    EXPECT_STREQ(other.box(0).cands.codes[0], "q");
    EXPECT_STREQ(other.box(0).cands.codes[1], "g");
    EXPECT_EQ(other.box(0).cands.scores[0], 800);
    EXPECT_EQ(other.box(0).cands.count, 3);
}

// The result counts slots filled, not letters offered: with one slot left "abc" yields 1, with
// none it yields 0. wordLength is set by hand since FillSlots leaves raising it to its caller.
TEST(CharSlots, AWordStopsAtTheSlotCapacity) {
    LatinEntry e(kOppEnglish);
    Line line({{"abc"}});
    e.get()->wordLength = kSlotCapacity - 1;
    char text[] = "abc";
    EXPECT_EQ(OPP_FillSlots(&line.box(0), e.get(), 0, 0, 1, 2, kWordInside, text), 1);
    e.get()->wordLength = kSlotCapacity;
    EXPECT_EQ(OPP_FillSlots(&line.box(0), e.get(), 0, 0, 1, 2, kWordInside, text), 0);
}

// Readings 10 apart leave the choice to the word search, while one 200 behind is ruled out. A
// skipped candidate keeps its place in the slot and is only flagged. Words of one slot reach no
// merging in fillWord, so the search mark cannot come from there.
TEST(PruneSlot, TwoCloseReadingsMarkTheWordAndADistantOneIsSkipped) {
    LatinEntry e(kOppEnglish);
    e.get()->averageScore = 800;
    Line close({{"a", {{"a", 700}, {"o", 690}}}});
    fillWord(close, *e.get());
    std::span<CharBoxRecord> boxes(close.block->boxes, 1);
    OPP_PruneSlotCandidates(boxes, 0, e.get(), 0);
    EXPECT_TRUE(e.get()->needsSearch);
    EXPECT_FALSE(e.get()->slots[0].cands[1].skipped);

    LatinEntry e2(kOppEnglish);
    Line distant({{"a", {{"a", 900}, {"o", 700}}}});
    fillWord(distant, *e2.get());
    OPP_PruneSlotCandidates(std::span<CharBoxRecord>(distant.block->boxes, 1), 0, e2.get(), 0);
    EXPECT_FALSE(e2.get()->needsSearch);
    EXPECT_TRUE(e2.get()->slots[0].cands[1].skipped);
}
