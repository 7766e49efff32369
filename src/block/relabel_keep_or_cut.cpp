// Whether a labelled component stays one character or is cut, and the working boxes made
// from the components and the cut list. The rules look at the component's first reading,
// its size, its neighbours' readings and the block's profiles; the first rule that
// applies decides. Several of them repair the pieces of web addresses (the scheme with
// its colon and slashes, the www prefix, the com suffix) that the reader mangles.
#include "block/relabel_keep_or_cut.h"

#include <algorithm>
#include <cstring>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/gbk_sets.h"
#include "block/projection_shapes.h"
#include "block/relabel_box_split.h"
#include "block/relabel_cut_columns.h"
#include "block/relabel_pass.h"
#include "block/shape_tests.h"
#include "block/splitter.h"

namespace qx {

namespace {

// The score given to a code that a rule repaired.
constexpr uint16_t kRepairedScore = 850;
constexpr uint16_t kRepairedWebScore = 900;

// Pass hands the component to the next rule. Keep and Cut both end the search, but a Cut can still
// be overruled by cyrillicGuardKeeps, while CutDirect skips that guard.
enum class Verdict { Pass, Keep, Cut, CutDirect };

// A component with what the rules look at. Neighbours outside the components read as
// absent, and a test on an absent neighbour fails.
struct Component {
    // box refers to the block's own record, so a rule that repairs a code or score also changes
    // what prev() shows to the rules of the components after it.
    LrcContext* context;
    BlockObject& block;
    int i;
    CharBoxRecord& box;
    int H;

    int cc() const { return block.compCount; }
    // A byte behind the terminator reads as 0, even when the buffer still holds old bytes there.
    // There is no bound check, so k must stay below kBoxCodeBytes.
    unsigned char c(int k) const {
        for (int j = 0; j < k; ++j)
            if (box.code[j] == 0) return 0;
        return static_cast<unsigned char>(box.code[k]);
    }
    // Also true for an empty code, since c(1) is 0 when the first byte is 0.
    bool single() const { return c(1) == 0; }
    bool is(const char* code) const { return std::strcmp(box.code, code) == 0; }
    int s() const { return box.score; }
    int w() const { return box.w; }
    int h() const { return box.h; }
    int lang() const { return block.language; }
    int hi() const { return std::max<int>(block.halfH, 5); }

    const CharBoxRecord* at(int d) const {
        const int j = i + d;
        if (j < kFirstComponent || j >= std::min<int>(cc(), kCompCapacity)) return nullptr;
        return &block.compBoxes[j];
    }
    // The previous records are read even for the first component: the reserved record
    // before it holds no code and no size.
    const CharBoxRecord& prev(int d = 1) const {
        static const CharBoxRecord kEmpty{};
        const int j = i - d;
        return j >= 0 ? block.compBoxes[j] : kEmpty;
    }
    unsigned char nextByte(int d = 1) const { return at(d) ? static_cast<unsigned char>(at(d)->code[0]) : 0; }
    bool nextLow(int limit, int d = 1) const { return at(d) && at(d)->h < limit; }

    int ink(int x) const { return x >= 0 && x < block.width ? block.colInk[x] : 0; }
    int runs(int x) const { return x >= 0 && x < block.width ? block.colRuns[x] : 0; }
    // A column outside the block reads as having its first ink in the bottom row, so a test for
    // ink near the top fails there.
    int top(int x) const { return x >= 0 && x < block.width ? block.colTop[x] : block.height - 1; }

    bool fits() const {
        return SPL_CodeFitsTopGap(box.code, box.x0, box.y0, w(), h(), &block) &&
               !BLK_CodeMisfitsSize(box.code, w(), h(), H, lang());
    }
    // Copies at most kBoxCodeBytes - 1 bytes, which leaves the last byte for a terminator. It
    // returns Keep so that a rule can repair and decide in one statement.
    Verdict set(const char* code, uint16_t score) {
        STR_CopyN(box.code, code, kBoxCodeBytes - 1);
        box.score = score;
        return Verdict::Keep;
    }
    Verdict rescore(uint16_t score) {
        box.score = score;
        return Verdict::Keep;
    }
};

// The test for 0 is needed because strchr also finds the terminator of the set, so an absent byte
// would count as a member.
bool oneOf(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
bool slashOrColonOrEmpty(unsigned char c) { return c == 0 || c == '/' || c == ':'; }
unsigned char lastByte(const CharBoxRecord& r) {
    const int n = STR_LenN(r.code, kBoxCodeBytes);
    return n > 0 ? static_cast<unsigned char>(r.code[n - 1]) : 0;
}

// Central European two-letter readings with an accented byte that scored poorly are cut
// without further ado.
Verdict central(Component& b) {
    // Multi-byte readings without a byte of 128 or more go on to the later rules, as do those that
    // score 850 or more.
    if (b.lang() == kLanguageCentral && !b.single() && b.s() < 850 && (b.c(0) >= 128 || b.c(1) >= 128))
        return Verdict::CutDirect;
    return Verdict::Pass;
}

Verdict confidentTriple(Component& b) {
    // A reading of three or more bytes is kept at a score of 800 if it is at most five letter
    // heights wide. This runs before the web rules, so a confident "www" or "com" of that width is
    // kept here with its own score.
    if (b.c(2) != 0 && b.w() <= 5 * b.H && b.s() >= 800) return Verdict::Keep;
    if (b.is("ij") && b.s() > 680 && b.w() < b.H && b.h() > b.H) return Verdict::Keep;
    return Verdict::Pass;
}

Verdict cyrillicPair(Component& b) {
    if (b.lang() != kLanguageCyrillic || b.single()) return Verdict::Pass;
    const int x0 = b.box.x0;
    // For a reading that starts with r, the third and fourth columns must each hold less than a
    // third of the height in ink. With a height of 24, that is fewer than 8 pixels in each.
    const bool openR = b.c(0) == 'r' && b.ink(x0 + 3) < b.h() / 3 && b.ink(x0 + 2) < b.h() / 3;
    // The cuts are tested before the keep below, so a pair with N or H is cut even at a score
    // above 800.
    if (oneOf(b.c(0), "NH") || oneOf(b.c(1), "NH") || (b.c(1) == 'n' && b.s() < 800) || openR) return Verdict::Cut;
    if (b.w() <= 5 * b.H && b.s() >= 800) return Verdict::Keep;
    return Verdict::Pass;
}

// ш after a bar is often the bar's letter joined to it.
Verdict cyrillicShaAfterBar(Component& b) {
    if (b.lang() != kLanguageCyrillic || !b.single() || (b.c(0) != 248 && b.c(0) != 216)) return Verdict::Pass;
    const CharBoxRecord& p = b.prev();
    if (b.i <= 2 || p.h <= b.block.halfH) return Verdict::Pass;
    const auto p0 = static_cast<unsigned char>(p.code[0]);
    const auto p1 = p0 ? static_cast<unsigned char>(p.code[1]) : 0;
    // The bar may be a one-like character alone, one in second place, or a plain b. After it, only
    // a letter narrower than the letter height and scoring above 650 is kept.
    if ((p1 == 0 && TXT_IsOneLike(p0)) || TXT_IsOneLike(p1) || std::strcmp(p.code, "b") == 0)
        return b.w() < b.H && b.s() > 650 ? Verdict::Keep : Verdict::Cut;
    return Verdict::Pass;
}

// The first t already stands in the previous component, so the reading has one t too many and
// becomes "tp". The colon that follows confirms the scheme.
Verdict schemeTtp(Component& b) {
    if (b.is("ttp") && b.w() < 3 * b.H && b.prev().code[0] == 't' && b.i + 1 < b.cc() && b.nextByte() == ':')
        return b.set("tp", kRepairedScore);
    return Verdict::Pass;
}

// Here the scheme is spread over single components: h, this one, t, p and the colon. All four
// neighbours must agree before the dot is dropped.
Verdict schemeTDot(Component& b) {
    if (b.is("t.") && b.w() < b.H && b.prev().code[0] == 'h' && b.i + 3 < b.cc() && b.nextByte(1) == 't' &&
        b.nextByte(2) == 'p' && b.nextByte(3) == ':')
        return b.set("t", kRepairedScore);
    return Verdict::Pass;
}

Verdict comSuffix(Component& b) {
    // The width must stay below ten thirds of the height: at a height of 20, a width of 66 passes
    // and 67 does not. The component before it must be low, as a dot is.
    if (b.is("com") && b.w() > b.block.doubleH && 3 * b.w() < 10 * b.h() && b.prev().h < b.hi() &&
        SPL_IsComShape(b.box.x0, b.box.y0, b.w(), b.h(), &b.block))
        return b.rescore(kRepairedScore);
    return Verdict::Pass;
}

Verdict tripleW(Component& b) {
    // The width must exceed two and a half heights, so a height of 20 needs at least 51 columns.
    // The reading itself hardly counts; the shape test makes the decision.
    if ((!b.single() || b.c(0) == '~') && b.s() < 750 && 2 * b.w() > 5 * b.h() && b.h() > b.block.halfH &&
        SPL_IsTripleWShape(b.box.x0, b.box.y0, b.box.x1, b.box.y1, &b.block))
        return b.set("www", kRepairedWebScore);
    return Verdict::Pass;
}

// The colon and first slash may be two components or one read as ":/". The index limit keeps
// prev(2) at record 2 or later.
bool slashBefore(const Component& b) {
    const CharBoxRecord& p = b.prev();
    return b.i >= 4 && ((p.code[0] == '/' && b.prev(2).code[0] == ':') || std::strcmp(p.code, ":/") == 0);
}

Verdict slashWw(Component& b) {
    // The component holds the second slash joined to two w, hence the width above three letter
    // heights. Without a next component nextLow fails and the rule passes.
    if ((b.c(0) == '~' || b.c(0) == 'w') && slashBefore(b) && b.nextLow(b.block.halfH) && b.w() > 3 * b.H)
        return b.set("/ww", kRepairedWebScore);
    return Verdict::Pass;
}

Verdict slashWReadings(Component& b) {
    // Unlike slashWw, this needs no low neighbour but asks for a score of 551 and a reading that
    // already shows a w or is "fw" with a w after it.
    if (b.s() < 551 || !slashBefore(b)) return Verdict::Pass;
    if ((b.c(0) == 'k' || b.c(0) == 'w') && b.c(1) == 'w' && b.w() >= 3 * b.H) return b.set("/ww", kRepairedWebScore);
    if (b.is("fw") && b.w() > b.block.fiveQuartersH && b.nextByte() == 'w') return b.set("/w", kRepairedWebScore);
    return Verdict::Pass;
}

Verdict wwwReading(Component& b) {
    const bool www = b.is("www") && b.w() > 5 * b.H / 2;
    const bool ww = b.is("ww") && b.w() > b.block.doubleH;
    if (!www && !ww) return Verdict::Pass;
    const bool hasNext = b.i + 1 < b.cc();
    const CharBoxRecord& p = b.prev();
    const bool leftDiagonal = SPL_IsLeftDiagonal(b.box.x0, b.box.y0, b.w(), b.h(), &b.block);
    // The lower the score, the more the surroundings must confirm. At 790 the reading stands
    // alone, at 760 it needs a low next component, and at 580 it also needs the left diagonal and
    // either a slash, colon or nothing before it or a word start.
    const bool accepted =
        b.s() >= 781 || (b.s() >= 750 && hasNext && b.nextLow(b.block.halfH)) ||
        ((b.s() >= 611 || (b.s() >= 561 && leftDiagonal)) && hasNext && b.nextLow(b.hi()) &&
         (slashOrColonOrEmpty(static_cast<unsigned char>(p.code[0])) || p.wordIndex != b.box.wordIndex));
    if (!accepted) return Verdict::Pass;
    // A "ww" wider than 2.6 times its height is taken for three letters: a height of 20 needs at
    // least 53 columns. If the previous reading ends in w, the third letter is already there and
    // the code stays.
    if (ww && 5 * b.w() > 13 * b.h() && b.w() >= 5 * b.H / 2 && hasNext && b.nextLow(b.block.halfH) &&
        lastByte(p) != 'w')
        return b.set("www", kRepairedScore);
    // Only "www" gets the repaired score; an accepted "ww" keeps the score it came with.
    if (www) b.box.score = kRepairedScore;
    return Verdict::Keep;
}

Verdict hostH(Component& b) {
    // Only the score is raised here. The code stays "H/", and the P and colon after it are what
    // justify keeping it.
    if (b.is("H/") && b.w() < b.block.doubleH && b.i + 2 < b.cc() && (b.nextByte() == 'P' || b.nextByte() == 'p') &&
        b.nextByte(2) == ':')
        return b.rescore(kRepairedScore);
    return Verdict::Pass;
}

Verdict misreadWww(Component& b) {
    const CharBoxRecord& p = b.prev();
    const auto p0 = static_cast<unsigned char>(p.code[0]);
    // "com" can be a correct reading, so it counts as a misread www only right after a slash.
    const bool reading = b.is("wu") || b.is("WN") || b.is("um") || (b.is("com") && p0 == '/');
    if (reading && b.w() > 5 * b.H / 2 && b.w() > 3 * b.h() &&
        (slashOrColonOrEmpty(p0) || b.box.x0 - p.x1 > b.block.halfH) && b.i + 1 < b.cc() &&
        b.nextLow(b.block.halfH) && SPL_IsLeftDiagonal(b.box.x0, b.box.y0, b.w(), b.h(), &b.block))
        return b.set("www", kRepairedScore);
    return Verdict::Pass;
}

Verdict wwAfterW(Component& b) {
    // The previous component supplies the first w, so the code is set to two letters and not
    // three.
    if ((b.is("um") || b.is("ww")) && b.prev().code[0] == 'w' && b.s() < 750 && b.w() > 2 * b.H &&
        b.w() > 2 * b.h() && b.i + 1 < b.cc() && b.nextLow(b.block.halfH))
        return b.set("ww", kRepairedScore);
    return Verdict::Pass;
}

Verdict colonSlashAsJ(Component& b) {
    // The colon's two dots show as two separate ink runs in the third column, where a J would have
    // one. The w two components on confirms the address.
    if (b.c(0) == 'J' && b.s() < 700 && b.nextByte() == '/' && b.w() > b.block.halfH && b.nextByte(2) == 'w' &&
        b.runs(b.box.x0 + 2) == 2)
        return b.set(":/", kRepairedScore);
    return Verdict::Pass;
}

// Stem letters read whole; not for Cyrillic, whose letters the stem reader does not know.
Verdict stemReadings(Component& b) {
    if (b.lang() == kLanguageCyrillic) return Verdict::Pass;
    const int x0 = b.box.x0, y0 = b.box.y0;
    const unsigned char c0 = b.c(0), c1 = b.c(1);
    const bool twoStrokes = TXT_IsStrokeLike(c0) && TXT_IsStrokeLike(c1) && b.c(2) == 0;
    // A missing next component counts as a stroke here, so the last component of the block is not
    // reread as two letters.
    const bool nextIsStroke = !b.at(1) || TXT_IsStrokeLike(b.nextByte());
    if (((b.single() && oneOf(c0, "nuU")) || twoStrokes) && !nextIsStroke && b.s() < 810 && b.h() < b.H) {
        char letters[kStemTextBytes] = {};
        // The code is replaced only when the stem reader returns more than 2. The text is then cut
        // to two letters, whatever else the reader wrote.
        if (SPL_SplitInto2(x0, y0, b.w(), b.h(), &b.block, letters, nullptr, nullptr) > 2) {
            letters[2] = 0;
            return b.set(letters, kRepairedScore);
        }
    }
    if (b.single() && c0 == 'm') {
        char letters[kStemTextBytes] = {};
        // An m no higher than the letter height may become up to three letters. If the reader
        // finds nothing, the m passes on unchanged to the later rules.
        if (b.h() <= b.H && SPL_SplitInto3(x0, y0, b.w(), b.h(), &b.block, letters, nullptr, nullptr) >= 2) {
            letters[3] = 0;
            return b.set(letters, kRepairedScore);
        }
        return Verdict::Pass;
    }
    if (b.single() && c0 == 'd') {
        // A d becomes "tl" only if it is taller than the letter height and the previous component
        // does not reach into it, because an overlap could disturb the left profile.
        if (b.s() < 800 && b.h() > b.H && (b.i == 2 || b.prev().x1 <= x0) &&
            BLK_HasLeftProfileStep(x0, y0, b.w(), b.h(), &b.block) == 2)
            return b.set("tl", kRepairedScore);
        return Verdict::Pass;
    }
    if (!b.single()) {
        // In a reading of several letters, u, n, and m beside a stroke letter are all made of
        // similar stems. The split is not reliable, so the component is cut and read again in
        // pieces.
        if (oneOf(c0, "un") || oneOf(c1, "un") || (TXT_IsStrokeLike(c0) && c1 == 'm') ||
            (c0 == 'm' && TXT_IsStrokeLike(c1)))
            return Verdict::Cut;
        return Verdict::Pass;
    }
    if (c0 == 'H' && BLK_HasInkInRange(b.block.image, x0, y0, b.w(), b.h()) == 1) return Verdict::Cut;
    return Verdict::Pass;
}

Verdict wideDOrB(Component& b) {
    // The limit is the larger of the letter height and seven eighths of the box height. A box 32
    // high with a letter height of 24 is cut from 28 columns on, and one 20 high from 24.
    if (b.single() && (b.c(0) == 'd' || b.c(0) == 'b') && b.s() < 750 && b.w() >= std::max(7 * b.h() / 8, b.H))
        return Verdict::Cut;
    return Verdict::Pass;
}

// An m whose top is not flat holds an r or n joined to another letter.
bool hasFlatTop(const Component& b) {
    const int x0 = b.box.x0, x1 = b.box.x1, y0 = b.box.y0, w = b.w(), h = b.h();
    // The distance from the top of the box down to the first ink of a column; 0 means that the ink
    // starts at the very top.
    const auto rise = [&](int x) { return b.top(x) - y0; };
    // A box wider than one and a half heights is also probed at its middle and quarters. With a
    // height of 24, the middle may start up to 12 rows down and the quarters up to 8.
    if (w > 3 * h / 2 && !(rise((x0 + x1) / 2) <= h / 2 && rise(x0 + w / 4) <= h / 3 && rise(x1 - w / 4) <= h / 3))
        return false;
    return rise(x0 + w / 3) <= h / 3 && rise(x1 - w / 3) <= h / 3;
}

Verdict wideLetters(Component& b) {
    const unsigned char c0 = b.c(0), c1 = b.c(1);
    const int s = b.s();
    if (s >= 801 && b.single() && oneOf(c0, "wWmM") && b.w() < 2 * b.h()) return Verdict::Keep;
    if (c0 == 'm') {
        if (b.single() && s < 800 && !hasFlatTop(b)) return Verdict::Cut;
        if (s < 700 && b.h() > b.H + 1) return Verdict::Cut;
    } else if (b.single() && (c0 == 'M' || c0 == 'W') && s > 800 && b.h() > b.H && b.w() < b.block.doubleH &&
               b.box.x0 - b.prev().x1 > b.block.twoThirdsH) {
        return Verdict::Keep;
    }
    // From here on only readings of several bytes remain.
    if (b.single()) return Verdict::Pass;
    if (s < 800 && (c0 == 'o' || c1 == 'o' || c1 == 'O')) return Verdict::Cut;
    const bool regular = TXT_IsRegularWidthChar(c0, b.lang()) && TXT_IsRegularWidthChar(c1, b.lang());
    // In the band from 631 to 799 a pair of regular letters must also fit in five thirds of the
    // letter height, 40 columns for a height of 24, or two heights when it starts with a capital.
    // SpMidOk is asked last, only for pairs that pass these tests.
    if (631 <= s && s <= 799 && regular &&
        (b.w() < 5 * b.H / 3 || (TXT_IsUpperByLang(c0, b.lang()) && b.w() < b.block.doubleH)) &&
        SpMidOk(b.context, &b.box, &b.block))
        return Verdict::Keep;
    if (b.w() <= b.block.doubleH && b.s() >= 800) return Verdict::Keep;
    return Verdict::Pass;
}

Verdict leftStemLetters(Component& b) {
    const unsigned char c0 = b.c(0);
    if (b.single() && (c0 == 'k' || (c0 == 'h' && b.lang() != kLanguageCentral)) && b.w() < b.H && b.s() >= 600 &&
        b.fits())
        return Verdict::Keep;
    // A U at most half as wide as it is high is treated as two upright strokes rather than one
    // letter.
    if (b.single() && c0 == 'U' && b.w() <= b.h() / 2 && b.s() < 800) return Verdict::Cut;
    return Verdict::Pass;
}

Verdict narrowSingle(Component& b) {
    if (TXT_IsWideChar(b.c(0)) || !b.single() || b.w() > b.H || b.s() < 601) return Verdict::Pass;
    // A weak U is not kept here, but it is not cut either; the later rules still see it.
    if (b.c(0) == 'U' && b.s() < 700) return Verdict::Pass;
    return b.fits() ? Verdict::Keep : Verdict::Pass;
}

Verdict wAtAndDigitPairs(Component& b) {
    const unsigned char c0 = b.c(0), c1 = b.c(1);
    const int s = b.s(), w = b.w();
    // The score limit falls from 650 to 600 for a w of at most one and a half letter heights. The
    // shape test must agree in both cases.
    if (b.single() && (c0 == 'w' || c0 == 'W') && b.H <= w && w < b.block.doubleH + 2 &&
        (s >= 650 || (s >= 600 && w <= b.block.threeHalvesH)) &&
        SPL_IsWShape(b.box.x0, b.box.y0, w, b.h(), &b.block))
        return Verdict::Keep;
    if (b.is("@") && w <= b.block.fourThirdsH && s >= 500) return Verdict::Keep;
    if (!b.single()) {
        if (s < 800 && TXT_IsDigit(c0) && TXT_IsDigit(c1)) return Verdict::Cut;
        if (s < 770 && w >= 7 * b.H / 4 && (oneOf(c0, "mM") || oneOf(c1, "mM"))) return Verdict::Cut;
    }
    return Verdict::Pass;
}

Verdict wideSingle(Component& b) {
    const unsigned char c0 = b.c(0);
    const bool wide = TXT_IsWideChar(c0) || (b.lang() == kLanguageCyrillic && TXT_IsWideCyrillic(c0) && b.s() >= 651);
    if (!b.single() || !wide) return Verdict::Pass;
    // A wide m with a score of 700 or less may be several joined letters, so it is not kept here
    // even when its size fits.
    const bool wideWeakM = c0 == 'm' && b.s() <= 700 && b.w() > b.block.threeHalvesH;
    if (b.block.fourFifthsH <= b.w() && b.w() <= b.block.doubleH && b.s() >= 621 && !wideWeakM && b.fits())
        return Verdict::Keep;
    return Verdict::Pass;
}

Verdict wideCyrillicLetter(Component& b) {
    const unsigned char c0 = b.c(0);
    // The letter must be wider than both the letter height and ten ninths of its own height: at a
    // height of 27, more than 30 columns. Letters that are wide by nature are exempt.
    if (b.lang() == kLanguageCyrillic && b.single() && b.s() < 800 && b.w() > b.H && b.w() > 10 * b.h() / 9 &&
        TXT_IsLetterByLang(c0, kLanguageCyrillic) && !TXT_IsWideCyrillic(c0))
        return Verdict::Cut;
    return Verdict::Pass;
}

Verdict quotesAndStems(Component& b) {
    // A quote mark reaching above three quarters of the letter height is too tall for a quote and
    // is cut as two strokes.
    if (b.is("\"") && b.h() > b.block.threeQuartersH) return Verdict::Cut;
    if (b.is("n") && b.h() > b.H + 1 && b.s() < 800) return Verdict::Cut;
    return Verdict::Pass;
}

Verdict confidentReadings(Component& b) {
    const unsigned char c0 = b.c(0), c1 = b.c(1), c2 = b.c(2);
    const int s = b.s();
    // Multi-byte readings that get past this line score from 720 to 799, because wideLetters has
    // already kept the better ones up to this width.
    if (b.w() >= b.block.doubleH || s < 720) return Verdict::Pass;
    if (b.single() && TXT_IsLeftStemLetter(c0) && s <= 800 && b.w() >= b.h()) return Verdict::Pass;
    if (b.lang() == kLanguageCyrillic && b.w() >= b.block.threeHalvesH) return Verdict::Pass;
    if (s < 800) {
        if (b.single()) return Verdict::Keep;
        // A small e or o in second place marks a doubtful pair, which is cut unless it starts with
        // w.
        if (c0 != 'w' && c0 != 'W' && (c1 == 'e' || c1 == 'o')) return Verdict::Cut;
    }
    const bool dotted = oneOf(c0, "ij") || oneOf(c1, "ij");
    const bool western = b.lang() == kLanguageWestern && (c0 >= 128 || c1 >= 128 || c2 >= 128);
    if (b.single() || s > 800 || dotted || western ||
        SPL_TopQuarterInked(b.box.x0, b.box.y0, b.w(), b.h(), &b.block))
        return Verdict::Keep;
    return Verdict::Pass;
}

Verdict cyrillicConfidentPair(Component& b) {
    // Takes up Cyrillic pairs that confidentReadings passed over, including those from one and a
    // half to two letter heights wide. Pairs of 800 and more were settled by cyrillicPair.
    if (b.lang() == kLanguageCyrillic && !b.single() && b.c(2) == 0 && b.s() >= 751 && b.w() < b.block.doubleH)
        return Verdict::Keep;
    return Verdict::Pass;
}

Verdict wideCapitalsAndX(Component& b) {
    if ((oneOf(b.c(0), "WM") || oneOf(b.c(1), "WM")) && b.s() > 850 && b.w() < 5 * b.H / 2) return Verdict::Keep;
    // An x at the end of the block, or one before a digit-like character, is not kept here. As
    // this is the last rule, it is then cut by default.
    if (b.single() && (b.c(0) == 'x' || b.c(0) == 'X') && b.at(1) && !TXT_IsDigitLike(b.nextByte()))
        return Verdict::Keep;
    return Verdict::Pass;
}

using Rule = Verdict (*)(Component&);

// In order; the first rule that keeps or cuts decides, and what none decides is cut.
constexpr Rule kKeepOrCutRules[] = {
    central,         confidentTriple,   cyrillicPair,     cyrillicShaAfterBar, schemeTtp,         schemeTDot,
    comSuffix,       tripleW,           slashWw,          slashWReadings,      wwwReading,        hostH,
    misreadWww,      wwAfterW,          colonSlashAsJ,    stemReadings,        wideDOrB,          wideLetters,
    leftStemLetters, narrowSingle,      wAtAndDigitPairs, wideSingle,          wideCyrillicLetter, quotesAndStems,
    confidentReadings, cyrillicConfidentPair, wideCapitalsAndX,
};

// Cyrillic: a narrow single letter read well is never cut.
bool cyrillicGuardKeeps(const Component& b) {
    return b.lang() == kLanguageCyrillic && b.w() < b.H && b.single() && b.s() >= 651;
}

// ---- box building -----------------------------------------------------------------------

// This many pieces lower than a third of the letter height mean that the cuts went
// through one letter rather than between letters.
constexpr int kThinPiecesOfOneLetter = 2;

// Counts only pixels of the given label, so ink of other components in the same columns is
// ignored. The right limit is exclusive and a row outside the image reads as empty. The count is
// added to the caller's total, not reset.
bool rowHasLabel(const TMastImage& image, int y, int xa, int xbExclusive, int label, int* count = nullptr) {
    if (y < 0 || y >= image.height) return false;
    const int from = std::max(xa, 0), to = std::min<int>(xbExclusive, image.width);
    const unsigned char* row = image.rows[y];
    int n = 0;
    for (int x = from; x < to; ++x)
        if (row[x] == label) ++n;
    if (count) *count += n;
    return n > 0;
}

// First row from `from` below `limit` that holds the label, or -1.
int firstLabelRow(const TMastImage& image, int from, int limit, int xa, int xb, int label) {
    for (int y = from; y < limit; ++y)
        if (rowHasLabel(image, y, xa, xb, label)) return y;
    return -1;
}

// The top of a piece, dropping a speck of at most 9 pixels that an empty row separates.
int pieceTop(const BlockObject& block, int ya, int yb, int xa, int xb, int label) {
    constexpr int kSpeckPixels = 9;
    const int minWidth = std::min<int>(block.halfH, block.height / 4);
    int start = ya;
    int top = ya;
    // Each round starts at the empty row below a dropped speck. That row lies below the last top
    // found, so the loop moves down and must end.
    for (;;) {
        const int found = firstLabelRow(*block.image, start, yb, xa, xb, label);
        // No ink below a speck: the speck is the piece, and its top stays at ya.
        top = found < 0 ? ya : found;
        // Small pieces return at once. The margin of more than 8 rows also keeps the five rows
        // scanned below inside the piece.
        if (found < 0 || !(yb > top + 8 && xb > xa + 6)) return top;
        int pixels = 0;
        int emptyRow = -1;
        for (int y = top; y <= top + 4; ++y) {
            if (!rowHasLabel(*block.image, y, xa, xb, label, &pixels)) {
                emptyRow = y;
                break;
            }
        }
        // If ink in rows 10 and 11 totals 6 pixels and row 12 is empty, the search goes on from
        // row 12. A piece no wider than minWidth keeps its upper part, so a narrow letter does not
        // lose its dot.
        if (emptyRow < 0 || pixels > kSpeckPixels || xb - xa <= minWidth) return top;
        start = emptyRow;
    }
}

// The case fold and the change to "oo" are written to the component first, so the component and
// its box carry the same code. The caller must make sure that n is a free slot.
void copyWholeComponent(const LrcContext* context, BlockObject& block, int n, int i) {
    CharBoxRecord& c = block.compBoxes[i];
    const int H = block.charHeight;
    if (c.code[0] != 0 && c.code[1] == 0) {
        c.code[0] = static_cast<char>(foldCaseByHeight(context, static_cast<unsigned char>(c.code[0]), c.h, H));
    } else if ((std::strcmp(c.code, "00") == 0 || std::strcmp(c.code, "OO") == 0) && c.h < H) {
        STR_Copy(c.code, "oo");
    }
    CharBoxRecord& box = block.boxes[n];
    box = c;
    box.owner = static_cast<int16_t>(i);
    box.mergedFlag = 0;
    box.passMark = 0;
}

// Makes the pieces of component i at its cut entries; the new box count.
int addPieces(const LrcContext* context, BlockObject& block, int n, int i) {
    const CharBoxRecord& c = block.compBoxes[i];
    const int cuts = std::clamp<int>(block.cutCount, 0, kCutListCapacity);
    const int start = n;
    int entries = 0;
    // Relies on the entries of one component lying next to each other in column order. For a
    // component over columns 10 to 39 with cuts at 20 and 30, the pieces are 10 to 19, 20 to 29
    // and 30 to 39.
    for (int k = 0; k < cuts; ++k) {
        const SegmentEntry& e = block.segments[k];
        if (e.y0 != i) continue;
        // The part left of the first cut has no entry of its own, so it takes the mark of that
        // first entry.
        if (entries == 0) n = BLK_AddPieceBox(&block, n, i, 0, c.x0, e.x0 - 1, c.y0, c.y0 + c.h - 1, e.x1);
        const bool nextOfSame = k + 1 < cuts && block.segments[k + 1].y0 == i;
        const int end = nextOfSame ? block.segments[k + 1].x0 - 1 : c.x0 + c.w - 1;
        n = BLK_AddPieceBox(&block, n, i, 0, e.x0, end, c.y0, c.y0 + c.h - 1, e.x1);
        ++entries;
    }
    if (entries >= 2) {
        // With a component 20 high and a letter height of 24 the limit is 6, so two pieces lower
        // than 6 rows undo the cuts. The whole component then overwrites the first piece, and the
        // count drops back to one box.
        const int thinLimit = std::min<int>(c.h, block.charHeight) / 3;
        int thin = 0;
        for (int k = start; k < n; ++k)
            if (block.boxes[k].h < thinLimit) ++thin;
        if (thin >= kThinPiecesOfOneLetter) {
            copyWholeComponent(context, block, start, i);
            n = start + 1;
        }
    }
    return n;
}

bool hasCutEntry(const BlockObject& block, int i) {
    // Uses the same limits as addPieces, so a component reported as cut here yields at least one
    // entry there.
    const int cuts = std::clamp<int>(block.cutCount, 0, kCutListCapacity);
    for (int k = 0; k < cuts; ++k)
        if (block.segments[k].y0 == i) return true;
    return false;
}

}  // namespace

bool shouldCutComponent(LrcContext* context, BlockObject* block, int i) {
    // An index outside the components counts as one character, so no cut is looked for.
    if (i < kFirstComponent || i >= std::min<int>(block->compCount, kCompCapacity)) return false;
    Component b{context, *block, i, block->compBoxes[i], block->charHeight};
    // A rule changes the component only when it returns Keep, so the rules after a Pass still see
    // the original reading. Moving a rule can change the result, since several overlap and rely on
    // earlier ones having settled their cases.
    for (const Rule rule : kKeepOrCutRules) {
        switch (rule(b)) {
        case Verdict::Pass: continue;
        case Verdict::Keep: return false;
        case Verdict::CutDirect: return true;
        case Verdict::Cut: return !cyrillicGuardKeeps(b);
        }
    }
    // No rule decided, so the component is cut unless the Cyrillic guard holds it.
    return !cyrillicGuardKeeps(b);
}

int BLK_AddPieceBox(BlockObject* block, int n, int i, int /*unused*/, int xa, int xb, int ya, int yb, int mark) {
    constexpr int kMaxBoxes = kBoxCapacity - 1;
    // When the array is full or the index is bad, n comes back unchanged, so a caller that chains
    // the calls just drops the piece.
    if (n < 0 || n >= kMaxBoxes || i < kFirstComponent || i >= kCompCapacity) return n;
    const CharBoxRecord& c = block->compBoxes[i];
    const int label = c.label;
    int top = ya, bottom = yb;
    // Only a piece of more than three rows and at least two columns is tightened to its own ink;
    // smaller ones keep the rows they were given.
    if (yb > ya + 2 && xb > xa) {
        top = pieceTop(*block, ya, yb, xa, xb, label);
        bottom = yb;
        for (int y = yb; y >= top; --y) {
            if (rowHasLabel(*block->image, y, xa, xb - 1, label)) {
                bottom = y;
                break;
            }
        }
    }
    // An empty or single-column range is widened to three columns: a piece at 12 becomes 12 to 14.
    // This keeps the width positive even after the trimming below.
    if (xb <= xa) {
        xb = xa + 2;
        bottom = yb;
    }
    if (yb <= ya + 2) bottom = ya + 1;

    const auto ink = [&](int x) { return x >= 0 && x < block->width ? block->colInk[x] : 0; };
    // An edge column with more ink than the one inside it is taken as part of the neighbouring
    // stroke and left out. With 3 pixels in the second last column and 9 in the last, the right
    // edge moves in by one. Each side loses at most one column.
    if (xb > 0 && ink(xb) > ink(xb - 1)) --xb;
    if (xa > 0 && ink(xa) > ink(xa + 1)) ++xa;

    CharBoxRecord& box = block->boxes[n];
    box.x0 = static_cast<int16_t>(xa);
    box.y0 = static_cast<int16_t>(top);
    box.x1 = static_cast<int16_t>(xb);
    box.y1 = static_cast<int16_t>(bottom);
    box.w = static_cast<int16_t>(xb - xa + 1);
    box.h = static_cast<int16_t>(bottom - top + 1);
    box.label = c.label;
    box.cellIndex = c.cellIndex;
    box.wordIndex = c.wordIndex;
    // The owner links the piece to its component, while trialIndex holds the same index plus one.
    box.owner = static_cast<int16_t>(i);
    box.trialIndex = static_cast<uint16_t>(i + 1);
    // The component's reading does not apply to a part of it, so the piece starts with no code and
    // a low score of 100.
    std::memset(box.code, 0, sizeof box.code);
    box.score = 100;
    box.passMark = static_cast<uint8_t>(mark);
    box.deleted = 0;
    box.mergedFlag = 0;
    box.skipFlag = 0;
    return n + 1;
}

int buildBoxesFromComponents(const LrcContext* context, BlockObject* block) {
    constexpr int kMaxBoxes = kBoxCapacity - 1;
    const int end = std::min<int>(block->compCount, kCompCapacity);
    int n = 0;
    // Boxes follow component order, with the pieces of a cut component from left to right. Once
    // the array is full, the remaining components get no box.
    for (int i = kFirstComponent; i < end && n < kMaxBoxes; ++i) {
        if (hasCutEntry(*block, i)) {
            n = addPieces(context, *block, n, i);
        } else {
            copyWholeComponent(context, *block, n, i);
            ++n;
        }
    }
    block->boxCount = static_cast<int16_t>(n);
    return n;
}

}  // namespace qx
