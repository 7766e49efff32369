// Look-alike Chinese characters, Latin letters and digits settled by the neighbours of
// each box and the column profiles.
#include "textfix/similar_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/box_predicates.h"
#include "block/line_context.h"
#include "textfix/box_view.h"

namespace qx {

namespace {

// Score given to a reading that limitedCompany puts together from two boxes, since neither box has
// a score of its own for the joined character.
constexpr uint16_t kLimitScore = 800;
constexpr int kStrokesOfWen = 3;  // columns of "问" cross three strokes
// Upper bound for the doubled scores in exchangeReadings.
constexpr uint16_t kMaxScore = 1000;

// The box at i with its neighbours in the working list.
struct Neighbourhood {
    // A live view, not a copy: c and the neighbour pointers point into block.boxes, so a rule's
    // change is seen at once by the boxes handled after it. The neighbour pointers can be null at
    // the ends of the list and need a test before use.
    BlockObject& block;
    int i;
    CharBoxRecord& c;
    CharBoxRecord* p;
    CharBoxRecord* pp;
    CharBoxRecord* n;
    CharBoxRecord* nn;
    int H;

    int w() const { return c.w; }
    int h() const { return c.h; }
    bool idMode() const { return block.idCardMode != 0; }
};

Neighbourhood around(BlockObject& block, int i) {
    return {block, i, block.boxes[i], boxAt(block, i - 1), boxAt(block, i - 2), boxAt(block, i + 1),
            boxAt(block, i + 2), block.charHeight};
}

bool reads(const CharBoxRecord* box, const char* code) { return box && sameCode(box->code2, code); }
// Rules dereference a neighbour right after chinese(), latin(), alnum() or reads() has accepted
// it, so a null box has to fail these tests.
bool chinese(const CharBoxRecord* box) { return isChineseBox(box); }
bool latin(const CharBoxRecord* box) { return isLatinBox(box); }
bool alnum(const CharBoxRecord* box) { return box && isAlnumReading(box->code2); }

// Gives 0 when the column lies outside the block or there is no profile. quoteAfterColon then
// takes the colon as thin.
int middleInk(const BlockObject& block, const CharBoxRecord& box) {
    const int x = (box.x0 + box.x1) / 2;
    return x >= 0 && x < block.width && block.colInk ? block.colInk[x] : 0;
}
int runsAt(const BlockObject& block, int x) {
    return x >= 0 && x < block.width && block.colRuns ? block.colRuns[x] : 0;
}
int inkAt(const BlockObject& block, int x) { return x >= 0 && x < block.width && block.colInk ? block.colInk[x] : 0; }

void setReading(CharBoxRecord& box, const char* code, uint16_t score) {
    setCode(box.code2, code);
    box.score2 = score;
}

// ---- LSP_FixSimilarChars ----

using Rule = bool (*)(Neighbourhood&);

// "”" after a "：" whose middle column is thin is the opening quote.
void quoteAfterColon(Neighbourhood& x) {
    // Thin means ink in at most two thirds of the colon's height: for a colon 30 high, up to 20.
    if (!reads(x.p, "：") || !reads(&x.c, "”")) return;
    if (middleInk(x.block, *x.p) * 3 <= x.p->h * 2) setCode(x.c.code2, "“");
}

// "有P良" is "有限良" read with the stroke of "限" cut off: the pair becomes "限".
bool limitedCompany(Neighbourhood& x) {
    if (!(reads(&x.c, "F") || reads(&x.c, "P") || reads(&x.c, "p"))) return false;
    if (!reads(x.p, "有") || !reads(x.n, "良")) return false;
    // Both parts together must be no wider than one character: with "良" 30 high, at most 21 from
    // the left edge of the stroke to the right edge of "良".
    if ((x.n->x1 - x.c.x0) * 10 > 7 * x.n->h) return false;
    setReading(x.c, "限", kLimitScore);
    x.c.x1 = x.n->x1;
    // The second box stays in the list with an empty reading, so indices and boxCount do not
    // change. Later rules meet it as a neighbour, which is why dingIsT tests code2[0] of the
    // previous box.
    x.n->code2[0] = 0;
    return true;
}

// The box must be at least as wide as high and at most 2 lower than the Chinese box after it. It
// stands before dingIsT in the rule table, and the first match ends the box, so the "丁" written
// here is not turned back into "T".
bool tBeforeChinese(Neighbourhood& x) {
    if (!reads(&x.c, "T") || !chinese(x.n) || x.w() < x.h() || x.h() + 2 < x.n->h) return false;
    setCode(x.c.code2, "丁");
    return true;
}

// A tall one-like (or "T") whose candidates start with a bracket next to Chinese boxes.
bool bracketOneLike(Neighbourhood& x) {
    // Height is what tells a bracket from other marks here: with a charHeight of 40 the box must
    // be at least 33 high. Only the side that a bracket encloses counts, Chinese before ")" or
    // after "(".
    const bool oneLikeOrT = TXT_IsOneLike(leadOf(x.c.code2)) || reads(&x.c, "T");
    if (!latin(&x.c) || !oneLikeOrT || x.h() * 5 <= 4 * x.H) return false;
    const char* first = x.c.cands.codes[0];
    if (sameCode(first, ")") && chinese(x.p)) return setCode(x.c.code2, ")"), true;
    if (sameCode(first, "(") && chinese(x.n)) return setCode(x.c.code2, "("), true;
    return false;
}

bool dingIsT(Neighbourhood& x) {
    if (!reads(&x.c, "丁")) return false;
    // Three separate grounds for the letter: a narrow box before Latin (30 high, at most 21 wide),
    // a box clearly lower than the previous one with the better first score, or a box level with a
    // non-empty previous one and followed by Latin.
    const bool narrowBeforeLatin = 10 * x.w() <= 7 * x.h() && latin(x.n);
    const bool lowerThanPrev = x.w() < x.h() && x.c.score > x.c.score2 && x.p && x.p->h > x.h() + x.H / 6;
    const bool levelBeforeLatin = x.p && x.p->code2[0] && x.h() + 2 >= x.p->h && latin(x.n);
    if (!narrowBeforeLatin && !lowerThanPrev && !levelBeforeLatin) return false;
    setCode(x.c.code2, "T");
    x.c.score2 = x.c.score;
    return true;
}

bool shiIsPlus(Neighbourhood& x) {
    // A "十" of nearly full character height stays as it is: with a charHeight of 30, only boxes up
    // to 27 high go on. Standing between two higher boxes counts only up to 24.
    if (!reads(&x.c, "十") || x.h() >= x.H - 2) return false;
    const bool byLatinPrev = latin(x.p) && x.p->h >= x.h() - 2;
    const bool byLatinNext = latin(x.n) && x.n->h >= x.h() - 2;
    const bool between = x.p && x.n && x.p->h > x.h() + 2 && x.n->h > x.h() + 2 && x.h() * 5 <= 4 * x.H;
    if (!byLatinPrev && !byLatinNext && !between) return false;
    setCode(x.c.code2, "+");
    return true;
}

// An alphanumeric neighbour aligned with the box: top within 2, at least h - 3 high.
bool alignedAlnum(const CharBoxRecord* other, const CharBoxRecord& c) {
    return alnum(other) && std::abs(other->y0 - c.y0) <= 2 && other->h >= c.h - 3;
}

bool narrowDingOrLe(Neighbourhood& x) {
    // Only a box with a one-byte first reading qualifies, since that reading is what the rule may
    // restore.
    if (!(reads(&x.c, "丁") || reads(&x.c, "了")) || 8 * x.w() >= 7 * x.h() || !isOneByte(x.c.code)) return false;
    const bool tallChineseNeighbour = (chinese(x.p) && x.p->h > x.h() + 2) || (chinese(x.n) && x.n->h > x.h() + 2);
    const bool levelLatinNext = latin(x.n) && x.n->h >= x.h() - 2;
    if (!tallChineseNeighbour && !levelLatinNext) return false;
    // The re-reading survives only in a narrow band of widths, for a box 32 high from 23 to 27,
    // when it scores at least as well and no aligned alphanumeric stands beside it.
    const bool keep = x.c.score2 >= x.c.score && 10 * x.w() >= 7 * x.h() && !alignedAlnum(x.p, x.c) &&
                      !alignedAlnum(x.n, x.c);
    if (!keep) takeFirstReading(x.c);
    return true;
}

// "间" whose column at three-tenths (or the middle) crosses three strokes is "问".
bool jianIsWen(Neighbourhood& x) {
    if (!reads(&x.c, "间")) return false;
    const BlockObject& b = x.block;
    // Three adjacent columns must agree, so one noisy column cannot decide. For a box from x 100
    // and 30 wide, the columns around 109 are tried first, then those around 115. Without a run
    // profile runsAt gives 0 and "间" stays.
    auto threeStrokes = [&](int col) {
        return runsAt(b, col - 1) == kStrokesOfWen && runsAt(b, col) == kStrokesOfWen &&
               runsAt(b, col + 1) == kStrokesOfWen && inkAt(b, col) < 2 * x.h();
    };
    if (!threeStrokes(x.c.x0 + 3 * x.w() / 10) && !threeStrokes(x.c.x0 + x.w() / 2)) return false;
    setCode(x.c.code2, "问");
    return true;
}

// Tried in this order until one returns true, so at most one of them acts on a box.
constexpr Rule kSimilarCharRules[] = {limitedCompany, tBeforeChinese, bracketOneLike, dingIsT,
                                      shiIsPlus,      narrowDingOrLe, jianIsWen};

// ---- LSP_SimilarShapeFix ----

bool inSet(const char* code, const char* set) { return codeInSet(code, set); }

// "入", "人" or "八" read where the first reading was "A" before a Latin box.
void aNotRu(Neighbourhood& x) {
    if (!sameCode(x.c.code, "A") || !inSet(x.c.code2, "入人八")) return;
    if (x.n && chinese(x.n) && x.n->h <= x.h() + 2) return;
    // A re-reading that scores no worse in a box wide enough for a Chinese character is kept: for
    // a height of 30, from a width of 22.
    if (x.c.score2 >= x.c.score && x.w() >= 3 * x.h() / 4) return;
    setReading(x.c, "A", x.c.score);
}

bool confirmA(Neighbourhood& x) {
    if (!sameCode(x.c.code2, "A") || x.c.score2 <= x.c.score) return false;
    confirmReReading(x.c);
    return true;
}

bool digitContext(Neighbourhood& x) {
    // The first reading may be slightly weaker: against a second score of 800 it needs more than
    // 720.
    if (x.w() > x.h() || 10 * x.c.score <= 9 * x.c.score2) return false;
    const bool byNext = alnum(x.n) && x.h() + 2 >= x.n->h;
    const bool byPrev = alnum(x.p) && x.h() + 2 >= x.p->h;
    if (!byNext && !byPrev) return false;
    // Much better means over one and a half times the second score, such as 800 against 500.
    // Failing that, the shape has to be a narrow "工" or one of the listed characters.
    const bool muchBetter = 2 * x.c.score > 3 * x.c.score2 && x.c.passMark != 4;
    const bool narrowGong = sameCode(x.c.code2, "工") && 3 * x.w() <= 2 * x.h();
    if (!muchBetter && !narrowGong && !inSet(x.c.code2, "口乙丫尸")) return false;
    takeFirstReading(x.c);
    return true;
}

bool lowChineseBetweenLatin(Neighbourhood& x) {
    if (x.h() >= 3 * x.H / 4 || !chinese(&x.c) || !latin(x.p) || !latin(x.n)) return false;
    // The first score must lead by more than a ninth: against 720 it needs at least 801.
    if (9 * x.c.score <= 10 * x.c.score2) return false;
    takeFirstReading(x.c);
    return true;
}

// A "Y" that a Latin word follows closely is the letter.
bool confirmY(Neighbourhood& x) {
    if (!sameCode(x.c.code2, "Y") || !latin(x.n) || !latin(x.nn)) return false;
    // Overlapping boxes give a negative gap and so count as close.
    if (x.n->x0 - x.c.x1 > x.H / 4) return false;
    confirmReReading(x.c);
    return true;
}

constexpr char kChineseLookalikes[] = "丁吕八只卫已巳己日丁口乙尸巴入人";

bool latinFirstReading(Neighbourhood& x) {
    if (x.c.code[0] == 0 || isTwoByte(x.c.code) || !x.p) return false;
    if (!(9 * x.c.score > 10 * x.c.score2 || sameCode(x.c.code, "Y"))) return false;
    // A next box that is not alphanumeric, and whose first score is no more than a quarter above
    // its second, may itself be misread. The higher Chinese box before is then not enough to
    // decide.
    const bool nextDoubtful = x.n && !alnum(x.n) && 4 * x.n->score <= 5 * x.n->score2;
    if (!nextDoubtful && chinese(x.p) && x.p->h > x.h() + 2) return takeFirstReading(x.c), true;
    // Between an alphanumeric and a Chinese box, the latter must be higher by more than a
    // sixteenth of its own height: 3 or more when it is 32 high.
    if (x.n && alnum(x.p) && chinese(x.n) && (x.n->h - x.h()) * 16 > x.n->h) return takeFirstReading(x.c), true;
    if (!latin(x.p) || !x.n) return false;
    if (latin(x.n)) {
        const bool lowZero = !x.idMode() && TXT_IsZeroLike(leadOf(x.n->code2)) && x.n->y0 > x.c.y0 + x.h() / 2 + 1;
        if (lowZero && !inSet(x.n->code2, kChineseLookalikes)) return false;
        return takeFirstReading(x.c), true;
    }
    if (chinese(x.n) && inSet(x.n->code2, kChineseLookalikes)) return takeFirstReading(x.c), true;
    return false;
}

bool higherBy(const CharBoxRecord* a, const CharBoxRecord& b, int margin) { return a && a->h > b.h + margin; }

// The context flags of a two-byte first reading.
struct SideFlags {
    // A set flag means that an alphanumeric neighbour on that side, however close, does not hold
    // twoByteFirstReading to the re-reading.
    bool next = false, previous = false;
};

SideFlags sideFlags(Neighbourhood& x) {
    SideFlags f;
    const bool nnTwoByteOrAbsent = !x.nn || isTwoByte(x.nn->code);
    if (latin(x.n) && isTwoByte(x.n->code) && !(x.nn && isTwoByte(x.nn->code) && x.nn->h > x.h() + 2)) f.next = true;
    if (latin(x.n) && x.h() > x.n->h + 2) {
        const bool pLatinOrHigh = x.p && x.p->h >= x.H / 2 && (latin(x.p) || higherBy(x.p, x.c, 2));
        const bool ppLatinOrHigh = x.pp && (latin(x.pp) || higherBy(x.pp, x.c, 2));
        if (!pLatinOrHigh && !ppLatinOrHigh && (x.i != 0 || nnTwoByteOrAbsent)) f.next = true;
    }
    if (nnTwoByteOrAbsent && latin(x.p) && (!x.n || (isTwoByte(x.n->code) && !higherBy(x.n, x.c, 2))) &&
        x.c.y0 + 2 <= x.p->y0 && x.h() > x.p->h + 2)
        f.previous = true;
    return f;
}

// Tells whether the first reading is strong enough for an exchange, and may also set the side
// flags. It must therefore run before the flags are used.
bool prefersFirst(Neighbourhood& x, SideFlags& f) {
    const bool wide = x.w() > std::max(3 * x.h() / 5, 3 * x.H / 4);
    if (!wide) return x.c.score2 < x.c.score;
    // In a wide box the first reading may be well behind: against 800 it is refused up to 500 and
    // preferred from 501. Other boxes need a plainly higher first score.
    if (8 * x.c.score <= 5 * x.c.score2) return false;
    const bool raised = latin(x.p) && latin(x.n) && x.h() >= x.p->h + 2 && x.h() >= x.n->h + 2;
    if (x.c.passMark && raised && std::strlen(x.c.code2) == 3) f.next = f.previous = true;
    if (x.idMode() && inSet(x.c.code2, "号转幢") && x.p && x.n && x.h() >= x.p->h + 2 && x.h() >= x.n->h + 2)
        f.next = f.previous = true;
    return true;
}

bool alnumOrDash(const CharBoxRecord* box) { return box && (alnum(box) || sameCode(box->code2, "-")); }

// Swaps the two readings through a local buffer. The new second score is twice the first, capped:
// 450 gives 900, 600 gives 1000.
void exchangeReadings(CharBoxRecord& box) {
    char first[kCandCodeBytes];
    setCode(first, box.code);
    setCode(box.code, box.code2);
    setCode(box.code2, first);
    box.score2 = static_cast<uint16_t>(std::min(2 * box.score, static_cast<int>(kMaxScore)));
    // The extra turn of the loop handles the spare score kept beside the long candidates.
    for (int k = 0; k < kLongCands + 1; ++k) {
        uint16_t& s = k < kLongCands ? box.candsLong.scores[k] : box.candsLong.spare;
        s = static_cast<uint16_t>(std::min(2 * s, static_cast<int>(kMaxScore)));
    }
}

void twoByteFirstReading(Neighbourhood& x) {
    if (!isTwoByte(x.c.code)) return;
    SideFlags flags = sideFlags(x);
    const bool preferFirst = prefersFirst(x, flags);
    // Neighbours nearer than the larger of the word gap and half the character height are taken as
    // part of the same word.
    const int reach = std::max<int>(x.block.wordGap, x.H / 2);
    const bool closeNext = alnumOrDash(x.n) && x.n->x0 - x.c.x1 < reach && !flags.next;
    const bool closePrev = alnumOrDash(x.p) && x.c.x0 - x.p->x1 < reach && !flags.previous;
    if (closeNext || closePrev) return confirmReReading(x.c);
    const bool kou = sameCode(x.c.code2, "口");
    // Holds for any neighbour less than 4 higher than the box, however small it is.
    const bool nearHeight = (x.n && x.n->h - x.h() < 4) || (x.p && x.p->h - x.h() < 4);
    if (nearHeight || kou) {
        const bool exchange = preferFirst && x.c.score2 < 900 && !(sameCode(x.c.code2, "@") && x.c.score2 <= x.c.score) &&
                              x.w() < 4 * x.h() / 3 && isLatinBox(&x.c);
        if (exchange) return exchangeReadings(x.c);
        return confirmReReading(x.c);
    }
    confirmReReading(x.c);
}

}  // namespace

int LSP_FixSimilarChars(LrcContext* /*context*/, BlockObject* block) {
    if (!block) return 1;
    const int count = std::min<int>(block->boxCount, kBoxCapacity);
    for (int i = 0; i < count; ++i) {
        Neighbourhood x = around(*block, i);
        // Runs ahead of the punctuation test, which would otherwise skip the quote.
        quoteAfterColon(x);
        if (LSP_IsCjkPunct(x.c.code2)) continue;
        for (Rule rule : kSimilarCharRules)
            if (rule(x)) break;
    }
    return 1;
}

int LSP_SimilarShapeFix(LrcContext* /*context*/, BlockObject* block) {
    if (!block) return 1;
    const int count = std::min<int>(block->boxCount, kBoxCapacity);
    for (int i = 0; i < count; ++i) {
        Neighbourhood x = around(*block, i);
        aNotRu(x);
        // Evaluation stops at the first rule that settles the box, so their order is their
        // priority. aNotRu stands outside the chain: its "A" gets a second score equal to the
        // first and still passes through these rules.
        if (confirmA(x) || digitContext(x) || lowChineseBetweenLatin(x) || confirmY(x) || latinFirstReading(x))
            continue;
        // Acts on two-byte first readings only. A box with a one-byte first reading that no rule
        // above settled keeps what it has.
        twoByteFirstReading(x);
    }
    return 1;
}

}  // namespace qx
