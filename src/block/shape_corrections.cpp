// The shape rules of the line assembly: what the classifier cannot tell from a box on
// its own ('l' I 1, o O 0, g 9, a comma or an apostrophe, two apostrophes or a double
// quote, a stroke or a bracket, "rn" or 'm') it is told here from the box's size, its
// place among its neighbours and the block's column profiles. The rules run in a fixed
// order and the first that ends the chain decides; a rule may replace the working
// character, pick another candidate, absorb following boxes or write the box itself.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/char_classes.h"
#include "base/integer_math.h"
#include "block/block_text_rules.h"
#include "block/box_edits.h"
#include "block/box_ops.h"
#include "block/candidate_pickers.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"
#include "block/splitter.h"

namespace qx {
namespace {

// What a rule of the one-byte stage answers: the chain's outcome, or the number of the
// rule it goes on at (0: the next one).
struct Step {
    Outcome outcome = Outcome::Continue;
    int goTo = 0;
};
constexpr Step kNext{};
constexpr Step kFinal{Outcome::Final, 0};
// Goes with writeForBox, which has put the letters out already; kFinal instead leaves its result
// in ctx.c.
constexpr Step kWritten{Outcome::Written, 0};
// Takes a rule's number, not its table index. The jumps in the rules all lead forward, which is
// what makes the loop in runOneByteRules end.
Step goTo(int rule) { return {Outcome::Continue, rule}; }

bool oneLike(int ch) { return TXT_IsOneLike(byteOf(ch)); }
bool zeroLike(int ch) { return TXT_IsZeroLike(byteOf(ch)); }
bool digit(int ch) { return TXT_IsDigit(byteOf(ch)); }
bool digitLike(int ch) { return TXT_IsDigitLike(byteOf(ch)); }
bool strokeLike(int ch) { return TXT_IsStrokeLike(byteOf(ch)); }
bool descender(int ch) { return TXT_IsDescenderLetter(byteOf(ch)); }
bool asciiLetter(int ch) { return TXT_IsAsciiLetter(byteOf(ch)); }
bool smallAscii(int ch) { return ch >= 'a' && ch <= 'z'; }

int alt(const BoxContext& ctx, int ch) { return BLK_PickAltCode(ctx.box().cands, byteOf(ch)); }
int small(const BoxContext& ctx, int ch) { return BLK_PickCandFromList(ctx.box().cands, byteOf(ch)); }
bool has(const BoxContext& ctx, int ch) { return BLK_HasCandidate(&ctx.box().cands, ch) != 0; }
int secondCandidate(const CharBoxRecord& b) { return b.cands.count >= 2 ? firstByte(b.cands.codes[1]) : 0; }
// Gives 0 past the last box, so look-ahead needs no test of its own. Only the upper end is
// checked: a caller that looks back must make sure first that the index is not negative.
int codeOf(const BoxContext& ctx, int index) {
    return index < ctx.walk.count() ? firstByte(ctx.walk.box(index).code) : 0;
}
bool exists(const BoxContext& ctx, int index) { return index < ctx.walk.count(); }

// Clears the byte in both places, because the dispatch tests ctx.second while other rules read the
// box's code. If second stayed set, the box would be answered as MultiByte and miss the one-byte
// rules.
void dropSecondByte(BoxContext& ctx) {
    ctx.second = 0;
    ctx.box().code[1] = 0;
}

// Only records how many following boxes belong to this one; the boxes array is not changed here,
// unlike in absorbNext. A range that would pass the last box is ignored and merge keeps its
// earlier value.
void setMerge(BoxContext& ctx, int n) {
    if (ctx.i + n < ctx.walk.count()) ctx.merge = n;
}

// The box and the next one are one character, code; the chain ends with it.
Step joinNextAs(BoxContext& ctx, int code) {
    ctx.c = code;
    setMerge(ctx, 1);
    return kFinal;
}

// Absorbs the next box into this one at once.
void absorbNext(BoxContext& ctx) {
    BLK_MergeBoxRange(ctx.block().boxes, ctx.i, ctx.i + 1, ctx.block().boxCount);
}

// Zeroing the whole code first leaves no tail of a longer old code, and copying at most
// kCandCodeBytes - 1 characters keeps a terminator. ctx.c is not touched, so a caller that
// rewrites the current box must set it too.
void setCode(CharBoxRecord& b, const char* s) {
    std::memset(b.code, 0, kBoxCodeBytes);
    std::strncpy(b.code, s, kCandCodeBytes - 1);
}

// Shifts the code left by one, so ".i" becomes "i". The ranges overlap, hence memmove, and the
// last byte is cleared because the shift leaves it as it was.
void dropFirstCodeByte(CharBoxRecord& b) { std::memmove(b.code, b.code + 1, kBoxCodeBytes - 1); b.code[kBoxCodeBytes - 1] = 0; }

// ---- First pass: every box ----

// 'a' read in a thin tall box is an 'l', in a flat one a dash.
void thinOrFlatA(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), w = b.w, h = b.h;
    if (ctx.c != 'a') return;
    // With H = 20 a box 6 wide and 16 high is an 'l', since 16 > 15. At 7 wide the limit is 17,
    // and it passes only with passMark set, since 16 > 14. The last branch catches shorter
    // strokes, such as 5 by 12; 12 by 5 gives the dash.
    if (w <= std::min(H / 2, 15) && h >= 3 * H / 4 && (h > 5 * w / 2 || (b.passMark != 0 && h > 2 * w)))
        ctx.c = 'l';
    else if (h < H / 3 && w >= H / 2 && w > 3 * h / 2)
        ctx.c = '-';
    else if (w <= std::min(H / 3, 15) && 2 * w < h)
        ctx.c = 'l';
}

// A tall thin box holds a narrow character; the list knows which.
void tallThinIsNarrow(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (ctx.language() != kLanguageCentral && b.w <= ctx.H() / 3 && b.h >= ctx.H() &&
        !TXT_IsNarrowChar(byteOf(ctx.c)) && !TXT_IsAccentedI1252(byteOf(ctx.c)))
        ctx.c = BLK_PickNarrowCand(b.cands, 'l');
}

// NotG lets the rest of the first pass run, Final ends the whole chain, and ToStageTwo skips the
// rest of the first pass but still meets the neighbour rules.
enum class GDecision { NotG, Final, ToStageTwo };

// A 'g' with a looped tail stays; one whose centre column ends at the bottom goes on.
GDecision settleG(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (ctx.c != 'g' || ctx.second != 0) return GDecision::NotG;
    // The columns are clamped to the block because colRuns is indexed with them directly.
    const int x0 = std::max<int>(b.x0, 0), x1 = std::min<int>(b.x1, ctx.block().width);
    // A looped tail crosses many columns four times. For a box 20 wide the centre column needs 4
    // runs and more than 5 columns must reach that number.
    if (ctx.runs(ctx.cx) >= 4 && UTL_CountAtLeast(ctx.block().colRuns, x0, x1, 4) > b.w / 4) return GDecision::Final;
    return ctx.D(ctx.cx) <= 3 ? GDecision::ToStageTwo : GDecision::Final;
}

void doubleQuoteTall(BoxContext& ctx) {
    // With H = 20 a double quote higher than 15 is replaced from the list, unless it ends more
    // than 2 rows above both neighbours, as a real quote does.
    if (ctx.c == kDoubleQuote && ctx.box().h > 3 * ctx.H() / 4 && !(ctx.dyNext < -2 && ctx.dyPrev < -2))
        ctx.c = alt(ctx, ctx.c);
}

void lowLIsSmall(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (ctx.c != 'L') return;
    // With H = 20, an 'L' 16 high and 10 wide before a box 20 high becomes 'l': it is lower than
    // 19, at least 3 lower than its neighbour, and 50 < 64.
    if (b.h < H - 1 && b.h + 2 < ctx.next().h && 5 * b.w < 4 * b.h) {
        ctx.c = 'l';
    } else if (ctx.second == 'i' && b.h < H - 1 && (ctx.lower(ctx.prevCode) || ctx.lower(ctx.nextCode)) &&
               !(b.y0 + 2 < ctx.prev().y0 && b.y0 + 2 < ctx.next().y0)) {
        // A low "Li" beside a small letter is the two stems of a 'u'. It stays "Li" when its top
        // is more than 2 rows above the tops of both neighbours.
        ctx.c = 'u';
        dropSecondByte(ctx);
    }
}

// A low stroke read together with an 'i' is one letter; the list's second reading says
// whether it is 'a' or 'u'.
void strokeWithI(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const bool pair = (oneLike(ctx.c) && ctx.second == 'i') || (ctx.c == 'i' && oneLike(ctx.second));
    if (!pair || b.h >= ctx.H() - 1) return;
    const int s = secondCandidate(b);
    if (s == 'a' || s == 'u') {
        ctx.c = s;
        dropSecondByte(ctx);
    } else {
        // Only the first byte is replaced. The second one stays, so the dispatch still answers
        // MultiByte for this box.
        ctx.c = firstByte(b.cands.codes[0]);
    }
}

// ---- Second pass ----

Outcome lowTAfterTall(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (ctx.c == 'T' && ctx.gap <= H / 4 && b.h < ctx.prev().h - H / 5 &&
        !(ctx.upper(ctx.nextCode) && ctx.next().y0 >= b.y0 - 2))
        ctx.c = small(ctx, 'T');
    // Tests the letter as the step above left it, so an 'r' picked from the list for a low 'T'
    // also goes through the two cases below.
    if (ctx.c != 'r') return Outcome::Continue;
    const CharBoxRecord& prev = ctx.prev();
    const CharBoxRecord& next = ctx.next();
    const bool sameOwner = prev.owner == b.owner;
    // An 'r' as high as both neighbours, to within 3 rows, and following a capital in the same
    // component is itself a capital. A preceding 'O' is left out.
    if (sameOwner && std::abs(b.h - prev.h) < 4 && std::abs(b.h - next.h) < 4 && ctx.upper(ctx.prevCode) &&
        ctx.prevCode != 'O') {
        ctx.c = 'T';
        // With a second byte the box is not finished: Continue takes it on to the dispatch, which
        // answers MultiByte.
        return ctx.second == 0 ? Outcome::Final : Outcome::Continue;
    }
    if (ctx.prevCode == '-' && sameOwner && std::abs(b.h - next.h) < 4 && ctx.upper(ctx.nextCode)) {
        // The dash was the bar of this 'T': take it back out of the text.
        LineWalk& walk = ctx.walk;
        // The dash is withdrawn only if it really is the last character in the text. Stepping pos
        // back first makes it the index of the dash, whose map entry then no longer names a box.
        if (walk.lastWritten() == '-') {
            --walk.pos;
            walk.map[walk.pos] = kMapNoBox;
        }
        ctx.c = 'T';
        return ctx.second == 0 ? Outcome::Final : Outcome::Continue;
    }
    return Outcome::Continue;
}

Outcome capitalIDiaeresis(BoxContext& ctx) {
    // 0xEF is the small i with diaeresis in code page 1252. After a space and higher than H, its
    // two dots are taken for the bar of a 'T'.
    if (ctx.language() == kLanguageWestern && ctx.c == 0xEF && ctx.prevCode == ' ' && ctx.box().h > ctx.H()) {
        ctx.c = 'T';
        if (ctx.second == 0) return Outcome::Final;
    }
    return Outcome::Continue;
}

// A 'U' standing clearly above small neighbours is two tall strokes.
Outcome tallUIsTwoStrokes(BoxContext& ctx) {
    CharBoxRecord& b = ctx.box();
    if (ctx.c != 'U' || ctx.first() || b.score >= 800) return Outcome::Continue;
    // With H = 20 and G at least 6, a neighbour counts only when it is less than 6 columns away.
    const int t = std::min(ctx.G(), ctx.H() / 3);
    if (!(ctx.gap < t && ctx.prev().h > ctx.H() / 2)) return Outcome::Continue;
    // A fifth of H is taken off so that the 'U' must stand out clearly: with H = 20, a height of
    // 22 counts as 18 and beats a small letter 16 high, but not one 18 high.
    const int hh = b.h - ctx.H() / 5;
    if ((hh > ctx.prev().h && ctx.lower(ctx.prevCode)) ||
        (ctx.nextGap < t && hh > ctx.next().h && ctx.lower(ctx.nextCode))) {
        setCode(b, "ll");
        ctx.c = 'l';
        ctx.second = 'l';
        return Outcome::MultiByte;
    }
    return Outcome::Continue;
}

// ---- Last pass: one-byte codes ----

using Rule = Step (*)(BoxContext&);

// Common names for the rules, undefined again after the last of them. b refers to the box itself,
// while w and h are copies that keep the size from before a merge. The casts to void silence
// warnings in rules that use only some of the names.
#define QX_BOX                                  \
    CharBoxRecord& b = ctx.box();               \
    const int H = ctx.H(), w = b.w, h = b.h;    \
    (void)b; (void)H; (void)w; (void)h

Step ampersandFr(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '&' && BLK_CompareLowerLeftEdge(b.x0, b.y0, w, h, &ctx.block()) == 2) {
        writeForBox(ctx, "fr");
        return kWritten;
    }
    return kNext;
}
Step lowAmpersand(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '&' && h < H && !ctx.block().capitalsFlag && ctx.lower(ctx.prevCode) && ctx.lower(ctx.nextCode) &&
        b.score < 850) {
        ctx.c = small(ctx, '&');
        return kFinal;
    }
    return kNext;
}
Step tallUIsLl(BoxContext& ctx) {
    QX_BOX;
    // Unlike tallUIsTwoStrokes, this asks for no gap or score limit and accepts 'u' as well. It
    // relies on the height, 25 or more for H = 20, and on a small letter being the last one
    // written.
    if ((ctx.c == 'U' || ctx.c == 'u') && h >= 5 * H / 4 && !ctx.block().capitalsFlag &&
        ctx.lower(ctx.walk.lastWritten())) {
        writeForBox(ctx, "ll");
        return kWritten;
    }
    return kNext;
}
Step tallMIsIll(BoxContext& ctx) {
    QX_BOX;
    // With H = 20 the box must be at least 25 high and start more than 5 rows above the letter
    // before it, which rules out an 'm' in larger type whose neighbour is equally tall.
    if (ctx.c == 'm' && h >= 5 * H / 4 && !ctx.first() && ctx.prev().y0 - b.y0 > H / 4 && ctx.lower(ctx.prevCode)) {
        writeForBox(ctx, "ill");
        return kWritten;
    }
    return kNext;
}
// Two small brackets side by side in a Latin line are a guillemet.
bool guillemetFrame(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H(), lang = ctx.language();
    if (lang == kLanguageChinese || lang == kLanguageJapanese || lang == kLanguageGbk8 || lang == kLanguagePlain)
        return false;
    // A gap of more than one column is accepted only when both boxes come from the same component.
    // The width limit keeps round letters out: a box 10 high may be at most 6 wide.
    return ctx.hasNext && b.h < H - 1 && n.h < H - 1 && !(b.x1 - n.x0 < -1 && n.owner != b.owner) &&
           b.w < 7 * b.h / 10 && n.w < 7 * n.h / 10;
}
// A 'c' counts as an opening mark only when it is narrow: at 4 wide it must be at least 8 high.
bool opening(int ch, const CharBoxRecord& box) { return ch == '<' || ch == '(' || (ch == 'c' && box.h > 7 * box.w / 4); }
Step openGuillemet(BoxContext& ctx) {
    if (guillemetFrame(ctx) && opening(ctx.c, ctx.box()) && opening(ctx.nextCode, ctx.next())) {
        return joinNextAs(ctx, kOpenGuillemet);
    }
    return kNext;
}
Step closeGuillemet(BoxContext& ctx) {
    const auto closing = [](int ch) { return ch == '>' || ch == ')'; };
    if (guillemetFrame(ctx) && closing(ctx.c) && closing(ctx.nextCode)) {
        return joinNextAs(ctx, kCloseGuillemet);
    }
    return kNext;
}
// A bowl read as 'c' or '(' with its other half read as ')' is one round character.
Step bowlAndBracket(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if (!ctx.hasNext || !(ctx.c == 'c' || ctx.c == '(')) return kNext;
    // A comma can be the right half of a bowl only when it is higher than half of H; a smaller one
    // is punctuation.
    const bool closing = ctx.nextCode == ')' || ctx.nextCode == '>' || (ctx.nextCode == ',' && n.h > H / 2);
    if (closing && n.x1 - b.x0 < h && n.h <= 3 * n.w && (std::abs(h - n.h) <= 2 || w < 2 * h / 3)) {
        // The place of the right half decides. With H = 20, starting 5 or more rows below the left
        // half gives '6'; otherwise ending less than 5 rows below it gives 'o', and ending lower
        // gives '9'.
        return joinNextAs(ctx, n.y0 - b.y0 >= H / 4 ? '6' : (n.y1 - b.y1 < H / 4 ? 'o' : '9'));
    }
    return kNext;
}
Step slashAfterLetters(BoxContext& ctx) {
    QX_BOX;
    // The test i >= 2 has to stand before codeOf, which checks only the upper end of the index.
    // The chain goes on, so the new 'l' still meets the later stroke rules.
    if (ctx.c == '/' && b.x0 < ctx.prev().x1 && ctx.nextGap > 3 * H / 4 && ctx.i >= 2 &&
        ctx.letter(codeOf(ctx, ctx.i - 2)))
        ctx.c = 'l';
    return kNext;
}
Step sharpS(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    // 0xDF is the sharp s in code page 1252. A stroke and a '3' cut from one component give it
    // when they are narrow together: at h = 25 the pair may span at most 20 columns.
    if (ctx.language() == kLanguageWestern && ctx.hasNext && oneLike(ctx.c) && ctx.nextCode == '3' && h > H &&
        n.x1 - b.x0 <= 4 * h / 5 && n.owner == b.owner) {
        return joinNextAs(ctx, 0xDF);
    }
    return kNext;
}
Step strokeAndBracket(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    // The bowl must start below the top of the stroke and be lower than it. With h = 24 a bracket
    // 14 high gives 'b' and one 20 high gives 'D', as the limit is 18.
    if (ctx.block().latinPassSwitch == 0 && ctx.hasNext && oneLike(ctx.c) && ctx.nextCode == ')' && n.h < h &&
        h > H && n.y0 > b.y0 && n.x1 - b.x0 < 4 * H / 3 && n.h < 3 * n.w) {
        return joinNextAs(ctx, n.h < 3 * h / 4 ? 'b' : 'D');
    }
    return kNext;
}
Step narrowRoundAmongDigits(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == 'o' || ctx.c == 'O') && w < 2 * h / 3 && (digitLike(ctx.prevCode) || digitLike(ctx.nextCode))) {
        ctx.c = '0';
        return kFinal;
    }
    return kNext;
}
Step tallApostrophe(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != '\'') return kNext;
    if (h >= 3 * H / 4) {
        ctx.c = BLK_PickTallCand(b.cands, '\'');
        return kNext;
    }
    return goTo(26);
}
Step narrowCross(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == 'x' || ctx.c == 'X' || ctx.c == '*') && w <= h / 2) ctx.c = alt(ctx, ctx.c);
    return kNext;
}
Step smallPlusIsDot(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == '+' || ctx.c == '*') && w <= H / 3 && h <= H / 3) ctx.c = '.';
    return kNext;
}
// A stroke with a low dot or comma at its foot, before the next letter, is an 'L'.
Step strokeWithFootIsL(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    const CharBoxRecord& n2 = ctx.next2();
    const int last = ctx.walk.lastWritten();
    if (!(oneLike(ctx.c) || h >= 4 * w)) return kNext;
    if (!(last == ' ' || (ctx.upper(ctx.prevCode) && ctx.prevCode != 'I'))) return kNext;
    if (!(h > H || (ctx.upper(ctx.prevCode) && ctx.upper(ctx.next2Code)))) return kNext;
    // The foot must end between 2 rows above and 1 row below the end of the stroke, with the next
    // letter close by. The digit test keeps "1.5" a number.
    if (!(n.h < H / 2 && n.y1 - b.y1 >= -2 && ctx.hasNext2 && n2.x0 - n.x1 < H / 2 && n.y1 <= b.y1 + 1 &&
          n.x1 - b.x0 < h && !digit(ctx.next2Code)))
        return kNext;
    const bool notComma = firstByte(n.code) != ',' && secondCandidate(n) != ',';
    const bool beforeD = exists(ctx, ctx.i + 3) && codeOf(ctx, ctx.i + 3) == 'd';
    // After a space a stroke and a dot could be a list number or an initial, so more proof is
    // asked for: a comma among the first two readings of the foot, or a 'd' three boxes on, as in
    // "Ltd".
    if (notComma && last == ' ' && !beforeD) return kNext;
    return joinNextAs(ctx, 'L');
}
Step strokeWithDotCode(BoxContext& ctx) {
    QX_BOX;
    CharBoxRecord& n = ctx.next();
    if (oneLike(ctx.c) && ctx.hasNext && (ctx.nextCode == '.' || ctx.nextCode == ',') && n.code[1] != 0 &&
        n.owner == b.owner && h > H && ctx.walk.lastWritten() == ' ') {
        // Here the foot was cut into the next letter's box, so ".i" becomes "i" and that box is
        // kept. No merge is set, because its remaining letter must still be read.
        dropFirstCodeByte(n);
        ctx.c = 'L';
        return kFinal;
    }
    return kNext;
}
Step wideIIsSlash(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == 'i' && w - 1 > h / 3 && secondCandidate(b) == '/' && h > H) {
        ctx.c = '/';
        return kFinal;
    }
    return kNext;
}
Step smallTBeforeDigit(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    // Before a digit 18 high the 't' may be at most 12 high and must end at least 2 rows above the
    // digit's foot, where a plus sign stands.
    if (ctx.c == 't' && digit(ctx.nextCode) && h <= 2 * n.h / 3 && b.y1 - n.y1 < -1 && h > 3 * w / 5) {
        ctx.c = '+';
        return kFinal;
    }
    return kNext;
}
Step strokeWithArmIsR(BoxContext& ctx) {
    QX_BOX;
    // The arm was cut off into the next box. With H = 20 the column at the right edge must have
    // ink within 4 rows of the top, and the column 5 further on at most 5 rows of ink.
    if (oneLike(ctx.c) && ctx.hasNext && ctx.next().owner == b.owner && h < H - 2 && ctx.top(b.x1) - b.y0 <= H / 5 &&
        ctx.ink(b.x1 + H / 4) <= H / 4) {
        ctx.c = 'r';
        return kFinal;
    }
    return kNext;
}
Step bowlBeforeColon(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if ((ctx.c == '(' || ctx.c == 'c' || ctx.c == 'C') && ctx.hasNext && ctx.nextCode == ':' && w < 2 * h / 3 &&
        n.x1 - b.x0 < 4 * H / 3 && std::abs(n.h - h) <= H / 8) {
        return joinNextAs(ctx, 'c');
    }
    return kNext;
}
Step tallNarrowCIsBracket(BoxContext& ctx) {
    QX_BOX;
    // A box 10 wide must be at least 26 high. The chain goes on with '(', so the later bracket
    // rules can still turn it into a letter.
    if (ctx.c == 'C' && h > H && h > 2 * w + w / 2 &&
        (ctx.top(b.x1 - 1) < ctx.top(b.x1 - 3) || h > 3 * w || ctx.dyNext >= H / 5))
        ctx.c = '(';
    return kNext;
}
Step strokeAndColonIsF(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    // The colon is taken for the ends of the two arms of an 'F': it starts level with the stem,
    // ends more than H / 4 above its foot, and its centre column shows at least two runs.
    if (ctx.hasNext && ctx.nextCode == ':' && strokeLike(ctx.c) && w <= H / 2 && h > H && b.y1 - n.y1 > H / 4 &&
        std::abs(b.y0 - n.y0) < 4 && ctx.runs((n.x0 + n.x1) / 2) >= 2) {
        return joinNextAs(ctx, 'F');
    }
    return kNext;
}
Step levelJIsI(BoxContext& ctx) {
    QX_BOX;
    // With H = 20 a 'j' reaching no more than 3 rows below both neighbours has no tail.
    if (!(ctx.c == 'j' && ctx.dyPrev <= 3 * H / 20 && ctx.dyNext <= 3 * H / 20 && ctx.nextCode != 'y' &&
          (ctx.gap < H / 2 || h > 5 * w / 2)))
        return kNext;
    if (ctx.language() != kLanguageCentral) {
        ctx.c = 'i';
        return kFinal;
    }
    // In the Central language such a 'j' stays as it was read, unless the box is also wide; then
    // the list decides.
    if (w > 2 * H / 3 && w > h / 2) ctx.c = alt(ctx, 'j');
    return kFinal;
}
Step descenderPosition(BoxContext& ctx);
Step yBetweenLetters(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != 'y' || ctx.language() == kLanguageCyrillic) return kNext;
    if (!(asciiLetter(ctx.prevCode) || asciiLetter(ctx.nextCode))) return kNext;
    // A 'y' without a tail of its own ends level with neighbours that have none, or more than 3
    // rows above one that has.
    const bool level = ctx.dyPrev < 3 && ctx.dyNext < 3 && !descender(ctx.prevCode) && !descender(ctx.nextCode);
    if (level || (ctx.dyPrev < -3 && descender(ctx.prevCode)) || (ctx.dyNext < -3 && descender(ctx.nextCode))) {
        if (b.cands.count < 2) {
            ctx.c = 'v';
        } else {
            const int s = secondCandidate(b);
            // Only V, v or Y is accepted from the list; with another second reading the 'y'
            // stands. With a single candidate 'v' is assumed.
            if (s == 'V' || s == 'v' || s == 'Y') ctx.c = s;
        }
    }
    return kNext;
}
Step thinJBeforeCapital(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == 'J' && (ctx.nextCode == 'N' || ctx.nextCode == 'M' || ctx.nextCode == 'D') && w < h / 3 &&
        h > 4 * H / 5) {
        ctx.c = 'I';
        return kFinal;
    }
    return kNext;
}
Step strokeAndJIsU(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if (ctx.hasNext && h <= H && ctx.nextCode == 'J' && n.h <= H && std::abs(n.h - h) < 4 && n.x1 - b.x0 < H &&
        (ctx.lower(ctx.prevCode) || ctx.lower(ctx.next2Code))) {
        return joinNextAs(ctx, 'u');
    }
    return kNext;
}
Step bracketInWordIsL(BoxContext& ctx) {
    QX_BOX;
    // A real bracket curves away, so its outer column starts well below the top. Ink within 3 rows
    // of the top there means a straight stroke.
    const bool closeTop = ctx.c == ')' && ctx.top(b.x1 - 1) - b.y0 <= 3;
    const bool openTop = ctx.c == '(' && ctx.nextCode != ')' && ctx.top(b.x0 + 1) - b.y0 <= 3;
    if ((closeTop || openTop) && h >= 3 * w && !ctx.first() && ctx.gap <= H / 3 && ctx.dyPrev < 3 &&
        ctx.nextGap <= H / 3) {
        const int s = alt(ctx, ctx.c);
        // When the list offers a 'c' or 'C' the shape is curved after all, and the bracket is kept
        // as it was read.
        if (s == 'c' || s == 'C') return kFinal;
        ctx.c = (s == '(' || s == ')') ? 'l' : s;
        return kFinal;
    }
    return kNext;
}
Step singleRunIIsL(BoxContext& ctx) {
    QX_BOX;
    // One run just right of the centre means that no gap parts a dot from the stem.
    if (ctx.c == 'i' && h < H - 1 && ctx.runs(ctx.cx + 1) == 1) ctx.c = 'l';
    return kNext;
}
// A ')' level with the letter before it is an 'l'.
void levelCloseBracketIsL(BoxContext& ctx) {
    if (ctx.box().y0 - ctx.prev().y0 <= ctx.H() / 2) ctx.c = 'l';
}
Step tallBracketIsL(BoxContext& ctx) {
    QX_BOX;
    if (h < H) return kNext;
    // The outer column of a curved bracket is partly empty. With h = 20 it may hold at most 15
    // rows of ink and must start within 16 rows of the top; otherwise the box is a straight 'l'.
    if (ctx.c == '(' && !(ctx.ink(b.x0) <= 3 * h / 4 && ctx.top(b.x0) - b.y0 <= 4 * h / 5)) ctx.c = 'l';
    else if (ctx.c == ')') {
        if (!(ctx.ink(b.x1 - 1) <= 3 * h / 4 && ctx.top(b.x1 - 1) - b.y0 <= 4 * h / 5)) ctx.c = 'l';
        else if (ctx.D(b.x1 - 1) > 3 * h / 4) ctx.c = 'l';
        // A tall bracket with a thin right side: only its level with the previous
        // letter decides, whatever its height.
        else levelCloseBracketIsL(ctx);
        return goTo(43);
    }
    return kNext;
}
Step midBracketIsL(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == ')' && H / 2 < h && h < H - 1) levelCloseBracketIsL(ctx);
    return kNext;
}
Step tallStrokeAmongDigits(BoxContext& ctx) {
    QX_BOX;
    if ((oneLike(ctx.c) || ctx.c == 't' || ctx.c == 'C') && h > H + 1 && digit(ctx.nextCode) &&
        (digit(ctx.next2Code) || digit(ctx.prevCode)) && ctx.dyPrev > 2 && ctx.dyNext > 2) {
        // The bracket must be among the candidates; size alone does not make one. With both in the
        // list '(' wins here, whereas tallStrokeBesideDigit asks for ')' first.
        if (has(ctx, '(')) { ctx.c = '('; return kFinal; }
        if (has(ctx, ')')) { ctx.c = ')'; return kFinal; }
    }
    return kNext;
}
Step tallColon(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != ':' || h < H || 2 * w >= h) return kNext;
    const int a = b.x0 + w / 3, c2 = b.x0 + 2 * w / 3;
    // The columns at a third and two thirds of the width are sampled. One nearly as full as H, and
    // one without a gap, show a solid stroke where a colon would be parted.
    if ((ctx.ink(a) + 2 >= H || ctx.ink(c2) + 2 >= H) && (ctx.runs(a) == 1 || ctx.runs(c2) == 1)) {
        ctx.c = BLK_PickTallCand(b.cands, ':');
        if (ctx.c == 'j') ctx.c = '1';
        return kFinal;
    }
    return kNext;
}
Step thinJIsOne(BoxContext& ctx) {
    QX_BOX;
    // At 5 wide a 'J' 18 high is thin enough alone, since 18 > 17. At 6 wide it also needs a digit
    // before it, and either a digit after it or a last written character other than a space.
    if (ctx.c == 'J' && h > 5 * w / 2 && ctx.dyNext < 3 &&
        (h > 7 * w / 2 || (digit(ctx.prevCode) && (digit(ctx.nextCode) || ctx.walk.lastWritten() != ' '))))
        ctx.c = '1';
    return kNext;
}
Step wideZeroIsO(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '0' && w > 9 * h / 10) ctx.c = 'o';
    return kNext;
}
Step lowDigitBeforeStroke(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == '8' || ctx.c == '6') && oneLike(ctx.nextCode) && b.y0 - ctx.next().y0 > H / 8) ctx.c = small(ctx, ctx.c);
    return kNext;
}
Step smallAt(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '@' && h < H && (h < H - 2 || w <= h) && b.score < 850) ctx.c = small(ctx, '@');
    return kNext;
}
Step nAndLIsRu(BoxContext& ctx) {
    QX_BOX;
    CharBoxRecord& n = ctx.next();
    if (ctx.c == 'n' && ctx.hasNext && w > h && ctx.nextCode == 'l' && n.x0 - b.x1 < 3 && std::abs(n.y0 - b.y0) < 3) {
        // The cut fell in the wrong place: the wide 'n' holds the 'r' and the first stem of the
        // 'u'. The next box is rewritten instead of merged, so that it is still read as a letter
        // of its own.
        setCode(n, "u");
        ctx.c = 'r';
        return kFinal;
    }
    return kNext;
}
// A low digit after a stroke or '(' and before a tall stroke stands in brackets.
Step bracketedDigit(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& p = ctx.prev();
    if (!((p.h - h > H / 5 || ctx.prevCode == '(') && p.y1 > b.y1 + 2 && digitLike(ctx.c) && !oneLike(ctx.c) &&
          (oneLike(ctx.prevCode) || ctx.prevCode == '(')))
        return kNext;
    bool closed = false;
    CharBoxRecord& n = ctx.next();
    // With H = 20 the closing bracket is a box under 10 wide, over 25 high and at least 4 higher
    // than the digit. The branch below allows for one more digit before it.
    if (ctx.hasNext && n.w < H / 2 && n.h > 5 * H / 4 && n.h - h >= H / 5) {
        setCode(n, ")");
        closed = true;
    } else if (ctx.hasNext2 && oneLike(ctx.next2Code) && ctx.next2().h - h >= H / 6 && digit(ctx.nextCode)) {
        setCode(ctx.next2(), ")");
        closed = true;
    }
    LineWalk& walk = ctx.walk;
    // The previous stroke has already been written, so it is changed in the text itself, and only
    // once a closing bracket was found and the last character is still that stroke.
    if (closed && walk.pos > 0 && walk.lastWritten() == ctx.prevCode) walk.text[walk.pos - 1] = '(';
    return kNext;
}
Step strokeRuns(BoxContext& ctx);
Step slashAndBackslashIsA(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if ((ctx.c == '/' || ctx.c == ',') && ctx.hasNext && ctx.nextCode == '\\' && h >= H && n.h > H &&
        n.x1 - b.x0 <= H) {
        return joinNextAs(ctx, 'A');
    }
    return kNext;
}
Step roundAfterCapital(BoxContext& ctx) {
    QX_BOX;
    // A digit after the round shape keeps it a zero, but a stroke lower than H / 2 is no digit
    // here. So "N0" before a space becomes "No" when the shape is no higher than H.
    if (zeroLike(ctx.c) && ctx.upper(ctx.prevCode) &&
        (!TXT_IsDigitLikeOrHash(byteOf(ctx.nextCode)) || (oneLike(ctx.nextCode) && ctx.next().h < H / 2))) {
        ctx.c = h > H ? 'O' : 'o';
        return kFinal;
    }
    return kNext;
}
Step wideOpenBracket(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != '(') return kNext;
    // At h = 20 a width of 9 is enough to make it a letter. In a box lower than H with passMark
    // unset, 7 is enough.
    if ((w + 1 >= h / 2 || (w > h / 3 && h < H && b.passMark == 0)) && h > H / 2) {
        if (h <= H) ctx.c = small(ctx, '(') == 'r' ? 'r' : 'c';
        else ctx.c = 'C';
        return kFinal;
    }
    return goTo(60);
}
Step apartCloseBracket(BoxContext& ctx) {
    QX_BOX;
    // A closing bracket normally follows its text closely. One from another component, a full G
    // away and poorly scored, is replaced by a letter or digit.
    if (ctx.c == ')' && ctx.walk.pos > 0 && ctx.prev().owner != b.owner && ctx.gap >= ctx.G() && b.score < 800) {
        ctx.c = BLK_PickAlnumCand(b.cands, ')');
        return kFinal;
    }
    return kNext;
}
Step lowFourOrFlatT(BoxContext& ctx) {
    QX_BOX;
    const bool lowFour = ctx.c == '4' && h < 3 * H / 4;
    const bool flatT = ctx.c == 't' && w >= h;
    if (lowFour || flatT) {
        if (h < H - 2 && ctx.walk.lastWritten() == ' ' && b.y0 > H / 4) {
            ctx.c = '+';
            return goTo(61);
        }
        // A flat 't' goes on at the crossbar test, which may still find an 'l'; a '4' skips it
        // together with the bracket rules.
        return goTo(ctx.c == 't' ? 59 : 61);
    }
    if (ctx.c == '4') return goTo(61);
    return kNext;
}
Step squareBracket(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != '[' && ctx.c != ']') return kNext;
    if (h >= H - 1 && w <= h / 6) { ctx.c = 'l'; return kFinal; }
    if (h < H - 1) { ctx.c = small(ctx, ctx.c); return kFinal; }
    return kNext;
}
Step thinFOrRIsL(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == 'f' && h > H + 1 && w <= h / 4) || (ctx.c == 'r' && h > 4 * w)) {
        ctx.c = 'l';
        return kFinal;
    }
    return kNext;
}
// A 't' without a crossbar to its right is an 'l'.
Step tWithoutBarIsL(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c != 't') return kNext;
    const int y0 = b.y0;
    // No crossbar: the left column starts at the top, the right one only in the lowest fifth, as
    // the foot does, and two columns near the right edge show a single run.
    const bool plainStem = ctx.top(b.x0) - y0 < 2 && ctx.top(b.x1 - 1) - y0 > 4 * h / 5 &&
                           ctx.runs(b.x1 - w / 4) == 1 && ctx.runs(b.x1 - 3) == 1;
    // A very thin 't' higher than H counts as a stem too, unless its left edge starts in the upper
    // half and its right edge in the lower half, which is the outline of a real 't'.
    const bool tallStem = h > H && 3 * w < h &&
                          ((b.passMark == 0 && (ctx.runs(b.x1 - 2) == 1 || ctx.runs(b.x0) > 1)) || h >= 4 * w) &&
                          !(ctx.top(b.x1 - 2) - y0 > h / 2 && ctx.top(b.x0) - y0 < h / 2);
    if (plainStem || tallStem) {
        ctx.c = 'l';
        return kFinal;
    }
    return kNext;
}
Step thinBracketIsL(BoxContext& ctx) {
    QX_BOX;
    if ((ctx.c == '(' || ctx.c == ')') && w + 1 < h / 4 && ctx.dyPrev < 3 && ctx.dyNext < 3 && h > H) {
        ctx.c = 'l';
        return kFinal;
    }
    return kNext;
}
Step tallStrokeBesideDigit(BoxContext& ctx) {
    QX_BOX;
    if (!oneLike(ctx.c)) return kNext;
    if ((ctx.dyPrev > 3 && digit(ctx.prevCode) && h > ctx.prev().h) ||
        (ctx.dyNext > 3 && digit(ctx.nextCode) && h > ctx.next().h)) {
        if (has(ctx, ')')) { ctx.c = ')'; return kFinal; }
        if (has(ctx, '(')) { ctx.c = '('; return kFinal; }
    }
    return kNext;
}
Step thinTIsOneOrLowP(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == 'T') {
        if (w < 2 * h / 5 && (digit(ctx.nextCode) || digit(ctx.prevCode))) { ctx.c = '1'; return kFinal; }
        // Under the bar of a 'T' both sides are empty. Ink that comes down into the lower half
        // near both edges is the foot of a '1'.
        if (ctx.D(b.x0 + 2) < h / 2 && ctx.D(b.x1 - 2) < h / 2) { ctx.c = '1'; return kFinal; }
    } else if ((ctx.c == 'D' || ctx.c == 'P') && ctx.dyPrev > H / 8 && ctx.dyNext > H / 8 &&
               (smallAscii(ctx.prevCode) || smallAscii(ctx.nextCode))) {
        ctx.c = 'p';
        return kFinal;
    }
    return kNext;
}
Step strokeAndBracketIsP(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    // The stem has to run on more than H / 4 below the bowl. That sets this case apart from
    // strokeAndBracket, where the bowl starts below the top of the stem.
    if (ctx.hasNext && ctx.nextCode == ')' && h >= H && w < 2 * H / 5 && strokeLike(ctx.c) && n.h >= H / 2 &&
        h > n.h + H / 4 && ctx.dyNext > H / 4 && n.x1 - b.x0 <= H) {
        return joinNextAs(ctx, 'p');
    }
    return kNext;
}
Step strokeAndArmIsR(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if (oneLike(ctx.c) && ctx.hasNext && n.h < H / 2 && n.w < H / 2 && ctx.dyNext > H / 3 && ctx.nextCode != ')' &&
        h > H / 3 + n.h && n.x1 - b.x0 <= H && h <= H && std::abs(n.y0 - b.y0) <= H / 6) {
        return joinNextAs(ctx, 'r');
    }
    return kNext;
}
Step strokeAndVIsM(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if (oneLike(ctx.c) && ctx.hasNext && (ctx.nextCode == 'V' || ctx.nextCode == 'v') &&
        std::strcmp(n.code, "Vi") != 0 && ctx.hasNext2 && n.x1 - b.x0 < 3 * H / 2 && n.owner == b.owner) {
        return joinNextAs(ctx, 'M');
    }
    return kNext;
}
Step slashBeforeColon(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '/' && ctx.nextCode == ':' && w < 3 * h / 5) { ctx.c = 'l'; return kFinal; }
    return kNext;
}
Step lowSlashIsComma(BoxContext& ctx) {
    QX_BOX;
    if (ctx.c == '/' && h < 3 * H / 4 && b.y0 - ctx.next().y0 > H / 2 && b.passMark == 0) { ctx.c = ','; return kFinal; }
    return kNext;
}
Step wideStrokeIsSmall(BoxContext& ctx) {
    QX_BOX;
    const bool stroke = oneLike(ctx.c) || ctx.c == 'i' ||
                        (ctx.language() == kLanguageWestern && TXT_IsAccentedI1252(byteOf(ctx.c)));
    if (!stroke) return kNext;
    if (!((!digit(ctx.prevCode) && !digit(ctx.nextCode)) || w > 7 * h / 8)) return kNext;
    // With H = 20, a stroke wider than 11 in a lower box, or at least 15 wide at full height, is
    // too wide for a stroke. The tests around this one ask for still more width beside digits,
    // before an 'o' and within one component.
    if (!((h < H && w > H / 2 + 1) || (h == H && w >= 3 * H / 4))) return kNext;
    if ((ctx.nextCode == 'o' || ctx.prev().owner == b.owner) && !(w > 3 * h / 4)) return kNext;
    if (ctx.language() == kLanguageCyrillic) {
        const int s = alt(ctx, ctx.c);
        // If the list offers only another stroke, 'a' is taken, since the width has already ruled
        // a stroke out.
        ctx.c = (s == 'i' || oneLike(s)) ? 'a' : s;
    } else {
        ctx.c = small(ctx, ctx.c);
    }
    return kNext;
}
Step levelDescender(BoxContext& ctx) {
    QX_BOX;
    if (!(descender(ctx.c) && ctx.dyPrev < 4 && ctx.dyNext < 4 && asciiLetter(ctx.prevCode) &&
          !descender(ctx.prevCode)))
        return kNext;
    if (ctx.c == 'g' && h >= H) { ctx.c = '9'; return kFinal; }
    // Leaves before the next test, which would trade a low Cyrillic 'y' for a small letter from
    // the list.
    if (ctx.c == 'y' && ctx.language() == kLanguageCyrillic) return goTo(71);
    if (h < H && ctx.walk.lastWritten() != ' ') { ctx.c = small(ctx, ctx.c); return kFinal; }
    return kNext;
}
Step lowVIsY(BoxContext& ctx) {
    QX_BOX;
    // The next letter may have a descender as well; then the two ends are level to within 2 rows,
    // and this counts as much as reaching below it.
    if ((ctx.c == 'Y' || ctx.c == 'v' || ctx.c == 'V') && ctx.dyPrev > H / 5 &&
        (ctx.dyNext >= H / 6 || (descender(ctx.nextCode) && std::abs(ctx.dyNext) < 3)) &&
        (asciiLetter(ctx.prevCode) || asciiLetter(ctx.nextCode))) {
        ctx.c = 'y';
        return kFinal;
    }
    if (ctx.c == 'Y' && h < H - 1 && !ctx.upper(ctx.prevCode) && !ctx.upper(ctx.nextCode) &&
        (ctx.prev().h - h > H / 5 || ctx.next().h - h >= H / 5)) {
        ctx.c = 'v';
        return kFinal;
    }
    return kNext;
}
Step smallFlatMark(BoxContext& ctx) {
    QX_BOX;
    if (w > 4 * h / 3 && h <= 12 && h < H / 2 && H <= 12 && ctx.c != ':') {
        // In a block 20 high a mark whose middle lies below row 14 is an underscore, a higher one
        // a dash.
        ctx.c = b.y0 + h / 2 > 7 * ctx.blockH() / 10 ? '_' : '-';
        return kFinal;
    }
    return kNext;
}
Step smallBracketIsComma(BoxContext& ctx) {
    QX_BOX;
    // The chain goes on with the comma, so two raised ones side by side still reach
    // pairedRaisedMarks and become a double quote.
    if ((ctx.c == '(' || ctx.c == ')') && h < H / 2 && w < H / 3) ctx.c = ',';
    return kNext;
}
// Two small raised marks side by side are one double quote.
Step pairedRaisedMarks(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& n = ctx.next();
    if (!ctx.hasNext || !(h < 3 * H / 4 && n.h < 3 * H / 4) || std::abs(n.y0 - b.y0) >= 3 ||
        ctx.topOff > H / 5 + 1 || n.x1 - b.x0 > 4 * H / 3)
        return kNext;
    // The pair must hang high. With H = 20 either this mark ends more than 10 rows above the
    // line's foot, or the box after the pair ends more than 10 rows below it; otherwise they are
    // commas or dots.
    if (ctx.botOff <= H / 2 && ctx.next2().y1 - b.y1 <= H / 2) return kNext;
    if (ctx.c == 'c' || ctx.c == '.' || ctx.c == ',' || has(ctx, '6') || has(ctx, '9')) {
        absorbNext(ctx);
        ctx.c = kDoubleQuote;
        return kFinal;
    }
    return kNext;
}
Step raisedMark(BoxContext& ctx) {
    QX_BOX;
    if (!(h <= 3 * H / 4 && w <= 4 * H / 5 && ctx.botOff >= H / 2 && ctx.topOff <= H / 4)) return kNext;
    const bool slashPair = ctx.c == '/' && ctx.nextCode == '/';
    // strchr also finds the terminator, so without the second test a zero character would count as
    // a match.
    const bool quoteShape = std::strchr("uawHnNUs", ctx.c) != nullptr && ctx.c != 0;
    if (oneLike(ctx.c)) {
        const CharBoxRecord& n = ctx.next();
        if (ctx.hasNext && std::abs(n.y0 - b.y0) < 4 && std::abs(n.y1 - b.y1) < 4) {
            absorbNext(ctx);
            ctx.c = kDoubleQuote;
            return kFinal;
        }
        return kNext;
    }
    if (slashPair) {
        if (ctx.hasNext) absorbNext(ctx);
        ctx.c = kDoubleQuote;
        return kFinal;
    }
    if (quoteShape) {
        // A single mark is higher than it is wide: 6 by 9 passes, since 9 > 8. It must also end
        // more than H / 4 above the next letter.
        ctx.c = (h > 4 * w / 3 && ctx.dyNext < -H / 4) ? '\'' : kDoubleQuote;
        return kFinal;
    }
    return kNext;
}

// A box low among tall neighbours: its descender tells its letter.
Step descenderPosition(BoxContext& ctx) {
    QX_BOX;
    const CharBoxRecord& p = ctx.prev();
    const CharBoxRecord& n = ctx.next();
    // A missing neighbour counts as agreeing. A 'y' next to the box has a descender itself, so
    // there a level end is the sign of a low box.
    const bool lowBefore = ctx.first() || ctx.dyPrev >= H / 5 || (ctx.prevCode == 'y' && std::abs(ctx.dyPrev) <= 2);
    const bool lowAfter = ctx.last() || ctx.dyNext >= H / 5 || (ctx.nextCode == 'y' && std::abs(ctx.dyNext) <= 2);
    if (!(h >= 3 * H / 4 && lowBefore && lowAfter && (ctx.lower(ctx.prevCode) || ctx.lower(ctx.nextCode))))
        return kNext;
    const int c = ctx.c;
    if (c == 'i') {
        // levelJIsI stands before this rule in the table, so the new 'j' is not turned back into
        // an 'i'.
        ctx.c = 'j';
        return kNext;
    }
    const auto toDescender = [&] {
        const int s = alt(ctx, ctx.c);
        ctx.c = (s == 'p' || s == 'P') ? s : 'g';
        return kFinal;
    };
    const bool lowQ = c == 'Q' && b.score < 750 && (w <= H || (b.y0 + 2 >= p.y0 && b.y0 + 2 >= n.y0));
    if (lowQ || c == '8' || c == '9' || c == 'B') return toDescender();
    if (zeroLike(c) && h > w + 2) return toDescender();
    if (c == 'v' || c == 'V') {
        ctx.c = 'y';
        return kFinal;
    }
    // A ')' can be a real closing bracket if the text written so far holds a '('. Only the first
    // pos bytes belong to that text.
    const bool noOpenBracket = std::memchr(ctx.walk.text, '(', ctx.walk.pos) == nullptr;
    if (((c == ')' && noOpenBracket) || oneLike(c)) && ctx.walk.lastWritten() == ' ') {
        ctx.c = 'J';
        return kFinal;
    }
    if (c == 'S' || c == 's') {
        // 0xBA is the small s with cedilla in code page 1250, a letter that really reaches below
        // the line; elsewhere a low 's' is taken for a 'g'.
        ctx.c = ctx.language() == kLanguageCentral ? 0xBA : 'g';
        return kFinal;
    }
    return kNext;
}

// Reads the union of boxes i..last (left edge of box i, top of the highest, width to
// the last box's x1, height of the tallest) with a stem reader of the splitter.
template <class Reader>
int readStrokeUnion(BoxContext& ctx, int last, Reader read, char* out) {
    BlockObject& block = ctx.block();
    const CharBoxRecord& b = ctx.box();
    int top = b.y0, height = 0;
    for (int k = ctx.i; k <= last; ++k) {
        top = std::min<int>(top, block.boxes[k].y0);
        height = std::max<int>(height, block.boxes[k].h);
    }
    return read(b.x0, top, block.boxes[last].x1 - b.x0, height, &block, out, nullptr, nullptr);
}

// The splitter's letters (up to three) become the box's code.
void takeStemReading(BoxContext& ctx, const char* out) {
    // Only the first letter goes to ctx.c, so the later rules see that one alone while the box
    // code holds them all.
    const char code[kCandCodeBytes] = {out[0], out[1], out[2], 0};
    setCode(ctx.box(), code);
    ctx.c = firstByte(ctx.box().code);
}

// A run of thin strokes of one height is 'm', "rn", "ni" and the like: the splitter reads
// the union from its stems.
Step strokeRuns(BoxContext& ctx) {
    QX_BOX;
    if (ctx.language() == kLanguageCyrillic) return kNext;
    const CharBoxRecord& n = ctx.next();
    CharBoxRecord& n2 = ctx.next2();
    const int count = ctx.walk.count();
    if (!(strokeLike(ctx.c) && strokeLike(ctx.nextCode) && strokeLike(ctx.next2Code) && h <= H + 1 &&
          h < 3 * ctx.blockH() / 4 && std::abs(h - n.h) < 3 && ctx.i + 2 < count &&
          (ctx.first() || ctx.lower(ctx.prevCode) || ctx.lower(ctx.prev2Code))))
        return kNext;
    if (ctx.c == 'L' || ctx.nextCode == 'L' || ctx.next2Code == 'L') return kNext;
    BlockObject& block = ctx.block();
    const bool anyOneLike = oneLike(ctx.c) || oneLike(ctx.nextCode) || oneLike(ctx.next2Code);
    if (anyOneLike && std::abs(h - n2.h) < 3 && n2.x1 - b.x0 <= 3 * H / 2) {
        // If the fourth stroke is as high as H, or a fifth follows it, neither branch below
        // applies and the boxes stay apart, since the run cannot be divided with confidence.
        const bool fourthOneLike = exists(ctx, ctx.i + 3) && oneLike(codeOf(ctx, ctx.i + 3));
        if (fourthOneLike && block.boxes[ctx.i + 3].h < H &&
            (!exists(ctx, ctx.i + 4) || !oneLike(codeOf(ctx, ctx.i + 4)))) {
            char out[kStemTextBytes] = {};
            if (readStrokeUnion(ctx, ctx.i + 3, SPL_SplitInto4, out) != 0) {
                takeStemReading(ctx, out);
                // Four strokes are joined only when the splitter could read them. Three are joined
                // in either case, with 'm' standing in for a failed reading.
                setMerge(ctx, 3);
            }
        } else if (!fourthOneLike) {
            char out[kStemTextBytes] = {};
            if (readStrokeUnion(ctx, ctx.i + 2, SPL_SplitInto3, out) > 1) takeStemReading(ctx, out);
            else ctx.c = 'm';
            setMerge(ctx, 2);
        }
        return goTo(52);
    }
    // Two strokes and the first letter of the next box make an 'm'; that box keeps the rest.
    const int s1 = byteOf(n2.code[1]);
    // Such a box might hold "ln": the 'l' is the third stem and the 'n' must remain. A code of one
    // byte is refused because nothing would be left of it.
    if (std::abs(b.y0 - n2.y0) <= 1 && n2.x0 - n.x1 < 2 && s1 != 0 && !strokeLike(s1) &&
        n2.x0 - b.x0 <= 3 * H / 2 - H / 5) {
        dropFirstCodeByte(n2);
        // The stem is taken to be H / 5 wide. With H = 20 the left edge moves from 30 to 34 and
        // the merged box grows by the same 4 columns. This box is trimmed before absorbNext
        // changes the array, and the current box is fetched anew afterwards.
        n2.x0 = static_cast<int16_t>(n2.x0 + H / 5);
        n2.w = static_cast<int16_t>(n2.x1 - n2.x0 + 1);
        absorbNext(ctx);
        CharBoxRecord& merged = ctx.box();
        merged.x1 = static_cast<int16_t>(merged.x1 + H / 5);
        merged.w = static_cast<int16_t>(merged.x1 - merged.x0 + 1);
        ctx.c = 'm';
        return goTo(53);
    }
    return goTo(52);
}

#undef QX_BOX

struct NumberedRule {
    int number;
    Rule rule;
};

// The one-byte rules in their order; a rule may send the chain on at a later number.
constexpr NumberedRule kOneByteRules[] = {
    {12, ampersandFr},          {13, lowAmpersand},          {14, tallUIsLl},
    {15, tallMIsIll},           {16, openGuillemet},         {17, closeGuillemet},
    {18, bowlAndBracket},       {19, slashAfterLetters},     {20, sharpS},
    {21, strokeAndBracket},     {22, narrowRoundAmongDigits}, {23, tallApostrophe},
    {24, narrowCross},          {25, smallPlusIsDot},        {26, strokeWithFootIsL},
    {27, strokeWithDotCode},    {28, wideIIsSlash},          {29, smallTBeforeDigit},
    {30, strokeWithArmIsR},     {31, bowlBeforeColon},       {32, tallNarrowCIsBracket},
    {33, strokeAndColonIsF},    {34, levelJIsI},             {35, descenderPosition},
    {36, yBetweenLetters},      {37, thinJBeforeCapital},    {38, strokeAndJIsU},
    {39, bracketInWordIsL},     {40, singleRunIIsL},         {41, tallBracketIsL},
    {42, midBracketIsL},        {43, tallStrokeAmongDigits}, {44, tallColon},
    {45, thinJIsOne},           {46, wideZeroIsO},           {47, lowDigitBeforeStroke},
    {48, smallAt},              {49, nAndLIsRu},             {50, bracketedDigit},
    {51, strokeRuns},           {52, slashAndBackslashIsA},  {53, roundAfterCapital},
    {54, wideOpenBracket},      {55, apartCloseBracket},     {56, lowFourOrFlatT},
    {57, squareBracket},        {58, thinFOrRIsL},           {59, tWithoutBarIsL},
    {60, thinBracketIsL},       {61, tallStrokeBesideDigit}, {62, thinTIsOneOrLowP},
    {63, strokeAndBracketIsP},  {64, strokeAndArmIsR},       {65, strokeAndVIsM},
    {66, slashBeforeColon},     {67, lowSlashIsComma},       {68, wideStrokeIsSmall},
    {69, levelDescender},       {70, lowVIsY},               {71, smallFlatMark},
    {72, smallBracketIsComma},  {73, pairedRaisedMarks},     {74, raisedMark},
};
// The number of the first table entry. A number less this gives the index, 26 leading to entry 14,
// so the numbers must stay consecutive; a rule added in the middle shifts the later ones and the
// goTo calls that name them.
constexpr int kFirstRuleNumber = 12;
constexpr int kRuleCount = static_cast<int>(std::size(kOneByteRules));

Outcome runOneByteRules(BoxContext& ctx) {
    int k = 0;
    while (k < kRuleCount) {
        const Step step = kOneByteRules[k].rule(ctx);
        if (step.outcome != Outcome::Continue) return step.outcome;
        // A goTo of 0 means the next entry, which is why no rule may carry the number 0.
        k = step.goTo != 0 ? step.goTo - kFirstRuleNumber : k + 1;
    }
    return Outcome::Continue;
}

}  // namespace

Outcome runShapeCorrections(BoxContext& ctx) {
    // Every box.
    thinOrFlatA(ctx);
    tallThinIsNarrow(ctx);
    const GDecision g = settleG(ctx);
    if (g == GDecision::Final) return Outcome::Final;
    if (g == GDecision::NotG) {
        // With H = 20 and h = 30, an 'L', 'E' or 'F' under 10 wide has no room for its arms. It
        // skips lowLIsSmall, which could otherwise make it a 'u'.
        const bool thinCapital = (ctx.c == 'L' || ctx.c == 'E' || ctx.c == 'F') &&
                                 ctx.box().w < std::min(ctx.box().h / 3, ctx.H() / 2);
        if (thinCapital) {
            ctx.c = 'l';
        } else {
            doubleQuoteTall(ctx);
            lowLIsSmall(ctx);
        }
        strokeWithI(ctx);
    }
    // Letters that depend on their neighbours.
    if (ctx.language() != kLanguageCyrillic) {
        // Only Final is acted on. When a rule changed the letter of a box with a second byte it
        // answers Continue, and the dispatch below takes over.
        if (lowTAfterTall(ctx) == Outcome::Final) return Outcome::Final;
        if (capitalIDiaeresis(ctx) == Outcome::Final) return Outcome::Final;
    }
    if (tallUIsTwoStrokes(ctx) == Outcome::MultiByte) return Outcome::MultiByte;
    // Dispatch.
    if (ctx.second != 0) return Outcome::MultiByte;
    // A protected box skips the one-byte rules, but the two passes above have already run on it.
    // The test for a second byte comes first, so a protected pair is still answered as MultiByte.
    if (ctx.box().skipFlag) return Outcome::Final;
    // No character is left to put out, so the box is reported as done.
    if (ctx.c == 0) return Outcome::Written;
    return runOneByteRules(ctx);
}

}  // namespace qx
