// The deciders of the broken-symbol merges: whether two neighbouring boxes may be pieces
// of one character by their geometry, whether two small marks make one punctuation mark,
// and whether the reading of a union of boxes is good enough to replace its pieces.
#include "textfix/split_merge_acceptance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_predicates.h"
#include "block/line_context.h"
#include "textfix/box_view.h"

namespace qx {
namespace {

// The cast gives 0 to 255 whatever the sign of char, so the comparisons with 128 and 160 work; an
// empty reading gives 0.
int lead(const char* code) { return static_cast<unsigned char>(code[0]); }
bool is(const char* code, const char* text) { return std::strcmp(code, text) == 0; }
bool lone(const char* code) { return code[0] != 0 && code[1] == 0; }
bool loneIs(const char* code, char c) { return code[0] == c && code[1] == 0; }
bool loneClass(const char* code, bool (*test)(unsigned char)) { return lone(code) && test(uint8_t(code[0])); }
// A null box, meaning a missing neighbour, counts as not Chinese. A lead byte from 128 to 159 or
// an empty reading is neither chinese() nor latin(), so the two tests are not opposites.
bool chinese(const CharBoxRecord* box) { return box && lead(box->code2) >= 160; }
bool latin(const CharBoxRecord* box) { return box && box->code2[0] != 0 && lead(box->code2) < 128; }
bool paren(const CharBoxRecord* box) { return box && (loneIs(box->code2, '(') || loneIs(box->code2, ')')); }
bool digitLike(const CharBoxRecord* box) { return box && loneClass(box->code2, TXT_IsDigitLike); }
bool oneLike(const CharBoxRecord& box) { return loneClass(box.code2, TXT_IsOneLike); }

// The union of two boxes and the gap between them.
struct Pair {
    // b1 and b2 refer to the live records, while the four extents are copies taken when the pair
    // is formed. acceptMerge depends on this: it overwrites b1 and still finds the old union.
    const CharBoxRecord& b1;
    const CharBoxRecord& b2;
    int x0, y0, x1, y1;
    int uw() const { return x1 - x0 + 1; }
    int uh() const { return y1 - y0 + 1; }
    // Counts the clear columns between the boxes: b1 ending at 20 and b2 starting at 24 leave 3.
    // Overlapping boxes give 0, the same as touching ones; b2StartsAfterB1 tells those two apart.
    int gap() const { return std::max(b2.x0 - b1.x1 - 1, 0); }
    int h1() const { return b1.h; }
    int h2() const { return b2.h; }
    int w1() const { return b1.w; }
    int w2() const { return b2.w; }
    bool b2StartsAfterB1() const { return b2.x0 > b1.x1; }
    int sumScore2() const { return b1.score2 + b2.score2; }
    int minScore2() const { return std::min(b1.score2, b2.score2); }
};

Pair pairOf(const CharBoxRecord& b1, const CharBoxRecord& b2) {
    return {b1, b2, std::min(b1.x0, b2.x0), std::min(b1.y0, b2.y0), std::max(b1.x1, b2.x1), std::max(b1.y1, b2.y1)};
}

// The smallest piece a character splits into: 2/5 of the block's pitch when that is
// known, else four pixels.
int minimumPiece(const BlockObject& block) { return block.charGap >= 5 ? 2 * block.charGap / 5 : 4; }

bool lowerThanPiece(const CharBoxRecord* neighbour, const CharBoxRecord& piece) {
    return neighbour && piece.h - piece.h / 16 > neighbour->h;
}

// The rejections that both writing directions share.
bool sharedRejection(const BlockObject& block, const Pair& u, const CharBoxRecord* p, const CharBoxRecord* q,
                     bool swapped) {
    const int H = block.charHeight, W = block.charWidth;
    const bool noChineseNeighbour = !chinese(p) && !chinese(q);
    // Two neighbours that are not Chinese and at most 3 pixels lower than the union suggest a run
    // of Latin text, where b1 and b2 are characters of their own. Brackets are left out because
    // they stand as tall beside either script.
    if (noChineseNeighbour && p && q && !paren(p) && !paren(q) && p->h >= u.uh() - 3 && q->h >= u.uh() - 3)
        return true;
    const int tall = swapped ? 8 * H / 9 : 95 * H / 100;
    const bool b1Alnum = loneClass(u.b1.code, TXT_IsAlnum) && !(swapped && loneClass(u.b1.code, TXT_IsOneLike));
    if (noChineseNeighbour && u.b1.score >= 800 && u.b2.score >= 800 && u.h1() <= tall && u.h2() <= tall &&
        u.h1() >= H / 2 && u.h2() >= H / 2 && b1Alnum)
        return true;
    const int m = minimumPiece(block);
    // Both boxes are specks, smaller than the minimum piece in width and height alike. A pitch of
    // 30 sets that minimum to 12, a pitch under 5 to 4.
    if (u.w1() < m && u.h1() < m && u.w2() < m && u.h2() < m) return true;
    if (loneIs(u.b1.code2, ')') && u.h2() < std::min(2 * u.h1() / 5, H / 2)) return true;
    if (noChineseNeighbour && p && q && std::min(p->h, q->h) >= 4 * u.uh() / 5 && u.uw() <= 4 * u.uh() / 5)
        return true;
    if (loneIs(u.b1.code2, '(') && oneLike(u.b2) && u.h1() >= u.h2() + 3 && u.h2() >= 3 * u.w2()) return true;
    if (u.uw() > 2 * u.uh() && u.uw() > W) return true;
    if (digitLike(&u.b1) && digitLike(&u.b2) && digitLike(p) && digitLike(q) && !lowerThanPiece(p, u.b1) &&
        !lowerThanPiece(q, u.b2))
        return true;
    return latin(p) && !paren(p) && latin(q) && p->h > 7 * u.uh() / 8 && q->h > 7 * u.uh() / 8;
}

int mergeKindUpright(const BlockObject& block, const Pair& u, const CharBoxRecord* q, int meanWidth) {
    const int H = block.charHeight, W = block.charWidth;
    const int g = u.gap(), uw = u.uw(), uh = u.uh();
    // Must come before the size tests below, which refuse a union under H/2 high. With H = 40 it
    // takes pieces at most 6 apart, at most 10 high together and 31 to 52 wide.
    if (g <= H / 6 && uh <= H / 4 && 3 * H / 4 < uw && uw < 4 * H / 3) return 1;  // a flat pair
    int L = std::max(7 * W / 5, 20 * uh / 19);
    if (q && q->x0 - u.b2.x1 > 3 * H / 4 && g < 3 && uh > 50) L = std::max(L, 4 * uh / 3);
    L = std::max(L, 10 * meanWidth / 9);
    if (W <= 3 * H / 4) L = std::max(L, 10 * H / 9);
    const bool bracketPair = (loneIs(u.b1.code2, '(') && u.h1() > uh / 2 && u.b1.score2 > 750) ||
                             (loneIs(u.b2.code2, ')') && u.h2() > uh / 2);
    if (uw > uh && bracketPair) return 0;
    if (g > std::max(5, H / 4) && uw > uh && u.w2() > H / 3) return 0;
    if (g > 2 * W / 5) return 0;
    if (g >= std::max(H / 5, 3) && u.h2() <= H / 3) return 0;
    if (uh < H / 2 || uw < W / 2) return 0;
    // A union wider than L is still let through while it stays under 3H/2 and the boxes overlap in
    // x, since overlapping boxes are less likely to be two characters side by side.
    if (uw > L && (uw >= 3 * H / 2 || u.b2StartsAfterB1())) return 0;
    // A backslash that ends well above the foot of a weakly read b1 may be one of its strokes.
    // With H = 40 the low limit drops from 10 to 8, so a backslash 8 or 9 high skips the strict
    // test below and counts as an ordinary pair.
    const bool slashUnder = loneIs(u.b2.code2, '\\') && u.b1.score2 < 600 && u.b1.y1 - u.b2.y1 >= H / 8;
    const int low = slashUnder ? H / 4 - 2 : H / 4;
    // A low b2 is taken just as a small mark high beside b1: it must nearly touch, end more than
    // H/3 above b1's foot and leave the union about as wide as high at most. Kind 2 lets Mr2Spok
    // accept a union that scores above b1 without further judgement.
    if (u.h2() < low && u.b2StartsAfterB1()) {
        const int distance = u.b2.x0 - u.b1.x1;
        if (distance > 3 || u.b1.y1 - u.b2.y1 <= H / 3 || uw > uh + 2 || latin(&u.b1) || u.b1.score2 >= 700)
            return 0;
        return 2;
    }
    return 1;
}

int mergeKindSwapped(const BlockObject& block, const Pair& u) {
    const int H = block.charHeight, W = block.charWidth;
    const int g = u.gap(), uw = u.uw(), uh = u.uh();
    if (u.w1() >= 6 * W / 7 && u.h1() >= 4 * H / 5 && u.h2() <= H / 3 && u.w2() <= W / 3) return 0;
    int limit = !block.idCardMode && g < 3 ? 3 * W / 2 : 6 * W / 5;
    if ((LSP_IsCjkPunct(u.b1.code2) || LSP_IsCjkPunct(u.b2.code2)) && u.b1.score2 >= 900 && u.b2.score2 >= 900) {
        const bool tallDashes = u.h1() > 2 * u.w1() && u.h2() > 2 * u.w2() &&
                                (is(u.b1.code2, "—") || is(u.b2.code2, "—"));
        if (!tallDashes) return 0;
        limit = W;
    }
    if (uh < 2 || uw < 4 || u.h2() < 2 || uw > limit) return 0;
    // A narrow b1 may lie farther off, but by no more than half the height of the taller piece:
    // with W = 40 and pieces up to 30 high, a b1 under 16 wide allows a gap of 15. A wider b1 gets
    // W/3, here 13.
    if (u.w1() < 2 * W / 5) return g < 4 * W / 5 && g <= std::max(u.h1(), u.h2()) / 2 ? 1 : 0;
    return g > W / 3 ? 0 : 1;
}

// The trial record after the working boxes.
CharBoxRecord& scratchRecord(BlockObject& block) {
    // The record at boxCount itself is left to raisedMark, which uses it for its own trial.
    // MrSpDig builds its pieces from this same index, so nothing stored here can be expected to
    // last between calls. The clamp keeps the index inside the array.
    return block.boxes[std::clamp<int>(block.boxCount + 1, 0, kBoxCapacity - 1)];
}

struct Reading {
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
};

Reading readRect(LrcContext* context, BlockObject& block, int x0, int y0, int x1, int y1, int label, int second) {
    Reading r;
    BLK_RecognizeBoxEx(context, r.code, &r.score, block.image, x0, y0, x1, y1, label, second, 0, "Mr2Spok");
    return r;
}

// Width and height are derived here from inclusive ends, so 10 to 29 is 20 wide. Moving the ends
// without them would mislead the geometry tests, which read w and h directly.
void takeUnion(CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.w = int16_t(x1 - x0 + 1);
    box.h = int16_t(y1 - y0 + 1);
}

void acceptMerge(CharBoxRecord& box, const Reading& r, const Pair& u) {
    setCode(box.code2, r.code);
    box.score2 = r.score;
    // The first reading described b1 alone and does not fit the union, so it is emptied.
    box.code[0] = 0;
    box.score = 0;
    takeUnion(box, u.x0, u.y0, u.x1, u.y1);
}

// The rejections of a pair reading, in their order. True rejects.
struct PairJudge {
    LrcContext* context;
    BlockObject& block;
    const Pair& u;
    const CharBoxRecord* p;
    const CharBoxRecord* q;
    // Can change during the judgement: swappedStrokeReading may replace the code, and Mr2Spok
    // stores whatever is left here.
    Reading r;
    int H, W;
    bool swapped, idMode;

    int s() const { return r.score; }
    bool anyChinese() const { return chinese(&u.b1) || chinese(&u.b2); }

    bool lowConfidenceAgainstPieces() const {
        const int m = u.minScore2();
        // With both pieces at 700 or more, a union is in doubt under 600 and under 85% of the
        // weaker one, 595 for a 700. Outside identity card mode the doubt rejects when p is
        // missing or about as tall as the union, when the union is too wide, or when it scores
        // under a third of the pieces' sum.
        if (!(u.b1.score2 >= 700 && u.b2.score2 >= 700 && s() < 600 && 20 * s() < 17 * m)) return false;
        return idMode || !p || p->h - 4 >= u.uh() || (isAlnumReading(p->code2) && p->h + 1 >= u.uh()) ||
               u.uw() > std::max(u.uh(), 8 * W / 7) || s() < u.sumScore2() / 3;
    }

    bool weakAgainstConfidentPiece() const {
        const auto confident = [](const CharBoxRecord& b) { return b.score2 >= (chinese(&b) ? 650 : 845); };
        const bool c1 = confident(u.b1), c2 = confident(u.b2);
        if (!((c1 || c2) && anyChinese())) return false;
        // Excuses a narrow, doubtful b1 before a confident b2 when a Chinese character precedes,
        // as when a left radical was cut off. The union must be nearly as tall as p and keep more
        // than 3/4 of b2's score.
        if (!c1 && c2 && u.w1() < u.w2() / 2 && chinese(p) && u.uh() + 3 >= p->h && 4 * s() > 3 * u.b2.score2)
            return false;
        const int m = u.minScore2();
        const bool doorOrSmall = (is(r.code, "门") && u.w2() >= 3 * u.w1() / 2) || is(r.code, "小");
        // Pieces of 900 and 700 with a union of 620 meet the first condition, 6200 < 6300. After a
        // Chinese p the last line still asks for less than 612, so this rule keeps the union;
        // without p it refuses it.
        if (!(10 * s() < 9 * m && 10 * u.w2() > 7 * u.h2() && !doorOrSmall)) return false;
        return idMode || !p || isAlnumReading(p->code2) || s() < 7 * m / 8;
    }

    bool tooLowForLine() const {
        if (swapped) return false;
        const int uh = u.uh();
        // With H = 40 a union of 34 rows passes by height alone, 32 or 33 rows need a piece first
        // read at 650 or less, and a lower union needs a score of 660.
        const bool tall = 100 * uh > 83 * H && uh >= 4 * H / 5;
        const bool tallWeakPiece = uh >= 4 * H / 5 && (u.b1.score <= 650 || u.b2.score <= 650);
        return !(tall || tallWeakPiece || s() >= 660);
    }

    bool oneLikePairBesideLatin() const {
        if (!(oneLike(u.b1) && oneLike(u.b2) && std::abs(u.h1() - u.h2()) < 3)) return false;
        // Strokes that nearly touch and are both doubtful may be halves of one character; others
        // beside Latin text are kept as two, as in "11".
        const bool touching = u.b2.x0 - u.b1.x1 <= u.h1() / 8 && u.b1.score2 < 851 && u.b2.score2 < 851;
        return !touching && (latin(p) || latin(q));
    }

    bool weakBetweenNeighbours() const {
        if (idMode) return false;
        // This is less than 90% of the pieces' mean: 800 and 700 ask for 675.
        const bool weak = 20 * s() < 9 * u.sumScore2();
        if (chinese(p) && chinese(q) && p->h > u.uh() + 2 && q->h > u.uh() + 2 && weak) return true;
        return latin(p) && latin(q) && weak && u.b1.y0 >= std::min(p->y0, q->y0) + 2;
    }

    // A text on its side reads two stacked strokes as these characters.
    bool swappedStrokeReading() {
        const int g = u.gap();
        if (is(r.code, "二") && s() < 700 && g <= W / 3) return true;
        if (is(r.code, "工") && g < 3) return true;
        if ((is(r.code, "上") || is(r.code, "，")) && g >= 3) return true;
        // A clear gap of 3 or more contradicts the upright that joins the bars of "工". When b2 is
        // the taller piece, the code becomes "二" and the judgement goes on, so later rules and the
        // caller see the new code.
        if (is(r.code, "工") && g >= 3) {
            if (u.h2() <= u.h1()) return true;
            setCode(r.code, "二");
        }
        return false;
    }

    bool smallNeighbourBesideTallPiece() const {
        if (idMode || u.uw() <= 5 * H / 6) return false;
        const auto small = [this](const CharBoxRecord* b) { return b && b->w <= H / 3 && b->h <= H / 3; };
        const CharBoxRecord* piece = nullptr;
        // A small box beside a tall piece suggests that the piece is a complete character with
        // punctuation at its side, so the union has to reach 90% of that piece's score. The right
        // side is tried first.
        if (small(q) && u.h2() > 5 * H / 6) piece = &u.b2;
        else if (small(p) && u.h1() > 5 * H / 6) piece = &u.b1;
        if (!piece) return false;
        return 10 * s() < 9 * piece->score2 || (s() < 600 && u.uw() > std::max(W, 5 * u.uh() / 4));
    }

    bool bracketPieces() const {
        const bool bracket = (loneIs(u.b1.code2, '(') && u.h1() > 5 * H / 6) ||
                             (loneIs(u.b2.code2, ')') && u.h2() > 5 * H / 6);
        if (bracket && s() < 600) return true;
        return loneIs(u.b1.code2, '(') && latin(&u.b2) && u.b1.y1 - u.b2.y1 > u.h1() / 16 &&
               8 * s() < 7 * u.b2.score2;
    }

    bool latinPairAgainstNext() const {
        if (anyChinese() || !q || 16 * s() >= 7 * u.sumScore2()) return false;
        return (chinese(q) && q->h - 2 > u.uh()) || (isAlnumReading(q->code2) && q->h + 2 > u.uh());
    }

    bool weakAgainstChinesePiece() const {
        const bool weak = (chinese(&u.b1) && 3 * s() < 2 * u.b1.score2) || (chinese(&u.b2) && 3 * s() < 2 * u.b2.score2);
        return weak && u.b2StartsAfterB1() && !(u.uw() < u.uh() && s() > 599);
    }

    bool latinPairConfident() const {
        if (!(latin(&u.b1) && latin(&u.b2) && 20 * s() < 9 * u.sumScore2() && u.b1.score2 > 700 && u.b2.score2 > 700))
            return false;
        const bool tallChinese = (chinese(p) && p->h >= 4 * H / 5) || (chinese(q) && q->h >= 4 * H / 5);
        return !tallChinese;
    }

    // Rules 1..26 of the pair judgement after the reading; true rejects.
    bool rejects() {
        const int g = u.gap(), uw = u.uw(), uh = u.uh();
        const CharBoxRecord& b1 = u.b1;
        const CharBoxRecord& b2 = u.b2;
        // Below 451 the union is held against the geometric mean of the first scores: for 500 and
        // 300 a union of 380 fails, 144400 against 150000, while 390 goes on.
        if (s() < 451 && s() * s() <= b1.score * b2.score) return true;
        // The check gets a copy with the union's extents, so b1 is unchanged if a later rule
        // rejects.
        CharBoxRecord unionBox = b1;
        takeUnion(unionBox, u.x0, u.y0, u.x1, u.y1);
        if (!LSP_IsHanziBox(r.code, unionBox, block)) return true;
        if (lowConfidenceAgainstPieces() || weakAgainstConfidentPiece() || tooLowForLine()) return true;
        if (s() < 600 && s() < b1.score2 && s() < b2.score2 && b2.y0 - b1.y0 > u.h1() / 2 && b1.y1 - b2.y1 < 2)
            return true;
        if (latin(&b1) && latin(&b2) && p && q && b1.y0 > p->y0 + p->h / 16 && b2.y0 > q->y0 + q->h / 16)
            return true;
        if (latin(p) && p->score2 >= 701 && p->h + 2 >= uh && s() < 700 && !anyChinese() &&
            20 * s() < 9 * u.sumScore2())
            return true;
        if (oneLikePairBesideLatin() || weakBetweenNeighbours()) return true;
        if (uw > W && uw < 5 * u.w1() / 4 && s() < b1.score2 && (chinese(&b1) || s() < b2.score2)) return true;
        if (is(r.code, b1.code2) && 7 * uw > 8 * W && s() <= b1.score2) return true;
        if (is(r.code, "：") && !is(b1.code2, "·")) return true;
        // Has to run before the rules below that compare the reading, because it may turn "工" into
        // "二".
        if (swapped && swappedStrokeReading()) return true;
        if (!swapped) {
            const bool widePiece = 5 * u.w1() > 4 * W &&
                                   ((chinese(&b1) && b1.score2 > s()) || (latin(&b1) && 9 * b1.score2 > 10 * s()));
            if (widePiece || (LSP_IsNotHanzi(r.code) && g >= 3)) return true;
        }
        if (smallNeighbourBesideTallPiece()) return true;
        if (s() < 550 && chinese(&b1) && u.h1() > 5 * H / 6 && u.w1() > H / 2 && 4 * s() < 3 * b1.score2) return true;
        if (s() < 500 && uw > std::max(4 * W / 3, 4 * H / 3)) return true;
        if (bracketPieces()) return true;
        if (s() < 500 && g > std::max(4, H / 8) && uw > uh) return true;
        if (GBK_IsFalseMergeChar(r.code) && b1.score >= 800 && b2.score >= 800) return true;
        if (is(r.code, b1.code2) && u.h2() < H / 2 && s() < b1.score2) return true;
        return latinPairAgainstNext() || weakAgainstChinesePiece() || latinPairConfident();
    }
};

enum class NextCheck { Accept, Reject, Continue };

// A doubtful pair reading next to a box that may belong to b2 instead: b2 and q are
// read together, and the pair must not be clearly worse.
NextCheck checkAgainstNext(PairJudge& j, CharBoxRecord& b1, bool& restored) {
    const CharBoxRecord* q = j.q;
    const int H = j.H, W = j.W;
    // b2 and q together could be one character: with H = 40 their outer ends lie 27 to 49 columns
    // apart. Otherwise there is no rival pair to read.
    if (!(j.s() < 650 && q && q->x1 - j.u.b2.x0 > 2 * H / 3 && q->x1 - j.u.b2.x0 < 5 * H / 4))
        return NextCheck::Continue;
    const int drop = q->y0 - b1.y0;
    if ((q->w >= 2 * H / 3 && j.u.w2() >= H / 2) || (drop > 3 && drop > std::max(W, j.u.h2() + 1)))
        return NextCheck::Accept;
    CharBoxRecord& kept = scratchRecord(j.block);
    setCode(kept.code2, j.r.code);
    kept.score2 = j.r.score;
    // Has to be done before the trial reading: b1 later receives candsLong from this record, not
    // from a scan made after b2 and q were read.
    LSP_ScanBoxRow(j.context, &kept);
    const Pair next = pairOf(j.u.b2, *q);
    const Reading trial = readRect(j.context, j.block, next.x0, next.y0, next.x1, next.y1, -1, -1);
    // The pair survives down to 95% of the rival's score: against 640 it needs 608.
    if (20 * j.s() < 19 * trial.score) return NextCheck::Reject;
    setCode(j.r.code, kept.code2);
    b1.candsLong = kept.candsLong;
    // Tells Mr2Spok to leave out its own scan, as the last recognition is now that of b2 and q.
    restored = true;
    return NextCheck::Accept;
}

// ---- Groups of three to six boxes ----

constexpr int kMaxGroup = 6;
// Pairs are left to LSP_MergeKind and Mr2Spok, so NSpMr returns 0 for a group of two.
constexpr int kMinGroup = 3;

// Pixel limits for a growing group: M and M2 bound its width from above, M2 not in identity card
// mode; N is the least width, G the gap up to which a group is normally recorded, Y the least
// height.
struct GroupLimits {
    int M, M2, N, G, Y;
    int prevWidth;
};

GroupLimits groupLimits(const BlockObject& block, int i) {
    const int H = block.charHeight, W = block.charWidth;
    GroupLimits l{};
    const CharBoxRecord* prev = i >= 1 ? &block.boxes[i - 1] : nullptr;
    l.prevWidth = prev ? prev->w : 0;
    if (block.latinPassSwitch) {
        l.N = 3 * W / 5, l.G = 2 * W / 5, l.M = 8 * W / 7, l.Y = 5 * H / 6;
        l.M2 = l.M;
        return l;
    }
    l.M = 5 * std::max(H, W) / 4;
    l.M2 = H < 4 * W / 3 ? 5 * W / 4 : l.M;
    l.N = 4 * W / 5, l.G = H / 3, l.Y = H / 2;
    // A wide, confident Chinese character before the group shows that this line has wide ones.
    // With H = 40 and W = 36, M starts at 50 and a previous width of 54 lifts both limits to
    // min(54, 60) = 54.
    if (chinese(prev) && prev->score2 > 650 && prev->score2 > prev->score && prev->w > l.M)
        l.M = l.M2 = std::min(3 * W / 2, 10 * prev->w / 9);
    if (chinese(prev)) l.N = std::min(prev->w - 2, l.N);
    return l;
}

struct Group {
    int last = -1;  // index of the group's last box
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int maxGap = 0;
    int size(int first) const { return last - first + 1; }
    int uw() const { return x1 - x0 + 1; }
    int uh() const { return y1 - y0 + 1; }
};

Group groupSpan(const BlockObject& block, int first, int last) {
    Group g;
    g.last = last;
    g.x0 = block.boxes[first].x0, g.y0 = block.boxes[first].y0;
    g.x1 = block.boxes[first].x1, g.y1 = block.boxes[first].y1;
    // Computed afresh from the records, so the same function can shrink a group; extents widened
    // step by step could not be taken back.
    for (int k = first + 1; k <= last; ++k) {
        const CharBoxRecord& b = block.boxes[k];
        g.maxGap = std::max(g.maxGap, b.x0 - block.boxes[k - 1].x1 - 1);
        g.x0 = std::min<int>(g.x0, b.x0), g.y0 = std::min<int>(g.y0, b.y0);
        g.x1 = std::max<int>(g.x1, b.x1), g.y1 = std::max<int>(g.y1, b.y1);
    }
    return g;
}

// The longest group from box i that still looks like one character; last = -1 for none.
Group growGroup(const BlockObject& block, int i, int end, const GroupLimits& l) {
    const int H = block.charHeight, W = block.charWidth;
    Group recorded;
    for (int j = i + 1; j < end; ++j) {
        const Group g = groupSpan(block, i, j);
        const int uw = g.uw(), uh = g.uh();
        const CharBoxRecord& added = block.boxes[j];
        const int gap = added.x0 - block.boxes[j - 1].x1 - 1;
        // Adding boxes cannot make the union narrower, so too wide ends the growth, while too
        // narrow just waits for the next box.
        if (uw > l.M) break;
        if (uw < std::min(l.N, 4 * uh / 5)) continue;
        if (uw > std::max(5 * uh / 3, W)) break;
        const bool stroke = (added.h > 3 * added.w && added.h < 2 * H / 3) || loneIs(added.code2, ')');
        if (uw > uh + 1 && stroke && (j - i + 1 >= kMinGroup || added.y1 - block.boxes[j - 1].y1 >= 3)) break;
        if (!block.idCardMode && uw > std::max(l.M2, uh)) break;
        if (gap > std::max(uh / 2, l.G)) break;
        // The group is not recorded at this length, but growth goes on, since a later box may
        // bring the missing height. A flat, close row of pieces, at most H/4 high, is recorded all
        // the same.
        if ((gap > l.G || uh < l.Y) && !(gap <= H / 6 && uh <= H / 4)) continue;
        recorded = g;
    }
    return recorded;
}

int meanScore2(const BlockObject& block, int first, int last) {
    int sum = 0;
    for (int k = first; k <= last; ++k) sum += block.boxes[k].score2;
    return sum / (last - first + 1);
}

}  // namespace

int LSP_MergeKind(const BlockObject* block, const CharBoxRecord* b1, const CharBoxRecord* b2, const CharBoxRecord* p,
                  const CharBoxRecord* q, int meanWidth) {
    if (!block || !b1 || !b2) return 0;
    const Pair u = pairOf(*b1, *b2);
    const int H = block->charHeight;
    const bool swapped = block->latinPassSwitch != 0;
    if (!swapped) {
        if (u.gap() >= std::max(u.h1(), u.h2()) / 3) return 0;
        // "3" or "弓" before a tall thin stroke looks like "引" in two pieces, which has a wide gap
        // by nature, so the limit of max(H/5, 15) is waived.
        const bool hookAndStroke = (is(b1->code2, "3") || is(b1->code2, "弓")) && u.h2() >= 3 * u.w2();
        if (u.gap() > std::max(H / 5, 15) && !hookAndStroke) return 0;
    }
    if (sharedRejection(*block, u, p, q, swapped)) return 0;
    return swapped ? mergeKindSwapped(*block, u) : mergeKindUpright(*block, u, q, meanWidth);
}

int IsMr2SpS(LrcContext* context, BlockObject* block, CharBoxRecord* b1, const CharBoxRecord* b2) {
    if (!block || !b1 || !b2) return 0;
    const Pair u = pairOf(*b1, *b2);
    const int H = block->charHeight;
    const int g = u.gap();
    const bool smallPieces = u.w1() <= H / 2 && u.w2() <= H / 2 && u.uw() <= 5 * H / 6;
    const auto both = [&](const char* code) { return is(b1->code2, code) && is(b2->code2, code); };
    // The cases settled by codes alone come first, because they allow wider gaps or unions than
    // the limit set before the reading. They change b1's code but leave its extents to the
    // caller's merge.
    if (block->latinPassSwitch == 1 && g <= 2 * H / 3 && smallPieces && (both(".") || both("·"))) {
        setCode(b1->code2, ":");
        return 1;
    }
    if (g <= H / 3 && smallPieces && (both("’") || both("‘"))) {
        setCode(b1->code2, both("’") ? "”" : "“");
        return 1;
    }
    if (is(b1->code2, "（") && is(b2->code2, "）") && g <= H / 4 && u.uw() < H / 2) {
        setCode(b1->code2, "。");
        return 1;
    }
    if (g > H / 4 || u.uw() > H / 2 || u.uh() >= H / 2) return 0;
    const Reading r = readRect(context, *block, u.x0, u.y0, u.x1, u.y1, -1, -1);
    if (!(is(r.code, "。") && r.score >= 451)) return 0;
    LSP_ScanBoxRow(context, b1);
    setCode(b1->code2, "。");
    b1->score2 = r.score;
    return 1;
}

// q comes before p here, the reverse of LSP_MergeKind. Both have the same type, so a mix-up would
// compile.
int Mr2Spok(LrcContext* context, BlockObject* block, CharBoxRecord* b1, const CharBoxRecord* b2,
            const CharBoxRecord* q, const CharBoxRecord* p, int kind) {
    if (!block || !b1 || !b2) return 0;
    const int H = block->charHeight;
    const Pair u = pairOf(*b1, *b2);
    if (latin(p) && latin(q) && std::max(u.h1(), u.h2()) - 2 <= std::min(p->h, q->h) &&
        std::max(u.h1(), u.h2()) - 2 <= H)
        return 0;
    PairJudge judge{context, *block, u, p, q, {}, H, block->charWidth, block->latinPassSwitch == 1,
                    block->idCardMode != 0};
    if (block->idCardMode) {
        judge.r = readRect(context, *block, u.x0, u.y0, u.x1, u.y1, -1, -1);
    } else {
        int x1 = u.x1, y1 = u.y1;
        // The ink span adjusts local copies of the right and lower ends for the reading; the
        // merged box still gets the full union kept in u.
        LSP_FindInkSpan(context, u.x0, &x1, u.y0, &y1, false);
        judge.r = readRect(context, *block, u.x0, u.y0, x1, y1, b1->label, b2->label);
    }
    bool restored = false;
    // With b1 at 620, a kind 2 pair read at 640 is taken without the rules and without the
    // comparison with the next box.
    const bool atOnce = kind == 2 && judge.s() > b1->score2;
    if (!atOnce) {
        if (judge.rejects()) return 0;
        if (checkAgainstNext(judge, *b1, restored) == NextCheck::Reject) return 0;
    }
    if (!restored) LSP_ScanBoxRow(context, b1);
    acceptMerge(*b1, judge.r, u);
    return judge.s();
}

int NSpMr(LrcContext* context, BlockObject* block, int i) {
    if (!block || i < 0) return 0;
    const int count = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    const int end = std::min(i + kMaxGroup, count);
    if (end <= i + 1) return 0;
    const int H = block->charHeight, W = block->charWidth;
    const int swapped = block->latinPassSwitch;
    const GroupLimits limits = groupLimits(*block, i);
    Group g = growGroup(*block, i, end, limits);
    if (g.last < 0 || g.size(i) < kMinGroup) return 0;

    // A pass reads the group, then accepts it, gives up or drops its last box. Groups under four
    // boxes are not shrunk, so the loop ends and g.last - 1 stays inside the group.
    for (;;) {
        int x1 = g.x1, y1 = g.y1;
        LSP_FindInkSpan(context, g.x0, &x1, g.y0, &y1, false);
        Reading r;
        BLK_RecognizeBoxEx(context, r.code, &r.score, block->image, g.x0, g.y0, x1, y1, -1, -1, 0, "MrBSp");
        const int s = r.score;
        const CharBoxRecord& lastBox = block->boxes[g.last];
        const CharBoxRecord& beforeLast = block->boxes[g.last - 1];
        CharBoxRecord unionBox = block->boxes[i];
        takeUnion(unionBox, g.x0, g.y0, g.x1, g.y1);
        // From 500 up the score suffices here; from 450 to 499 the character must also pass
        // GBK_IsMultiPartChar, and below 450 the group must shrink or fail.
        bool shrink = s < 450 || (s < 500 && !GBK_IsMultiPartChar(r.code, swapped));
        shrink = shrink || !LSP_IsHanziBox(r.code, unionBox, *block);
        bool accepted = false;
        if (!shrink && swapped == 1) {
            if (is(r.code, "三") && block->boxes[i].h < block->boxes[i + 1].h) return 0;
            accepted = true;
        } else if (!shrink) {
            const int a = meanScore2(*block, i, g.last);
            // "川" is three upright strokes, so a middle piece at least half as wide as it is high
            // contradicts it.
            if (is(r.code, "川") && block->boxes[i + 1].w >= block->boxes[i + 1].h / 2) return 0;
            if (s < 4 * a / 5 && LSP_IsCjkPunct(block->boxes[i].code2)) return 0;
            // With pieces averaging 800, a union under 600 is doubtful. The last box is dropped if
            // it extends the group by less than H/4 and three boxes remain; otherwise the group is
            // given up.
            if (s < 3 * a / 4 && !codeInSet(r.code, "市川圳心")) {
                if (g.size(i) < 4 || lastBox.x1 - beforeLast.x1 >= H / 4) return 0;
                g = groupSpan(*block, i, g.last - 1);
                continue;
            }
            const int wideLimit = 10 * std::max(limits.prevWidth, W) / 9;
            accepted = g.uw() <= wideLimit || g.uw() <= H + 2 || s >= 700;
            if (!accepted) {
                if (block->idCardMode || g.size(i) < 4) return 0;
                g = groupSpan(*block, i, g.last - 1);
                continue;
            }
            const int uh = g.uh(), uw = g.uw();
            // From here on a failed test gives up at once instead of trying a shorter group.
            if (uh < H && a >= 701 && s < 600) return 0;
            if (!block->idCardMode && uw >= std::max(5 * uh / 4, W) && s < 550) return 0;
            if (uh <= 4 * H / 5 && s < 700) return 0;
            if (uh > 4 * H / 5 && s < 700 && uw > uh && lastBox.y0 - beforeLast.y0 > beforeLast.h / 2) return 0;
            if (LSP_IsNotHanzi(r.code) && g.maxGap >= 3) return 0;
        }
        if (accepted) {
            // Box i alone is rewritten; the other pieces stay in the list until manyPieces merges
            // the returned number of boxes.
            CharBoxRecord& box = block->boxes[i];
            setCode(box.code2, r.code);
            box.score2 = r.score;
            box.code[0] = 0;
            box.score = 0;
            takeUnion(box, g.x0, g.y0, g.x1, g.y1);
            return g.size(i);
        }
        // Shrink: a narrow group, or one whose last piece is a whole stroke, stays apart.
        if (g.uw() <= 10 * W / 9 || g.size(i) < 4 || lastBox.x1 - lastBox.x0 >= H / 4) return 0;
        g = groupSpan(*block, i, g.last - 1);
        if (g.size(i) < kMinGroup) return 0;
    }
}

}  // namespace qx
