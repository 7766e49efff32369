// The merge pass: walks the block's boxes left to right, repairs the codes of thin and
// short boxes, and goes through an ordered list of rules, each of which knows one way a
// Latin character falls apart into two or three boxes (a W into slanted strokes, an m
// into an r and an n, a d into a c and a stroke, a per-cent sign into rings and a slash)
// and asks for a trial merge with the code the merge should produce. The first trial
// that succeeds ends the work on a box.
#include "block/merge_pass.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/merge_profiles.h"
#include "block/merge_trial_support.h"
#include "block/merge_trials.h"
#include "block/pair_merge.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"

namespace qx {
namespace {

constexpr uint16_t kMarkScore = 850;  // a dot or dash made from a short box
constexpr int kSettledScore = 1;      // a box the earlier passes settled

// What one turn knows about box i and its neighbours (see the notes on each field).
struct Turn {
    LrcContext* context;
    BlockObject& block;
    MergeTrialState& state;
    int i;
    int H = 0, H5 = 0, H8 = 0, BH = 0;  // H, H/5, H/8 and the block height
    // B is box i; P, Q before it and N, NN, NNN after it (a missing one reads as its
    // nearer neighbour).
    const CharBoxRecord *B = nullptr, *P = nullptr, *Q = nullptr, *N = nullptr, *NN = nullptr, *NNN = nullptr;
    bool nnExists = false, nnnExists = false;
    // First code bytes: c of B after this turn's repairs, c0 before them.
    unsigned char c = 0, c0 = 0, p = 0, q = 0, n = 0, nn = 0, nnn = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0, h = 0;  // B's box
    // Gaps to P and N between different components, and the columns B and N cover.
    int gp = 0, gn = 0, span = 0;
    // B (N) counts as a stroke; oB (oN): a one-like stroke.
    bool sB = false, oB = false, sN = false, oN = false;
    // Set by a trial that changed the array, with the index the pass goes on with.
    bool changed = false;
    int nextIndex = 0;

    int lang() const { return block.language; }
    bool cyrillic() const { return block.language == kLanguageCyrillic; }

    // The pair trial covers boxes i and i + 1, the triple trial also i + 2. After either succeeds
    // the pass goes on at i + 1 instead of trying box i again.
    bool mer2(const char* expected) { return took(Mer2(context, &block, i, expected, state), i + 1); }
    bool mer3(const char* expected) { return took(Mer3(context, &block, i, expected, state), i + 1); }
    // A score of 0 means the trial changed nothing, so a rule may go straight on to another code,
    // as in mer2("d") || mer2("q"). After any other score the copies and pointers in this Turn
    // describe the old array, and the rule has to end the turn.
    bool took(int score, int next) {
        if (score == 0) return false;
        changed = true;
        nextIndex = next;
        return true;
    }
};

// The cast keeps bytes above 127 positive, so that they compare correctly with constants such as
// 227 and with the character class tests.
unsigned char byteAt(const CharBoxRecord& box, int k) { return static_cast<unsigned char>(box.code[k]); }
bool singleByte(const CharBoxRecord& box) { return box.code[0] != 0 && box.code[1] == 0; }
bool codeIs(const CharBoxRecord& box, std::string_view text) { return std::string_view(box.code) == text; }
bool in(unsigned char ch, std::string_view set) { return ch != 0 && set.find(static_cast<char>(ch)) != std::string_view::npos; }

// The gap between two boxes of different source components; pieces of one component
// touch.
int gapBetween(const CharBoxRecord& left, const CharBoxRecord& right) {
    // With left.x1 = 10 and right.x0 = 13 the gap is 3 for different owners and 0 for a shared
    // one. Pieces of one component therefore pass every upper limit that the rules put on gn,
    // however far apart their boxes lie.
    const int gap = right.x0 - left.x1;
    return left.owner != right.owner && gap > 0 ? gap : 0;
}

// ---- Code repairs of thin and short boxes -----------------------------------------------

void setSingle(CharBoxRecord& box, unsigned char ch) {
    box.code[0] = static_cast<char>(ch);
    box.code[1] = 0;
}

// A single-byte code that its box's size contradicts.
void repairSingleByte(BlockObject& block, int i) {
    CharBoxRecord& box = block.boxes[i];
    const int H = block.charHeight, w = box.w, h = box.h;
    const unsigned char c = byteAt(box, 0);
    // A one-like code needs height. With thirdH = 10 and quarterH = 7, a box 9 high turns into '.'
    // when it is 6 wide and into '-' when it is 9 wide.
    if (TXT_IsOneLike(c) && h <= block.thirdH + 1) {
        box.code[0] = w <= block.quarterH ? '.' : '-';
    } else if (!TXT_IsSmallPunct(c) && c != '-') {
        if (c == '/' || c == '\\') {
            // A slash becomes a comma when it is narrow and either lower than half the height, or
            // lower than two thirds and starting further down the block than its own height.
            if (w < block.halfH && (h < block.halfH || (h < block.twoThirdsH && box.y0 > h))) box.code[0] = ',';
            else if (c == '\\' && block.twoThirdsH < h && h < H && box.passMark != 0) box.code[0] = 'l';
        } else if (c == 'a' && w <= std::min<int>(block.halfH, 15) && h >= block.threeQuartersH && 5 * w / 2 < h) {
            // The box is over two and a half times as high as wide: at w = 10 the limit is 25, so
            // a height of 26 makes the 'a' an 'l'.
            box.code[0] = 'l';
        }
    } else if (h > block.fourFifthsH && w < block.halfH - 1) {
        // A tall mark is a stroke: a one, or what the candidates offer.
        const bool pieceOfStroke = i > 0 && block.boxes[i - 1].owner == box.owner && 2 * w < h &&
                                   BLK_PickAltCode(box.cands, c) == 'l';
        // Small punctuation and '-' arrive here when their box is tall and narrow. Being higher
        // than the line, thinner than a third of its height, or the continuation of a stroke from
        // the previous box settles on '1'; anything less clear is decided by the candidate list.
        if (h > H || 3 * w < h || pieceOfStroke) box.code[0] = '1';
        else box.code[0] = static_cast<char>(BLK_PickCandFromList(box.cands, c));
    }
    // The code is read again because the steps above may have changed it. Cyrillic text gives up
    // an 'a' more readily: at H = 30 a box up to 12 wide turns into 'l' once it is higher than
    // halfH.
    if (block.language == kLanguageCyrillic && byteAt(box, 0) == 'a' &&
        ((w < block.halfH && h > H) || (w <= 2 * H / 5 && h > block.halfH)))
        box.code[0] = 'l';
}

// Any box no higher than a quarter of the line is a dot or a dash.
void repairShortBox(BlockObject& block, CharBoxRecord& box) {
    // Unlike repairSingleByte this also takes codes of several bytes, and setSingle cuts them down
    // to the one mark. Small punctuation keeps its code.
    if (box.h > block.quarterH || TXT_IsSmallPunct(byteAt(box, 0))) return;
    setSingle(box, box.w <= block.thirdH ? '.' : '-');
    // A box without a score would count as badly read in finalTrial, which looks for scores below
    // 600; 850 puts the new mark above the 751 asked of a well-read box. An existing score stays.
    if (box.score == 0) box.score = kMarkScore;
}

// ---- The notation of a turn -------------------------------------------------------------

Turn makeTurn(LrcContext* context, BlockObject& block, MergeTrialState& state, int i, unsigned char c0) {
    // Box i + 1 is read without a check, so the caller must make sure that it exists. The repairs
    // have to be done by now as well: c is taken from the array, while c0 brings in the code from
    // before them.
    const CharBoxRecord* boxes = block.boxes;
    const int count = std::min<int>(block.boxCount, kBoxCapacity);
    Turn t{context, block, state, i};
    t.H = block.charHeight;
    t.H5 = t.H / 5;
    t.H8 = t.H / 8;
    t.BH = block.height;
    t.B = &boxes[i];
    t.P = i > 0 ? &boxes[i - 1] : t.B;
    t.Q = i > 1 ? &boxes[i - 2] : t.P;
    t.N = &boxes[i + 1];
    t.nnExists = i + 2 < count;
    t.nnnExists = i + 3 < count;
    // With no third box NN is the same box as N, so a condition on NN alone says nothing about a
    // third piece. Rules that depend on one ask nnExists.
    t.NN = t.nnExists ? &boxes[i + 2] : t.N;
    t.NNN = t.nnnExists ? &boxes[i + 3] : t.NN;
    t.c = byteAt(*t.B, 0);
    t.c0 = c0;
    t.p = i > 0 ? byteAt(*t.P, 0) : ' ';
    t.q = byteAt(*t.Q, 0);
    t.n = byteAt(*t.N, 0);
    t.nn = byteAt(*t.NN, 0);
    t.nnn = byteAt(*t.NNN, 0);
    t.x0 = t.B->x0, t.y0 = t.B->y0, t.x1 = t.B->x1, t.y1 = t.B->y1, t.w = t.B->w, t.h = t.B->h;
    // The first box gets a wide gap on its left, so rules that want free space before the pair,
    // such as K, can accept it.
    t.gp = i == 0 ? 99 : gapBetween(*t.P, *t.B);
    t.gn = gapBetween(*t.B, *t.N);
    // The span is the union of both boxes, whichever reaches further. Columns 10 to 20 and 18 to
    // 35 give 25, and a neighbour lying inside B adds nothing.
    t.span = std::max(t.x1, static_cast<int>(t.N->x1)) - std::min(t.x0, static_cast<int>(t.N->x0));
    // Two odd readings count as strokes besides the stroke-like codes: a comma higher than halfH,
    // and a box read as 'x' before the repairs that is at most half as wide as high.
    t.sB = TXT_IsStrokeLike(t.c) || (t.c == ',' && t.h > block.halfH) || (c0 == 'x' && t.w <= t.h / 2);
    t.oB = t.sB && TXT_IsOneLike(t.c);
    // An 'a' less than half as wide as high cannot hold a bowl, so as a neighbour it passes for a
    // stroke.
    t.sN = TXT_IsStrokeLike(t.n) || (t.n == 'a' && t.N->w < block.halfH && t.N->w < t.N->h / 2);
    t.oN = t.sN && TXT_IsOneLike(t.n);
    return t;
}

// ---- The rules ----------------------------------------------------------------------------

// The rules, named for the character they put together, in the order a turn tries them.
// A rule left by "next" hands over to the one listed after it.
enum class RuleName {
    // The order is held in the values: runRules starts here and followingRule adds one. Moving an
    // entry changes which rule gets the first try at a box, and a new one takes its turn where it
    // is inserted. FinalTrial has to stay the last of the ordered rules.
    ThreeStrokeW,
    StrokeRunW,
    StrokesAndVW,
    TripleTw,
    PairTw,
    VPairW,
    StrokePairW,  // a box read as two strokes and a shorter piece beside it make a W
    ResplitStrokeRun,
    PercentSign,
    AtSign,
    BracketsO,
    ThreeStrokeM,
    VPairsM,
    StemAndArmR,
    StemAndBowlD,
    BracketsRoundO,
    StemsAndBarH,
    StemsAndSlashN,
    DotOfI,
    FarNeighbour,
    ColonAndStrokeA,
    StemAndColonF,
    RouteToM,
    PairM,
    ArmsRDQ,
    StemAndAnglesK,
    SmallMarks,
    StemsN,
    StemAndArchH,
    StrokeAndVW,
    StrokesMB,
    StemsU,
    SlantsV,
    SlantsA,
    AnglesX,
    StemAndBowlP,
    StemsAndBarH2,
    BracketY,
    BarAndStemT,
    StrokeAndBarT,
    BowlAndColonC,
    PlusSign,
    WebSlashes,
    ResplitPair,
    DottedPairs,
    StemAndDot,
    HighMarksQuote,
    FinalTrial,
    // Outside the order, reached only from vPairW: the W of StrokePairW after a round
    // letter, whatever the box reads; it hands over to ResplitStrokeRun.
    StrokePairWAnyCode,
};

// What a rule leaves for the list: the next rule, a jump, or the end of the turn (after
// a merge, a split or a decision that nothing merges).
struct Step {
    enum Kind { Next, Jump, End } kind;
    RuleName target;
};
// The target here and in kEnd is a filler; runRules reads it for jumps alone.
constexpr Step kNext{Step::Next, RuleName::ThreeStrokeW};
constexpr Step kEnd{Step::End, RuleName::ThreeStrokeW};
constexpr Step jumpTo(RuleName rule) { return {Step::Jump, rule}; }
// A failed trial does not end the turn, it passes the box to the next rule.
Step endIf(bool merged) { return merged ? kEnd : kNext; }

// The two entries of the stroke-pair W: after a round letter the pair is tried as it is,
// otherwise only when the box reads as two strokes.
enum class StrokePairCase { AnyCode, TwoStrokeCode };

using Rule = Step (*)(Turn&);

Step threeStrokeW(Turn& t) {
    if (!t.nnExists) return kNext;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    // A '.' or ',' higher than halfH is too tall for punctuation and is taken as a slanted stroke.
    const bool first = in(t.c, "\\1") || (in(t.c, ".,") && t.h > t.block.halfH);
    const bool second = in(t.n, "\\(") || (in(t.n, ".,") && N.h > t.block.halfH);
    if (first && second && std::abs(N.h - t.h) < 3 && std::abs(N.y1 - t.y1) < 3 && std::abs(NN.y0 - t.y0) < 3 &&
        NN.w <= t.block.thirdH && NN.x1 - t.x0 <= t.block.doubleH)
        return endIf(t.mer3("W"));
    return kNext;
}

Step strokeRunW(Turn& t) {
    // StrokesAndVW also needs a gap below 2, so the jump past it loses no merge.
    if (t.sB && t.gn >= 2) return jumpTo(RuleName::TripleTw);
    if (!t.nnExists || !t.sB) return kNext;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    if ((TXT_IsStrokeLike(t.nn) || in(t.nn, "7T/,")) && std::abs(N.h - t.h) < 5 && std::abs(N.y1 - t.y1) < 5 &&
        std::abs(NN.y0 - t.y0) < 4 && NN.x0 - N.x1 < 3 && NN.x1 - t.x0 <= t.block.doubleH)
        return endIf(t.mer3("W"));
    return kNext;
}

Step strokesAndVW(Turn& t) {
    if (!t.nnExists) return kNext;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    if (t.gn >= 2 || NN.x0 - N.x1 >= 3 || NN.x1 - t.x0 > t.block.doubleH) return kNext;
    // The V has to match the strokes as a group: its top lies within 2 rows of the higher stroke's
    // top and its height within 2 of the taller one. The mirrored case below holds the leading V
    // to the two strokes after it in the same way.
    const bool strokesThenV = t.sB && t.sN && in(t.nn, "vV") && std::abs(NN.y0 - std::min(t.y0, int(N.y0))) <= 2 &&
                              std::abs(NN.h - std::max(t.h, int(N.h))) <= 2;
    const bool vThenStrokes = in(t.c, "vV") && t.sN && (TXT_IsStrokeLike(t.nn) || in(t.nn, "7/")) &&
                              std::abs(t.y0 - std::min(N.y0, NN.y0)) <= 2 &&
                              std::abs(t.h - std::max(N.h, NN.h)) <= 2;
    return strokesThenV || vThenStrokes ? endIf(t.mer3("W")) : kNext;
}

bool twTripleFits(const Turn& t) {
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    return t.gn < 2 && NN.x0 - N.x1 < 3 && std::abs(N.y0 - NN.y0) < 3 && std::abs(N.h - NN.h) < 3 &&
           NN.x1 - t.x0 <= 3 * t.H;
}

// "tw" in three pieces; the routing after it sends "t", "h" and the rest on.
Step tripleTw(Turn& t) {
    // This rule leaves by a jump or by the end of the turn, not by next. Without a third box an
    // 'h' can still be half of a two-piece "tw"; other codes go on to the V pairs.
    if (!t.nnExists) return t.c == 'h' ? jumpTo(RuleName::PairTw) : jumpTo(RuleName::VPairW);
    if (t.c == 't') {
        if (!(t.sN && in(t.nn, "vV\""))) return jumpTo(RuleName::StrokePairW);
        if (twTripleFits(t) && t.mer3("tw")) return kEnd;
        return jumpTo(RuleName::VPairW);
    }
    if (t.c == 'h' && t.n == '.') {
        if (t.nn != 'r') return jumpTo(RuleName::StrokePairW);
        if (twTripleFits(t) && t.mer3("tw")) return kEnd;
        return jumpTo(RuleName::PairTw);
    }
    return t.c == 'h' ? jumpTo(RuleName::PairTw) : jumpTo(RuleName::VPairW);
}

Step pairTw(Turn& t) {
    // Whatever the trial gives, the V pairs are passed over, since an 'h' is not among the codes
    // they start from.
    if (t.c == 'h' && t.n == 'v' && t.gn <= 1 && t.mer2("tw")) return kEnd;
    return jumpTo(RuleName::StrokePairW);
}

// The "w" case of vPairW: a w or W with a small piece beside it.
bool wPieceFits(const Turn& t) {
    return (t.N->h < t.block.halfH || t.n == '/') && t.gn < 2 && std::abs(t.N->y0 - t.y0) < 3;
}

Step vPairW(Turn& t) {
    // After one of these round or pointed letters the pair may be tried for W without box i
    // reading as two strokes. The early returns for 'y' and '\\' name StrokePairW directly and so
    // keep that demand.
    const RuleName after = in(t.c, "UuNnvV") ? RuleName::StrokePairWAnyCode : RuleName::StrokePairW;
    if (t.span > t.block.doubleH) return jumpTo(after);
    const auto& N = *t.N;
    bool tryIt = false;
    // A 'y' takes part when its top is at most 2 rows above the neighbour's: tops at 10 and 12
    // pass, 10 and 13 do not, and that 'y' leaves through the next branch.
    if (in(t.c, "Vv") || (t.c == 'y' && t.y0 - N.y0 >= -2)) {
        tryIt = (in(t.n, "Vvy") && std::abs(N.y1 - t.y1) < t.H5) || wPieceFits(t);
    } else if (t.c == 'y') {
        return jumpTo(RuleName::StrokePairW);
    } else if (t.c == '\\') {
        if (t.n == '\\') return jumpTo(RuleName::StrokePairW);
        // A backslash from another component than its neighbour needs a v or V of nearly the same
        // height after it; within one component that is not asked.
        if (t.B->owner != N.owner && !(std::abs(N.h - t.h) <= 2 && in(t.n, "vV")))
            return jumpTo(RuleName::StrokePairW);
        tryIt = std::abs(N.y1 - t.y1) < t.H5 || wPieceFits(t);
    } else if (in(t.c, "wW")) {
        tryIt = wPieceFits(t);
    }
    if (tryIt && t.mer2("W")) return kEnd;
    return jumpTo(after);
}

Step strokePairW(Turn& t, StrokePairCase which) {
    // The first two bytes of box i must both be strokes here. The other entry, reached from
    // vPairW, skips this test and shares the size checks below.
    if (which == StrokePairCase::TwoStrokeCode && !(t.sB && TXT_IsStrokeLike(byteAt(*t.B, 1))))
        return jumpTo(RuleName::ResplitStrokeRun);
    const auto& N = *t.N;
    if (N.h < t.block.threeQuartersH && std::abs(N.y0 - t.y0) < t.H5 && t.span <= t.block.doubleH && t.mer2("W"))
        return kEnd;
    return jumpTo(RuleName::ResplitStrokeRun);
}

Step resplitStrokeRun(Turn& t) {
    BlockObject& b = t.block;
    // Capitals are kept out because their stems would be counted as the strokes of small letters.
    if (t.cyrillic() || !(b.halfH < t.h && t.h < t.H + 2) || b.capitalsFlag) return kNext;
    const int count = std::min<int>(b.boxCount, kBoxCapacity);
    int strokes = 0;
    int j = t.i;
    for (; j < count; ++j) {
        // The run stays inside the component of box i and stops at a box well above line height.
        const CharBoxRecord& box = b.boxes[j];
        if (box.owner != t.B->owner || box.h >= t.H + 2) break;
        bool stop = false;
        for (int k = 0; k < kBoxCodeBytes && box.code[k] != 0 && !stop; ++k) {
            const unsigned char ch = byteAt(box, k);
            // Strokes are counted by what each letter is drawn with: 'n' and 'u' give 2, 'm' gives
            // 3, and a comma counts as the first byte only.
            if (TXT_IsStrokeLike(ch) || ch == 'J' || (k == 0 && ch == ',')) strokes += 1;
            else if (ch == 'u' || ch == 'n') strokes += 2;
            else if (ch == 'm') strokes += 3;
            else stop = true;
        }
        if (stop) break;
    }
    // An 'm' alone, or an 'n' followed by an 'l', reaches the three strokes needed. The run handed
    // over is inclusive, from i to j - 1.
    if (j > t.i && strokes > 2) {
        const int r = BLK_ResplitRun(t.context, &b, t.i, j - 1);
        // The result serves both as success and as the distance to move on, so the pass continues
        // at i + r.
        if (t.took(r, t.i + r)) return kEnd;
    }
    return kNext;
}

Step percentSign(Turn& t) {
    if (!t.nnExists) return kNext;
    // Height tells the sign from "0/0" set in full-size digits: both rings must be lower than four
    // fifths of the line while the slash is higher than H.
    if (TXT_IsZeroLike(t.c) && TXT_IsZeroLike(t.nn) && (t.n == '/' || t.oN) && t.h < t.block.fourFifthsH &&
        t.N->h > t.H && t.NN->h < t.block.fourFifthsH)
        return endIf(t.mer3("%"));
    return kNext;
}

Step atSign(Turn& t) {
    // The code from before the repairs counts, so a bracket that was recoded for its size still
    // opens an at sign.
    if (t.c0 != '(') return kNext;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    if ((in(t.n, "an") || (t.n == 'q' && N.h < t.H)) && t.nn == ')' && N.x0 < t.x1 && t.mer3("@")) return kEnd;
    // Here the closing bracket is the fourth box. A digit after the opening one blocks the trial,
    // since it points to a number in brackets, and the whole group must stay within both the block
    // height and doubleH.
    if (t.nnnExists && t.nnn == ')' && t.NNN->x1 - t.x0 < std::min(t.BH, int(t.block.doubleH)) && !TXT_IsDigit(t.n) &&
        t.mer3("@"))
        return kEnd;
    // The last attempt goes by position alone: the second box starts below the bracket and below
    // the third box. A neighbour of full height with a score of 700 or more is a letter of its own
    // and prevents it.
    if (t.nnExists && N.y0 > t.y0 && !(N.h >= t.H && N.score > 699) && N.y0 > NN.y0 &&
        NN.x1 - t.x0 <= 5 * (t.y1 - NN.y0) / 4 && t.mer3("@"))
        return kEnd;
    return kNext;
}

Step bracketsO(Turn& t) {
    // A 't' can be the left half of a broken ring if the right half is not clearly taller than it.
    const auto& N = *t.N;
    const bool left = in(t.c, "(cC") || (t.c == 't' && N.h <= t.h + 2);
    const bool right = t.n == ')' || (t.n == ',' && N.h > t.block.threeQuartersH);
    const int narrow = t.block.halfH + 2;
    if (left && right && t.w <= narrow && N.w <= narrow && t.span <= t.H + 2 && t.gn <= 4) return endIf(t.mer2("O"));
    return kNext;
}

// The stroke after the third one belongs with it rather than with this group.
bool fourthStrokeFollows(const Turn& t) {
    if (!t.nnnExists) return false;
    const auto& NN = *t.NN;
    const auto& NNN = *t.NNN;
    if (!(TXT_IsOneLike(t.nnn) || t.nnn == 'i') || NNN.h > t.H) return false;
    // Same component as the third stroke: the two belong together. Otherwise the fifth box
    // decides, and the fourth stroke joins the third when the fifth is more than 5 columns away or
    // more than H/5 taller. With no fifth box the answer is no.
    if (NNN.owner == NN.owner) return true;
    if (!boxesExist(t.block, t.i + 4)) return false;
    const auto& fifth = t.block.boxes[t.i + 4];
    return fifth.x0 - NNN.x1 > 5 || fifth.h - NNN.h > t.H5;
}

Step threeStrokeM(Turn& t) {
    if (t.cyrillic()) return jumpTo(RuleName::VPairsM);
    // VPairsM needs three boxes as well, so it is passed over too.
    if (!t.nnExists) return jumpTo(RuleName::StemAndArmR);
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    const int width = NN.x1 - t.x0;
    const int narrow = b.halfH + 2;
    if (t.nn == 'r' || t.n == 'J' || t.h > t.H + 1 || N.h > t.H + 1 || NN.h > t.H + 1) return jumpTo(RuleName::VPairsM);
    // The middle stroke has to lie across the centre. For a group from column 100 to 140 it must
    // begin before 120 and end after 120.
    if (width / 2 <= NN.x1 - N.x1 || width / 2 <= N.x0 - t.x0) return jumpTo(RuleName::VPairsM);
    if (t.w > narrow || NN.w > narrow || width > b.doubleH || NN.x0 - N.x1 >= b.halfH) return jumpTo(RuleName::VPairsM);
    if (fourthStrokeFollows(t)) return jumpTo(RuleName::VPairsM);
    if (t.c0 == '(' || t.n == ')' || t.nn == '(') return jumpTo(RuleName::VPairsM);
    // A matched pair of brackets is left as it stands, and no later rule gets to try it.
    if ((t.n == '(' && t.nn == ')') || (t.p == '(' && t.c0 == ')')) return kEnd;
    // A digit read with more than 750 is believed; '1' is excepted because a stem of the M often
    // reads as one.
    if (TXT_IsDigit(t.c0) && t.c0 != '1' && t.B->score > 750) return jumpTo(RuleName::VPairsM);
    if (TXT_IsOneLike(t.c0) && TXT_IsOneLike(t.nn) && t.gn > 1) return jumpTo(RuleName::VPairsM);
    if (t.n == 'L') return jumpTo(RuleName::VPairsM);
    // A confident neighbour with clear gaps on both sides suggests separate capitals, so the shape
    // rules are skipped and finalTrial decides.
    if ((t.c0 == 'F' || t.n == 'T') && N.score >= 801 && t.gn >= 2 && NN.x0 - N.x1 >= 2)
        return jumpTo(RuleName::FinalTrial);
    if (t.nn == 't' && NN.x0 - N.x1 >= 2 && N.y0 - NN.y0 >= 3) return jumpTo(RuleName::VPairsM);
    // When the second and third box share a component, a top edge just right of the middle stroke
    // that lies more than quarterH below that stroke's top rules out the M.
    const bool notchAfterMiddle = NN.owner == N.owner && topAt(b, N.x1 + 1) - N.y0 > b.quarterH;
    if (!notchAfterMiddle && t.mer3("M")) return kEnd;
    return kNext;
}

Step vPairsM(Turn& t) {
    if (!t.nnExists || t.c0 == 'i' || !in(t.n, "vV")) return kNext;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    const int width = NN.x1 - t.x0;
    const bool oneComponent = t.B->owner == N.owner && N.owner == NN.owner;
    // The three pieces must be about equally high. At t.h = 30 the group has to be narrower than
    // 40, unless all three come from one component, which allows anything below doubleH.
    if (std::abs(N.h - t.h) < 3 && std::abs(NN.h - N.h) < 3 &&
        (width < 4 * t.h / 3 || (oneComponent && width < t.block.doubleH)))
        return endIf(t.mer3("M"));
    return kNext;
}

Step stemAndArmR(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    // The arm of an r is a small piece at the top: at most a third of the line high and level with
    // the top of the stem to within 3 rows.
    if (t.h >= b.twoThirdsH && t.w <= b.halfH && N.w <= b.halfH && N.h <= b.thirdH && std::abs(t.y0 - N.y0) < 4 &&
        t.span <= t.H && t.gn < 8)
        return endIf(t.mer2("r"));
    return kNext;
}

Step stemAndBowlD(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    if (!((t.oB || in(t.c, "L[")) && t.n == ')' && t.w <= b.halfH && N.w > b.thirdH && t.span < b.fourThirdsH &&
          t.y0 <= N.y0 + 1 && N.h <= t.h + 1))
        return kNext;
    // A right part much taller than the stem, or one standing well apart, does not make a D, but
    // it can still close a ring.
    if (N.h - t.h > b.quarterH || t.gn >= b.quarterH) return jumpTo(RuleName::BracketsRoundO);
    // In Cyrillic text a ')' that runs on into a narrow third box of its own component belongs to
    // the letter that follows, so nothing is merged.
    if (t.cyrillic() && N.owner != t.B->owner && t.NN->owner == N.owner && 2 * t.NN->w < t.NN->h) return kEnd;
    return endIf(t.mer2("D"));
}

Step bracketsRoundO(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    // This second attempt at O accepts more right halves than bracketsO, a close 'J' or a one-like
    // stroke among them, and measures the widths against the height of box i instead of the line.
    const bool right = t.n == ')' || (t.n == 'J' && t.gn < 2) || (TXT_IsOneLike(t.n) && t.h <= N.h + 2);
    if (in(t.c0, "(cC") && right && t.y0 <= N.y0 + 1 && N.h <= t.h + 2 && t.span < b.fourThirdsH &&
        t.w < 3 * t.h / 4 && N.w <= 2 * t.h / 3 && N.h > b.halfH)
        return endIf(t.mer2("O"));
    return kNext;
}

int reachOfThree(const Turn& t) { return std::max(0, t.NN->x1 - t.x0); }

Step stemsAndBarH(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    if (!(t.sB || 3 * t.w <= t.h) || std::abs(NN.h - t.h) > t.H5) return kNext;
    if (!(t.cyrillic() || (t.c != 'i' && t.y1 - N.y1 > b.quarterH))) return kNext;
    // The bar must be low in height yet reach far enough down: for a stem starting at row 100 and
    // 40 high it has to end at row 116 or below. A bar ending higher would be the top stroke of
    // another letter.
    if (N.h >= b.threeQuartersH || t.y0 + 2 * t.h / 5 > N.y1) return kNext;
    if (!(TXT_IsStrokeLike(t.nn) || 5 * NN.w / 2 < NN.h)) return kNext;
    const int d = reachOfThree(t);
    // With a gap after the first stem the group may be just 2 columns wider than the stem is high.
    // A '/' between two stems of one component is let through up to doubleH.
    if ((d > b.threeHalvesH || (t.gn != 0 && d > t.h + 2)) &&
        !(t.n == '/' && NN.owner == t.B->owner && NN.x1 - t.x0 < b.doubleH))
        return kNext;
    if (N.h < 3 * t.h / 4) return endIf(t.mer3("H"));
    return kNext;
}

Step stemsAndSlashN(Turn& t) {
    if (t.cyrillic() || !t.oB || t.n != '\\' || !(TXT_IsStrokeLike(t.nn) || t.nn == 'J')) return kNext;
    if (std::abs(t.NN->h - t.h) < t.H5 && t.gn < 2 && reachOfThree(t) <= t.block.threeHalvesH) return endIf(t.mer3("N"));
    return kNext;
}

// The dot of an "i" that labelling kept apart: dropped, not merged.
Step dotOfI(Turn& t) {
    const auto& P = *t.P;
    if (singleByte(*t.B) && t.c == '.' && t.p == 'i' && t.y1 < P.y0 && P.x0 <= t.x0 && t.x1 <= P.x1) {
        // changed stays false, so the pass moves on by one box as usual, and later turns skip the
        // deleted one in leftAlone.
        t.block.boxes[t.i].deleted = 1;
        return kEnd;
    }
    return kNext;
}

Step farNeighbour(Turn& t) {
    // finalTrial accepts gaps of 2 at most, so this jump in effect ends the turn without a trial.
    const int limit = t.BH > 50 ? 6 : 5;
    return t.gn > limit ? jumpTo(RuleName::FinalTrial) : kNext;
}

Step colonAndStrokeA(Turn& t) {
    const auto& N = *t.N;
    if ((t.sN || (t.n == '\\' && N.y0 >= t.y0 - 2)) && in(t.c, ":iE") && t.h < t.H && N.h <= t.H && t.span < t.H - 1)
        return endIf(t.mer2("a"));
    return kNext;
}

Step stemAndColonF(Turn& t) {
    if (!(t.sB || t.c == '(')) return kNext;
    const auto& N = *t.N;
    // The two arms of the F read as a colon. It starts level with the stem and ends more than
    // thirdH above its foot, which tells it from a real colon after a letter.
    if (t.n == ':' && t.h >= t.H && t.y1 - N.y1 > t.block.thirdH && std::abs(N.y0 - t.y0) < 4 && t.span <= t.H &&
        t.mer2("F"))
        return kEnd;
    if (t.sB && t.h < t.H && t.w < t.block.halfH && (t.n == 'n' || codeIs(N, "TI") || codeIs(N, "Ti")))
        return jumpTo(RuleName::PairM);
    return kNext;
}

Step routeToM(Turn& t) {
    const auto& N = *t.N;
    // Each path out of this rule is a jump, so pairM runs only when a rule asks for it by name.
    if ((t.c == 'n' || codeIs(*t.B, "fv")) && t.sN && t.y0 - N.y0 < 3 && N.w < t.block.twoThirdsH)
        return jumpTo(RuleName::PairM);
    if (in(t.c, "bNA~") && (t.sN || t.n == 'd')) return jumpTo(RuleName::PairM);
    if (t.c == 'h') {
        // A well-read 'h' is kept from the M trial and can still go on to K.
        if (t.B->score < 800 && (t.oN || in(t.n, "(4t") || TXT_IsAccentedI1252(t.n))) return jumpTo(RuleName::PairM);
        return jumpTo(RuleName::StemAndAnglesK);
    }
    return jumpTo(RuleName::ArmsRDQ);
}

Step pairM(Turn& t) {
    if (t.span > t.block.doubleH || t.gn > t.h / 8) return kNext;
    const auto& N = *t.N;
    // These five checks end the turn instead of passing the pair on: each describes two readings
    // more likely to be real neighbours, such as an 'r' and an 'n' from different components, than
    // halves of an m.
    if (t.c == 'r' && t.n == 'n' && t.B->owner != N.owner) return kEnd;
    if (t.gn >= 2 && t.n == 't' && N.h - t.h > 2) return kEnd;
    if (t.c == 'A' && t.n == 'd') return kEnd;
    if (t.n == 'r' && 2 * t.w > t.h) return kEnd;
    if (t.c == 'N' && t.B->score > 800) return kEnd;
    const bool bracketed = (t.n == '(' && t.nn == ')') || (t.p == '(' && t.c0 == ')');
    if (!bracketed && t.mer2("M")) return kEnd;
    return kNext;
}

Step armsRDQ(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    if (t.c == 'r') {
        // Too wide for a bare stem, so both the arm trial and the K rule are skipped.
        if (t.w > b.halfH) return jumpTo(RuleName::SmallMarks);
        if (N.w > b.halfH || N.h > b.thirdH || t.span > t.H || t.gn > 1) return jumpTo(RuleName::StemAndAnglesK);
        return endIf(t.mer2("r"));
    }
    if (in(t.c, "cC(") && (t.sN || 4 * N.w <= N.h) && t.w <= b.twoThirdsH && N.w <= b.halfH && t.span <= t.H &&
        t.h + 2 < N.h) {
        // Once there is a real gap the codes are not enough: the union of both boxes must show a
        // stem in its right half, otherwise a 'c' beside an 'l' would be joined into a 'd'.
        if (t.gn > 1) {
            const int top = std::min(t.y0, int(N.y0));
            const int height = std::max(t.y1, int(N.y1)) - top;
            if (!SPL_HasStemInRightHalf(t.x0, top, t.span, height, &b, t.i)) return jumpTo(RuleName::StemAndAnglesK);
        }
        // The same shape serves both letters, so 'q' is tried once 'd' has failed.
        if (t.mer2("d") || t.mer2("q")) return kEnd;
    }
    return kNext;
}

Step stemAndAnglesK(Turn& t) {
    const auto& N = *t.N;
    if (t.w > t.block.halfH || (t.c0 == 'r' && t.h < t.H) || !(t.h >= t.H - 2 || t.cyrillic()) || !in(t.n, "<cC("))
        return kNext;
    bool fits;
    // A pair wider than the line needs stronger signs: free space before it, no gap inside, and a
    // right part more than one and a half times as high as wide. Otherwise a small gap is enough.
    if (t.span > t.H + 2 && N.h <= t.span)
        fits = t.gp > t.block.halfH && t.gn == 0 && t.h <= N.h + 1 && N.h > 3 * N.w / 2;
    else
        fits = t.gn < (t.cyrillic() ? 3 : 2);
    return fits ? endIf(t.mer2("K")) : kNext;
}

Step smallMarks(Turn& t) {
    // A next from this gate means that runRule goes on to smallMarksTrials; the jump leaves the
    // rule without any trial.
    if (!t.sB) return t.c == '7' && t.w < t.h / 2 ? kNext : jumpTo(RuleName::StemsN);
    return kNext;
}

Step smallMarksTrials(Turn& t) {
    const auto& N = *t.N;
    const auto& NN = *t.NN;
    if (t.h > t.H || N.h > t.H || t.span > t.H || !t.sN || t.gn > 2) return kNext;
    // The neighbour lies wholly above box i and within its columns, so it is the dot of an i.
    if (N.y1 <= t.y0 && t.x0 <= N.x0 && N.x1 <= t.x1 && N.h < t.block.thirdH && t.mer2("i")) return kEnd;
    // Here the dot is the third box and sits over the second one, which leaves box i as a letter
    // of its own before the i. These trials must come before the plain "n", which would swallow
    // the i's stem.
    if (t.nnExists && NN.y1 <= N.y0 && N.x0 <= NN.x0 && NN.x1 <= N.x1 && NN.h < t.block.thirdH &&
        (t.mer3("ri") || t.mer3("ti")))
        return kEnd;
    return endIf(t.mer2("n"));
}

Step stemsN(Turn& t) {
    const auto& N = *t.N;
    if ((in(t.c, "bB") || codeIs(*t.B, "l-")) && t.h > t.H && N.w <= t.H && N.h > t.H &&
        t.span <= t.block.threeHalvesH && t.gn <= 1)
        return endIf(t.mer2("N"));
    return kNext;
}

Step stemAndArchH(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    if (t.w > b.halfH || t.h <= t.H + 1) return kNext;
    if (!t.sN && N.w > b.thirdH) return kNext;
    if (t.n == 't' && t.gn >= 2) return kNext;
    // The stem has to rise clearly above the arch: an arch 25 high needs a stem of at least 30.
    if (N.h > t.H + 1 || t.span > t.H || t.gn > t.H8 || t.h < 6 * N.h / 5) return kNext;
    if (SPL_HasTwoRowBands(&b, t.i) || SPL_TestTallColumns(&b, t.i + 1)) return kNext;
    // With another stroke behind it the arch may be the start of the next letter. The h is given
    // up if the arch has a stem top of its own, or if its label matches the following box and not
    // the stem.
    if (t.nnExists && TXT_IsStrokeLike(t.nn) && t.nn != 't' && !SPL_HasTwoRowBands(&b, t.i + 2) &&
        (SPL_TestStemTop(&b, t.i + 1) || (N.label != t.B->label && N.label == t.NN->label)))
        return kNext;
    return endIf(t.mer2("h"));
}

Step strokeAndVW(Turn& t) {
    const auto& N = *t.N;
    if (!((t.oB || in(t.c, ":\\")) && singleByte(*t.B))) return kNext;
    if (!(in(t.n, "UuNnvV") || (t.sN && TXT_IsStrokeLike(byteAt(N, 1))))) return kNext;
    if (t.h < t.H && std::abs(N.y0 - t.y0) < t.H5 && t.span <= t.block.doubleH) return endIf(t.mer2("W"));
    return kNext;
}

Step strokesMB(Turn& t) {
    if (!t.sB) return kNext;
    const auto& N = *t.N;
    // Box i already holds two strokes and the neighbour adds the third. A further stroke after
    // them would make the grouping doubtful, so it blocks the trial.
    if (t.sN && TXT_IsStrokeLike(byteAt(*t.B, 1)) && t.B->code[2] == 0 && !TXT_IsStrokeLike(t.nn) &&
        t.h <= t.H + 2 && t.h < 3 * t.BH / 4 && std::abs(N.h - t.h) < 3 && N.x1 - t.x0 <= t.block.threeHalvesH &&
        t.mer2("M"))
        return kEnd;
    // The bowl of a b is at most two thirds of the stem's height, and it may end no more than 3
    // rows below the foot of the stem.
    if (in(t.n, "),") && 3 * N.h / 2 <= t.h && t.gn < 4 && N.h > t.block.thirdH && t.span <= t.H &&
        t.y1 - N.y1 > -4 && t.mer2("b"))
        return kEnd;
    return kNext;
}

Step stemsU(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    const bool left = in(t.c, "TL") || t.sB || t.c == '(' || (t.c == '\\' && t.B->passMark != 0) ||
                      (t.lang() == kLanguageWestern && TXT_IsAccentedI1252(t.c0));
    if (!left || !(in(t.n, "J;-,") || t.sN)) return kNext;
    if (t.span > std::max(t.h, int(N.h)) + 2 || t.span > b.threeHalvesH || t.gn > 2 || N.h <= b.halfH) return kNext;
    if (t.c == 'L' && TXT_IsStrokeLike(t.n) && t.B->owner != N.owner) return jumpTo(RuleName::FinalTrial);
    // Two one-like strokes exactly 2 columns apart are left as separate characters, since "ll" and
    // "11" look just like this.
    if (t.gn == 2 && t.oB && t.oN) return kNext;
    if (t.nn == 'J' && t.oN && t.NN->h < t.H && std::abs(t.NN->h - N.h) <= 2) return kNext;
    // Close behind a small letter a tall pair is more likely "ll" inside a word than a capital U.
    if (TXT_IsLowerByLang(t.p, t.lang()) && t.x0 - t.P->x1 < b.thirdH && std::max(t.h, int(N.h)) > t.H) return kNext;
    if (t.c0 == 't' && t.n == 't') return kNext;
    return t.span >= 3 * t.h / 5 ? endIf(t.mer2("U")) : kNext;
}

Step slantsV(Turn& t) {
    const auto& N = *t.N;
    if (!(t.c == '\\' || t.sB) || !(in(t.n, "/,.") || t.sN) || t.span > t.block.threeHalvesH || t.gn > 2) return kNext;
    // A right part that ends far above the foot of the 't' cannot be an arm of a V, though it may
    // be the bowl of a p.
    if (t.c == 't' && t.y1 - N.y1 > t.h / 2) return jumpTo(RuleName::StemAndBowlP);
    return endIf(t.mer2("V"));
}

Step slantsA(Turn& t) {
    const auto& N = *t.N;
    if (!in(t.c, "/,.")) return kNext;
    // The right side must either read as a backslash after a fairly tall left one, or bring 'A'
    // among its own candidates.
    if (!((t.n == '\\' && t.h > t.block.halfH) || BLK_HasCandidate(&N.cands, 'A'))) return kNext;
    if (N.h > t.block.halfH && t.span <= t.H && t.gn < 2) return endIf(t.mer2("A"));
    return kNext;
}

Step anglesX(Turn& t) {
    if ((in(t.c, ")>") || (t.c == ':' && t.gn == 0)) && in(t.n, "(<") && t.span <= t.block.threeHalvesH && t.gn <= 2)
        return endIf(t.mer2("X"));
    return kNext;
}

Step stemAndBowlP(Turn& t) {
    if (!t.sB) return kNext;
    const auto& N = *t.N;
    // The bowl must be clearly shorter than the stem and end above its foot: one 24 high needs a
    // stem of at least 31, with more than H/6 of it showing below.
    if (in(t.n, "),J") && t.h - N.h > N.h / 4 && t.span < t.block.threeHalvesH && std::abs(t.y0 - N.y0) < t.block.thirdH &&
        t.y1 - N.y1 > t.H / 6)
        return endIf(t.mer2("p"));
    return kNext;
}

Step stemsAndBarH2(Turn& t) {
    const auto& N = *t.N;
    constexpr unsigned char kLeadBarByte = 227;
    const bool strokeWithBar = (t.sB || t.c == kLeadBarByte) &&
                               ((t.n == '-' && TXT_IsStrokeLike(byteAt(N, 1))) || (byteAt(*t.B, 1) == '-' && t.sN));
    const bool capitalF = t.c == 'F' && t.w < 3 * t.h / 4 && t.gn < 2;
    // An 'F' of the wrong proportions skips bracketY, which starts from ')' and 'y' only.
    if (!strokeWithBar && !capitalF) return t.c == 'F' ? jumpTo(RuleName::BarAndStemT) : kNext;
    if (t.span < t.block.threeHalvesH && std::abs(N.h - t.h) < 4 && t.gn < 4 && t.span <= t.h + 2 && t.mer2("H"))
        return kEnd;
    return kNext;
}

Step bracketY(Turn& t) {
    const auto& N = *t.N;
    if (in(t.c, ")y") && N.h < t.block.twoThirdsH && t.span <= t.H && std::abs(N.y0 - t.y0) < t.block.quarterH)
        return endIf(t.mer2("y"));
    return kNext;
}

Step barAndStemT(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    if (!(t.h < b.halfH && t.w <= b.halfH && t.span < b.fiveQuartersH && std::abs(t.y0 - N.y0) < b.quarterH))
        return kNext;
    // In Cyrillic text a low mark before an 'r' is not taken for the bar of a T at the start of
    // the block or after a wide gap.
    const bool cyrillicR = t.cyrillic() && N.h / 3 < t.h && (t.i < 2 || t.gp > b.quarterH);
    if ((t.n == 'r' && !cyrillicR) || t.n == 'f') return endIf(t.mer2("T"));
    // Here the bar is cut in two by the stem: box i is its left arm and the third box, level with
    // the stem's top, its right arm.
    if (TXT_IsOneLike(t.n) && t.NN->h < b.halfH && std::abs(N.y0 - t.NN->y0) < b.quarterH) return endIf(t.mer3("T"));
    return kNext;
}

Step strokeAndBarT(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    // The left arm and the stem are already one box, read as "'I" or as a stroke at least half as
    // wide as high; the neighbour is the missing right arm.
    if (N.h < b.halfH && (codeIs(*t.B, "'I") || (t.oB && t.h <= 2 * t.w)) && std::abs(t.y0 - N.y0) < b.quarterH &&
        N.w < b.halfH && t.span < b.fiveQuartersH)
        return endIf(t.mer2("T"));
    return kNext;
}

Step bowlAndColonC(Turn& t) {
    if (in(t.c0, "Cc(t") && t.n == ':' && t.N->x1 - t.x0 <= t.h && std::abs(t.N->h - t.h) < 3) return endIf(t.mer2("C"));
    return kNext;
}

Step plusSign(Turn& t) {
    if (t.h >= t.block.halfH) return kNext;
    // Three low pieces within one line height make the sign; failing that, a neighbour whose
    // second byte is '-' already holds the bar and the right half.
    if (t.NN->h < t.block.halfH && t.NN->x1 - t.x0 < t.H) return endIf(t.mer3("+"));
    if (t.N->x0 - t.x0 < t.H && byteAt(*t.N, 1) == '-') return endIf(t.mer2("+"));
    return kNext;
}

// A "w" after two slashes is part of a web address.
Step webSlashes(Turn& t) { return in(t.c0, "wW") && t.p == '/' && t.q == '/' ? kEnd : kNext; }

Step resplitPair(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    if (t.cyrillic() || !(t.sB || t.c0 == 'J') || !singleByte(*t.B) || !(b.halfH < t.h && t.h <= t.H) ||
        b.capitalsFlag || !(b.halfH < N.h && N.h <= t.H))
        return kNext;
    if (!((TXT_IsStrokeLike(t.n) || in(t.n, ",J")) && singleByte(N))) return kNext;
    // In contrast to resplitStrokeRun the two boxes may come from different components, and the
    // run is fixed at this pair.
    const int r = BLK_ResplitRun(t.context, &t.block, t.i, t.i + 1);
    return t.took(r, t.i + r) ? kEnd : kNext;
}

Step dottedPairs(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    // The dot must sit above the right half: over a letter from column 10 to 30 it has to start
    // after 20 and end before 30. The 'n' or 'u' below it is then an r or t joined to the stem of
    // an i.
    const bool dotAbove = N.h < b.halfH && N.y1 < t.y0 && N.x1 < t.x1 && (t.x0 + t.x1) / 2 < N.x0 &&
                          t.y1 - N.y0 < b.threeHalvesH;
    if (t.c0 == 'n' && dotAbove) return endIf(t.mer2("ri"));
    if (t.c0 == 'u' && dotAbove) return endIf(t.mer2("ti"));
    if (t.c0 == '-' && byteAt(*t.B, 1) == 'j' && t.p == '\\' && t.i > 0 && std::abs(t.P->y1 - t.y1) < 2 &&
        t.x1 - t.P->x0 < b.threeHalvesH) {
        // The pair reading belongs to boxes i and i+1; this trial reads its own union.
        MergeTrialState own;
        // The merge starts one box back, so the pass resumes at i instead of i + 1.
        const int score = Mer2(t.context, &t.block, t.i - 1, "vi", own);
        if (t.took(score, t.i)) return kEnd;
    }
    return kNext;
}

Step stemAndDot(Turn& t) {
    const auto& N = *t.N;
    if ((in(t.c, "T(") || t.oB) && N.w <= t.block.halfH && t.span <= t.h && N.y1 - t.y0 < t.block.halfH && t.gn <= 3)
        return endIf(t.mer2("."));
    return kNext;
}

Step highMarksQuote(Turn& t) {
    // Both marks must end in the top three sevenths of the block. At a height of 70 that is row 30
    // for box i and row 31 for its neighbour.
    if (7 * t.y1 <= 3 * t.BH && 7 * t.N->y1 - 7 <= 3 * t.BH && t.gn <= 3) return endIf(t.mer2("\""));
    return kNext;
}

// In Cyrillic text a pair read well as one letter is merged without the shape checks.
bool forcedCyrillicPair(const Turn& t) {
    const std::string_view K = t.state.pairCode;
    const int S = t.state.pairScore;
    if (!(K.size() == 1 && static_cast<unsigned char>(K[0]) != t.c && (t.sB || t.sN))) return false;
    // A pair score above 750 is enough when one side is a stroke. Between 621 and 750 both sides
    // must be strokes lower than H. Either way the pair must fit into one line height.
    if (S > 750 && t.span > 2 * std::min(t.h, int(t.N->h)) / 3) return t.span <= t.H;
    if (t.sB && t.sN && S > 620 && t.h < t.H && t.N->h < t.H) return t.span <= t.H;
    return false;
}

Step finalTrial(Turn& t) {
    const BlockObject& b = t.block;
    const auto& N = *t.N;
    const int score = t.B->score;
    // Three ways in: a close pair, a weakly read box, or a stroke behind box i. Every path through
    // this rule ends the turn, with or without a merge.
    const bool close = (t.span <= b.threeHalvesH || (score < 600 && t.cyrillic())) && t.gn < 3;
    const bool weak = score < 600 && t.span <= b.doubleH && t.gn < 2;
    const bool strokeAfter = t.oN && N.h < t.H - 1 && t.gn < 2 && t.span <= b.doubleH;
    if (!close && !weak && !strokeAfter) return kEnd;
    bool forced = false;
    if (t.cyrillic()) {
        forced = forcedCyrillicPair(t);
        const std::string_view K3 = t.state.tripleCode;
        const int reach = t.NN->x1 - t.x0;
        const bool strokeGroupAfter = (t.nnn == 't' || TXT_IsOneLike(t.nnn)) && t.NNN->owner == t.NN->owner;
        // A triple reading scored below 701 has to fit into H, a better one may stretch to just
        // under threeHalvesH. If the fourth box is a stroke of the third box's component, the
        // group is cut in the wrong place and is not tried.
        if (K3.size() == 1 && reach < b.threeHalvesH && !(t.state.tripleScore < 701 && reach > t.H) &&
            !strokeGroupAfter) {
            const char expected[2] = {K3[0], 0};
            if (t.mer3(expected)) return kEnd;
        }
    }
    if (!forced) {
        // A well-read character is left whole, except for an 'a' no wider than half its height,
        // which is doubtful whatever its score. A forced Cyrillic pair skips this protection.
        const bool wellRead = score >= 751 && singleByte(*t.B) && TXT_IsMergeCheckChar(t.c);
        const bool narrowA = t.c == 'a' && t.w <= t.h / 2;
        if (wellRead && !narrowA) return kEnd;
        if (!(wellRead && narrowA) && t.c == 'i' && t.n == '(' && t.gn != 0 && N.w >= N.h / 2) return kEnd;
    }
    // No particular code is expected here, unlike in the rules above; forced tells the trial to go
    // without the shape checks.
    t.took(Mer2Any(t.context, &t.block, t.i, t.state, forced), t.i + 1);
    return kEnd;
}

// The rule's body; the gate of SmallMarks and its trials are one rule.
Step runRule(Turn& t, RuleName rule) {
    using enum RuleName;
    switch (rule) {
    case ThreeStrokeW: return threeStrokeW(t);
    case StrokeRunW: return strokeRunW(t);
    case StrokesAndVW: return strokesAndVW(t);
    case TripleTw: return tripleTw(t);
    case PairTw: return pairTw(t);
    case VPairW: return vPairW(t);
    case StrokePairW: return strokePairW(t, StrokePairCase::TwoStrokeCode);
    case StrokePairWAnyCode: return strokePairW(t, StrokePairCase::AnyCode);
    case ResplitStrokeRun: return resplitStrokeRun(t);
    case PercentSign: return percentSign(t);
    case AtSign: return atSign(t);
    case BracketsO: return bracketsO(t);
    case ThreeStrokeM: return threeStrokeM(t);
    case VPairsM: return vPairsM(t);
    case StemAndArmR: return stemAndArmR(t);
    case StemAndBowlD: return stemAndBowlD(t);
    case BracketsRoundO: return bracketsRoundO(t);
    case StemsAndBarH: return stemsAndBarH(t);
    case StemsAndSlashN: return stemsAndSlashN(t);
    case DotOfI: return dotOfI(t);
    case FarNeighbour: return farNeighbour(t);
    case ColonAndStrokeA: return colonAndStrokeA(t);
    case StemAndColonF: return stemAndColonF(t);
    case RouteToM: return routeToM(t);
    case PairM: return pairM(t);
    case ArmsRDQ: return armsRDQ(t);
    case StemAndAnglesK: return stemAndAnglesK(t);
    case SmallMarks: {
        const Step gate = smallMarks(t);
        return gate.kind == Step::Next ? smallMarksTrials(t) : gate;
    }
    case StemsN: return stemsN(t);
    case StemAndArchH: return stemAndArchH(t);
    case StrokeAndVW: return strokeAndVW(t);
    case StrokesMB: return strokesMB(t);
    case StemsU: return stemsU(t);
    case SlantsV: return slantsV(t);
    case SlantsA: return slantsA(t);
    case AnglesX: return anglesX(t);
    case StemAndBowlP: return stemAndBowlP(t);
    case StemsAndBarH2: return stemsAndBarH2(t);
    case BracketY: return bracketY(t);
    case BarAndStemT: return barAndStemT(t);
    case StrokeAndBarT: return strokeAndBarT(t);
    case BowlAndColonC: return bowlAndColonC(t);
    case PlusSign: return plusSign(t);
    case WebSlashes: return webSlashes(t);
    case ResplitPair: return resplitPair(t);
    case DottedPairs: return dottedPairs(t);
    case StemAndDot: return stemAndDot(t);
    case HighMarksQuote: return highMarksQuote(t);
    case FinalTrial: return finalTrial(t);
    }
    return kEnd;
}

// The rule after one left by "next"; none after the last.
std::optional<RuleName> followingRule(RuleName rule) {
    // This entry lies behind FinalTrial in the enum, so adding one would leave the range; its
    // successor has to be named.
    if (rule == RuleName::StrokePairWAnyCode) return RuleName::ResplitStrokeRun;
    if (rule == RuleName::FinalTrial) return std::nullopt;
    return static_cast<RuleName>(static_cast<int>(rule) + 1);
}

void runRules(Turn& t) {
    std::optional<RuleName> rule = RuleName::ThreeStrokeW;
    // The loop ends because jumps lead forward in the trying order. One that led back would repeat
    // the same tests on an unchanged turn without end.
    while (rule) {
        const Step step = runRule(t, *rule);
        if (step.kind == Step::End) return;
        rule = step.kind == Step::Jump ? step.target : followingRule(*rule);
    }
}

void clearPairReading(MergeTrialState& state) {
    state.pairScore = kNoReading;
    state.pairCode[0] = 0;
}

void clearNextReading(MergeTrialState& state) {
    state.nextScore = kNoReading;
    state.nextCode[0] = 0;
}

// A next-pair reading left by the previous turn reads this turn's pair.
void startTurn(MergeTrialState& state) {
    clearPairReading(state);
    state.tripleCode[0] = 0;
    state.tripleScore = 0;
    // The previous turn's pair (i + 1, i + 2) is this turn's (i, i + 1), which saves reading it
    // twice. The held copy is cleared afterwards so that it cannot pass on to a third turn.
    if (state.nextScore != kNoReading) {
        std::copy(std::begin(state.nextCode), std::end(state.nextCode), std::begin(state.pairCode));
        state.pairScore = state.nextScore;
        state.pairCands = state.nextCands;
        clearNextReading(state);
    }
}

bool leftAlone(const CharBoxRecord& box) { return box.deleted == 1 || box.skipFlag != 0 || box.score == kSettledScore; }

}  // namespace

// Each turn takes over a reading, repairs the box, collects its neighbourhood in a Turn and runs
// the rules on it. The value returned is the box count from before the pass, so a caller can
// compare it with the current one.
int BLK_MergePass(LrcContext* context, BlockObject* block) {
    if (!block) return 0;
    BlockObject& b = *block;
    const int startCount = b.boxCount;
    MergeTrialState state;
    int i = 0;
    // The count is read anew each time because merges and splits change it while the pass runs.
    while (i < std::min<int>(b.boxCount, kBoxCapacity)) {
        CharBoxRecord& box = b.boxes[i];
        if (leftAlone(box)) {
            // The held reading was made for this box and the next; it serves no other pair.
            clearNextReading(state);
            ++i;
            continue;
        }
        startTurn(state);
        // This must be taken before the repairs, since several rules rely on the original reading.
        const unsigned char c0 = byteAt(box, 0);
        if (singleByte(box)) repairSingleByte(b, i);
        repairShortBox(b, box);
        // The last box has nothing to merge with, but it has had its code repaired by this point.
        if (i + 1 >= std::min<int>(b.boxCount, kBoxCapacity)) break;

        Turn turn = makeTurn(context, b, state, i, c0);
        runRules(turn);
        if (turn.changed) {
            // After a change the held reading describes a pair that may no longer exist, so the
            // next turn must not use it.
            clearNextReading(state);
            i = turn.nextIndex;
        } else {
            ++i;
        }
    }
    return startCount;
}

}  // namespace qx
