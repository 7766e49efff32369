// Fixed glyph rules of the Latin correction: which letters a language code has, which
// glyphs look alike, which letters have case forms that differ only in size, and when one
// candidate wins clearly; with the slot and box candidate look-ups built on them.
#include "postproc/glyph_rules.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "block/block_object.h"
#include "postproc/char_slots.h"
#include "postproc/latin_line.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"

namespace qx {
namespace {

constexpr uint8_t kFirstHighLetter = 192;
constexpr uint8_t kTimesSign = 215;
constexpr uint8_t kDivisionSign = 247;
// Not a valid place in a slot, so a result must be compared with it before it is used to index the
// candidates.
constexpr uint8_t kNoIndex = 255;
constexpr int kCandidateLetters = 3;  // letter bytes of one candidate string

// The mask has 16 bits, so a code must be below 16. The two codes that stand for a whole page, 254
// and 255, never reach this shift.
constexpr uint16_t codeBit(int code) { return static_cast<uint16_t>(1u << code); }
// Sets one bit per listed code: codes({1, 3}) gives 2 + 8 = 10.
constexpr uint16_t codes(std::initializer_list<int> list) {
    uint16_t mask = 0;
    for (int code : list) mask = static_cast<uint16_t>(mask | codeBit(code));
    return mask;
}

// Letters that only some languages of a code page have; every other letter from 192 up
// belongs to all languages of that page.
struct LanguageLetters {
    std::initializer_list<uint8_t> letters;
    uint16_t codes;  // bit per language code
};

// Codes 2 and 10 stand in no row, so they get just the letters that no row lists. Bytes below 192,
// such as 140 or 138, count as letters only because a row names them. The first row holding a byte
// decides, so a byte must not be listed twice.
const LanguageLetters kWesternLetters[] = {
    {{203, 235}, codes({1, 3})},                      // E diaeresis
    {{220, 252}, codes({1, 3, 4})},                   // U diaeresis
    {{223}, codes({1})},                              // sharp s
    {{140, 156}, codes({3})},                         // OE
    {{199, 231}, codes({3, 4})},                      // C cedilla
    {{209, 241}, codes({6})},                         // N tilde
    {{197, 229}, codes({5, 7, 8, 9})},                // A ring
    {{196, 228, 214, 246}, codes({1, 5, 8})},         // A and O diaeresis
    {{198, 230, 216, 248}, codes({7, 9})},            // AE, O stroke
    {{138, 154, 142, 158}, codes({8})},               // S and Z caron
};
constexpr uint16_t kAllWestern = codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

// Kept apart from the western rows because one byte can be another letter on the other code page:
// 241 is N tilde there and belongs to code 13 here.
const LanguageLetters kCentralLetters[] = {
    {{221, 253}, codes({11})},
    {{170, 186}, codes({14})},
    {{214, 246, 220, 252}, codes({12})},
    {{193, 225, 201, 233, 205, 237, 218, 250}, codes({11, 12})},
    {{211, 243}, codes({11, 12, 13})},
    {{200, 232, 207, 239, 204, 236, 210, 242, 216, 248, 138, 154, 141, 157, 142, 158, 217, 249}, codes({11})},
    {{213, 245, 219, 251}, codes({12})},
    {{165, 185, 198, 230, 202, 234, 163, 179, 209, 241, 140, 156, 143, 159, 175, 191}, codes({13})},
    {{195, 227, 194, 226, 206, 238, 222, 254}, codes({14})},
};
constexpr uint16_t kAllCentral = codes({11, 12, 13, 14});

bool isAsciiLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHighLetter(uint8_t c) { return c >= kFirstHighLetter && c != kTimesSign && c != kDivisionSign; }
bool contains(std::initializer_list<uint8_t> set, uint8_t c) { return std::find(set.begin(), set.end(), c) != set.end(); }
bool contains(std::string_view set, uint8_t c) { return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos; }

// The languages of one code page that have the byte: its row's codes, every language of
// the page for the other letters from 192 up, none for anything else.
template <size_t N>
uint16_t languagesOf(const LanguageLetters (&table)[N], uint16_t allOfPage, uint8_t c) {
    // A row overrides the rule for high letters. In the western table 209 yields only the bit of
    // code 6, 233 is in no row and yields every code of the page, and 128 yields 0.
    for (const LanguageLetters& row : table)
        if (contains(row.letters, c)) return row.codes;
    return isHighLetter(c) ? allOfPage : 0;
}

bool inPageLanguages(uint16_t mask, uint16_t language, uint16_t allOfPage, uint16_t multiCode) {
    // The page's combined code takes a letter if at least one language has it. A single code needs
    // its own bit, so western 209 passes for 254 and 6 but fails for 2.
    if (language == multiCode) return mask != 0;
    return language < 16 && (mask & codeBit(language)) != 0 && (allOfPage & codeBit(language)) != 0;
}

const std::string_view kGlyphFamilies[] = {"B8", "cC", "kK", "l1I", "oO0", "pP", "sS5", "vV", "wW", "xX", "zZ2"};

// Letters recognition reads for each other: the ASCII cycles keep their case; the
// accented groups are ranges of bytes.
const std::string_view kSimilarCycles[] = {"CGIL", "DOP", "UVY", "ceo", "fijl", "uvy"};
struct ByteRange {
    uint8_t from, to;
};
// A group is the union of its two ranges. Where they differ, both cases belong together: 205 and
// 237 are similar. Where the same range stands twice, the group is just that one range.
struct SimilarGroup {
    ByteRange first, second;
};
constexpr SimilarGroup kSimilarAccents[] = {
    {{192, 197}, {192, 197}}, {{200, 203}, {200, 203}}, {{204, 207}, {236, 239}}, {{210, 214}, {242, 246}},
    {{217, 220}, {249, 252}}, {{224, 227}, {224, 227}}, {{232, 234}, {232, 234}}, {{253, 253}, {255, 255}},
};
bool inRange(ByteRange r, uint8_t c) { return c >= r.from && c <= r.to; }
bool inGroup(const SimilarGroup& g, uint8_t c) { return inRange(g.first, c) || inRange(g.second, c); }

constexpr std::string_view kCaseAmbiguousGlyphs = "cCoOpPsSuUvVwWxXyYzZ520";
constexpr std::string_view kDigitLikeGlyphs = "1lI2zZ345sS67T890oO";
constexpr std::initializer_list<uint8_t> kCaseAmbiguousAccents = {199, 231, 211, 243, 212, 244, 213,
                                                                  245, 214, 246, 138, 154, 142, 158};
// These bytes can be judged only once the page is known: 216 is an O stroke on page 1252, but on
// page 1250 it is an R caron, whose two cases differ in shape.
constexpr std::initializer_list<uint8_t> kWesternCaseAmbiguous = {210, 242, 216, 248};
constexpr std::initializer_list<uint8_t> kCentralCaseAmbiguous = {170, 186, 200, 232, 198, 230,
                                                                  140, 156, 143, 159, 175, 191};

bool isWesternCode(uint16_t language) { return language <= kOppLastEuropean || language == kOppAllWestern; }
bool isCentralCode(uint16_t language) {
    return (language >= kOppFirstCentral && language <= kOppLastCentral) || language == kOppAllCentral;
}

// The first kCandidateLetters bytes of a candidate string hold the letter.
bool holdsLetter(const char* text, uint8_t letter) {
    // The scan stops at the terminator, so an empty candidate holds nothing and letter 0 is never
    // found. A candidate of several letters matches on each of them: "rn" holds both r and n.
    for (int i = 0; i < kCandidateLetters && text[i] != 0; ++i)
        if (static_cast<uint8_t>(text[i]) == letter) return true;
    return false;
}

// The clamp lets the loops below run to this count without checking a negative or oversized stored
// value themselves.
int boxCandidateCount(const CharBoxRecord& box) { return std::clamp<int>(box.cands.count, 0, kShortCands); }

uint8_t firstLetter(const SlotCandidate& c) { return static_cast<uint8_t>(c.text[0]); }
bool isILetter(uint8_t c) { return c == 'i' || c == 'l'; }

// Clear wins between letters recognition does not confuse.
bool winsOverDistinct(int sa, int d) {
    // Here sa is the score of the leading candidate and d its margin over the other. The margin
    // needed shrinks as the score grows: 100 below 701, 70 from 701, 50 from 801, and above 850 it
    // is not looked at. For example, 820 against 765 wins by the last rule with a margin of 55.
    if (sa < 701 && d >= 100) return true;
    if (sa >= 701 && d >= 70) return true;
    if (sa > 850) return true;
    return sa > 800 && sa <= 850 && d >= 50;
}

// Similar letters need a well-read line and a wider margin.
constexpr int kWellReadLine = 775;
bool winsOverSimilar(int sa, int d, bool bothILike) {
    // The bands overlap at their ends and the easier one applies, so a score of exactly 750 needs
    // 90, not 120. With 860 against 800 the margin of 60 is enough for c and e, but not for i and
    // l, which need 70.
    if (sa >= 750 && sa <= 850 && d >= 90) return true;
    if (sa >= 800 && sa <= 850 && d >= 75) return true;
    if (sa >= 850 && d >= (bothILike ? 70 : 50)) return true;
    return sa <= 750 && d >= 120;
}

bool isLowerClass(uint16_t c) { return c == kClassLower || c == kClassLowerAccent; }
bool isUpperClass(uint16_t c) { return c == kClassUpper || c == kClassUpperAccent; }
bool isLetterOrDigit(uint8_t c) { return OPP_CharClass(c) != kClassNone; }

// Folding of the loose comparisons: '0' reads as 'o'.
uint8_t foldForCompare(uint8_t c) {
    const uint8_t lower = OPP_ToLower(c);
    return lower == '0' ? 'o' : lower;
}
// Only capitals shaped like their small letters are lowered, so B and b stay different. "5OZ" and
// "soz" both fold to "soz".
constexpr std::string_view kFoldedCapitals = "CKOPSUVWXYZ";
uint8_t foldLooseDigits(uint8_t c) {
    switch (c) {
        case '0': return 'o';
        case '5': return 's';
        case '2': return 'z';
        default: return contains(kFoldedCapitals, c) ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
    }
}

// The search for the end is bounded, so a text without a terminator counts as kBlockTextBytes - 1
// characters.
int textLength(const BlockObject& block) { return static_cast<int>(strnlen(block.text, kBlockTextBytes - 1)); }

}  // namespace

// The language code picks the page table, and a code of neither page has ASCII letters only.
bool OPP_IsLetterOfLanguage(uint8_t letter, uint16_t language) {
    if (isAsciiLetter(letter)) return true;
    if (language == kOppEnglish) return false;
    if (isWesternCode(language))
        return inPageLanguages(languagesOf(kWesternLetters, kAllWestern, letter), language, kAllWestern, kOppAllWestern);
    if (isCentralCode(language))
        return inPageLanguages(languagesOf(kCentralLetters, kAllCentral, letter), language, kAllCentral, kOppAllCentral);
    return false;
}

// Equal bytes are a family only if they are listed: l with l is true, a with a is false.
bool OPP_SameGlyphFamily(uint8_t a, uint8_t b) {
    for (std::string_view family : kGlyphFamilies)
        if (contains(family, a) && contains(family, b)) return true;
    return false;
}

// The first group holding a gives the answer, which is enough because no byte stands in two
// groups. An ASCII letter is never similar to an accented one, and equal letters outside the
// groups give false, so callers test equality first.
bool OPP_SimilarLetters(uint8_t a, uint8_t b) {
    if (isAsciiLetter(a) || isAsciiLetter(b)) {
        for (std::string_view cycle : kSimilarCycles)
            if (contains(cycle, a)) return contains(cycle, b);
        return false;
    }
    for (const SimilarGroup& group : kSimilarAccents)
        if (inGroup(group, a)) return inGroup(group, b);
    return false;
}

bool OPP_IsCaseAmbiguousGlyph(uint8_t c) { return contains(kCaseAmbiguousGlyphs, c); }

// The shared accents hold whatever the language. The others are looked up by page, because their
// bytes change meaning with it.
bool OPP_IsCaseAmbiguousAccent(uint8_t c, uint16_t language) {
    if (contains(kCaseAmbiguousAccents, c)) return true;
    if (isWesternCode(language)) return contains(kWesternCaseAmbiguous, c);
    if (isCentralCode(language)) return contains(kCentralCaseAmbiguous, c);
    return false;
}

bool OPP_IsDigitLike(uint8_t c) { return contains(kDigitLikeGlyphs, c); }

// Asks for no language, so letters below 192, such as 156, are not accepted here;
// OPP_IsLetterOfLanguage knows those.
bool OPP_IsAlpha(uint8_t c) { return isAsciiLetter(c) || isHighLetter(c); }

uint8_t OPP_SlotLetterIndex(uint8_t letter, const CharSlot& slot) {
    const int count = std::min<int>(slot.count, kSlotCandidates);
    for (int i = 0; i < count; ++i)
        if (holdsLetter(slot.cands[i].text, letter)) return static_cast<uint8_t>(i);
    return kNoIndex;
}

// A 0 may also be the real score of a candidate that was found; OPP_SlotLetterIndex tells the two
// cases apart.
uint16_t OPP_SlotLetterScore(uint8_t letter, const CharSlot& slot) {
    const uint8_t index = OPP_SlotLetterIndex(letter, slot);
    return index == kNoIndex ? 0 : slot.cands[index].score;
}

// A missing letter is negative here but 255 in the slot look-up, so the two results need different
// tests.
int8_t OPP_BoxLetterIndex(uint8_t letter, const CharBoxRecord& box) {
    for (int i = 0; i < boxCandidateCount(box); ++i)
        if (holdsLetter(box.cands.codes[i], letter)) return static_cast<int8_t>(i);
    return -1;
}

uint16_t OPP_BoxLetterScore(uint8_t letter, const CharBoxRecord& box) {
    const int index = OPP_BoxLetterIndex(letter, box);
    return index < 0 ? 0 : box.cands.scores[index];
}

void OPP_AddSlotCandidate(OppEntry* entry, int slot, uint8_t letter, uint16_t score) {
    if (!entry || slot < 0 || slot >= kSlotCapacity) return;
    CharSlot& s = entry->slots[slot];
    // The new candidate goes to the end whatever its score, so the list is not kept in score
    // order. In a full slot the place is the last one and the count stays the same.
    const int place = std::min<int>(s.count, kSlotCandidates - 1);
    // The whole candidate is reset first, so that no further letters of a replaced reading remain
    // behind the new one.
    s.cands[place] = SlotCandidate{};
    s.cands[place].text[0] = static_cast<char>(letter);
    s.cands[place].score = score;
    s.count = static_cast<uint8_t>(place + 1);
}

int OPP_AddIForL(OppEntry* entry, int slot) {
    if (!entry || slot < 0 || slot >= kSlotCapacity) return 0;
    const CharSlot& s = entry->slots[slot];
    uint8_t index = OPP_SlotLetterIndex('l', s);
    if (index == kNoIndex) index = OPP_SlotLetterIndex('1', s);
    if (index == kNoIndex) return s.count;
    // Index 0 must be left out: compared with itself, a candidate counts as a clear winner, and a
    // leading l would never get its i.
    if (index != 0 && OPP_IsClearWinner(0, index, entry, slot)) return s.count;
    if (OPP_SlotLetterIndex('i', s) != kNoIndex) return s.count;
    // The score belongs to the l, or to the 1 if there is no l. An l that leads with 700 gets an i
    // at 700 * 98 / 100 = 686, just below it.
    const int score = s.cands[index].score;
    // A weak l or 1 that the best reading does not outscore by much may be an i whose dot
    // was lost.
    if (score <= 715 && s.cands[0].score - score < 150) OPP_AddSlotCandidate(entry, slot, 'i', static_cast<uint16_t>(score * 98 / 100));
    return entry->slots[slot].count;
}

bool OPP_IsClearWinner(int a, int b, const OppEntry* entry, int slot) {
    // The indices are checked against the slot's capacity, not its count, so the caller must pass
    // candidates that are filled.
    if (!entry || slot < 0 || slot >= kSlotCapacity || a < 0 || b < 0 || a >= kSlotCandidates || b >= kSlotCandidates)
        return false;
    const SlotCandidate& ca = entry->slots[slot].cands[a];
    const SlotCandidate& cb = entry->slots[slot].cands[b];
    const int sa = ca.score;
    const int d = sa - static_cast<int>(cb.score);
    const uint8_t la = firstLetter(ca), lb = firstLetter(cb);
    // Only first letters are compared, so "rn" and "r" count as the same letter here, and the
    // scores do not matter.
    if (la == lb) return true;
    if (!OPP_SimilarLetters(la, lb)) return winsOverDistinct(sa, d);
    // On a line with an average of 775 or less, no margin decides between similar letters. The
    // average must therefore be stored in the entry before this is called.
    if (entry->averageScore <= kWellReadLine) return false;
    return winsOverSimilar(sa, d, isILetter(la) && isILetter(lb));
}

// The position must lie inside the text, because only its own byte is tested for the terminator.
// The tests run from strong to weak signs: nothing readable before, the character before, closing
// punctuation, the next letter, then the whole text.
bool OPP_IsSentenceStart(const char* text, int position) {
    if (!text || position < 0 || text[position] == 0) return false;
    const auto at = [&](int i) { return static_cast<uint8_t>(text[i]); };
    bool anyBefore = false;
    for (int i = 0; i < position; ++i) anyBefore = anyBefore || isLetterOrDigit(at(i));
    if (!anyBefore) return true;
    if (isLowerClass(OPP_CharClass(at(position - 1)))) return false;
    // Only the nearest character that is not a space counts. In "He said. The" the search from T
    // skips the space, finds the full stop and answers true.
    for (int i = position - 1; i >= 0; --i) {
        if (at(i) == ' ') continue;
        if (contains(std::string_view(".\"?!"), at(i))) return true;
        break;
    }
    const uint16_t next = OPP_CharClass(at(position + 1));
    if (isUpperClass(next)) return true;
    if (isLowerClass(next)) return false;
    // With no hint from the neighbours, a text without any other small letter is taken as all
    // capitals, where a capital fits at each position.
    for (int i = 0; text[i] != 0; ++i)
        if (i != position && isLowerClass(OPP_CharClass(at(i)))) return false;
    return true;
}

// Only the first byte is rewritten. False means that no rule applied, which includes a glyph that
// already fits, such as 'o' for a lower class. The same '0' becomes 'o' or 'O' depending on the
// class.
bool OPP_FitGlyphToClass(char* glyph, uint16_t charClass) {
    if (!glyph || glyph[0] == 0) return true;
    const uint8_t c = static_cast<uint8_t>(glyph[0]);
    uint8_t fitted = c;
    if (isLowerClass(charClass)) {
        if (c == '0' || c == 'O') fitted = 'o';
        else if (contains(std::string_view("CPVWXZ"), c)) fitted = static_cast<uint8_t>(c + ('a' - 'A'));
        else if (c == '1') fitted = 'l';
        else if ((c >= 204 && c <= 207) || (c >= 210 && c <= 214)) fitted = static_cast<uint8_t>(c + 32);
        else if (c == 140) fitted = 156;
        else if (c == 199) fitted = 231;
        else return false;
    } else if (isUpperClass(charClass)) {
        if (c == 'o' || c == '0') fitted = 'O';
        else if (c == 'c') fitted = 'C';
        else if (c == '8') fitted = 'B';
        else if ((c >= 236 && c <= 239) || (c >= 242 && c <= 246)) fitted = static_cast<uint8_t>(c - 32);
        else if (c == 156) fitted = 140;
        else if (c == 231) fitted = 199;
        else return false;
    } else {
        // Digits and characters without a class have no rewriting rules.
        return false;
    }
    glyph[0] = static_cast<char>(fitted);
    return true;
}

uint8_t OPP_CompareFolded(const char* s, const char* t) {
    constexpr uint8_t kBefore = 255, kAfter = 1, kEqual = 0;
    // A null string sorts before any other, and two nulls are equal.
    if (!s || !t) return s == t ? kEqual : (s ? kAfter : kBefore);
    for (int i = 0;; ++i) {
        // Bytes compare as signed values, so accented letters sort before ASCII.
        const auto a = static_cast<int8_t>(foldForCompare(static_cast<uint8_t>(s[i])));
        const auto b = static_cast<int8_t>(foldForCompare(static_cast<uint8_t>(t[i])));
        // Equal bytes end the comparison only at the terminator, so both strings must be
        // terminated.
        if (a == b) {
            if (a == 0) return kEqual;
            continue;
        }
        // The string that ends first sorts first, even before an accented (negative) byte.
        if (a == 0) return kBefore;
        // This must come before the signed comparison: an accented byte left in s, such as 233
        // read as -23, would otherwise count as less than the terminator and put the longer string
        // first.
        if (b == 0) return kAfter;
        return a < b ? kBefore : kAfter;
    }
}

bool OPP_FoldedEqual(const char* s, const char* t) {
    if (!s || !t) return s == t;
    for (int i = 0;; ++i) {
        if (foldLooseDigits(static_cast<uint8_t>(s[i])) != foldLooseDigits(static_cast<uint8_t>(t[i]))) return false;
        // The bytes already matched, and no folding yields 0, so a terminator here means that t
        // ends too.
        if (s[i] == 0) return true;
    }
}

bool OPP_SameLetterIgnoringCase(uint8_t a, uint8_t b) { return a == b || OPP_ToLower(a) == OPP_ToLower(b); }

// One index serves both box and slot, so the marks fit only while the slot lists its candidates in
// the box's order. The search starts at 0, so a mark names the first of its kind: for o, c, 0 only
// the third is marked, with 0.
void OPP_MarkDuplicateCandidates(const CharBoxRecord* boxes, int boxIndex, OppEntry* entry, int slot) {
    if (!boxes || !entry || boxIndex < 0 || boxIndex >= kBoxCapacity || slot < 0 || slot >= kSlotCapacity) return;
    const CharBoxRecord& box = boxes[boxIndex];
    const int count = std::min(boxCandidateCount(box), kSlotCandidates);
    for (int e = 0; e < count; ++e) {
        uint8_t mark = kNotDuplicate;
        for (int j = 0; j < e && mark == kNotDuplicate; ++j)
            if (OPP_CompareFolded(box.cands.codes[e], box.cands.codes[j]) == 0) mark = static_cast<uint8_t>(j);
        entry->slots[slot].cands[e].duplicateOf = mark;
    }
}

void OPP_SplitAtLineChange(BlockObject* block) {
    if (!block) return;
    const int count = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    // Gives -1 for a character without a valid box. Such a character never causes a split, so a
    // space already standing between two lines does not get a second one.
    auto lineAt = [&](int p) -> int {
        const int box = block->textMap[p];
        return box < kMapFirstNonBox && box < count ? block->boxes[box].wordIndex : -1;
    };
    int length = textLength(*block);
    for (int p = 0; p + 1 < length; ++p) {
        const int here = lineAt(p), next = lineAt(p + 1);
        if (here < 0 || next < 0 || here == next) continue;
        // The text holds at most kBlockTextBytes - 1 characters; a full text stays as it is.
        if (length + 1 >= kBlockTextBytes) return;
        // The text moves with its terminator, the map without it. For six characters and a split
        // after p = 2, that is four text bytes and three map entries.
        std::memmove(block->text + p + 2, block->text + p + 1, static_cast<size_t>(length - p));
        std::memmove(block->textMap + p + 2, block->textMap + p + 1, static_cast<size_t>(length - p - 1));
        block->text[p + 1] = ' ';
        block->textMap[p + 1] = kMapNoBox;
        ++length;
        // Together with the loop's own step this passes over the new space and goes on at the
        // first character of the next line.
        ++p;
    }
}

void OPP_BoxRunAverages(const CharBoxRecord* boxes, int first, int end, OppEntry* entry) {
    if (!boxes || !entry || first < 0) return;
    // The limit is the array's capacity, not the number of boxes in use, so the caller must keep
    // end within the filled boxes.
    end = std::min(end, kBoxCapacity);
    uint32_t widths = 0, heights = 0, n = 0;
    for (int i = first; i < end && boxes[i].wordIndex == boxes[first].wordIndex; ++i, ++n) {
        widths += static_cast<uint32_t>(boxes[i].w);
        heights += static_cast<uint32_t>(boxes[i].h);
    }
    // An empty run leaves the old averages in place and avoids a division by zero. Otherwise they
    // are rounded down: widths 10, 12 and 15 give 12.
    if (n == 0) return;
    entry->averageWidth = widths / n;
    entry->averageHeight = heights / n;
}

namespace {

constexpr std::string_view kTouchingPairs[] = {"DL", "LI", "IL", "Iv", "1v", "lv", "Cl", "C1", "CI",
                                              "nn", "rn", "un", "cl"};
constexpr std::string_view kLoneReadingsAcrossLines[] = {"V", "X", "l", "-"};

// The score of the first runner-up that reads like another candidate: recognition that
// lists one shape twice is unsure of the rest.
int echoedRunnerUpScore(const CharBoxRecord& box) {
    const auto& c = box.cands;
    // Only neighbouring places are compared, and without an echo the fourth score serves as the
    // figure to weigh.
    if (OPP_CompareFolded(c.codes[0], c.codes[1]) == 0) return c.scores[1];
    if (OPP_CompareFolded(c.codes[1], c.codes[2]) == 0) return c.scores[2];
    return c.scores[3];
}

bool formsTouchingPair(const CharBoxRecord& box, const CharBoxRecord& next) {
    const char following = next.cands.codes[0][0];
    for (int i = 0; i < boxCandidateCount(box); ++i) {
        // Every reading of this box is paired with the best reading of the next one, because the
        // right pair may hide in a lower candidate. An r before an n gives "rn", which may be a
        // split m.
        const char pair[3] = {box.cands.codes[i][0], following, 0};
        for (std::string_view known : kTouchingPairs)
            if (known == pair) return true;
    }
    return false;
}

}  // namespace

int OPP_KeepCandidateCount(const CharBoxRecord* boxes, int boxIndex, int boxCount, const OppEntry* entry) {
    if (!boxes || !entry || boxIndex < 0 || boxIndex >= std::min(boxCount, kBoxCapacity)) return 0;
    const CharBoxRecord& box = boxes[boxIndex];
    const int all = boxCandidateCount(box);
    // Must stay ahead of the access to the next box, which the last box does not have.
    if (boxIndex == boxCount - 1) return all;
    const CharBoxRecord& next = boxes[boxIndex + 1];
    // The runner-up has to exceed 1.6 times the best score's excess over 300. With a best score of
    // 700 the limit is 640, so 650 keeps all candidates and 630 goes on to the next tests. The
    // tests that keep all come first and so override the narrowing ones below.
    if (echoedRunnerUpScore(box) * 10 > (box.cands.scores[0] - 300) * 16) return all;
    if (contains(std::string_view("15689I/"), static_cast<uint8_t>(box.cands.codes[0][0]))) return all;
    if (formsTouchingPair(box, next)) return all;
    // At a line change only a box whose whole best reading is one of the listed ones goes on to
    // the width test.
    if (box.wordIndex != next.wordIndex) {
        const std::string_view reading = box.cands.codes[0];
        const bool lone = std::find(std::begin(kLoneReadingsAcrossLines), std::end(kLoneReadingsAcrossLines), reading) !=
                          std::end(kLoneReadingsAcrossLines);
        if (!lone) return 1;
    }
    // The box's share of its own width plus the average must reach 56 percent. With an average of
    // 20, a width of 25 gives 55 and keeps one candidate, while 26 gives 56 and keeps all. The
    // averages must be stored beforehand.
    const long widthSum = static_cast<long>(entry->averageWidth) + box.w;
    if (widthSum > 0 && box.w * 100L / widthSum < 56) return 1;
    return all;
}

int OPP_PreferPunctuation(CharBoxRecord* boxes, int boxIndex, int referenceHeight) {
    if (!boxes || boxIndex < 0 || boxIndex >= kBoxCapacity) return 0;
    CharBoxRecord& box = boxes[boxIndex];
    const int count = boxCandidateCount(box);
    // A box counts as low up to 61.8 percent of the reference height: for a reference of 50, a
    // height of 30 passes and 31 is too tall.
    if (box.h * 1000L > referenceHeight * 618L) return count;
    auto isPunctReading = [](const char* text) {
        // The test for 0 is needed because OPP_IsPunct accepts the terminator, which would make an
        // empty reading count as punctuation.
        return text[0] != 0 && OPP_IsPunct(static_cast<uint8_t>(text[0]));
    };
    char punct[kShortCands][kCandCodeBytes];
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (isPunctReading(box.cands.codes[i])) std::memcpy(punct[found++], box.cands.codes[i], kCandCodeBytes);
    // Without a punctuation reading the letters must stay, and if all are punctuation there is
    // nothing to drop.
    if (found == 0 || found == count) return count;
    for (int i = 0; i < found; ++i) std::memcpy(box.cands.codes[i], punct[i], kCandCodeBytes);
    box.cands.count = found;
    return found;
}

}  // namespace qx
