// The unconstrained pair merge: boxes i and i+1 merge without an expected code when the
// union's reading fits its size and shape and beats the boxes' own scores and the next
// pair's reading. The checks are lists of refusals, each named for the misreading it
// keeps out; the first that applies refuses the merge.
#include "block/pair_merge.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/char_classes.h"
#include "block/merge_profiles.h"
#include "block/merge_trial_support.h"
#include "block/projection_shapes.h"
#include "block/relabel_pass.h"
#include "block/shape_tests.h"
#include "block/splitter.h"

namespace qx {
namespace {

// A first box whose passMark holds this value is exempt from the short-symbol refusal in
// scoreRefuses.
constexpr uint8_t kMiddleSplitMark = 4;


// One trial's working state, passed through all the checks. sum keeps the raw scores while avg is
// the bar that lowerBarForMisfits may reduce, so the two can disagree on purpose. Mer2Any fills
// the leading fields by position, so their order matters. rect, w() and h() mean nothing until the
// union has been computed.
struct PairView {
    LrcContext* context;
    BlockObject& block;
    int i;
    MergeTrialState& state;
    bool forced;
    int H;
    int s1, s2, sum, avg;
    bool suspect = false;
    bool digitPair = false;
    TrialRect rect{};

    // No bounds check here: Mer2Any guarantees offsets 0 and 1, and any higher offset needs
    // exists() first.
    const CharBoxRecord& box(int offset) const { return block.boxes[i + offset]; }
    bool exists(int offset) const { return boxesExist(block, i + offset); }
    unsigned char c(int offset) const { return codeByte(box(offset)); }
    bool oneLike(int offset) const { return TXT_IsOneLike(c(offset)); }
    bool strokeLike(int offset) const { return TXT_IsStrokeLike(c(offset)); }
    int language() const { return block.language; }
    // The pair reading lives in the shared trial state, so K(), S() and k() are valid only after
    // readPairUnion has run.
    std::string_view K() const { return state.pairCode; }
    int S() const { return state.pairScore; }
    // Yields 0 past the end of the reading, so callers can test k(1) on a one-character reading.
    unsigned char k(int n) const { return n < static_cast<int>(K().size()) ? static_cast<unsigned char>(K()[n]) : 0; }
    int w() const { return rect.w(); }
    int h() const { return rect.h(); }
};

// The cast matters because plain char may be signed, and then no byte would ever compare as 128 or
// more.
bool anyHighByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 128; });
}

bool misfits(const CharBoxRecord& box, const PairView& p) {
    return BLK_CodeMisfitsSize(box.code, box.w, box.h, p.H, p.language()) != 0;
}

// Two-byte codes and i, j, colon and semicolon pass whatever the image shows; other codes
// generally need ink in the rows just below the box top.
bool fitsTopGap(const CharBoxRecord& box, const BlockObject& block) {
    return SPL_CodeFitsTopGap(box.code, box.x0, box.y0, box.w, box.h, &block) != 0;
}

// ---- Before the reading ----------------------------------------------------------------

// Two digits read well stay two digits; "c" and "o" are never one letter.
bool refusedByCodes(PairView& p) {
    if (p.c(0) == 'c' && p.c(1) == 'o') return true;
    // A "g" counts as a digit when it does not descend: with the first box ending at row 40, a "g"
    // ending at 42 counts and one ending at 43 does not.
    const bool secondDigit = TXT_IsDigit(p.c(1)) || (p.c(1) == 'g' && p.box(1).y1 <= p.box(0).y1 + 2);
    if (TXT_IsDigit(p.c(0)) && secondDigit && !p.oneLike(0) && !p.oneLike(1)) {
        // Weaker digit pairs go on, but digitPair makes scoreRefuses ask more of a two-character
        // reading.
        if (p.s1 > 750 && p.s2 > 750) return true;
        p.digitPair = true;
    }
    // Refuses to take a tall stroke away from a single stroke that follows it; the fourth box must
    // exist to show that the strokes end there.
    if (p.language() == kLanguageCyrillic && !p.strokeLike(0) && p.exists(3) && p.oneLike(1) &&
        p.box(1).h >= p.block.fourFifthsH && p.strokeLike(2) && !p.strokeLike(3))
        return true;
    return false;
}

// Codes that do not fit their boxes suggest a cut character: the bar is lowered.
void lowerBarForMisfits(PairView& p) {
    // A small stroke low beside the first box looks like punctuation, so a misfit then says
    // nothing about a cut character.
    const bool lowMark = p.oneLike(1) && p.box(1).h <= p.block.thirdH && p.box(1).y0 - p.box(0).y0 >= p.block.halfH;
    const bool misfit = misfits(p.box(0), p) || (p.language() != kLanguageCyrillic && misfits(p.box(1), p));
    if (misfit && !lowMark) {
        // This must happen before strongBoxesStayApart, which would otherwise keep the pair apart.
        // An average of 860 drops to 688 and the trial continues; if the top-gap test below fails
        // too, it drops again to 550.
        p.avg = 4 * p.avg / 5;
        p.suspect = true;
    }
    const int lang = p.language();
    if (lang != kLanguageCyrillic && lang != kLanguageWestern && lang != kLanguageCentral &&
        (!fitsTopGap(p.box(0), p.block) || !fitsTopGap(p.box(1), p.block))) {
        p.avg = 4 * p.avg / 5;
        p.suspect = true;
    }
}

// Refuses before any reading is made. A nonzero passMark on the first box raises the needed
// average to 850. Without it, 750 and 660 (average 705) stay apart, but 850 and 580 (average 715)
// are still tried because one score is not above 600.
bool strongBoxesStayApart(const PairView& p) {
    if (p.forced) return false;
    const bool strokeBeforeWeak = p.avg < 800 && p.s2 < 700 && p.oneLike(0) && p.box(1).x1 - p.box(0).x0 < p.H;
    if (strokeBeforeWeak) return false;
    const bool marked = p.box(0).passMark != 0;
    const bool strong = marked ? p.avg >= 850
                               : p.avg >= 700 && (p.avg >= 800 || (p.s1 > 600 && p.s2 > 600));
    if (!strong) return false;
    return !(p.language() == kLanguageCyrillic && p.avg <= 720);
}

// ---- The reading -----------------------------------------------------------------------

bool implausibleReading(const PairView& p) {
    const std::string_view K = p.K();
    const int S = p.S();
    // These refusals hold for forced merges as well, since Mer2Any calls this before it looks at
    // forced.
    if (p.suspect && K.size() >= 2 && p.oneLike(1) && p.box(1).h < p.H && p.exists(2) && p.oneLike(2) &&
        p.box(2).h < p.H)
        return true;
    if ((K == "\"" || K == "," || K == "'" || K == ".") && p.h() > p.block.threeQuartersH) return true;
    if (!isDoubleByteKind(p.language()) && K.size() == 2 && TXT_IsDigit(p.k(0)) && TXT_IsDigit(p.k(1)) &&
        p.h() < p.H - 1)
        return true;
    if (S < 800 && p.language() != kLanguageCyrillic && anyHighByte(K)) return true;
    if (K.size() == 1 && TXT_IsLeftStemLetter(p.k(0)) && p.h() < p.w() && S < 800) return true;
    return false;
}

// ---- Shape and score -------------------------------------------------------------------

bool badSmallM(const PairView& p) {
    // The halves of an "m" must start at nearly the same height, be no taller than the line's
    // characters and split into three stems again.
    const CharBoxRecord& a = p.box(0);
    const CharBoxRecord& b = p.box(1);
    if (std::abs(a.y0 - b.y0) >= p.H / 5 || a.h > p.H || b.h > p.H) return true;
    char letters[kStemTextBytes] = {};
    const int y = std::min(a.y0, b.y0);
    if (SPL_SplitInto3(a.x0, y, b.x1 - a.x0, std::max(a.h, b.h), &p.block, letters, nullptr, nullptr) != 1)
        return true;
    // Differing labels are refused only when the third box shares the first one's owner.
    return p.exists(2) && a.label != b.label && p.box(2).owner == a.owner;
}

bool shapeRefuses(const PairView& p) {
    const std::string_view K = p.K();
    const int S = p.S();
    const BlockObject& b = p.block;
    if (K == "m" && badSmallM(p)) return true;
    // The test on i protects the access to box i - 1. A close lowercase neighbour together with a
    // box taller than the character height speaks against "n" or "u".
    if ((K == "n" || K == "u") && p.i != 0) {
        const CharBoxRecord& before = b.boxes[p.i - 1];
        if (p.box(0).x0 - before.x1 < b.thirdH && TXT_IsLowerByLang(codeByte(before), p.language()) &&
            std::max(p.box(0).h, p.box(1).h) > p.H)
            return true;
    }
    if (p.k(0) == 'u' && p.c(0) == 'n') return true;
    if (p.k(0) == 'n' && (p.c(0) == 'u' || p.c(0) == 'U')) return true;
    if (K == "i" && p.box(0).code[1] != 0) return true;
    if (K == "h" && hRuleRejects(b, p.i, p.rect)) return true;
    if (K == "d") {
        const CharBoxRecord& a = p.box(0);
        if (BLK_TestProfileEnds(a.x0, a.y0, a.w, a.h, &b) != 1) return true;
    }
    // With a sum of 1200 the limit is 540, so 530 is refused; a stroke on either side waives the
    // rule.
    if (S < 600 && S < 9 * p.sum / 20 && !p.oneLike(0) && !p.oneLike(1)) return true;
    if (p.language() == kLanguageCyrillic && K.size() == 1 && S < 800 && p.s1 > 600 && p.s2 > 600 && p.w() > p.H &&
        p.w() > 9 * p.h() / 10 && TXT_IsLetterByLang(p.k(0), p.language()) && !TXT_IsWideCyrillic(p.k(0)))
        return true;
    // A narrow "H" must prove its crossbar: both tops level within 2 pixels and the middle
    // column's ink starting in the middle third. For h = 40 that is 13 to 26 rows below the top.
    if (p.k(0) == 'H' && p.w() < std::min(4 * p.h() / 5, 4 * p.H / 5)) {
        const int middleTop = topAt(b, (p.rect.x0 + p.rect.x1) / 2) - p.rect.y0;
        if (std::abs(p.box(0).y0 - p.box(1).y0) > 2 || middleTop < p.h() / 3 || middleTop > 2 * p.h() / 3)
            return true;
    }
    return false;
}

// All one-like codes count as equal, so swapping one stroke character for another is no new
// reading.
bool byteMatches(unsigned char reading, unsigned char code) {
    return reading == code || (TXT_IsOneLike(reading) && TXT_IsOneLike(code));
}

// A reading of two or three characters must be worth more than the two boxes it
// replaces, and must not simply repeat them.
bool groupReadingRefused(const PairView& p) {
    const std::string_view K = p.K();
    const int S = p.S();
    const CharBoxRecord& second = p.box(1);
    if (K.size() == 3 && S < 19 * p.avg / 20) return true;
    if (K.size() < 2) return false;
    if (p.k(1) != '.' && p.k(1) != ',') {
        const char tail[2] = {static_cast<char>(p.k(1)), 0};
        // A second character that misfits the second box needs a clearly better score: at an
        // average of 720, a score of 800 is refused and 810 passes.
        if (BLK_CodeMisfitsSize(tail, second.w, p.h(), p.H, p.language()) && 4 * S / 5 < 9 * p.avg / 10) return true;
    } else if (second.h > p.block.twoThirdsH && S < p.sum / 2) {
        return true;
    }
    // The reading only repeats the two boxes, so merging would gain nothing.
    if (byteMatches(p.k(0), p.c(0)) && byteMatches(p.k(1), p.c(1))) return true;
    if (p.oneLike(1) && second.h < p.block.halfH && S < 700) return true;
    if (S < 800 && p.suspect) {
        const bool roundDigit = p.c(0) == '6' || p.c(0) == '8' || p.c(1) == '6' || p.c(1) == '8';
        if (roundDigit && p.s1 > 700 && p.s2 > 700) return true;
    }
    return false;
}

bool scoreRefuses(const PairView& p) {
    const std::string_view K = p.K();
    const int S = p.S();
    // The first limit uses the raw sum, not the lowered avg. For a digit pair averaging 760, a
    // score of 844 is refused and 845 passes. A stroke or a tall slash in either box waives both
    // limits.
    if (K.size() == 2 && (39 * S / 40 < p.sum / 2 || (p.digitPair && 9 * S / 10 < p.avg))) {
        auto excuses = [&](int offset) {
            return p.strokeLike(offset) || (p.c(offset) == '/' && p.box(offset).h >= p.block.threeQuartersH);
        };
        if (!excuses(0) && !excuses(1)) return true;
    }
    if (K.size() == 1 && p.box(0).passMark != kMiddleSplitMark && S < p.avg && TXT_IsShortSymbol(p.k(0)) &&
        p.h() > p.H + 1)
        return true;
    if (K.size() == 2 && S < 19 * p.sum / 40 && (!p.oneLike(1) || p.box(1).h >= p.H)) return true;
    if (K.size() >= 2 && S < 650 && S < 9 * p.sum / 20) return true;
    if (p.box(0).code[1] != 0 && K.size() >= 2 && S < 750 && !p.strokeLike(1)) return true;
    // Two boxes scoring 700 each need 630 here. If one misfit made them suspect, avg is already
    // 560 and the next line asks for all of it, so suspect pairs still face the lower bar.
    if (!p.suspect && S < 9 * p.avg / 10) return true;
    if (p.suspect && S < p.avg) return true;
    if (K.size() == 3 && S < p.avg) return true;
    if (p.language() == kLanguageCentral && anyHighByte(K) && S < p.avg) return true;
    return false;
}

// WriteBack merges without reading the next pair; Compare leaves the decision to
// compareWithNextPair.
enum class Outcome { Reject, WriteBack, Compare };

Outcome cyrillicStrokes(const PairView& p) {
    if (p.language() != kLanguageCyrillic || !p.exists(3)) return Outcome::Compare;
    if (p.c(0) == 'b' && p.oneLike(1) && p.oneLike(2)) return p.oneLike(3) ? Outcome::WriteBack : Outcome::Reject;
    // Two strokes less than 3 pixels apart probably belong to each other, so the first is not
    // given to the box before it.
    if (!p.oneLike(0) && p.oneLike(1) && p.oneLike(2) && p.box(2).x0 - p.box(1).x1 < 3) return Outcome::Reject;
    if (p.k(1) == 'I') return Outcome::Reject;
    return Outcome::Compare;
}

// ---- The next pair ---------------------------------------------------------------------

bool nextPairNeedsNoAnswer(const PairView& p) {
    // True when the third box is no real rival for the second: either a short stroke follows it
    // and stands apart, or the second and third boxes span at least one and a half character
    // heights. The caller must have checked that the third box exists.
    const bool strokeStandsApart = p.exists(4) && p.box(3).h < p.H && p.oneLike(3) &&
                                   p.box(4).x0 - p.box(3).x1 > p.block.thirdH;
    return strokeStandsApart || p.box(2).x1 - p.box(1).x0 >= p.block.threeHalvesH;
}

Outcome compareWithNextPair(PairView& p) {
    if (!p.exists(2) || nextPairNeedsNoAnswer(p)) return Outcome::WriteBack;
    // Must run before nextCode and nextScore are taken below. It is reached only when the next
    // pair could matter, which saves a reading otherwise.
    readNextPair(p.context, p.block, p.i, p.state);
    MergeTrialState& st = p.state;
    const std::string_view K = p.K();
    const std::string_view K2 = st.nextCode;
    const int S = p.S(), S2 = st.nextScore;
    const CharBoxRecord& n = p.box(1);
    const CharBoxRecord& nn = p.box(2);
    // Here the pair must win by a margin: against a next score of 760 it needs 800.
    if (K.size() >= 2 && p.oneLike(2) && nn.h < p.H && S < 20 * S2 / 19) return Outcome::Reject;
    if (K == "d" && p.h() < p.w() && S <= S2) return Outcome::Reject;
    const int gapAfter = nn.x0 - n.x1;
    if (K.size() == 1 && K2.size() >= 2 && gapAfter >= 4) {
        // The stored next reading includes box i + 1, which is about to be merged, so it is
        // invalidated. The refusals leave it in the state.
        st.nextScore = kNoReading;
        return Outcome::WriteBack;
    }
    // Against a next score of 800, anything below 720 loses outright. From 720 to 799 it loses
    // only if the second box lies closer to the third than to the first and the next reading is
    // one character.
    if (S < S2 && (S < 9 * S2 / 10 || (gapAfter < 3 && n.x0 - p.box(0).x1 > 1 && K2.size() == 1)))
        return Outcome::Reject;
    if (S < 19 * S2 / 20 && n.owner == nn.owner && nn.h < p.H && p.exists(3) &&
        (p.box(3).h > p.H || p.box(3).w > p.block.halfH))
        return Outcome::Reject;
    st.nextScore = kNoReading;
    return Outcome::WriteBack;
}

}  // namespace

int Mer2Any(LrcContext* context, BlockObject* block, int i, MergeTrialState& state, bool forced) {
    if (!block || i < 0 || !boxesExist(*block, i + 1)) return 0;
    BlockObject& b = *block;
    const int s1 = b.boxes[i].score, s2 = b.boxes[i + 1].score;
    PairView p{context, b, i, state, forced, b.charHeight, s1, s2, s1 + s2, (s1 + s2) / 2};

    if (refusedByCodes(p)) return 0;
    lowerBarForMisfits(p);
    if (strongBoxesStayApart(p)) return 0;

    // The union is known only now, so checks that use rect must come after this line.
    p.rect = tightenedUnion(b, i, i + 1, true, b.boxes[i].label, pairSecondLabel(b, i));
    readPairUnion(context, b, i, p.rect, state, "Mer2Any");
    if (implausibleReading(p)) return 0;

    // A forced merge keeps Compare, so the next pair can still refuse it.
    Outcome outcome = Outcome::Compare;
    if (!forced) {
        if (shapeRefuses(p) || groupReadingRefused(p) || scoreRefuses(p)) return 0;
        outcome = cyrillicStrokes(p);
        if (outcome == Outcome::Reject) return 0;
    }
    if (outcome == Outcome::Compare && compareWithNextPair(p) == Outcome::Reject) return 0;

    const uint16_t score = state.pairScore;
    BLK_WriteMergedBox(block, i, i + 1, p.rect, state.pairCode, score, state.pairCands, true);
    return score;
}

}  // namespace qx
