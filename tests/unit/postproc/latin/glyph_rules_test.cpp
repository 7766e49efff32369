// The fixed glyph rules: letters of the language codes, look-alikes, clear wins between
// candidates, the i added for a weak l, sentence starts, and the folded comparison.
#include <gtest/gtest.h>

#include "line_fixture.h"
#include "postproc/glyph_rules.h"
#include "postproc/word_tries.h"

using namespace qx;
using namespace latintest;

// Checks the hand-built tries that other tests rely on. "be" and "do" end at nodes that also have
// children, while "goo" and "morn" are paths without a word end. "GOOD" is found though only
// "good" was laid, so the look-up ignores case.
TEST(LatinTrieFixture, HoldsItsWordsOnly) {
    LatinEntry e(kOppEnglish, {"be", "bed", "do", "dog", "good", "morning", "world"});
    for (const char* word : {"be", "bed", "do", "dog", "good", "morning", "world", "GOOD"})
        EXPECT_TRUE(OPP_CheckWord(e.get(), word, kKindGeneral)) << word;
    for (const char* word : {"b", "beds", "d", "goo", "worlds", "morn"})
        EXPECT_FALSE(OPP_CheckWord(e.get(), word, kKindGeneral)) << word;
}

// Plain letters belong to any code tried, even the unknown 300, while an accented one needs a
// known language: 233 fails for code 20. Bytes 215 and 247 are the multiplication and division
// signs, which sit among the accented letters in both code pages and must be left out.
TEST(LanguageLetters, FollowTheLettersEachLanguageWrites) {
    const uint8_t nTilde = 209, eAcute = 233, sharpS = 223, oDoubleAcute = 245, aRing = 229;
    struct Case { uint8_t letter; uint16_t language; bool belongs; };
    const Case cases[] = {
        {'q', 0, true}, {'q', 300, true}, {eAcute, 0, false}, {eAcute, 1, true}, {eAcute, 12, true},
        {eAcute, 254, true}, {nTilde, 6, true}, {nTilde, 3, false}, {nTilde, 254, true},
        {sharpS, 1, true}, {sharpS, 3, false}, {aRing, 5, true}, {aRing, 6, false},
        // 245 is o-tilde in one page and o-double-acute in the other.
        {oDoubleAcute, 12, true}, {oDoubleAcute, 13, false}, {oDoubleAcute, 255, true},
        {215, 254, false}, {247, 255, false}, {'-', 1, false}, {eAcute, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OPP_IsLetterOfLanguage(c.letter, c.language), c.belongs) << int(c.letter) << " in " << c.language;
}

TEST(GlyphFamilies, LookAlikesAndSimilarLetters) {
    EXPECT_TRUE(OPP_SameGlyphFamily('l', 'I'));
    EXPECT_TRUE(OPP_SameGlyphFamily('0', 'o'));
    EXPECT_TRUE(OPP_SameGlyphFamily('2', 'Z'));
    EXPECT_FALSE(OPP_SameGlyphFamily('o', 's'));
    EXPECT_FALSE(OPP_SameGlyphFamily('a', 'a'));
    EXPECT_TRUE(OPP_SimilarLetters('i', 'l'));
    EXPECT_TRUE(OPP_SimilarLetters('D', 'P'));
    EXPECT_FALSE(OPP_SimilarLetters('I', 'l'));  // the case differs
    EXPECT_FALSE(OPP_SimilarLetters('a', 'a'));  // a is on no cycle
    EXPECT_TRUE(OPP_SimilarLetters(205, 237));   // I acute and i acute
    EXPECT_FALSE(OPP_SimilarLetters(192, 224));
}

namespace {

// Replaces the whole slot, so no candidate of an earlier case survives. The cleared text also
// supplies the terminator that strncpy omits when it fills its limit. The list may hold at most
// kSlotCandidates readings, as nothing here checks it.
void setSlot(OppEntry& entry, int s, std::vector<Reading> readings) {
    CharSlot& slot = entry.slots[s];
    slot = CharSlot{};
    for (const Reading& r : readings) {
        std::strncpy(slot.cands[slot.count].text, r.text.c_str(), kSlotTextBytes - 1);
        slot.cands[slot.count++].score = static_cast<uint16_t>(r.score);
    }
}

}  // namespace

// The lead needed depends on the winner's score and on the pair. At 840, a lead of 40 is too small
// and 50 is enough; at 700, 90 fails and 100 passes. The similar i and l at 900 fail with 60 and
// pass with 70, but on a line averaging 775 even 200 does not help.
TEST(ClearWinner, NeedsWiderMarginsBetweenSimilarLetters) {
    LatinEntry e(kOppEnglish);
    struct Case { Reading a, b; int lineScore; bool clear; };
    const Case cases[] = {
        {{"a", 860}, {"k", 855}, 700, true},    // above 850 anything goes
        {{"a", 840}, {"k", 800}, 700, false},
        {{"a", 840}, {"k", 790}, 700, true},
        {{"a", 700}, {"k", 610}, 700, false},   // below 701 a lead of 100 is needed
        {{"a", 700}, {"k", 600}, 700, true},
        {{"i", 900}, {"l", 700}, 775, false},   // similar letters on a poor line never
        {{"i", 900}, {"l", 840}, 800, false},   // i against l needs 70 above 850
        {{"i", 900}, {"l", 830}, 800, true},
        {{"e", 900}, {"c", 850}, 800, true},
        {{"s", 900}, {"s", 100}, 100, true},    // the same letter
    };
    for (const Case& c : cases) {
        setSlot(*e.get(), 0, {c.a, c.b});
        e.get()->averageScore = static_cast<uint16_t>(c.lineScore);
        EXPECT_EQ(OPP_IsClearWinner(0, 1, e.get(), 0), c.clear) << c.a.text << c.a.score << " " << c.b.text << c.b.score;
    }
}

// The result is the slot's candidate count afterwards, so 3 means the i was added and 2 that
// nothing changed. The l need not lead the slot. The i enters just below it, 686 against 700, and
// so does not overtake the reading it was derived from.
TEST(AddIForL, AddsIForAWeakL) {
    LatinEntry e(kOppEnglish);
    e.get()->averageScore = 700;
    setSlot(*e.get(), 0, {{"f", 820}, {"l", 700}});
    EXPECT_EQ(OPP_AddIForL(e.get(), 0), 3);
    EXPECT_STREQ(e.get()->slots[0].cands[2].text, "i");
    EXPECT_EQ(e.get()->slots[0].cands[2].score, 686);

    setSlot(*e.get(), 0, {{"f", 820}, {"l", 716}});
    EXPECT_EQ(OPP_AddIForL(e.get(), 0), 2);
    setSlot(*e.get(), 0, {{"1", 600}, {"i", 500}});
    EXPECT_EQ(OPP_AddIForL(e.get(), 0), 2);  // already there
}

// The newcomer takes the last place although its 900 beats every 500 before it, so a slot is not
// in score order after an addition. kSlotCapacity is one past the last valid slot.
TEST(AddSlotCandidate, AFullSlotReplacesItsLast) {
    LatinEntry e(kOppEnglish);
    std::vector<Reading> ten(kSlotCandidates, Reading{"a", 500});
    setSlot(*e.get(), 3, ten);
    OPP_AddSlotCandidate(e.get(), 3, 'q', 900);
    EXPECT_EQ(e.get()->slots[3].count, kSlotCandidates);
    EXPECT_STREQ(e.get()->slots[3].cands[kSlotCandidates - 1].text, "q");
    OPP_AddSlotCandidate(e.get(), kSlotCapacity, 'q', 900);  // out of range: nothing
}

// What counts is the text before the position: nothing, a closing mark or mere dashes allow a
// start, while a word or a number does not. In "x", position 1 is the terminator, which starts
// nothing.
TEST(SentenceStart, AfterAFullStopButNotInsideASentence) {
    struct Case { const char* text; int position; bool start; };
    const Case cases[] = {
        {"Cat", 0, true},   {"end. So", 5, true}, {"the cat", 4, false}, {"a! b", 3, true},
        {"ab", 1, false},   {"12 Ab", 3, false},   {"x", 1, false},       {"-- O --", 3, true},
    };
    for (const Case& c : cases) EXPECT_EQ(OPP_IsSentenceStart(c.text, c.position), c.start) << c.text << " @" << c.position;
}

// An accepted glyph is rewritten in place, as 0 to o for class 1 or 8 to B for class 2, and a
// refused one stays as it was. An empty glyph is accepted unchanged.
TEST(FitGlyph, RewritesLookAlikesToTheWantedCase) {
    struct Case { const char* glyph; uint16_t cls; bool fits; const char* after; };
    const Case cases[] = {
        {"0", 1, true, "o"}, {"O", 16, true, "o"}, {"C", 1, true, "c"}, {"1", 1, true, "l"},
        {"8", 2, true, "B"}, {"c", 32, true, "C"}, {"q", 1, false, "q"}, {"o", 8, false, "o"}, {"", 2, true, ""},
    };
    for (const Case& c : cases) {
        // A writable copy is needed because the rewrite would otherwise hit a string literal.
        char glyph[4] = {};
        std::strcpy(glyph, c.glyph);
        EXPECT_EQ(OPP_FitGlyphToClass(glyph, c.cls), c.fits) << c.glyph;
        EXPECT_STREQ(glyph, c.after);
    }
}

// The order comes back as 0, 1 or 255, where 255 means the first string sorts earlier, so a test
// for a negative result would never succeed. A null string sorts before a real one.
TEST(FoldedCompare, ReadsZeroAsOAndIgnoresCase) {
    EXPECT_EQ(OPP_CompareFolded("B0x", "box"), 0);
    EXPECT_EQ(OPP_CompareFolded("a", "b"), 255);
    EXPECT_EQ(OPP_CompareFolded("ab", "a"), 1);
    EXPECT_EQ(OPP_CompareFolded(nullptr, "a"), 255);
    EXPECT_EQ(OPP_CompareFolded(nullptr, nullptr), 0);
    EXPECT_EQ(OPP_CompareFolded("\xE9", "e"), 255);  // signed bytes: e acute sorts first
    EXPECT_EQ(OPP_CompareFolded("a", "a\xE9"), 255);  // the shorter string first, accent or not
    EXPECT_EQ(OPP_CompareFolded("a\xE9", "a"), 1);
    // Equality here folds look-alikes rather than case: S, 2 and O match s, z and o, but A and a
    // have different shapes.
    EXPECT_TRUE(OPP_FoldedEqual("S2O", "szo"));
    EXPECT_FALSE(OPP_FoldedEqual("A", "a"));
}

// The limit for a reference height of 20 is 12.36, so 13 keeps all four readings and 12 drops the
// letters. The survivors close up at the front in their old order, and the result is the new
// count.
TEST(PreferPunctuation, ALowBoxKeepsItsPunctuationReadings) {
    Line line({{"a", {{"a", 700}, {",", 650}, {"e", 600}, {".", 500}}}});
    CharBoxRecord& box = line.box(0);
    box.h = 13;  // above 618/1000 of the reference height
    EXPECT_EQ(OPP_PreferPunctuation(line.block->boxes, 0, 20), 4);
    // The first call left the list whole, so the same box can be tried again; only h is changed,
    // which shows that the rule reads the height from there and not from y0 and y1.
    box.h = 12;
    EXPECT_EQ(OPP_PreferPunctuation(line.block->boxes, 0, 20), 2);
    EXPECT_STREQ(box.cands.codes[0], ",");
    EXPECT_STREQ(box.cands.codes[1], ".");
}
