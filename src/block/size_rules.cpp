// The size rules of the line assembly, for the one-byte codes the shape rules left: a
// box is a small mark (dot, comma, apostrophe, dash, underscore, or a speck that writes
// nothing) or a character of normal size, and gets its reading from where it sits in its
// word ('0', 'T' from '7', 's' from '5', 'B' from '8', 'g' against '9', '=' from ':',
// '?' and '!' at the end of a word).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_text_rules.h"
#include "block/box_edits.h"
#include "block/box_predicates.h"
#include "block/candidate_pickers.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"

namespace qx {
namespace {

bool oneLike(int ch) { return TXT_IsOneLike(byteOf(ch)); }
bool zeroLike(int ch) { return TXT_IsZeroLike(byteOf(ch)); }
bool digit(int ch) { return TXT_IsDigit(byteOf(ch)); }
bool digitOrHash(int ch) { return TXT_IsDigitLikeOrHash(byteOf(ch)); }

// Records the merge only when the n-th box after this one exists, so a reading changed near the
// end of the array never reaches past the last box.
void setMerge(BoxContext& ctx, int n) {
    if (ctx.i + n < ctx.walk.count()) ctx.merge = n;
}

// Decides which of the two rule chains a box goes through. With H 40, a one-like box of width 12
// is a mark up to height 25, since 2 * 40 / 3 is 26 and the test is strict.
bool isSmallMark(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), w = b.w, h = b.h, c = ctx.c;
    if (h < 8) return true;
    if (w < H / 2 && (h < 2 * H / 3 || (b.y0 - ctx.prev().y0 > H / 2 && h < H)) && (oneLike(c) || c == 'i'))
        return true;
    if (TXT_IsSmallPunct(byteOf(c))) return true;
    if ((oneLike(c) || c == '>') && h < 2 * H / 3) return true;
    // A ':' is exempt because it may start low and still be a normal character. With H 40 a box
    // more than 20 down is a mark when its height is under 24, or when it is narrow and starts
    // more than 20 rows below the next box.
    return ctx.topOff > H / 2 && c != ':' && (h < 3 * H / 5 || (b.y0 - ctx.next().y0 > H / 2 && w < H / 2));
}

// ---- Characters of normal size ----

bool raisedStrokeIsApostrophe(BoxContext& ctx) {
    // With H 40 the box may be at most 30 by 30, must have botOff of at least 13 and topOff of at
    // most 6: a piece that hangs at the top, where a full-size '4', 't', 'k' or '/' would reach
    // further down.
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), c = ctx.c;
    if (b.h <= 3 * H / 4 && b.w <= 3 * H / 4 && (c == '4' || c == 't' || c == 'k' || c == '/') &&
        ctx.botOff >= H / 3 && ctx.topOff <= H / 6) {
        ctx.c = '\'';
        return true;
    }
    return false;
}

// An opening bracket should start a word and a closing one should end it, so each is tested
// against the neighbour on the side where it should have none. The rule does not end the chain:
// the 'I' goes on through the later tests.
void bracketInWordIsI(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (ctx.c == '[' && b.wordIndex == ctx.prev().wordIndex) ctx.c = 'I';
    else if (ctx.c == ']' && ctx.hasNext && ctx.next().wordIndex == b.wordIndex) ctx.c = 'I';
}

bool vAndSlashIsW(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H(), c = ctx.c, nc = ctx.nextCode;
    if (!ctx.hasNext) return false;
    const bool vSlash = ((c == 'v' || c == 'V') && nc == '/') || (c == '\\' && (nc == 'v' || nc == 'V'));
    // The two pieces must start within two rows of each other, leave almost no gap and together
    // stay narrower than 2 * H; otherwise they are a real letter followed by a real slash.
    if (vSlash && std::abs(n.y0 - b.y0) < 3 && b.h < H && n.x0 - b.x1 < 2 && n.x1 - b.x0 < 2 * H) {
        ctx.c = 'w';
        setMerge(ctx, 1);
        return true;
    }
    // Two lone strokes may differ more in their tops than the pair above, by up to a quarter of H,
    // but the second must be taller than H / 3 so that a speck is not taken for the right half.
    if (c == '\\' && nc == '/' && std::abs(n.y0 - b.y0) < H / 4 && n.x0 - b.x1 < 3 && n.h > H / 3) {
        ctx.c = 'v';
        setMerge(ctx, 1);
        return true;
    }
    return false;
}

// Needs a digit before the box and another either after it or two places back, so a round shape at
// the very start of a number is left alone. The shape must also be narrower than three quarters of
// its height: at height 40, width 29 passes (120 > 116) and width 30 does not.
bool roundAmongDigitsIsZero(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (digitOrHash(ctx.prevCode) && (digitOrHash(ctx.nextCode) || digitOrHash(ctx.prev2Code)) &&
        b.h >= 19 * ctx.H() / 20 && zeroLike(ctx.c) && 3 * b.h > 4 * b.w) {
        ctx.c = '0';
        return true;
    }
    return false;
}

// Only Decided stops normalRules; after either of the other two values the box goes on to the next
// rule.
enum class Step5 { Decided, ToStep6, Next };

// Digits among letters: a tall '7' is a 'T', low '5', '8', '6' are small letters.
Step5 digitsAmongLetters(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), h = b.h, pc = ctx.prevCode, nc = ctx.nextCode, c = ctx.c;
    const bool prevNumeric = pc == '+' || pc == '(' || pc == ')' || digit(pc);
    // A stroke on one side and a round shape on the other may well be a 1 and a 0, so the box
    // between them keeps its digit reading.
    const bool strokeAndRound = (oneLike(pc) && zeroLike(nc)) || (zeroLike(pc) && oneLike(nc));
    if (prevNumeric || digit(nc) || nc == ')' || strokeAndRound) return Step5::Next;
    // From here on the box is tall, and a tall '5', '6' or '8' keeps its code. Only a '7' can
    // still change, and with H 40 it must be at least 51 high.
    if (h >= H && h >= std::min(ctx.prev().h - 2, 3 * ctx.blockH() / 4)) {
        // One-like and zero-like letters do not count as letters here because they may be misread
        // digits. A space is enough before the 'T', but a letter must follow it.
        const bool letterBefore = pc == ' ' || (ctx.letter(pc) && !oneLike(pc) && !zeroLike(pc));
        const bool letterAfter = ctx.letter(nc) && !zeroLike(nc) && !oneLike(nc);
        if (c == '7' && h > 5 * H / 4 && letterBefore && letterAfter) {
            ctx.c = 'T';
            return Step5::Decided;
        }
        return Step5::ToStep6;
    }
    const bool cyrillic = ctx.language() == kLanguageCyrillic;
    const ShortCandidates& cands = b.cands;
    // In Cyrillic text a low '5' is not turned into a Latin 's'; it falls through all the tests
    // below and returns Next.
    if (c == '5' && !cyrillic) {
        ctx.c = 's';
        return Step5::Decided;
    }
    if (c == '8') {
        ctx.c = cyrillic ? BLK_PickCyrillicCand(cands, 'a') : BLK_PickSmallCand(cands, 'a');
        // The shape test answers 1 when the ink at half height starts further right than at one
        // and three quarters of the height; the left side of an 'e' does not cave in like that.
        if (ctx.c == 'e' && BLK_IsMiddleIndented(b.x0, b.y0, b.w, b.h, &ctx.block()) == 1) ctx.c = 's';
        return Step5::Decided;
    }
    if (c == '6') {
        if (cyrillic) {
            const int s = BLK_PickAltCode(cands, 'e');
            // Just two of the possible alternative codes are accepted; whatever else the picker
            // returns becomes 'e'.
            ctx.c = (s == 0xE2 || s == 'a') ? s : 'e';
        } else {
            ctx.c = BLK_PickSmallCand(cands, 'e');
        }
        return Step5::Decided;
    }
    return Step5::Next;
}

// Runs after digitsAmongLetters, which has already turned a low '8' without numeric neighbours
// into a small letter. Neighbours that are both 'O' or 'I' may be 0 and 1, so "O8I" keeps its
// digit while "A8O" gets a 'B'.
bool eightAmongCapitalsIsB(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const auto oi = [](int ch) { return ch == 'O' || ch == 'I'; };
    if (ctx.language() != kLanguageCyrillic && ctx.upper(ctx.prevCode) && ctx.upper(ctx.nextCode) &&
        ctx.prev().wordIndex == b.wordIndex && ctx.next().wordIndex == b.wordIndex &&
        !(oi(ctx.prevCode) && oi(ctx.nextCode)) && ctx.c == '8') {
        ctx.c = 'B';
        return true;
    }
    return false;
}

bool levelGIsNine(BoxContext& ctx) {
    if (ctx.c != 'g') return false;
    const int H = ctx.H(), pc = ctx.prevCode;
    bool nine = false;
    // These cases lean on the boxes before this one, so the first box skips them and can become a
    // '9' only by the position test below.
    if (!ctx.first()) {
        nine = (digit(pc) && ctx.dyPrev <= H / 6) || (pc == '-' && digit(ctx.prev2Code)) ||
               (pc == '(' && ctx.prev2Code == ':') ||
               (ctx.dyPrev <= H / 6 && ctx.dyNext <= H / 6 && digit(ctx.nextCode));
    }
    // Without any digit nearby, the box must be level with both neighbours and end more than H / 4
    // above the bottom of the block, where a descending 'g' would reach lower.
    nine = nine || (ctx.dyPrev < H / 6 && ctx.dyNext < H / 6 && ctx.blockH() - ctx.box().y1 > H / 4);
    if (nine) ctx.c = '9';
    return nine;
}

// The reverse of levelGIsNine, which must come first and ends the chain when it writes a '9', so
// the two cannot undo each other. With H 40, one lowercase neighbour needs an offset of more than
// 8; without one, both offsets must exceed 13.
bool lowNineIsG(BoxContext& ctx) {
    if (ctx.c != '9' || ctx.first()) return false;
    const int H = ctx.H();
    if ((ctx.lower(ctx.prevCode) && ctx.dyPrev > H / 5) || (ctx.lower(ctx.nextCode) && ctx.dyNext > H / 5) ||
        (ctx.dyPrev > H / 3 && ctx.dyNext > H / 3)) {
        ctx.c = 'g';
        return true;
    }
    return false;
}

// At the end of a word: a '7' or '9' that reaches below the word's top and has the bar
// or the dot of a question mark.
bool sevenOrNineIsQuestionMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (ctx.c != '7' && ctx.c != '9') return false;
    // The clamp keeps the index inside the words array even when the box carries a word number out
    // of range.
    const int word = std::clamp<int>(b.wordIndex, 0, kWordCapacity - 1);
    if (ctx.botOff + b.y0 - ctx.block().words[word].y0 < ctx.H() / 7) return false;
    // This call takes both columns first and then both rows, while BLK_HasInkBelow further down
    // takes corner by corner.
    if (!BLK_CheckSevenBar(&ctx.block(), b.x0, b.x1, b.y0, b.y1, ctx.c)) return false;
    ctx.c = '?';
    return true;
}

// Only an upright stroke (a one-like, 'i', a narrow 't', a ':' with a heavy middle
// column) may be the stem of a '!'.
bool mayBeExclamationStroke(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int c = ctx.c;
    if (c == 't') return b.w < b.h / 3;
    if (c == ':') return ctx.ink(ctx.cx) > 3 * ctx.H() / 5;
    return oneLike(c) || c == 'i';
}

void strokeWithDotIsExclamation(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (!(b.cands.classes[0] == 0 && b.h > 2 * b.w && ctx.ink(ctx.cx) > 3 * b.h / 4 && !ctx.first())) return;
    // A dot needs room: either the previous box ends lower than this one by more than the stroke's
    // width, or the middle column already holds two runs, stroke and dot together. With width 6, a
    // previous box ending 8 rows lower passes and one ending 6 rows lower does not.
    if (ctx.prev().y1 - b.y1 <= b.w && ctx.runs(ctx.cx) != 2) return;
    if (BLK_HasInkBelow(&ctx.block(), b.x0, b.y0, b.x1, b.y1, ctx.c) == 1) ctx.c = '!';
}

// The rules run in order and the first that settles the code ends the chain, so moving one changes
// which reading wins. Each way out returns Final, also when nothing matched and the code stays as
// it came.
Outcome normalRules(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), w = b.w, h = b.h;
    if (raisedStrokeIsApostrophe(ctx)) return Outcome::Final;
    bracketInWordIsI(ctx);
    if (vAndSlashIsW(ctx)) return Outcome::Final;
    if (roundAmongDigitsIsZero(ctx)) return Outcome::Final;
    if (digitsAmongLetters(ctx) == Step5::Decided) return Outcome::Final;
    if (eightAmongCapitalsIsB(ctx)) return Outcome::Final;
    if (levelGIsNine(ctx)) return Outcome::Final;
    if (lowNineIsG(ctx)) return Outcome::Final;

    // What follows reads the end of a word; identity cards have no such marks.
    if (ctx.block().idCardMode) return Outcome::Final;
    if (ctx.c == ':' && w > std::max(h, H / 2)) ctx.c = '=';
    // Only the last box, or one followed by a wide gap, counts as the end of a word. With gap 3
    // and G 10 the gap after it must be at least 11.
    if (!ctx.last() && !(ctx.nextGap > std::max(2 * ctx.gap, ctx.G()))) return Outcome::Final;
    if (sevenOrNineIsQuestionMark(ctx)) return Outcome::Final;
    if (!mayBeExclamationStroke(ctx)) return Outcome::Final;
    strokeWithDotIsExclamation(ctx);
    return Outcome::Final;
}

// ---- Small marks ----

enum class MarkStep { Final, Cleared, Next };

// Handles marks near the top of the line. Cleared is kept apart from Final because the box has
// then been emptied directly, and markRules must report it as Written.
MarkStep hangingMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), h = b.h;
    if (!((ctx.topOff <= H / 8 && ctx.botOff > H / 3) || (b.y0 - ctx.prev().y0 < 3 && ctx.dyPrev < -H / 2)))
        return MarkStep::Next;
    // An apostrophe is taller than a speck, not clearly wider than high, and ends well above the
    // bottom of the next box.
    if (h > H / 5 && h >= b.w - 1 && ctx.dyNext < -H / 2) {
        ctx.c = '\'';
        return MarkStep::Final;
    }
    if (ctx.botOff > H / 2 && h < H / 5) {
        // A speck between close neighbours is dropped: with H 40 and G 12, the space from the
        // previous box to the next must be under 20 columns.
        if (ctx.next().x0 - ctx.prev().x1 < std::max(H / 2, ctx.G())) {
            BLK_ClearBoxCode(ctx.box());
            return MarkStep::Cleared;
        }
        ctx.c = ' ';
    }
    return MarkStep::Next;
}

// A dash stands in the upper part of the block or above both neighbours' bottoms.
int dashOrLow(const BoxContext& ctx, int low) {
    const CharBoxRecord& b = ctx.box();
    return b.y0 + b.h / 2 <= 7 * ctx.blockH() / 10 ? '-' : low;
}

bool flatMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), w = b.w, h = b.h;
    // The exception leaves tiny low marks to lowDot. With H 40 and topOff 27, a 9 by 5 mark is
    // wider than 3 * h / 2 but not flat, and lowDot then makes it a '.' if botOff is below 13. At
    // width 10 the second clause makes it flat after all.
    const bool flat = (w > 3 * h / 2 && !(w <= H / 4 + 1 && ctx.topOff > 2 * H / 3)) ||
                      (h < 11 && w >= std::max(3 * h / 2, 10));
    if (!flat) return false;
    // Once flat, a mark is always settled here: a dash when its middle lies in the upper seven
    // tenths of the block or it ends well above both neighbours, otherwise a dot or, from twice as
    // wide as high, an underscore.
    if (b.y0 + h / 2 <= 7 * ctx.blockH() / 10) ctx.c = '-';
    else if (ctx.dyPrev <= -H / 5 && ctx.dyNext <= -H / 5) ctx.c = '-';
    else ctx.c = w < 2 * h ? '.' : '_';
    return true;
}

bool raisedFlatMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (!((b.w > H / 4 && b.w >= 3 * b.h / 2) || (ctx.topOff <= 2 * H / 3 && ctx.language() != kLanguageCyrillic)))
        return false;
    // Both neighbours must end at least H / 5 lower; a mark that is raised against only one of
    // them is left to the later rules.
    if (b.h <= H / 4 && ctx.topOff >= H / 3 && ctx.dyPrev <= -H / 5 && ctx.dyNext <= -H / 5) {
        ctx.c = dashOrLow(ctx, '_');
        return true;
    }
    return false;
}

bool lowDot(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (b.h <= H / 4 && b.w <= H / 4 && ctx.topOff > H / 2 && ctx.botOff < H / 3) {
        ctx.c = '.';
        return true;
    }
    return false;
}

bool dotOrCommaByDescent(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    // After 'g' or 'p' the comparison with the previous bottom says little, because those letters
    // reach below the baseline themselves.
    if (!(b.h < H / 2 && b.w <= H / 3 && ctx.topOff > 2 * H / 3 && ctx.prevCode != 'g' && ctx.prevCode != 'p'))
        return false;
    // With H and the previous height both 40, an offset up to 4 gives a dot and one from 5 a
    // comma. After a box 60 high the dot limit is 6 and wins at 5 because it is tested first. A
    // code that is already ',' becomes a dot here only in identity card mode.
    if (ctx.dyPrev <= std::max<int>(H, ctx.prev().h) / 10 && !(ctx.c == ',' && !ctx.block().idCardMode)) {
        ctx.c = '.';
        return true;
    }
    if (ctx.dyPrev >= H / 8) {
        ctx.c = ',';
        return true;
    }
    return false;
}

bool commaByShape(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    // A deep enough descent makes a comma whatever the shape, which also catches marks after 'g'
    // and 'p' that the previous rule passed over.
    if ((b.h >= 2 * b.w && b.w <= H / 4 && ctx.topOff > H / 2) || ctx.dyPrev >= H / 5) {
        ctx.c = ',';
        return true;
    }
    return false;
}

bool raisedDash(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    // Takes thicker dashes than flatMark does: with H 40, a 14 by 12 mark is not flat (14 against
    // 18) but passes here when both neighbours end at least 10 rows lower.
    if (b.h < H / 2 && ctx.topOff > H / 3 && ctx.dyPrev <= -H / 4 && ctx.dyNext <= -H / 4 && b.w >= H / 4 &&
        b.w > b.h + 1) {
        ctx.c = '-';
        return true;
    }
    return false;
}

// The fallback for marks no rule claimed. A comma, a box large in one direction and at least half
// as high as the previous one, and outside identity card mode a round shape, 'a' or ')' keep their
// code; what remains becomes a dot.
void settleMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), c = ctx.c;
    if (c == '/' && b.h > H / 3 && b.h >= 3 * b.w / 2 && ctx.topOff > H / 2) ctx.c = ',';
    else if (c == ',') return;
    else if ((b.h >= 3 * H / 4 || b.w >= 3 * H / 4) && b.h >= ctx.prev().h / 2) return;
    else if ((zeroLike(c) || c == 'a' || c == ')') && !ctx.block().idCardMode) return;
    else ctx.c = '.';
}

void cyrillicClosingQuote(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H();
    // Two small angle marks side by side form one closing quote. They must end level with each
    // other but above the previous box's bottom, and '>' must be among the candidates; the merge
    // then takes in the second mark.
    if (ctx.language() == kLanguageCyrillic && ctx.hasNext && (ctx.c == ',' || ctx.c == '.') && ctx.dyPrev < -4 &&
        std::abs(ctx.dyNext) < 3 && b.h <= 2 * H / 3 && b.y0 - ctx.prev().y0 > 4 && n.h <= 2 * H / 3 &&
        BLK_HasCandidate(&b.cands, '>')) {
        ctx.c = kCloseGuillemet;
        setMerge(ctx, 1);
    }
}

void lowDashIsDot(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    // A '-' that starts more than H / 2 below the tops of both neighbours and is no wider than
    // high sits and looks like a dot.
    if (ctx.c == '-' && b.y0 - ctx.prev().y0 > H / 2 && ctx.dyPrev < H / 4 && b.y0 - ctx.next().y0 > H / 2 &&
        b.w <= b.h)
        ctx.c = '.';
}

Outcome markRules(BoxContext& ctx) {
    if (ctx.c == kDoubleQuote) return Outcome::Final;
    switch (hangingMark(ctx)) {
    case MarkStep::Final: return Outcome::Final;
    case MarkStep::Cleared: return Outcome::Written;
    case MarkStep::Next: break;
    }
    // The first match ends the chain, so the order matters: a low 10 by 4 mark at H 40 is an
    // underscore by flatMark, but lowDot would accept it as a dot.
    if (flatMark(ctx) || raisedFlatMark(ctx) || lowDot(ctx) || dotOrCommaByDescent(ctx) || commaByShape(ctx) ||
        raisedDash(ctx))
        return Outcome::Final;
    settleMark(ctx);
    // Has to follow settleMark, whose ',' or '.' it looks for; marks settled by the rules above
    // never get here.
    cyrillicClosingQuote(ctx);
    lowDashIsDot(ctx);
    return Outcome::Final;
}

}  // namespace

Outcome runSizeRules(BoxContext& ctx) { return isSmallMark(ctx) ? markRules(ctx) : normalRules(ctx); }

}  // namespace qx
