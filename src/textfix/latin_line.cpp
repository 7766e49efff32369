// Latin line correction: each word's letters checked against the geometry of their
// boxes, the boxes' candidates and the splitter's shape tests.
#include "textfix/latin_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/candidate_pickers.h"
#include "block/cyrillic.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"
#include "block/splitter.h"
#include "textfix/merged_characters.h"

namespace qx {

namespace {

constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;
constexpr int kLanguageGbk8 = 8;
// Leaves the last byte of the text buffer for the terminator; the length never grows past this
// limit.
constexpr int kTextLimit = kBlockTextBytes - 1;
constexpr int kLongWord = 9;        // words this long allow a third of their letters as capitals
constexpr int kLevel = 3;           // tops or heights closer than this are level
constexpr unsigned char kSharpS = 223;   // code page 1252

// Change modes of BLK_AssignBoxCode.
enum AssignMode : int {
    // The mode tells BLK_AssignBoxCode which positions beside the given one were rewritten or
    // marked, so it has to match the text edit made just before the call.
    kReplace = 0, kReplaceDropNext = 1, kThreeChars = 2, kTwoChars = 4,
    kJoinPrevious = -1, kRewritePair = -4, kDropPreviousRewriteNext = 5,
};

// State shared by all words of one line. text and map are the caller's buffers and are edited in
// place; length changes only in insertI and closeUp, after the last word, so positions stay valid
// while the rules run.
struct LineState {
    LrcContext* context;
    BlockObject& block;
    char* text;
    // One entry per text position: the index of its box, or a value from kMapFirstNonBox up where
    // no box stands behind it. Several positions may name the same box.
    uint8_t* map;
    int length;
    // H is the block's character height and q a quarter of it, rounded down; the rules measure
    // against these two, so H 22 gives q 5.
    int H, q;
    bool doubleByte;
    // -1 means none. The insertion waits until every word is done, because it shifts all later
    // positions.
    int insertAfter = -1;  // position marked for an inserted "i"
};

// The half-open range [s, e) of text positions, with the measures taken from its boxes. W is the
// word's greatest usual height, against which a letter counts as tall or short.
struct Word {
    int s, e;
    int W = 0;
    // Tops are y coordinates growing downwards, so the highest top is the smallest y0. The start
    // values lose against the first box measured.
    int highestTop = 0x7fff, lowestTop = 0;
    int capitals = 0, capitalLimit = 2;
};

// One position of a word with what the rules look at.
struct Pos {
    LineState& line;
    Word& word;
    int p;
    int boxIndex;
    CharBoxRecord& box;

    // Reads the whole line, not just the word, and gives 0 outside it, so rules may look several
    // places away without a range check. std::strchr finds the terminator for a 0, which is why
    // rules using it also test the character itself.
    unsigned char at(int k) const {
        return k >= 0 && k < line.length ? static_cast<unsigned char>(line.text[k]) : 0;
    }
    unsigned char c() const { return at(p); }
    unsigned char prev(int k = 1) const { return at(p - k); }
    unsigned char next(int k = 1) const { return at(p + k); }
    // Null outside the line and where the map names no box. Neighbouring positions can return the
    // same box when its code has two characters.
    CharBoxRecord* boxAtPos(int k) const {
        if (k < 0 || k >= line.length) return nullptr;
        const int b = line.map[k];
        return b < kMapFirstNonBox && b < line.block.boxCount ? &line.block.boxes[b] : nullptr;
    }
    CharBoxRecord* P() const { return boxAtPos(p - 1); }
    CharBoxRecord* N() const { return boxAtPos(p + 1); }
    int H() const { return line.H; }
    int q() const { return line.q; }
    int h() const { return box.h; }
    int w() const { return box.w; }
    int language() const { return line.block.language; }
    bool cyrillic() const { return language() == kLanguageCyrillic; }
    bool western() const { return language() == kLanguageWestern; }
    bool idMode() const { return line.block.idCardMode != 0; }
    bool atEnd(int k) const { return k >= line.length || at(k) == 0; }
    bool lastInWord() const { return p + 1 >= word.e; }
    bool firstInWord() const { return p == word.s; }

    // Takes the characters from the text, so the text has to be written before this is called.
    void assign(int mode) { BLK_AssignBoxCode(line.block.boxes, boxIndex, p, line.text + p, mode); }
    bool replace(unsigned char ch) {
        line.text[p] = static_cast<char>(ch);
        assign(kReplace);
        return true;
    }
    // The next position is marked, not removed: text and map keep their indices until closeUp, and
    // later rules can recognise the mark.
    bool replaceDropNext(unsigned char ch) {
        line.text[p] = static_cast<char>(ch);
        if (p + 1 < line.length) line.text[p + 1] = kDeletedPosition;
        assign(kReplaceDropNext);
        return true;
    }
    bool writeTwo(unsigned char a, unsigned char b) {
        if (p + 1 >= line.length) return false;
        line.text[p] = static_cast<char>(a);
        line.text[p + 1] = static_cast<char>(b);
        assign(kTwoChars);
        return true;
    }
    // The joined letter stays at p and the mark goes to p - 1, the mirror of replaceDropNext.
    bool joinPrevious(unsigned char ch) {
        if (p < 1) return false;
        line.text[p - 1] = kDeletedPosition;
        line.text[p] = static_cast<char>(ch);
        assign(kJoinPrevious);
        return true;
    }
    bool rewritePair(unsigned char a, unsigned char b) {
        if (p < 1) return false;
        line.text[p - 1] = static_cast<char>(a);
        line.text[p] = static_cast<char>(b);
        assign(kRewritePair);
        return true;
    }
    // Hands the position to the merger within the word's bounds and tells whether it changed
    // something. Many callers ignore the answer and still claim the position, which keeps later
    // rules away from it.
    bool merge(int mode = kJoinBoth) {
        return MerWrCh(line.context, &line.block, line.map, line.text, word.s, word.e, p, mode, cyrillic() ? 1 : 0) != 0;
    }
};

bool oneLike(unsigned char c) { return TXT_IsOneLike(c); }
bool small(const Pos& x, unsigned char c) { return TXT_IsLowerByLang(c, x.language()); }
bool capital(const Pos& x, unsigned char c) { return TXT_IsUpperByLang(c, x.language()); }
bool digit(unsigned char c) { return TXT_IsDigit(c); }
// Differences of 0 to 2 pixels count as level, 3 no longer does.
bool level(int a, int b) { return std::abs(a - b) < kLevel; }
// False when either box is missing, so a rule may use both pointers after this test has passed;
// sameComponent works the same way.
bool sameGroup(const CharBoxRecord* a, const CharBoxRecord* b) { return a && b && a->owner == b->owner; }
bool sameComponent(const CharBoxRecord* a, const CharBoxRecord* b) { return a && b && a->label == b->label; }
// A missing box gives a huge gap, so tests for a small gap fail by themselves. Overlapping boxes
// give a negative gap.
int gapBetween(const CharBoxRecord* a, const CharBoxRecord* b) { return a && b ? b->x0 - a->x1 : 0x7fff; }
// Needs two boxes that exist, a being the left one; callers test the pointers first. Both edges
// count: x0 10 and x1 29 make 20.
int pairWidth(const CharBoxRecord* a, const CharBoxRecord* b) { return b->x1 - a->x0 + 1; }
bool oneChar(const CharBoxRecord& box) { return box.code[0] && !box.code[1]; }
bool twoChars(const CharBoxRecord& box) { return box.code[0] && box.code[1]; }

// Runs the splitter over the rectangle enclosing both boxes, for two parts or otherwise three.
// letters is cleared first and callers pass a zeroed out, so a split that writes nothing reads as
// no letters and an empty text.
int splitPair(Pos& x, const CharBoxRecord* a, const CharBoxRecord* b, int parts, char* out, int* letters) {
    const int x0 = std::min(a->x0, b->x0), y0 = std::min(a->y0, b->y0);
    const int x1 = std::max(a->x1, b->x1), y1 = std::max(a->y1, b->y1);
    int cuts[kStemCutCapacity] = {};
    *letters = 0;
    if (parts == 2) return SPL_SplitInto2(x0, y0, x1 - x0 + 1, y1 - y0 + 1, &x.line.block, out, letters, cuts);
    return SPL_SplitInto3(x0, y0, x1 - x0 + 1, y1 - y0 + 1, &x.line.block, out, letters, cuts);
}

using Rule = bool (*)(Pos&);

// ---- the rules, in the order they are tried ----

bool onesAfterDigitsAtEnd(Pos& x) {
    // Changes nothing: returning true claims the position and so shields a number's closing ones
    // from the letter rules. In "2011" the test holds at position 2, with 0 and 2 before it and
    // the end two places on.
    if (!oneLike(x.c()) || !oneLike(x.next())) return false;
    if (!(x.atEnd(x.p + 2) || x.next(2) == ' ')) return false;
    return (digit(x.prev()) && digit(x.prev(2))) || (x.prev() == ' ' && digit(x.prev(2)) && digit(x.prev(3)));
}

// Decided at the right-hand stroke. The two must be level in height, less than 3 pixels apart,
// together at least two thirds as wide as high (20 for a height of 30), and joined by a middle
// bar; a capital or a blank beside them is also required.
bool twoStrokesAreH(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!oneLike(x.c()) || !oneLike(x.prev()) || !P || gapBetween(P, &x.box) >= 3) return false;
    const bool capitalBeside = capital(x, x.next()) || capital(x, x.prev(2)) || x.prev(2) == ' ';
    if (!capitalBeside || pairWidth(P, &x.box) < 2 * x.h() / 3 || !level(P->h, x.h())) return false;
    if (!SPL_HasMiddleBar(P->x0, std::min(P->y0, x.box.y0), pairWidth(P, &x.box), x.h(), &x.line.block)) return false;
    return x.joinPrevious('H');
}

// The box code "l:" fills two positions, so the character after the box is two places on; it must
// be a letter, or the colon may be a real one.
bool lColonIsK(Pos& x) {
    if (x.c() != 'l' || std::strcmp(x.box.code, "l:") != 0 || !TXT_IsAsciiLetter(x.next(2))) return false;
    return x.replaceDropNext('k');
}

bool capitalLIsU(Pos& x) {
    if (x.c() != 'L' || !oneLike(x.next()) || x.h() > x.H()) return false;
    // An "l" beside it is no evidence of a small word, as it may itself be a misread stroke.
    const bool smallBeside = (small(x, x.prev()) && x.prev() != 'l') || (small(x, x.next(2)) && x.next(2) != 'l');
    return smallBeside && x.replaceDropNext('u');
}

bool capitalHIsNOrU(Pos& x) {
    // An "H" no taller than the character height is read as a small letter, except in a block
    // whose capitalsFlag is set.
    if (x.c() != 'H' || x.line.block.capitalsFlag || x.h() > x.H()) return false;
    // A bar along the bottom makes the two stems a "u"; otherwise they are an "n".
    const int bar = BLK_HasInkInRange(x.line.block.image, x.box.x0, x.box.y0, x.w(), x.h());
    return x.replace(bar > 0 ? 'u' : 'n');
}

bool capitalAmongSmall(Pos& x) {
    const unsigned char c = x.c();
    // Once the word has reached its limit of capitals, a further capital is taken as meant and
    // left alone.
    const bool capitalShape = std::strchr("QDGBE", c) && x.word.capitals < x.word.capitalLimit;
    const bool digitShape = std::strchr("638", c) || (c == '9' && x.P() && x.box.y1 <= x.P()->y1 + 1);
    // The test of c comes first because std::strchr would accept a 0. The word's first and last
    // letters are left out, since a capital or digit there is more plausible.
    if (!c || (!capitalShape && !digitShape) || x.firstInWord() || x.lastInWord()) return false;
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    if (!P || !N || !small(x, x.prev()) || !small(x, x.next())) return false;
    // The character may not rise 3 pixels or more above either neighbour, nor exceed H, nor be
    // over 3 pixels taller than the next one; a true capital among small letters would stand out.
    if (P->y0 - x.box.y0 >= 3 || N->y0 - x.box.y0 >= 3 || x.h() > x.H() || x.h() - 3 > N->h) return false;
    if (x.line.doubleByte && digitShape && (digit(x.prev()) || digit(x.next()))) return false;
    unsigned char target = c;
    // The picker is asked with the small letter resembling the shape: "a" for "B", "s" for "8" and
    // "E"; other shapes are passed as they are.
    if (c == 'B') target = 'a';
    if (c == '8' || c == 'E') target = 's';
    return x.replace(static_cast<unsigned char>(BLK_PickSmallCand(x.box.cands, target)));
}

bool digitBetweenDigits(const Pos& x) {
    // In the double-byte languages one digit beside it is enough, or a pair of brackets as in
    // "(6)"; elsewhere both neighbours must look like digits.
    if (x.line.doubleByte)
        return digit(x.prev()) || digit(x.next()) || (x.prev() == '(' && x.next() == ')');
    return TXT_IsDigitLike(x.prev()) && TXT_IsDigitLike(x.next());
}

// Works on height alone and needs no small neighbours, so it also reaches first and last letters,
// which capitalAmongSmall refuses.
bool shortCapitalOrDigit(Pos& x) {
    const unsigned char c = x.c();
    const bool letterShape = std::strchr("QDGFB", c) != nullptr;
    const bool sharpS = c == kSharpS && x.box.y0 - x.word.lowestTop <= 4 && x.word.capitals < x.word.capitalLimit &&
                        (small(x, x.prev()) || small(x, x.next()));
    const bool digitShape = (std::strchr("638", c) || (c == '9' && x.P() && x.box.y1 <= x.P()->y1 + 1));
    const bool smallShape = c == 'y' || (c == 'f' && !x.box.passMark);
    if (!c || (!letterShape && !sharpS && !digitShape && !smallShape)) return false;
    if (letterShape && x.word.capitals >= x.word.capitalLimit) return false;
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    // A missing neighbour does not object; one that exists may be at most 3 pixels shorter than
    // this character.
    const bool notTaller = (!P || x.h() <= P->h + 3) && (!N || x.h() <= N->h + 3);
    const int limit = x.western() ? x.H() - 1 : x.H();
    // Short means 2 pixels under H, or within the limit and at most seven eighths of the word's
    // height. With H 24 and W 28, a height of 24 passes (192 <= 196), but not in a western block,
    // where the limit is 23.
    const bool short_ = x.h() <= x.H() - 2 || (x.h() <= limit && 8 * x.h() <= 7 * x.word.W);
    if (!notTaller || !short_) return false;
    // Claims the position unchanged, so a short digit inside a number stays a digit and no later
    // rule sees it.
    if (TXT_IsDigit(c) && digitBetweenDigits(x)) return true;
    unsigned char target = c;
    if (c == 'B') target = 'a';
    if (c == 'G') target = 'c';
    unsigned char result = static_cast<unsigned char>(BLK_PickSmallCand(x.box.cands, target));
    // An "e" whose box is indented in the middle has the outline of an "s".
    if (result == 'e' && BLK_IsMiddleIndented(x.box.x0, x.box.y0, x.w(), x.h(), &x.line.block) == 1) result = 's';
    // Letters that look alike in both cases, such as "o", are told apart by size only: below H
    // small, from H up capital.
    if (TXT_IsCaseAlike(result)) result = x.h() < x.H() ? TXT_ToLowerLookalike(result) : TXT_ToUpperLookalike(result);
    return x.replace(result);
}

bool tallSmallLetter(Pos& x) {
    const unsigned char c = x.c();
    if (!(c == 'a' || c == 'e' || c == 'r') || !oneChar(x.box) || x.h() <= x.H()) return false;
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    // Raised means more than 2 pixels over H and starting more than 3 pixels above at least one
    // neighbour.
    const bool raised = x.h() > x.H() + 2 && ((P && P->y0 - x.box.y0 > 3) || (N && N->y0 - x.box.y0 > 3));
    // One-likes are no proof of a capital or number surrounding, since they may be plain strokes.
    auto strong = [&](unsigned char ch) { return (capital(x, ch) || digit(ch)) && !oneLike(ch); };
    const bool between = strong(x.prev()) && strong(x.next()) &&
                         !(TXT_IsCaseAlike(x.prev()) && TXT_IsCaseAlike(x.next()));
    // The letter must also come within a fifth of H of the word's height: with H 20 and W 30, 26
    // is enough and 25 is not.
    if (!(raised || between) || 5 * (x.word.W - x.h()) > x.H()) return false;
    return x.replace(static_cast<unsigned char>(BLK_PickTallCand(x.box.cands, c)));
}

bool raisedStrokeIsQuote(Pos& x) {
    // An apostrophe is a short, narrow stroke that starts near the word's highest top, ends in the
    // upper half of the block and stops at least half a character height above the bottom of the
    // letter before.
    if (!TXT_IsStrokeLike(x.c()) || x.h() >= x.H() - 2 || x.w() >= 3 * x.H() / 4) return false;
    if (x.box.y0 - x.word.highestTop >= x.q() || x.box.y1 >= x.line.block.height / 2) return false;
    CharBoxRecord* P = x.P();
    if (!P || P->y1 - x.box.y1 < x.H() / 2) return false;
    return x.replace('\'');
}

bool tallNarrowChar(Pos& x) {
    const unsigned char c = x.c();
    const bool narrow = TXT_IsNarrowChar(c) || c == 'L' || c == 'J' || c == '\\' ||
                        (x.western() && TXT_IsAccentedI1252(c));
    // A digit two places on keeps a narrow letter out, except a one-like before a digit
    // other than 1: that one takes part whatever its height.
    const bool oneLikeBeforeDigit = oneLike(c) && digit(x.next(2)) && x.next(2) != '1';
    if (!narrow || !oneChar(x.box) || !TXT_IsTallShape(c, x.language())) return false;
    if (digit(x.next(2)) && !oneLikeBeforeDigit) return false;
    // From here on the character is at least q shorter than the word, that is h <= W - q; a narrow
    // letter of full height is left to stand.
    if (x.word.W - x.h() < x.q()) return false;
    if (c == 'i' && !(x.h() < x.H() && x.box.passMark)) return false;
    if (oneLike(c)) {
        // As h <= W - q already holds, a one-like counts as tall only from H + 3 up: with H 20, q
        // 5 and W 30 that means 23 to 25.
        const bool tall = x.h() >= x.H() - 2 && x.h() > std::min(x.H() + 2, x.word.W - x.q());
        if (!tall && !oneLikeBeforeDigit) return false;
    }
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    const bool strokeBeside = TXT_IsStrokeLike(x.prev()) || TXT_IsStrokeLike(x.next());
    const bool nBeside = (x.prev() == 'n' && P && level(P->h, x.h())) || (x.next() == 'n' && N && level(N->h, x.h()));
    if (x.h() < x.H() && (strokeBeside || nBeside)) {
        x.merge();
        // The text is read again because the merge may have rewritten it; an "f" still followed by
        // a stroke in the same box becomes an "n".
        if (x.c() == 'f' && oneLike(static_cast<unsigned char>(x.box.code[1])) && x.h() < x.H()) x.replaceDropNext('n');
        return true;
    }
    // The comma form claims the position whatever the merge answers.
    if (x.h() < x.H() - 1 && sameGroup(&x.box, N)) return x.merge(), true;
    if (c == '\\' && x.box.y0 - x.word.highestTop >= x.H() / 3) return x.merge(), true;
    return false;
}

bool strokePairMerge(Pos& x) {
    CharBoxRecord* N = x.N();
    if (!(oneLike(x.c()) || x.c() == ')') || !oneLike(x.next()) || !N) return false;
    if (!level(N->h, x.h()) || gapBetween(&x.box, N) >= 4) return false;
    // A successful merge decides the pair. Otherwise the splitter is asked for two parts, and
    // exactly two letters found make it a "u", everything else an "n".
    if (x.merge(kJoinNextOnly)) return true;
    char out[kStemTextBytes] = {};
    int letters = 0;
    const int parts = splitPair(x, &x.box, N, 2, out, &letters);
    return x.replaceDropNext(parts != 0 && letters == 2 ? 'u' : 'n');
}

bool oneLikeBeforeN(Pos& x) {
    CharBoxRecord* N = x.N();
    if (!oneLike(x.c()) || x.next() != 'n' || !N || !level(N->h, x.h())) return false;
    // An "m" is at most about one and a half character heights wide: with H 20 the pair must stay
    // under 30. If the splitter finds no three parts, the position goes on to the later rules.
    if (pairWidth(&x.box, N) >= 3 * x.H() / 2) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    if (splitPair(x, &x.box, N, 3, out, &letters) == 0) return false;
    return x.replaceDropNext('m');
}

// The mirror of oneLikeBeforeN, decided at the stroke to the right of the "n"; here the tops are
// compared, not the heights.
bool oneLikeAfterN(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!oneLike(x.c()) || x.prev() != 'n' || !P || !level(P->y0, x.box.y0) || x.lastInWord()) return false;
    if (pairWidth(P, &x.box) >= 3 * x.H() / 2) return false;
    CharBoxRecord* N = x.N();
    if (oneLike(x.next(2)) && N && N->h <= x.H()) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    if (splitPair(x, P, &x.box, 3, out, &letters) == 0) return false;
    return x.joinPrevious('m');
}

bool oneLikeAfterR(Pos& x) {
    // The arm of a small "r" before a stroke can be read as "T". In Cyrillic blocks that "T" is
    // not accepted as evidence.
    const bool afterR = x.prev() == 'r' || (x.prev() == 'T' && !x.cyrillic());
    if (!oneLike(x.c()) || !afterR || x.h() >= x.H() || !sameGroup(x.P(), &x.box)) return false;
    return x.joinPrevious('n');
}

bool lowOneLikeIsI(Pos& x) {
    // A stroke starting at least q below the word's highest top is too low for an "l", and is
    // tested as the body of an "i".
    if (!oneLike(x.c()) || x.box.y0 - x.word.highestTop < x.q()) return false;
    if ((x.western() || x.line.doubleByte) && x.h() > x.H() + (x.western() ? 1 : 2)) return false;
    // A stroke closer than a tenth of H to the box before may be part of that letter. Without a
    // box before, this test is passed.
    CharBoxRecord* P = x.P();
    if (!oneChar(x.box) || (P && gapBetween(P, &x.box) < x.H() / 10) || x.h() >= x.H()) return false;
    if (x.word.W - x.h() <= x.q() || !SPL_TestTallColumns(&x.line.block, x.boxIndex)) return false;
    return x.replace('i');
}

bool shortOneLikeMerges(Pos& x) {
    // The counterpart of lowOneLikeIsI: the stroke starts near the word's highest top yet falls
    // short of H, so it is handled as a piece of a character.
    if (!oneLike(x.c()) || x.box.y0 - x.word.highestTop >= x.q()) return false;
    CharBoxRecord* P = x.P();
    const bool marked = x.h() < x.H() && x.box.passMark;
    const bool besideStroke = x.h() < x.H() - 1 &&
                              (oneLike(x.prev()) || oneLike(x.next()) ||
                               (x.prev() == 't' && P && x.box.y0 - P->y0 < 2));
    if (!marked && !besideStroke) return false;
    x.merge();
    return true;
}

bool upperStrokeIsQuote(Pos& x) {
    // Broader than raisedStrokeIsQuote: neither the stroke's height nor its distance from the
    // word's highest top matters here, only its width and where it ends.
    if (!(x.c() == ')' || oneLike(x.c()))) return false;
    CharBoxRecord* P = x.P();
    if (x.box.y1 >= x.line.block.height / 2 || x.w() >= 3 * x.H() / 4 || !P) return false;
    if (P->y1 - x.box.y1 < x.H() / 2) return false;
    return x.replace('\'');
}

bool doubleStrokeIsN(Pos& x) {
    // The box itself was read as two strokes, which fill two positions, so the second one is
    // dropped.
    if (!oneLike(x.c()) || !oneLike(static_cast<unsigned char>(x.box.code[1])) || x.h() > x.H()) return false;
    return x.replaceDropNext('n');
}

bool strokeNeighbourMerges(Pos& x) {
    if (!oneLike(x.c())) return false;
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    const bool stroke = TXT_IsStrokeLike(x.prev()) || TXT_IsStrokeLike(x.next());
    // An n that falls short of this stroke's height by less than 3 pixels: the two may be
    // the halves of an m.
    const bool nBeside = (x.prev() == 'n' && P && x.h() - P->h < 3) || (x.next() == 'n' && N && x.h() - N->h < 3);
    // Narrowness alone joins strokes only inside the word, and not after a dot, where a lone
    // stroke is more likely a character of its own.
    const bool inner = !x.firstInWord() && !x.lastInWord() && x.prev() != '.';
    // With H 20 the pair must be at most 14 pixels wide.
    const bool narrowPair = inner && ((P && pairWidth(P, &x.box) < 3 * x.H() / 4) || (N && pairWidth(&x.box, N) < 3 * x.H() / 4));
    if (!stroke && !nBeside && !narrowPair) return false;
    x.merge();
    return true;
}

bool remainingOneLikeIsT(Pos& x) {
    if (!oneLike(x.c()) || !oneChar(x.box)) return false;
    // A digit beside the stroke suggests a number and rules out the "t"; a "1" does not count,
    // because it may be a misread stroke as well.
    if ((digit(x.prev()) && x.prev() != '1') || (digit(x.next()) && x.next() != '1')) return false;
    if (x.word.W - x.h() <= x.q()) return false;
    if (x.h() < x.H() && x.box.passMark) return x.merge(), true;
    return x.replace('t');
}

bool backslashMerges(Pos& x) {
    if (x.c() != '\\') return false;
    // A backslash starting a third of H below the highest top is a piece of a letter; a higher one
    // must share its owner with both neighbours.
    const bool low = x.box.y0 - x.word.highestTop >= x.H() / 3;
    if (!low && !(sameGroup(x.P(), &x.box) && sameGroup(&x.box, x.N()))) return false;
    x.merge();
    return true;
}

bool rBeforeStroke(Pos& x) {
    CharBoxRecord* N = x.N();
    if (x.c() != 'r' || !(oneLike(x.next()) || x.next() == 't') || !N) return false;
    if (!level(N->y0, x.box.y0) || !level(N->h, x.h()) || !sameGroup(&x.box, N)) return false;
    if (!(N->w < 4 * x.H() / 5 || twoChars(*N))) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    const int parts = splitPair(x, &x.box, N, 2, out, &letters);
    // With three or more letters the first two are written, with one or two only the first, and
    // without a result the pair is an "n".
    if (parts != 0 && letters >= 3) return x.writeTwo(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1]));
    if (parts != 0 && letters >= 1) return x.replaceDropNext(static_cast<unsigned char>(out[0]));
    return x.replaceDropNext('n');
}

bool rAfterMarkIsT(Pos& x) {
    CharBoxRecord* P = x.P();
    if (x.c() != 'r' || !std::strchr("-'.", x.prev()) || !x.prev() || !P) return false;
    // The mark must be flat, at most a third of H, and level with the top of the "r": it is then
    // the left arm of a "T" whose stem and right arm were read as "r".
    if (!level(P->y0, x.box.y0) || 3 * P->h > x.H() || pairWidth(P, &x.box) >= x.H()) return false;
    return x.joinPrevious('T');
}

bool tBeforeStroke(Pos& x) {
    CharBoxRecord* N = x.N();
    if (x.c() != 't' || !oneLike(x.next()) || !N || N->y0 != x.box.y0) return false;
    // With H 20 and W 24 the "t" may be 19 high at most; a taller one is kept as a real "t".
    if (pairWidth(&x.box, N) >= x.H() || x.h() > std::min(x.H(), x.word.W - x.H() / 4)) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    splitPair(x, &x.box, N, 2, out, &letters);
    // Only the exact answer "u" gives a "u"; an empty result also ends as "n".
    return x.replaceDropNext(std::strcmp(out, "u") == 0 ? 'u' : 'n');
}

bool vvIsW(Pos& x) {
    CharBoxRecord* P = x.P();
    if (x.c() != 'v' || !(x.prev() == 'v' || x.prev() == 'Y') || !sameGroup(P, &x.box)) return false;
    if (std::abs(P->h - x.h()) > 2) return false;
    return x.joinPrevious('w');
}

bool strokeAndCIsK(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!(x.c() == 'c' || x.c() == ':') || !oneLike(x.prev()) || !sameGroup(P, &x.box)) return false;
    // The right part must be narrower than seven tenths of its height: at a height of 20, 13
    // pixels or less. A wider one is a "c" of its own.
    if (pairWidth(P, &x.box) > x.H() || x.w() >= 7 * x.h() / 10) return false;
    return x.joinPrevious('k');
}

bool shortOneLikeIsDot(Pos& x) {
    CharBoxRecord* P = x.P();
    // With H 20 a stroke of at most 14 pixels becomes a dot if the box before is at least 10
    // pixels taller.
    if (!oneLike(x.c()) || !P || x.h() >= 3 * x.H() / 4 || P->h - x.h() < x.H() / 2) return false;
    return x.replace('.');
}

bool nineOrEightIsG(Pos& x) {
    if (!(x.c() == '9' || x.c() == '8')) return false;
    // The left neighbour is tried first. A bottom lying q or more below that of a small letter is
    // a descender, which "8" and "9" do not have.
    for (int side : {-1, 1}) {
        CharBoxRecord* other = x.boxAtPos(x.p + side);
        if (other && small(x, x.at(x.p + side)) && x.box.y1 - other->y1 >= x.q()) return x.replace('g');
    }
    return false;
}

bool bracketIsL(Pos& x) {
    // Taller than H yet thinner than a third of H and a quarter of its own height: with H 20 and a
    // height of 28, at most 5 pixels wide.
    if (x.c() != '(' || x.h() <= x.H() || x.w() >= x.H() / 3 || x.w() >= x.h() / 4) return false;
    if (!small(x, x.prev()) || !small(x, x.next())) return false;
    return x.replace('l');
}

bool fWithStroke(Pos& x) {
    if (x.c() != 'f') return false;
    if (oneLike(static_cast<unsigned char>(x.box.code[1])) && x.h() <= x.H()) return x.replaceDropNext('n');
    if (x.h() < x.H()) return x.replace(BLK_PickCandFromList(x.box.cands, 'f'));
    return false;
}

bool tOrFBeforeN(Pos& x) {
    CharBoxRecord* N = x.N();
    if (!(x.c() == 't' || x.c() == 'f') || x.next() != 'n' || !N) return false;
    // A "t" that starts above the "n" is a real one; a lower one may be the first stem of an "m".
    if (x.c() == 't' && x.box.y0 < N->y0) return false;
    if (x.h() > x.H() || !sameGroup(&x.box, N) || !level(N->y0, x.box.y0)) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    splitPair(x, &x.box, N, 3, out, &letters);
    if (letters >= 2) return x.writeTwo(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1]));
    return x.replaceDropNext('m');
}

bool shortG(Pos& x) {
    if (x.c() != 'g' || x.h() >= x.H()) return false;
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    // No descender below a neighbour's bottom (a bottom above it has none either).
    const bool level_ = (P && x.box.y1 - P->y1 < 3) || (N && x.box.y1 - N->y1 < 3);
    return level_ && x.replace(BLK_PickCandFromList(x.box.cands, 'g'));
}

bool tallN(Pos& x) {
    if (x.c() != 'n' || x.h() <= x.H() + 2 || x.w() >= x.h()) return false;
    const CharBoxRecord* first = x.boxAtPos(x.word.s);
    // measureWord skips most first letters, so the first box is added here; otherwise a word with
    // one tall initial would give too small a reference.
    const int reference = std::max(x.word.W, first ? static_cast<int>(first->h) : 0);
    if (std::abs(x.h() - reference) > 4) return false;
    const unsigned char tall = static_cast<unsigned char>(BLK_PickTallCand(x.box.cands, 'n'));
    x.replace(tall);
    // A stroke or an "f" covers only the left part of the box, so the rest becomes an "i": a tall
    // "n" can end as "li" or "fi".
    if (oneLike(tall) || tall == 'f') x.line.insertAfter = x.p;
    return true;
}

bool roundAfterDescender(Pos& x) {
    CharBoxRecord* P = x.P();
    CharBoxRecord* N = x.N();
    if (!(x.c() == 'o' || x.c() == 'O') || !TXT_IsDescenderLetter(x.prev()) || !P) return false;
    // The bottom is level with the descender before and at least 4 pixels below the next letter,
    // so the round shape has a tail and is a "g".
    if (std::abs(P->y1 - x.box.y1) > 2 || !N || x.box.y1 - N->y1 < 4) return false;
    return x.replace('g');
}

bool mailLabelRn(Pos& x) {
    const bool pair = ((x.c() == 'r' || x.c() == 'I') && x.next() == 'n') || (x.c() == 'n' && oneLike(x.next()));
    const bool afterE = x.prev() == 'E' || x.prev() == '-' || x.prev(2) == 'E';
    if (!pair || !afterE) return false;
    // In "E-rnail" the rule holds at the "r": "-" before it, "n" after it, then "a", "i" and a
    // one-like; "rn" becomes "m". The second form accepts a "t" and a one-like where the "a"
    // should be.
    const bool ail = x.next(2) == 'a' && x.next(3) == 'i' && oneLike(x.next(4));
    const bool tili = x.next(2) == 't' && oneLike(x.next(3)) && x.next(4) == 'i' && oneLike(x.next(5));
    return (ail || tili) && x.replaceDropNext('m');
}

bool nAfterStroke(Pos& x) {
    CharBoxRecord* P = x.P();
    if (x.c() != 'n' || !oneLike(x.prev()) || !sameComponent(P, &x.box) || !level(P->h, x.h())) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    splitPair(x, P, &x.box, 3, out, &letters);
    // Two or more letters from the splitter replace the pair; otherwise stroke and "n" are the
    // three stems of an "m".
    if (letters >= 2) return x.rewritePair(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(out[1]));
    return x.joinPrevious('m');
}

bool strokeTwoAfterN(Pos& x) {
    // A mark behind an "n" or "u" means two strokes were just joined there, so this stroke is the
    // third stem: three strokes in a row become "n" and then "m".
    if (!oneLike(x.c()) || x.prev() != kDeletedPosition || !(x.prev(2) == 'n' || x.prev(2) == 'u')) return false;
    CharBoxRecord* P = x.boxAtPos(x.p - 2);
    if (!P || !level(P->h, x.h()) || gapBetween(P, &x.box) > x.q()) return false;
    x.line.text[x.p - 2] = 'm';
    x.line.text[x.p] = kDeletedPosition;
    // The result stays at p - 2, so that position's box is assigned, not the one this rule was
    // called for.
    BLK_AssignBoxCode(x.line.block.boxes, x.line.map[x.p - 2], x.p - 2, x.line.text + x.p - 2, kJoinPrevious);
    return true;
}

bool strokeAfterH(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!oneLike(x.c()) || x.prev() != 'h' || !P || P->h - x.h() <= 2 || !sameComponent(P, &x.box)) return false;
    // If the following box belongs to the same component too, the shape goes on past this stroke
    // and cannot be judged from two boxes.
    if (!x.lastInWord() && sameComponent(&x.box, x.N())) return false;
    const int x0 = P->x0, y0 = std::min(P->y0, x.box.y0);
    if (!BLK_HasThreeStems(x0, y0, x.box.x1 - x0 + 1, std::max(P->y1, x.box.y1) - y0 + 1, &x.line.block)) return false;
    // Three stems under an "h" and a lower stroke are an "l" followed by an "n".
    return x.rewritePair('l', 'n');
}

bool jIsU(Pos& x) {
    if (x.c() != 'J' || x.h() >= x.H() - 1 || !sameComponent(x.P(), &x.box) || !small(x, x.next())) return false;
    return x.replace('u');
}

bool hBeforeJ(Pos& x) {
    CharBoxRecord* N = x.N();
    if (x.c() != 'h' || x.next() != 'J' || !N || N->h >= x.H() || !sameComponent(&x.box, N)) return false;
    return x.writeTwo('l', 'u');
}

bool strokeAfterD(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!oneLike(x.c()) || x.prev() != 'd' || !P) return false;
    if (x.h() > x.H() && x.h() > x.word.W - x.H() / 4) return false;
    // The "d" must be broad (a height of 24 needs a width of 18), and the stroke must reach more
    // than half of H beyond it. Such a "d" is a "c" with the stem of an "h", and the stroke is the
    // other leg.
    if (3 * P->h > 4 * P->w || 2 * (x.box.x1 - P->x1) <= x.H() || pairWidth(P, &x.box) >= 2 * x.H()) return false;
    return x.rewritePair('c', 'h');
}

bool tAfterR(Pos& x) {
    CharBoxRecord* P = x.P();
    if (x.c() != 't' || x.prev() != 'r' || !P || P->y0 != x.box.y0 || !sameGroup(P, &x.box)) return false;
    char out[kStemTextBytes] = {};
    int letters = 0;
    splitPair(x, P, &x.box, 2, out, &letters);
    // Nothing but a clear "n" from the splitter joins the pair, as "rt" is a common pair of
    // letters.
    return std::strcmp(out, "n") == 0 && x.joinPrevious('n');
}

bool twoShortStrokesAreN(Pos& x) {
    CharBoxRecord* P = x.P();
    if (!oneLike(x.c()) || !oneLike(x.prev()) || !sameGroup(P, &x.box)) return false;
    if (P->h > x.H() || x.h() > x.H()) return false;
    return x.joinPrevious('n');
}

bool rrnIsRm(Pos& x) {
    if (x.c() != 'r' || x.prev() != 'r' || x.next() != 'n') return false;
    if (!sameGroup(x.P(), &x.box) || !sameGroup(&x.box, x.N())) return false;
    // The first "r" is dropped, the middle one kept and the "n" turned into "m", so "rrn" reads
    // "rm" after closeUp.
    x.line.text[x.p - 1] = kDeletedPosition;
    x.line.text[x.p + 1] = 'm';
    x.assign(kDropPreviousRewriteNext);
    return true;
}

bool fourN(Pos& x) {
    CharBoxRecord* P = x.P();
    if (x.c() != 'n' || x.prev() != '4' || !P || !level(P->h, x.h()) || !sameGroup(P, &x.box)) return false;
    return x.rewritePair('-', 'm');
}

bool shortH(Pos& x) {
    // A top within 2 pixels of the word's lowest top means the "h" has no ascender, so its
    // candidates are searched for another letter.
    if (x.c() != 'h' || x.h() >= x.H() || std::abs(x.box.y0 - x.word.lowestTop) > 2) return false;
    return x.replace(BLK_PickCandFromList(x.box.cands, 'h'));
}

bool lcIsK(Pos& x) {
    CharBoxRecord* P = x.P();
    // The "l" comes from a box read as two characters, and the "c" must be narrow: at a height of
    // 20, at most 11 pixels wide.
    if (x.c() != 'c' || x.prev() != 'l' || !P || 3 * x.h() <= 5 * x.w() || !twoChars(*P) || !sameGroup(P, &x.box))
        return false;
    return x.joinPrevious('k');
}

int middleColumnInk(const Pos& x, const CharBoxRecord& box) {
    const int col = (box.x0 + box.x1) / 2;
    const BlockObject& b = x.line.block;
    // Gives 0 outside the block or without a column profile, so the caller's comparison with 1
    // fails there.
    return col >= 0 && col < b.width && b.colInk ? b.colInk[col] : 0;
}

bool cBeforeStrokeIsD(Pos& x) {
    CharBoxRecord* N = x.N();
    if (x.c() != 'c' || x.h() > x.H() || !N) return false;
    const bool stroke = oneLike(x.next()) || (x.next() == 'i' && middleColumnInk(x, *N) == 1);
    // An "i" counts as a stroke only when the middle column of its box holds the value 1. The
    // stroke must start more than a quarter of H above the "c": with H 20, at least 6 pixels.
    if (!stroke || x.w() >= x.h() || 4 * (x.box.y0 - N->y0) <= x.H()) return false;
    if (pairWidth(&x.box, N) >= std::min(x.H(), x.h() + 1) || !sameGroup(&x.box, N)) return false;
    return x.replaceDropNext('d');
}

bool ceWithStrokeIsD(Pos& x) {
    if (!(x.c() == 'c' || x.c() == 'e') || !oneLike(static_cast<unsigned char>(x.box.code[1])) || !oneLike(x.next()))
        return false;
    if (x.w() >= std::min(4 * x.H() / 5 + 1, 7 * x.h() / 10)) return false;
    CharBoxRecord* P = x.P();
    // The box's code fills p and p + 1, so the neighbouring box is looked up two places on. Both
    // neighbours must be more than 2 pixels away, or the stroke might belong to one of them.
    CharBoxRecord* N = x.boxAtPos(x.p + 2);
    if ((P && gapBetween(P, &x.box) <= 2) || (N && gapBetween(&x.box, N) <= 2)) return false;
    x.box.code[0] = 'd';
    x.box.code[1] = 0;
    return x.replaceDropNext('d');
}

// The first rule that applies decides the position.
constexpr Rule kLetterRules[] = {
    onesAfterDigitsAtEnd, twoStrokesAreH,      lColonIsK,          capitalLIsU,        capitalHIsNOrU,
    capitalAmongSmall,    shortCapitalOrDigit, tallSmallLetter,    raisedStrokeIsQuote, tallNarrowChar,
    strokePairMerge,      oneLikeBeforeN,      oneLikeAfterN,      oneLikeAfterR,      lowOneLikeIsI,
    shortOneLikeMerges,   upperStrokeIsQuote,  doubleStrokeIsN,    strokeNeighbourMerges, remainingOneLikeIsT,
    backslashMerges,      rBeforeStroke,       rAfterMarkIsT,      tBeforeStroke,      vvIsW,
    strokeAndCIsK,        shortOneLikeIsDot,   nineOrEightIsG,     bracketIsL,         fWithStroke,
    tOrFBeforeN,          shortG,              tallN,              roundAfterDescender, mailLabelRn,
    nAfterStroke,         strokeTwoAfterN,     strokeAfterH,       jIsU,               hBeforeJ,
    strokeAfterD,         tAfterR,             twoShortStrokesAreN, rrnIsRm,           fourN,
    shortH,               lcIsK,               cBeforeStrokeIsD,   ceWithStrokeIsD,
};

// ---- words ----

bool endsWord(const char* text, int k, int length) {
    const unsigned char ch = static_cast<unsigned char>(text[k]);
    // Brackets and backslashes are often misread letters, so they stay inside the word, where
    // bracketIsL and backslashMerges can treat them. A closing bracket ends a word only before a
    // blank or at the end of the line.
    if (ch == '(' || ch == '\\') return false;
    if (ch == ')' && k + 1 < length && text[k + 1] != ' ') return false;
    return TXT_IsDelimiter(ch);
}

CharBoxRecord* boxOfPos(LineState& line, int k) {
    if (k < 0 || k >= line.length) return nullptr;
    const int b = line.map[k];
    return b < kMapFirstNonBox && b < line.block.boxCount ? &line.block.boxes[b] : nullptr;
}

void measureWord(LineState& line, Word& word) {
    const int H = line.H;
    bool first = true;
    for (int k = word.s; k < word.e; ++k) {
        CharBoxRecord* box = boxOfPos(line, k);
        if (!box) continue;
        const unsigned char ch = static_cast<unsigned char>(line.text[k]);
        // A word's first letter tells its height, tops and capitals only as an ascender
        // letter: an initial capital is no sign of a capital inside the word.
        if (k == word.s && !(ch == 'b' || ch == 'd')) continue;
        // Two characters in one tall box say little about a single letter's height, so such boxes
        // are not measured.
        if (twoChars(*box) && 3 * box->h > 4 * H) continue;
        const bool extended = line.block.language == kLanguageWestern && TXT_IsLetter1252Ext(ch);
        if (first) word.W = box->h;
        // "j" and accented letters reach beyond the usual height and do not raise W, though the
        // first box measured sets it whatever its letter.
        if (ch != 'j' && !extended) word.W = std::max<int>(word.W, box->h);
        first = false;
        word.highestTop = std::min<int>(word.highestTop, box->y0);
        word.lowestTop = std::max<int>(word.lowestTop, box->y0);
        if (TXT_IsDistinctUpper(ch)) ++word.capitals;
    }
    if (first) {
        // Nothing measured (a word of one letter): its first box stands for the word.
        if (CharBoxRecord* box = boxOfPos(line, word.s)) {
            word.W = box->h;
            word.highestTop = word.lowestTop = box->y0;
        }
    }
    // Words of 9 letters may hold 3 capitals, of 12 letters 4; shorter words have a limit of 2.
    word.capitalLimit = word.e - word.s >= kLongWord ? (word.e - word.s) / 3 : 2;
    // Capped at one and a half character heights, so that one oversized box does not make all
    // other letters look short.
    word.W = std::min(word.W, 3 * H / 2);
}

bool hasCyrillic(const LineState& line, const Word& word) {
    for (int k = word.s; k < word.e; ++k)
        if (CYR_IsCyrillic(static_cast<unsigned char>(line.text[k]))) return true;
    return false;
}

void beforeLetters(LineState& line, Word& word) {
    const int after = word.e;
    // A delimiter sharing its owner with the boxes on both sides is probably a piece of a letter,
    // so a merge is tried before the rules run. Blanks and the listed signs are taken as genuine.
    if (after < line.length && !std::strchr(" -_@?#", line.text[after])) {
        CharBoxRecord* box = boxOfPos(line, after);
        CharBoxRecord* left = boxOfPos(line, after - 1);
        CharBoxRecord* right = boxOfPos(line, after + 1);
        if (box && oneChar(*box) && left && right && box->owner == left->owner && box->owner == right->owner)
            MerWrCh(line.context, &line.block, line.map, line.text, word.s, word.e, after, kJoinBoth,
                    line.block.language == kLanguageCyrillic);
    }
    // On identity cards the word keeps its first and last letters even when they stand apart.
    if (line.block.idCardMode) return;
    if (word.s == 1) {
        CharBoxRecord* box = boxOfPos(line, 1);
        CharBoxRecord* next = boxOfPos(line, 2);
        // A letter at position 1 standing more than 2 pixels from the next is taken out of the
        // word, so the rules do not start with it.
        if (box && next && next->x0 - box->x1 > 2 && word.e > 2) word.s = 2;
    }
    if (word.e == line.length && word.e - word.s >= 2) {
        CharBoxRecord* last = boxOfPos(line, word.e - 1);
        CharBoxRecord* before = boxOfPos(line, word.e - 2);
        // The same at the end of the line: a last letter standing apart is left out of the walk.
        if (last && before && last->x0 - before->x1 > 2) --word.e;
    }
}

bool codeMatchesText(const CharBoxRecord& box, unsigned char ch) {
    const unsigned char first = static_cast<unsigned char>(box.code[0]);
    // Compares only the first character of the code. The second position of a box read as "rn"
    // therefore does not match and is skipped, as are positions whose text no longer agrees with
    // the box. One-likes may stand for one another.
    return first == ch || (oneLike(first) && oneLike(ch));
}

void correctWord(LineState& line, Word& word) {
    measureWord(line, word);
    // No position of the word has a box with a height, so there is nothing to compare against.
    if (word.W == 0) return;
    beforeLetters(line, word);
    for (int p = word.s; p < word.e && p < line.length; ++p) {
        const int b = line.map[p];
        if (b >= kMapFirstNonBox || b >= line.block.boxCount) continue;
        CharBoxRecord& box = line.block.boxes[b];
        if (box.skipFlag || box.deleted || !codeMatchesText(box, static_cast<unsigned char>(line.text[p]))) continue;
        // Built anew for each position, while line and word are shared, so edits made at one
        // position are seen by the rules at the next.
        Pos x{line, word, p, b, box};
        for (Rule rule : kLetterRules)
            if (rule(x)) break;
    }
}

// Inserts an "i" after the marked position; the map repeats its box.
void insertI(LineState& line) {
    const int k = line.insertAfter;
    // Without room for one more character the marked position stays as it is.
    if (k < 0 || line.length + 1 > kTextLimit) return;
    // The moved bytes include the terminator: with length 5 and k 1, positions 2 to 5 move up by
    // one.
    std::memmove(line.text + k + 2, line.text + k + 1, static_cast<size_t>(line.length - k));
    // Moves the rest of the map, not just the part in use, so map must hold kBlockTextBytes
    // entries.
    std::memmove(line.map + k + 2, line.map + k + 1, static_cast<size_t>(kTextLimit - k - 1));
    line.text[k + 1] = 'i';
    line.map[k + 1] = line.map[k];
    ++line.length;
    line.text[line.length] = 0;
    const int b = line.map[k];
    if (b < kMapFirstNonBox && b < line.block.boxCount) {
        CharBoxRecord& box = line.block.boxes[b];
        // One box now stands for both characters, and its code has to say so.
        box.code[0] = line.text[k];
        box.code[1] = 'i';
        box.code[2] = 0;
    }
}

// Removes the positions marked for deletion; the freed map entries at the end become
// past-the-end marks.
void closeUp(LineState& line) {
    int k = 0;
    for (int i = 0; i < line.length; ++i) {
        if (line.text[i] == kDeletedPosition) continue;
        // k never passes i, so copying within the same buffers overwrites nothing that is still to
        // be read.
        line.text[k] = line.text[i];
        line.map[k] = line.map[i];
        ++k;
    }
    for (int i = k; i < line.length && i < kBlockTextBytes; ++i) line.map[i] = kMapPastEnd;
    line.text[k] = 0;
    line.length = k;
}

}  // namespace

// Cuts the line into words, measures each and tries the rules on its letters, then inserts the
// marked "i" and removes the marked positions. text must hold kBlockTextBytes, as it is ended at
// the limit and may grow by one character; context is just handed on to the merger.
void BLK_CorrectLatinLine(LrcContext* context, BlockObject* block, char* text, uint8_t* map) {
    if (!block || !text || !map) return;
    const int language = block->language;
    LineState line{context, *block, text, map, static_cast<int>(strnlen(text, kTextLimit)), block->charHeight,
                   block->charHeight / 4,
                   language == kLanguageGbk || language == kLanguageJapanese || language == kLanguageGbk8};
    text[line.length] = 0;
    for (int i = 0; i < line.length;) {
        while (i < line.length && endsWord(text, i, line.length)) ++i;
        if (i >= line.length) break;
        Word word{i, i};
        while (word.e < line.length && !endsWord(text, word.e, line.length)) ++word.e;
        // Kept because correctWord may shorten the word; the scan has to go on behind the word as
        // it was found, or a letter left out would be taken for a new word.
        const int end = word.e;
        // In a Cyrillic block, words with Cyrillic letters are skipped; the Latin ones among them
        // are corrected as usual.
        if (!(language == kLanguageCyrillic && hasCyrillic(line, word))) correctWord(line, word);
        i = std::max(end, word.e) + 1;
    }
    // Has to come before closeUp, since the marked position counts the deleted positions too.
    insertI(line);
    closeUp(line);
}

}  // namespace qx
