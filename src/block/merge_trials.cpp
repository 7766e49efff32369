// Trial merges of two or three neighbouring boxes and the re-split of a run of boxes.
// A trial reads the union of the boxes, checks the reading against the code the merge
// pass expects, against shape tests and against the next pair's reading, and either
// writes the merged box into the array or leaves the array as it was.
#include "block/merge_trials.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/box_ops.h"
#include "block/line_context.h"
#include "block/merge_profiles.h"
#include "block/merge_trial_support.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"
#include "block/splitter.h"

namespace qx {
namespace {

// Stored in passMark by BLK_WriteMergedBox for two-box and three-box merges alike.
constexpr uint8_t kMergedMark = 7;
// judgeW applies the same floor to three-box readings, so a change here moves both.
constexpr int kMinPairScore = 650;    // Mer2 readings below this never merge
// The 'A' case in expectOneByte writes this same bound as S > 710, so the two have to be changed
// together.
constexpr int kStrongSingle = 711;    // a reading that must stand on its score alone
// Also the floor for a reading of "ri" that textRules turns into "vi".
constexpr uint16_t kQuoteScore = 800; // a rewritten double quote scores at least this
constexpr int kPercentScore = 900;

// Accept and Reject end the judgement. Generic hands the reading on, from expectOneByte to
// genericOneByte to textRules, and textRules always decides.
enum class Verdict { Accept, Reject, Generic };

// What the rules need to know about one pair. The state is held by reference, so a code or score
// rewritten by a rule is what later rules see and what Mer2 writes into the merged box.
struct PairTrial {
    LrcContext* context;
    BlockObject& block;
    int i;
    std::string_view expected;
    MergeTrialState& state;
    TrialRect rect;
    int H;
    unsigned char e() const { return expected.empty() ? 0 : static_cast<unsigned char>(expected[0]); }
    unsigned char k() const { return static_cast<unsigned char>(state.pairCode[0]); }
    std::string_view reading() const { return state.pairCode; }
    // An empty reading is not a one-byte reading; it skips both one-byte stages and goes to
    // textRules.
    bool oneByte() const { return state.pairCode[0] != 0 && state.pairCode[1] == 0; }
    // There is no bounds check here. Mer2 has checked offsets 0 and 1; any larger offset needs
    // exists() first.
    const CharBoxRecord& box(int offset) const { return block.boxes[i + offset]; }
    bool exists(int offset) const { return boxesExist(block, i + offset); }
    bool shape(int (*test)(int, int, int, int, const BlockObject*)) const {
        return test(rect.x0, rect.y0, rect.w(), rect.h(), &block) != 0;
    }
};

// The floor can only raise the score: with a floor of 800, 720 becomes 800 and 850 stays, while a
// floor of 0 keeps the score. The candidate list is left as the classifier or cache gave it. The
// rewrite stays in the state even if the trial is refused later.
void setPairReading(MergeTrialState& state, const char* code, uint16_t floor) {
    STR_CopyN(state.pairCode, code, kTrialCodeBytes - 1);
    state.pairScore = std::max(state.pairScore, floor);
}

bool isOneOf(unsigned char ch, std::string_view set) { return ch != 0 && set.find(static_cast<char>(ch)) != std::string_view::npos; }

// ---- The expected-code table for a one-byte reading -----------------------------------

Verdict expectM(PairTrial& t) {
    // The small letter has to pass a height limit as well as the shape test; the capital only
    // needs its shape.
    if (t.k() == 'm')
        return SPL_IsSmallMShape(t.rect.x0, t.rect.y0, t.rect.w(), t.rect.h(), &t.block) &&
                       t.rect.h() <= t.block.fiveQuartersH
                   ? Verdict::Accept
                   : Verdict::Reject;
    if (t.k() == 'M') return t.shape(SPL_IsMShape) ? Verdict::Accept : Verdict::Reject;
    return Verdict::Reject;
}

Verdict expectWithShape(PairTrial& t, std::string_view readings, int (*test)(int, int, int, int, const BlockObject*)) {
    // The letter is tested first, so the shape test runs only for a fitting reading. The merged
    // box gets the reading and not the expected letter: with 'O' expected, a "0" that passes the O
    // shape is stored as "0".
    return isOneOf(t.k(), readings) && t.shape(test) ? Verdict::Accept : Verdict::Reject;
}

Verdict expectQuote(PairTrial& t) {
    if (t.k() == '"') return Verdict::Accept;
    // These letters are taken as two marks side by side when a quote is expected. An 'n' at 690
    // becomes a quote at 800.
    if (isOneOf(t.k(), "nuNHhUa")) {
        setPairReading(t.state, "\"", kQuoteScore);
        return Verdict::Accept;
    }
    return Verdict::Reject;
}

// Two strokes read as one "n": a bar at the top or bottom band and a stem reading of two
// letters show that two narrow letters touch; high in the line two marks are a quote.
Verdict expectN(PairTrial& t) {
    const bool shapedN = t.k() == 'n' && t.shape(SPL_IsNShape);
    const bool shapedU = t.k() == 'u' && t.shape(SPL_IsUShape);
    // 'H' and 'V' get in on the reading alone; 'n' and 'u' need their shape, and without it they
    // drop to the quote test below.
    if (shapedN || shapedU || t.k() == 'H' || t.k() == 'V') {
        const int band = BLK_HasInkInRange(t.block.image, t.rect.x0, t.rect.y0, t.rect.w(), t.rect.h());
        char letters[kStemTextBytes] = {};
        int letterCount = 0;
        // Only a reading of two letters has a cut; one letter ("n", "u", "v", a quote)
        // leaves the classifier's reading as it stands.
        if ((band == -1 || band == 1) &&
            SPL_SplitInto2(t.rect.x0, t.rect.y0, t.rect.w(), t.rect.h(), &t.block, letters, &letterCount,
                           nullptr) != 0 &&
            letterCount == 2) {
            // Only the code is replaced by the two letters. Score and candidates remain those of
            // the union's single-letter reading.
            t.state.pairCode[0] = letters[0];
            t.state.pairCode[1] = letters[1];
            t.state.pairCode[2] = 0;
        }
        return Verdict::Accept;
    }
    if (t.k() == 'h' || t.k() == 'n' || t.k() == 'u') {
        // Rows count downward, so this asks whether the union ends high enough to be a quote. In a
        // block 70 rows high, y1 = 31 gives 210 against 210 and passes, while y1 = 32 gives 217
        // and is refused.
        if (7 * (t.rect.y1 - 1) > 3 * t.block.height) return Verdict::Reject;
        setPairReading(t.state, "\"", 0);
        return Verdict::Accept;
    }
    return Verdict::Reject;
}

Verdict expectH(PairTrial& t) {
    // With "h" expected, another single letter passes through the later stages and fails the exact
    // comparison in textRules.
    if (t.k() != 'h') return Verdict::Generic;
    return hRuleRejects(t.block, t.i, t.rect) ? Verdict::Reject : Verdict::Accept;
}

Verdict expectU(PairTrial& t) {
    if (isOneOf(t.k(), "Uu") && t.shape(SPL_IsUShape)) return Verdict::Accept;
    // Past this line the reading is 'H' in a block that is not Cyrillic. A 'U' or 'u' that failed
    // its shape test is refused here too.
    if (t.block.language == kLanguageCyrillic || t.k() != 'H') return Verdict::Reject;
    // A dash as second byte of the first box's code lets a strong 'H' through without a shape
    // test. Otherwise 'H' needs 681 and a middle bar: at 700 the bar decides, at 680 the pair is
    // refused whatever its shape.
    if (t.box(0).code[1] == '-' && t.state.pairScore >= kStrongSingle) return Verdict::Accept;
    if (t.state.pairScore < 681) return Verdict::Reject;
    return t.shape(SPL_HasMiddleBar) ? Verdict::Accept : Verdict::Reject;
}

Verdict expectOneByte(PairTrial& t) {
    const unsigned char e = t.e(), k = t.k();
    const int S = t.state.pairScore;
    // Only the first byte of the expected text picks the case, so a longer expected text meets the
    // same rules. The comparison with the whole text happens only in textRules, for readings that
    // come through as Generic.
    switch (e) {
    case 'M': return expectM(t);
    case 'O': return expectWithShape(t, "Oo0", SPL_IsOShape);
    case 'K': return expectWithShape(t, "Kk", SPL_IsKShape);
    case '"': return expectQuote(t);
    case 'n': return expectN(t);
    case 'N': case 'y': case 'F': case 'D': case 'a': return k == e ? Verdict::Accept : Verdict::Generic;
    case 'h': return expectH(t);
    case 'A': return k == 'A' && S > 710 ? Verdict::Accept : Verdict::Reject;
    case 'W': return expectWithShape(t, "Ww", SPL_IsWShape);
    case 'U': return expectU(t);
    case 'V': return expectWithShape(t, "VvY", SPL_IsVShape);
    case 'X': return isOneOf(k, "Xx") ? Verdict::Accept : Verdict::Generic;
    case 'p': return isOneOf(k, "pP") ? Verdict::Accept : Verdict::Generic;
    case 'T': case '+': return k == e && S >= kStrongSingle ? Verdict::Accept : Verdict::Reject;
    // Here and for 'i' the score alone decides, and the reading is kept as it is: with "i"
    // expected, an "l" at 690 merges as "l".
    case ':': return S >= 720 ? Verdict::Accept : Verdict::Reject;
    case 'i': return S >= 680 ? Verdict::Accept : Verdict::Reject;
    default: return Verdict::Generic;
    }
}

// The rules every one-byte reading meets that the table left open.
Verdict genericOneByte(PairTrial& t) {
    const unsigned char e = t.e(), k = t.k();
    const int S = t.state.pairScore;
    // In this language the expected text "j" is the only one that can still merge at this stage,
    // on any one-byte reading of 720 or more. Every other case the table left open ends here.
    if (t.block.language == kLanguageCentral) {
        if (t.expected != "j") return Verdict::Reject;
        return S >= 720 ? Verdict::Accept : Verdict::Reject;
    }
    // A strong reading of any letter will do for a dot, except an 'r' taller than the character
    // height, which is taken as a real letter.
    if (e == '.') {
        if (S < kStrongSingle) return Verdict::Reject;
        return k == 'r' && t.rect.h() > t.H ? Verdict::Reject : Verdict::Accept;
    }
    if (e == 'C') return S >= kStrongSingle && isOneOf(k, "Cc") ? Verdict::Accept : Verdict::Reject;
    if (e == 'b') return S >= kStrongSingle && isOneOf(k, "bh") ? Verdict::Accept : Verdict::Reject;
    return Verdict::Generic;
}

// Readings of letter groups, and one-byte readings the rules above passed on.
Verdict textRules(PairTrial& t) {
    // K is a view into state.pairCode, so it must not be used after setPairReading has overwritten
    // the buffer. The branches that rewrite it return at once.
    const std::string_view K = t.reading();
    // The score bound matters for "f" and "l'" only: an "r" at 700 misses this branch but still
    // merges through the exact comparison at the end, while an "f" at 700 is refused there.
    if (t.e() == 'r' && (K == "f" || K == "l'" || K == "r") && t.state.pairScore >= kStrongSingle) {
        setPairReading(t.state, "r", 0);
        return Verdict::Accept;
    }
    if (t.e() == '"' && K == "tt") {
        setPairReading(t.state, "\"", kQuoteScore);
        return Verdict::Accept;
    }
    if (t.expected == "vi" && K == "ri" && t.shape(SPL_HasSlantedLeftArm)) {
        setPairReading(t.state, "vi", kQuoteScore);
        return Verdict::Accept;
    }
    return K == t.expected ? Verdict::Accept : Verdict::Reject;
}

Verdict judgeReading(PairTrial& t) {
    // Only the second byte of the reading is looked at, and the reading is kept unchanged. This
    // has to come before the other stages, since textRules would demand the exact expected text.
    if (t.e() == '(' && (t.state.pairCode[1] == 'k' || t.state.pairCode[1] == 'K')) return Verdict::Accept;
    if (t.oneByte() && t.e() != '(') {
        Verdict verdict = expectOneByte(t);
        if (verdict != Verdict::Generic) return verdict;
    }
    if (t.oneByte()) {
        Verdict verdict = genericOneByte(t);
        if (verdict != Verdict::Generic) return verdict;
    }
    return textRules(t);
}

// WriteBack merges without asking the next pair, Reject leaves the boxes alone, and Compare lets
// the next pair's reading decide.
enum class Context { WriteBack, Reject, Compare };

// Cyrillic "b" followed by strokes, and a letter followed by two strokes: these are
// readings of their own, not pieces of one character.
Context cyrillicContext(const PairTrial& t) {
    // The rules look at the codes of boxes i to i+3, so near the end of the array the ordinary
    // comparison is used.
    if (t.block.language != kLanguageCyrillic || !t.exists(3)) return Context::Compare;
    const unsigned char c0 = codeByte(t.box(0)), c1 = codeByte(t.box(1)), c2 = codeByte(t.box(2));
    const bool nextOneLike = TXT_IsOneLike(c1);
    // After 'b', the fourth box settles it: if it is one-like too, the first two boxes merge; if
    // not, the merge is refused.
    if (c0 == 'b' && nextOneLike && (TXT_IsOneLike(c2) || c2 == 'i'))
        return TXT_IsOneLike(codeByte(t.box(3))) ? Context::WriteBack : Context::Reject;
    // This wants exactly two strokes after the letter, the second one tall and fewer than 3
    // columns from the first. A third stroke in box i+3 sends the pair to the comparison instead.
    if (!TXT_IsOneLike(c0) && c0 != 'J' && c0 != ')' && nextOneLike && TXT_IsOneLike(c2) &&
        t.box(2).h > t.block.twoThirdsH && t.box(2).x0 - t.box(1).x1 < 3 && !TXT_IsOneLike(codeByte(t.box(3))))
        return Context::Reject;
    return Context::Compare;
}

// A thin, low first box standing apart from its left neighbour is a piece of this
// character only; the next pair need not be asked.
bool standsApart(const PairTrial& t) {
    const CharBoxRecord& b = t.box(0);
    // Thin means no wider than the larger of a third of the box's own height and thirdH: with h =
    // 20 and thirdH = 10 the limit is 10, not 6. The test of i against 0 must stay ahead of the
    // read of box i-1; a first box has no left neighbour, so its next pair is still asked.
    return t.state.pairScore > 700 && b.h < t.H && b.w <= std::max(b.h / 3, static_cast<int>(t.block.thirdH)) &&
           t.i != 0 && b.x0 - t.block.boxes[t.i - 1].x1 > 2;
}

// The merge must not steal box i+1 from a better reading of boxes i+1 and i+2.
bool losesToNextPair(PairTrial& t) {
    const CharBoxRecord& n = t.box(1);
    const CharBoxRecord& nn = t.box(2);
    // A next pair that is too wide or has a gap of 5 or more is no rival, and the classifier is
    // spared. Box i+2 has to exist, which Mer2 checks before the call.
    if (!(nn.x1 - n.x0 < t.block.threeHalvesH && nn.x0 - n.x1 < 5)) return false;
    readNextPair(t.context, t.block, t.i, t.state);
    const bool strokeAfter = TXT_IsOneLike(codeByte(nn)) && nn.h < t.H - 1 && n.owner == nn.owner &&
                             (!TXT_IsOneLike(codeByte(t.box(0))) || t.box(0).h >= t.H);
    // A short stroke of the same owner after box i+1 makes the next pair count in full, otherwise
    // at nine tenths. With a next score of 800 the bar is 800 or 720, so a pair at 750 loses in
    // the first case and wins in the second. A tie goes to this pair.
    const int bar = strokeAfter ? t.state.nextScore : 9 * t.state.nextScore / 10;
    if (t.state.pairScore < bar) return true;
    // The merge is about to change the boxes this reading was made from, so it is dropped and will
    // be read again. When the pair loses, the reading stays held in the state for the caller.
    t.state.nextScore = kNoReading;
    return false;
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------------------

unsigned char codeByte(const CharBoxRecord& box) { return static_cast<unsigned char>(box.code[0]); }

// Both indices must exist. The columns come from the first and last box only, even with spanOfAll;
// a middle box can stretch the rows but not the columns. Tightening comes last because the
// classifier, the shape tests and the cache comparison all use the final corners.
TrialRect tightenedUnion(BlockObject& block, int first, int last, bool spanOfAll, int labelA, int labelB) {
    const CharBoxRecord& a = block.boxes[first];
    const CharBoxRecord& b = block.boxes[last];
    TrialRect rect{a.x0, a.y0, b.x1, b.y1};
    if (spanOfAll) {
        rect.x0 = std::min(a.x0, b.x0);
        rect.x1 = std::max(a.x1, b.x1);
    }
    for (int k = first; k <= last; ++k) {
        rect.y0 = std::min<int>(rect.y0, block.boxes[k].y0);
        rect.y1 = std::max<int>(rect.y1, block.boxes[k].y1);
    }
    BLK_TightenBox(&block, labelA, labelB, &rect.x0, &rect.y0, &rect.x1, &rect.y1);
    return rect;
}

// Passed along with box i's own label, this limits the reading to the ink of the two boxes: labels
// 4 and 6 give 4 and 6, labels 4 and 4 give 4 and none.
int pairSecondLabel(const BlockObject& block, int i) {
    const int16_t second = block.boxes[i + 1].label;
    return second != block.boxes[i].label ? second : kNoLabel;
}

void readPairUnion(LrcContext* context, BlockObject& block, int i, const TrialRect& rect,
                   MergeTrialState& state, const char* tag) {
    // A held reading is used without comparing its rectangle, so the state must be reset to
    // kNoReading once the boxes at i have changed.
    if (state.pairScore != kNoReading) return;
    if (BLK_LookupTrialCache(context, &block, i, state.pairCode, &state.pairScore, rect.x0, rect.y0, rect.x1,
                             rect.y1, &state.pairCands, true, true))
        return;
    BLK_RecognizeBox(context, state.pairCode, &state.pairScore, block.image, rect.x0, rect.y0, rect.x1, rect.y1,
                     block.boxes[i].label, 0, pairSecondLabel(block, i), tag);
    // The list is taken from the context, so it must be copied before another recognition is run.
    // A cache hit has already filled it from the trial record.
    BLK_CopyCandidates(context, &state.pairCands);
}

void readNextPair(LrcContext* context, BlockObject& block, int i, MergeTrialState& state) {
    if (state.nextScore != kNoReading) return;
    // Mer2Cf leaves the box array alone, so the boxes can still be merged either way afterwards.
    state.nextScore = static_cast<uint16_t>(Mer2Cf(context, &block, i + 1, state.nextCode));
    BLK_CopyCandidates(context, &state.nextCands);
}

// The band test on box i applies even at the end of the array. The remaining tests need a third
// box that is stroke-like, is not 't' and does not itself fall into two row bands; without one the
// "h" stands.
bool hRuleRejects(const BlockObject& block, int i, const TrialRect& rect) {
    if (SPL_HasTwoRowBands(&block, i)) return true;
    if (!boxesExist(block, i + 2)) return false;
    const CharBoxRecord& b = block.boxes[i];
    const CharBoxRecord& n = block.boxes[i + 1];
    const CharBoxRecord& nn = block.boxes[i + 2];
    const unsigned char c2 = codeByte(nn);
    if (!TXT_IsStrokeLike(c2) || c2 == 't' || SPL_HasTwoRowBands(&block, i + 2)) return false;
    if (SPL_TestStemTop(&block, i + 1)) return true;
    // Box i+1 is connected with the box after it and not with box i: labels 3, 5, 5 refuse the
    // "h", labels 3, 3, 5 do not.
    if (n.label != b.label && n.label == nn.label) return true;
    if (nn.x0 - n.x1 < block.halfH) {
        const int y0 = std::min({rect.y0, static_cast<int>(nn.y0)});
        const int y1 = std::max({rect.y1, static_cast<int>(nn.y1)});
        // The corners are inclusive, hence the + 1. Three stems across all three boxes mean that
        // the stroke of box i+1 belongs to a wider letter.
        if (BLK_HasThreeStems(rect.x0, y0, nn.x1 - rect.x0 + 1, y1 - y0 + 1, &block)) return true;
    }
    return false;
}

void BLK_WriteMergedBox(BlockObject* block, int first, int last, const TrialRect& rect, const char* code,
                        uint16_t score, const ShortCandidates& cands, bool twoBox) {
    // Bad indices leave the array untouched and are not reported to the caller.
    if (!block || first < 0 || last <= first || !boxesExist(*block, last)) return;
    // The merged box is built in the slot of the last box and then moved down with the tail.
    // Fields not set here, such as label, owner and trialIndex, therefore keep the last box's
    // values.
    CharBoxRecord& merged = block->boxes[last];
    merged.passMark = kMergedMark;
    std::memset(merged.code, 0, sizeof merged.code);
    STR_CopyN(merged.code, code, kTrialCodeBytes - 1);
    merged.score = score;
    merged.x0 = static_cast<int16_t>(rect.x0);
    merged.y0 = static_cast<int16_t>(rect.y0);
    merged.x1 = static_cast<int16_t>(rect.x1);
    merged.y1 = static_cast<int16_t>(rect.y1);
    merged.w = static_cast<int16_t>(rect.w());
    merged.h = static_cast<int16_t>(rect.h());
    merged.skipFlag = 0;
    merged.cands = cands;
    // A three-box merge keeps whatever the last box held in these two flags.
    if (twoBox) {
        merged.deleted = 0;
        merged.mergedFlag = 1;
    }
    // Source and target overlap, so memmove is needed. With 10 boxes, first 3 and last 4, the 6
    // records from slot 4 on move to slot 3 and the count drops to 9. Pointers and references to
    // boxes from first onward then name different records.
    const int moved = std::min<int>(block->boxCount, kBoxCapacity) - last;
    std::memmove(&block->boxes[first], &block->boxes[last], sizeof(CharBoxRecord) * moved);
    block->boxCount = static_cast<int16_t>(block->boxCount - (last - first));
}

// ---- The trials -----------------------------------------------------------------------

int Mer2(LrcContext* context, BlockObject* block, int i, const char* expected, MergeTrialState& state) {
    // A return of 0 means that no merge took place; after a merge the result is the score, which
    // is at least kMinPairScore.
    if (!block || !expected || i < 0 || !boxesExist(*block, i + 1)) return 0;
    BlockObject& b = *block;
    const int labelA = b.boxes[i].label;
    const TrialRect rect = tightenedUnion(b, i, i + 1, false, labelA, pairSecondLabel(b, i));
    readPairUnion(context, b, i, rect, state, "Mer2");
    if (state.pairScore < kMinPairScore) return 0;

    PairTrial trial{context, b, i, expected, state, rect, b.charHeight};
    if (judgeReading(trial) != Verdict::Accept) return 0;
    switch (cyrillicContext(trial)) {
    case Context::Reject: return 0;
    case Context::WriteBack: break;
    case Context::Compare:
        // The order matters: losesToNextPair reads box i+2 and may run the classifier, so the
        // existence test and the cheap geometry test go first.
        if (trial.exists(2) && !standsApart(trial) && losesToNextPair(trial)) return 0;
        break;
    }
    // Read only after the judgement, because a rule may have raised the score.
    const uint16_t score = state.pairScore;
    BLK_WriteMergedBox(block, i, i + 1, rect, state.pairCode, score, state.pairCands, true);
    return score;
}

namespace {

struct TripleTrial {
    BlockObject& block;
    int i;
    MergeTrialState& state;
    TrialRect rect;
    const CharBoxRecord& box(int offset) const { return block.boxes[i + offset]; }
};

// The rings of a per-cent sign stand one below the other, the slash between them.
bool looksLikePercent(const BlockObject& b, int i) {
    const CharBoxRecord& first = b.boxes[i];
    const CharBoxRecord& middle = b.boxes[i + 1];
    const CharBoxRecord& last = b.boxes[i + 2];
    // The slash must reach more than quarterH below the first ring and start more than quarterH
    // above the last. With quarterH = 8, rings in rows 0 to 12 and 18 to 30 and a slash in rows 0
    // to 30, both differences are 18 and the test passes. The middle box's code is not consulted.
    return TXT_IsZeroLike(codeByte(first)) && TXT_IsZeroLike(codeByte(last)) && first.h < b.charHeight &&
           middle.y1 - first.y1 > b.quarterH && last.y0 - middle.y0 > b.quarterH;
}

// A Cyrillic "m" read over one component must not have a deep notch at its thirds.
bool notchedCyrillicM(const TripleTrial& t) {
    const BlockObject& b = t.block;
    if (b.language != kLanguageCyrillic || std::string_view(t.state.tripleCode) != "m" || t.state.tripleScore >= 800)
        return false;
    if (t.box(0).owner != t.box(1).owner || t.box(1).owner != t.box(2).owner) return false;
    const int w = t.rect.w(), h = t.rect.h();
    // The notch is measured one third in from either side: in a union 24 rows high, first ink more
    // than 8 rows below the top refuses the "m". A column without ink reads as height - 1 and so
    // usually counts as a notch.
    return topAt(b, t.rect.x0 + w / 3) - t.rect.y0 > h / 3 || topAt(b, t.rect.x1 - w / 3) - t.rect.y0 > h / 3;
}

enum class TripleVerdict { Accept, Reject, Compare };

// Called when "M" is expected. As a reading of "M" is accepted directly, Compare always ends in a
// refusal in Mer3, for instance for an "m" that fails its shape test.
TripleVerdict judgeM(LrcContext* context, TripleTrial& t) {
    BlockObject& b = t.block;
    if (boxesExist(b, t.i + 3)) {
        const CharBoxRecord& last = t.box(2);
        const CharBoxRecord& after = t.box(3);
        // The third box may instead be the first half of the next character. If it forms a narrow,
        // level pair with box i+3 and that pair scores higher than the triple, the triple gives
        // way; a tie keeps it.
        if (after.x1 - last.x0 < b.charHeight && after.x0 - last.x1 < 3 && std::abs(after.y0 - last.y0) < 3 &&
            after.h < b.charHeight) {
            // The pair's text is thrown away and only its score counts. The held next-pair reading
            // in the state is not touched.
            char code[kTrialCodeBytes] = {};
            if (t.state.tripleScore < Mer2Cf(context, &b, t.i + 2, code)) return TripleVerdict::Reject;
        }
    }
    if (t.state.tripleScore < 700) return TripleVerdict::Reject;
    const std::string_view K3 = t.state.tripleCode;
    if (K3 == "M" || K3 == "w" || K3 == "N") return TripleVerdict::Accept;
    if (K3 == "m" && SPL_IsSmallMShape(t.rect.x0, t.rect.y0, t.rect.w(), t.rect.h(), &b)) return TripleVerdict::Accept;
    return TripleVerdict::Compare;
}

TripleVerdict judgeW(TripleTrial& t) {
    const int S3 = t.state.tripleScore;
    if (S3 < kMinPairScore) return TripleVerdict::Reject;
    const std::string_view K3 = t.state.tripleCode;
    if (K3 != "w" && K3 != "W") return TripleVerdict::Compare;
    const TrialRect& r = t.rect;
    // Between 650 and 699 the reading needs support, either from a split into three that reads "w"
    // or from a slanted left arm. The arm is tested only if the split does not confirm.
    if (S3 < 700) {
        char letters[kStemTextBytes] = {};
        const bool readsW = SPL_SplitInto3(r.x0, r.y0, r.w(), r.h(), &t.block, letters, nullptr, nullptr) != 0 &&
                            std::string_view(letters) == "w";
        return readsW || SPL_HasSlantedLeftArm(r.x0, r.y0, r.w(), r.h(), &t.block) ? TripleVerdict::Accept
                                                                                    : TripleVerdict::Reject;
    }
    // Failing the shape test is not final. Mer3 then compares with the expected "W", so at 720 a
    // "W" still merges while a "w" is refused.
    return SPL_IsWShape(r.x0, r.y0, r.w(), r.h(), &t.block) ? TripleVerdict::Accept : TripleVerdict::Compare;
}

}  // namespace

// Unlike Mer2, this uses neither the trial cache nor a held reading, so a call past the index
// check reads the union anew unless the geometry shows a per-cent sign. Returns the score after a
// merge and 0 otherwise.
int Mer3(LrcContext* context, BlockObject* block, int i, const char* expected, MergeTrialState& state) {
    if (!block || !expected || i < 0 || !boxesExist(*block, i + 2)) return 0;
    BlockObject& b = *block;
    const CharBoxRecord& first = b.boxes[i];
    const bool oneLabel = first.label == b.boxes[i + 1].label && first.label == b.boxes[i + 2].label;
    // One shared label restricts the reading to that component. With labels 4, 4, 6 all ink in the
    // rectangle is read, including ink of other components that reaches into it.
    const TrialRect rect = tightenedUnion(b, i, i + 2, false, oneLabel ? first.label : kNoLabel, kNoLabel);

    // The candidates go with the union's own reading; a later reading of another pair
    // must not leave its list on the merged box.
    ShortCandidates cands{};
    // Geometry decides here without the classifier, so a one-entry candidate list is made by hand.
    // The sign still merges only if "%" was expected, because the other verdicts end in the exact
    // comparison below.
    if (looksLikePercent(b, i)) {
        STR_CopyN(state.tripleCode, "%", kTrialCodeBytes - 1);
        state.tripleScore = kPercentScore;
        STR_CopyN(cands.codes[0], "%", kCandCodeBytes - 1);
        cands.scores[0] = kPercentScore;
        cands.count = 1;
    } else {
        BLK_RecognizeBox(context, state.tripleCode, &state.tripleScore, b.image, rect.x0, rect.y0, rect.x1, rect.y1,
                         oneLabel ? first.label : kNoLabel, 0, kNoLabel, "Mer3");
        BLK_CopyCandidates(context, &cands);
    }

    TripleTrial trial{b, i, state, rect};
    if (notchedCyrillicM(trial)) return 0;
    const std::string_view E = expected;
    TripleVerdict verdict = TripleVerdict::Compare;
    if (E == "M") verdict = judgeM(context, trial);
    else if (E == "W") verdict = judgeW(trial);
    else if (E == "@" && state.tripleScore < 500) verdict = TripleVerdict::Reject;
    if (verdict == TripleVerdict::Reject) return 0;
    if (verdict == TripleVerdict::Compare && std::string_view(state.tripleCode) != E) return 0;

    const uint16_t score = state.tripleScore;
    BLK_WriteMergedBox(block, i, i + 2, rect, state.tripleCode, score, cands, false);
    return score;
}

// Reads boxes i and i+1 as one without changing the array or a trial state. If the labels differ,
// all ink of the rectangle is read, where Mer2 selects the two labels. On a bad index it returns 0
// and leaves code as it was.
int Mer2Cf(LrcContext* context, BlockObject* block, int i, char* code) {
    if (!block || !code || i < 0 || !boxesExist(*block, i + 1)) return 0;
    BlockObject& b = *block;
    const int label = b.boxes[i].label == b.boxes[i + 1].label ? b.boxes[i].label : kNoLabel;
    const TrialRect rect = tightenedUnion(b, i, i + 1, false, label, kNoLabel);
    uint16_t score = 0;
    BLK_RecognizeBox(context, code, &score, b.image, rect.x0, rect.y0, rect.x1, rect.y1, label, 0, kNoLabel,
                     "Mer2Cf");
    return score;
}

// A miss writes none of the outputs, so the caller's reading still counts as not held and the
// classifier is asked next. Each output pointer may be null.
int BLK_LookupTrialCache(LrcContext* context, const BlockObject* block, int i, char* code, uint16_t* score,
                         int x0, int y0, int x1, int y1, ShortCandidates* cands, bool twoBox, bool variant) {
    if (!block || i < 0 || !boxesExist(*block, i)) return 0;
    const int index = block->boxes[i].trialIndex;
    // trialIndex counts from 1, with 0 for no trial: index 3 means compBoxes[2].
    if (index == 0 || index > block->compCount || index > kCompCapacity) return 0;
    const CharBoxRecord& trial = block->compBoxes[index - 1];
    // The stored reading is valid for exactly these corners; a union that differs by one column or
    // row has to be read again.
    if (trial.x0 != x0 || trial.y0 != y0 || trial.x1 != x1 || trial.y1 != y1) return 0;
    // One record can hold both a two-box and a three-box reading, each with its own mode, code and
    // score. The candidate list is shared between them.
    if (twoBox) {
        if (trial.readMode != (variant ? 2 : 1)) return 0;
        if (code) STR_CopyN(code, trial.code, kTrialCodeBytes - 1);
        if (score) *score = trial.score;
    } else {
        if (trial.readMode3 != (variant ? 4 : 3)) return 0;
        if (code) STR_CopyN(code, trial.code2, kTrialCodeBytes - 1);
        if (score) *score = trial.score2;
    }
    if (cands) *cands = trial.cands;
    return 1;
}

// Works from the plain union of all boxes in the run, without tightening. A run of one box is
// allowed, which lets a single wide box be split.
int BLK_ResplitRun(LrcContext* context, BlockObject* block, int first, int last) {
    if (!block || first < 0 || last < first || !boxesExist(*block, last)) return 0;
    const CharBoxRecord* boxes = block->boxes;
    int x0 = boxes[first].x0, y0 = boxes[first].y0, x1 = boxes[first].x1, y1 = boxes[first].y1;
    for (int k = first + 1; k <= last; ++k) {
        x0 = std::min<int>(x0, boxes[k].x0);
        y0 = std::min<int>(y0, boxes[k].y0);
        x1 = std::max<int>(x1, boxes[k].x1);
        y1 = std::max<int>(y1, boxes[k].y1);
    }
    int count = kStemCountCapacity;
    int starts[kStemCountCapacity] = {};
    int ends[kStemCountCapacity] = {};
    SPL_EstimateCount(x0, y0, x1 - x0 + 1, y1 - y0 + 1, block, &count, starts, ends);
    // One stem leaves nothing to split, and more than 11 are not attempted. Of the estimate only
    // the count is passed on; starts and ends are not used further.
    if (count < 2 || count > 11) return 0;
    return SPL_SplitTouchingQuoted(x0, y0, x1 - x0 + 1, y1 - y0 + 1, block, first, last, count);
}

}  // namespace qx
