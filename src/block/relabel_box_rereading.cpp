// The last walk of the relabel pass over the working boxes. Confident readings stay;
// a doubled o or c, an L that is the left half of a U, and readings that do not fit their
// box are split at their middle or at the weakest column of a weighted scan, and the two
// parts replace the box when they read better than the whole.
#include "block/relabel_box_rereading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/box_ops.h"
#include "block/line_context.h"
#include "block/projection_shapes.h"
#include "block/relabel_box_split.h"
#include "block/relabel_pass.h"

namespace qx {

namespace {

// Picks, for one box at a time, between keeping its reading and cutting the box in two. examineBox
// sends doubled letters straight to the middle split, leaves confident readings alone and lets
// fittingRoute sort those that fit their box. DashTest and PairTest are steps inside fittingRoute
// and never leave it. A failed middle split falls to AfterRoutes, and a box not kept there goes on
// to the split search, where misfit readings start. Each successful cut made here moves the box
// index onto the right part, so the walk in rereadBoxes continues behind it.
enum class Route { Keep, MiddleSplit, DashTest, PairTest, AfterRoutes, SplitSearch };

// The box under examination with what the rules read.
struct Examined {
    LrcContext* context;
    BlockObject& block;
    int b;
    int H;   // the estimated character height
    int H0;  // the character height when the relabel pass began

    // Looked up on each call, because b moves and a split overwrites the record at b.
    CharBoxRecord& box() const { return block.boxes[b]; }
    // Stops at the first zero byte, so asking for the third byte of a one-byte code gives 0 and
    // not whatever lies behind the terminator.
    unsigned char c(int k) const {
        const CharBoxRecord& r = box();
        for (int j = 0; j < k; ++j)
            if (r.code[j] == 0) return 0;
        return static_cast<unsigned char>(r.code[k]);
    }
    bool single() const { return c(1) == 0; }
    bool is(const char* code) const { return std::strcmp(box().code, code) == 0; }
    bool has(unsigned char ch) const { return c(0) == ch || c(1) == ch; }
    int s() const { return box().score; }
    int w() const { return box().w; }
    int h() const { return box().h; }
    int lang() const { return block.language; }
    const CharBoxRecord* prev() const { return b > 0 ? &block.boxes[b - 1] : nullptr; }
    // Null at the end of the used boxes, also when boxCount exceeds the array; the owner tests
    // below are then both false.
    const CharBoxRecord* next() const {
        return b + 1 < std::min<int>(block.boxCount, kBoxCapacity) ? &block.boxes[b + 1] : nullptr;
    }
    bool nextFromOtherComponent() const { return next() && next()->owner != box().owner; }
    bool nextFromSameComponent() const { return next() && next()->owner == box().owner; }
    bool fits() const {
        const CharBoxRecord& r = box();
        return SPL_CodeFitsTopGap(r.code, r.x0, r.y0, r.w, r.h, &block) &&
               !BLK_CodeMisfitsSize(r.code, r.w, r.h, H, lang());
    }
    bool wide(unsigned char ch) const {
        return TXT_IsWideChar(ch) || (lang() == kLanguageCyrillic && TXT_IsWideCyrillic(ch));
    }
};

bool passedOver(const CharBoxRecord& r) {
    return r.deleted == 1 || r.skipFlag || r.score == 1 || r.score2 >= 700 || r.w <= 5;
}

// These readings go to the middle split whatever their score. In Cyrillic text an M counts as
// doubled only when very wide: with h 18 and H 20 it must be wider than 7 * 20 / 4 = 35 columns.
bool doubledLetter(const Examined& e) {
    if (e.is("oo") || e.is("00") || e.is("cc") || e.is("co")) return true;
    if (e.lang() != kLanguageCyrillic) return false;
    return e.is("ou") || (e.is("M") && e.w() > 7 * std::max(e.h(), e.H) / 4);
}

// The L must be no taller than H and at least three rows shorter than a neighbour, and the box
// after it must be a weak reading from the same component. With h 17, a next box of 20 rows
// qualifies and one of 19 does not.
bool lOverU(const Examined& e) {
    const CharBoxRecord* n = e.next();
    const CharBoxRecord* p = e.prev();
    return e.c(0) == 'L' && e.nextFromSameComponent() && n->score < 750 && e.h() - 1 < e.H &&
           (e.h() + 2 < n->h || (p && e.h() + 2 < p->h));
}

// Each line pairs a score floor with a width limit, and one match is enough to end the
// examination. The floor rises where the shape says less: a single letter no wider than H needs
// 700, a pair up to three entry heights wide needs 850.
bool confidentReading(const Examined& e) {
    const BlockObject& k = e.block;
    const CharBoxRecord& r = e.box();
    const unsigned char c0 = e.c(0);
    const int s = e.s(), w = e.w(), h = e.h(), H = e.H;
    // strchr also finds the terminator, so an empty code would match without the test of c0.
    if (s > 800 && e.single() && std::strchr("wWmM", c0) && c0 && w < 2 * h) return true;
    if (!e.single() && w <= 3 * e.H0 && s >= 850) return true;
    if (e.single() && w <= H && s >= 700) return true;
    if (e.c(2) != 0 && w <= 4 * e.H0 && s >= 800) return true;
    if (e.single() && !TXT_IsWideChar(c0) && w < k.doubleH && s >= 700 && e.fits()) return true;
    if (e.single() && (c0 == 'w' || c0 == 'W') && k.twoThirdsH <= w && w <= k.doubleH + 2 && s >= 700 &&
        SPL_IsWShape(r.x0, r.y0, w, h, &k))
        return true;
    if (((e.is("www") && w > 3 * H) || (e.is("ww") && w > k.doubleH)) && s > 800) return true;
    // A score of 701 to 750 is not enough alone; an h before the box or a colon after it, as in
    // "http:", must support it.
    if (e.is("ttp") && s > 700 && H < w && w < 5 * H / 2) {
        const CharBoxRecord* p = e.prev();
        const CharBoxRecord* n = e.next();
        if (s > 750 || (p && (p->code[0] == 'h' || p->code[0] == 'H')) || (n && n->code[0] == ':')) return true;
    }
    return e.single() && e.wide(c0) && k.twoThirdsH <= w && w <= k.threeHalvesH && s >= 700 && e.fits();
}

// A single letter outside the wide class must also stay under one and a half heights, since a
// wider box probably holds more than one letter.
bool readingFits(const Examined& e) {
    const bool wideTilde = e.c(0) == '~' && e.w() > e.block.halfH;
    return !wideTilde && e.fits() && (TXT_IsWideChar(e.c(0)) || !e.single() || e.w() < e.block.threeHalvesH);
}

// A pair goes on to be split when its score is doubtful and both letters are of regular width, or
// when its second byte is a full stop or comma and the next box belongs to another component. An
// "ea" scoring 800 is doubtful because e raises the limit to 815; "ab" at 800 is not.
Route pairTest(const Examined& e) {
    const int s = e.s();
    const bool eightOrSix = e.has('8') || e.has('6');
    const bool roundE = e.has('e') || e.is("oo");
    const bool doubtful = s < 785 || (e.h() < e.H && s < 850 && eightOrSix) || (roundE && (s < 815 || e.h() >= e.H));
    const bool regularPair = s > 450 && TXT_IsRegularWidthChar(e.c(0), e.lang()) &&
                             TXT_IsRegularWidthChar(e.c(1), e.lang()) && e.c(2) == 0 && e.w() <= 7 * e.H / 3;
    const bool markAfter = (s < 700 || e.c(0) == 'c' || e.c(0) == 'e') && (e.c(1) == '.' || e.c(1) == ',') &&
                           e.nextFromOtherComponent();
    return (doubtful && regularPair) || markAfter ? Route::DashTest : Route::AfterRoutes;
}

// A 4 beside a dash is cut only if it is lower than H and its component continues in the next box;
// other readings that get here are all cut.
Route dashTest(const Examined& e) {
    if (e.is("4-") || e.is("-4"))
        return e.nextFromSameComponent() && e.h() < e.H ? Route::MiddleSplit : Route::AfterRoutes;
    return Route::MiddleSplit;
}

Route fittingRoute(const Examined& e) {
    const int s = e.s();
    Route route;
    if ((e.c(0) == 't' || e.c(0) == 'r') && (e.c(1) == 'f' || e.c(1) == 't')) {
        route = s < 850 ? Route::DashTest : Route::PairTest;
    } else if (s < 850) {
        if (e.is("-8") || e.is("-6")) return Route::MiddleSplit;
        route = e.is("co") ? Route::DashTest : Route::PairTest;
    } else {
        route = Route::PairTest;
    }
    if (route == Route::PairTest) route = pairTest(e);
    return route == Route::DashTest ? dashTest(e) : route;
}

// Last chance to keep a reading before the costly search. Only AfterRoutes comes through here, so
// a reading that failed readingFits is searched even with a score that would pass.
bool keptAfterRoutes(const Examined& e) {
    const BlockObject& k = e.block;
    const int s = e.s(), w = e.w(), h = e.h();
    if (TXT_IsWideChar(e.c(0)) && s >= 701 && w <= k.doubleH) return true;
    if (!e.single() && w < k.doubleH && s >= 750) return true;
    if (e.single() && s > 600 && w < 6 * e.H / 5) return true;
    // A pair with T stays if it is at least H tall and neighbours do not tower over it: the
    // previous box may be at most two rows taller, the next at most one, and a next box must
    // exist.
    if (!e.single() && e.has('T') && s > 710 && h >= e.H) {
        const CharBoxRecord* p = e.prev();
        const CharBoxRecord* n = e.next();
        if (!(p && h + 2 < p->h) && n && n->h < h + 2) return true;
    }
    return false;
}

// ---- split search --------------------------------------------------------------------------

struct Part {
    // All four edges are inclusive, hence the + 1 in height().
    int x0, top, x1, bottom;
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    int height() const { return bottom - top + 1; }
    bool twoBytes() const { return code[0] != 0 && code[1] != 0; }
};

// A case-alike letter takes the form the box's height calls for.
void foldByHeight(char* code, int h, int H) {
    const auto c = static_cast<unsigned char>(code[0]);
    if (c != 0 && code[1] == 0 && TXT_IsCaseAlike(c))
        code[0] = static_cast<char>(h > H ? TXT_ToUpperLookalike(c) : TXT_ToLowerLookalike(c));
}

// Unchanged keeps the scan's positions and goes on, Rejected starts the scan afresh from the next
// column, Accepted replaces the box.
enum class Trial { Unchanged, Rejected, Accepted };

// pos1 is the best cut under loose limits, pos2 under strict ones; 0 means none yet. best1 and
// best2 hold their weights, so a later column must be at least as light to take over. workingScore
// starts as the whole box's score, then follows the latest trial, and resetScan leaves it alone
// because the final middle split reads it.
struct SplitScan {
    int best1, pos1, best2, pos2, lastInk;
    int workingScore;
    ShortCandidates leftCands{}, rightCands{};
};

Trial trySplitAt(Examined& e, SplitScan& scan, int p, Part& left, Part& right) {
    BlockObject& k = e.block;
    const CharBoxRecord& B = e.box();
    int lx0 = B.x0, ly0 = B.y0, lx1 = p - 1, ly1 = B.y1;
    // Only the tightened rows are used. The columns stay at the box edge and the cut, so the two
    // parts together cover the full width.
    BLK_TightenBox(&k, B.label, -1, &lx0, &ly0, &lx1, &ly1);
    left = Part{B.x0, ly0, p - 1, ly1};
    const int hL = left.height(), wL = p - B.x0;
    // A part small in both directions is tried only if it reaches near the bottom of the box; a
    // speck higher up gives no trial.
    if (!(hL >= k.thirdH || wL >= k.thirdH || B.y1 - ly1 <= k.quarterH)) return Trial::Unchanged;
    BLK_RecognizeBox(e.context, left.code, &left.score, k.image, static_cast<int16_t>(B.x0), static_cast<int16_t>(ly0),
                     static_cast<int16_t>(p - 1), static_cast<int16_t>(ly1), B.label, 0, -1, "ReLab2");
    // Takes the whole box's height, not the part's, so both halves are folded by the same measure.
    foldByHeight(left.code, B.h, e.H);
    scan.workingScore = left.score;
    if (left.twoBytes() && wL < k.fourFifthsH && hL < e.H && left.score < 750) return Trial::Unchanged;
    // Taken before the right part is recognized through the same context.
    BLK_CopyCandidates(e.context, &scan.leftCands);

    int rx0 = p, ry0 = B.y0, rx1 = B.x1, ry1 = B.y1;
    BLK_TightenBox(&k, B.label, -1, &rx0, &ry0, &rx1, &ry1);
    right = Part{p, ry0, B.x1, ry1};
    const int hR = right.height(), wR = B.x1 - p + 1;
    // Stricter than on the left: a small low part, such as a full stop, also needs the next box to
    // come from another component.
    if (!(hR >= k.thirdH || wR >= k.thirdH || (B.y1 - ry1 <= k.quarterH && e.nextFromOtherComponent())))
        return Trial::Unchanged;
    BLK_RecognizeBox(e.context, right.code, &right.score, k.image, static_cast<int16_t>(p), static_cast<int16_t>(ry0),
                     static_cast<int16_t>(B.x1), static_cast<int16_t>(ry1), B.label, 0, -1, "ReLab3");
    foldByHeight(right.code, B.h, e.H);
    BLK_CopyCandidates(e.context, &scan.rightCands);
    const int sL = left.score, sR = right.score, s = B.score;
    const int avg = (sL + sR) / 2;
    scan.workingScore = avg;

    // Shortcut past the shape tests below, for a poor whole whose strict and loose scans agree on
    // the column. With s 550 and parts of 720 and 690 the average is 705, so the cut stands.
    if (avg >= 700 && avg >= s && p == scan.pos1 && s <= 600) return Trial::Accepted;
    const bool twoByteWeak = (left.twoBytes() || right.twoBytes()) && (s >= 731 || sL < 500 || sR < 500);
    const bool unread = sL < 101 || sR < 101;
    const bool tooShort = hL < k.halfH || hR < k.halfH || hR <= hL / 3 || hL <= hR / 3;
    const bool misfit = BLK_CodeMisfitsSize(left.code, wL, hL, e.H, e.lang()) ||
                        BLK_CodeMisfitsSize(right.code, wR, hR, e.H, e.lang());
    // A round letter cut down its middle leaves two arcs that read as a bracket pair.
    const bool brackets = std::strcmp(left.code, "(") == 0 && std::strcmp(right.code, ")") == 0;
    if (twoByteWeak || unread || avg < s || tooShort || misfit || brackets) return Trial::Rejected;
    return Trial::Accepted;
}

enum class SearchEnd { NoSplit, Split, PassEnds };

SearchEnd splitSearch(Examined& e, SplitScan& scan) {
    BlockObject& k = e.block;
    const CharBoxRecord& B = e.box();
    const int x0 = B.x0, w = B.w, h = B.h;
    const int mid = x0 + w / 2;
    const int q = std::max<int>(k.quarterH, 3);
    const int gapInk = std::max<int>(k.halfH, 5);
    // Columns outside the block read as 0, that is as blank, so the look-ahead to c + 2 needs no
    // check of its own.
    const auto I = [&](int c) { return c >= 0 && c < k.width ? k.colInk[c] : 0; };
    const auto R = [&](int c) { return c >= 0 && c < k.width ? k.colRuns[c] : 0; };
    const auto W = [&](int c) { return c >= 0 && c < k.width ? k.colWeight[c] : 0; };
    const auto resetScan = [&] {
        scan.best1 = k.halfH;
        scan.pos1 = 0;
        scan.best2 = q;
        scan.pos2 = 0;
        scan.lastInk = 0;
    };
    resetScan();
    const int lastColumn = x0 + w - 3;
    for (int c = x0 + 2; c < x0 + w - 2; ++c) {
        // Half the distance from the middle is added to the weight, so a central column wins over
        // a slightly lighter one near the edge. With mid 115, column 105 of weight 2 gives 7 and
        // column 113 of weight 5 gives 6. On a tie the later column wins.
        const int tw = W(c) + std::abs(c - mid) / 2;
        if (tw <= scan.best1 && R(c) < 3 && I(c) < 9 * h / 10) scan.best1 = tw, scan.pos1 = c;
        if (I(c) < q && tw <= scan.best2 && R(c) < 2) scan.best2 = tw, scan.pos2 = c;
        const bool gapColumn = I(c) < gapInk && (R(c) < 2 || R(c + 1) < 2 || R(c + 2) < 2);
        bool tryNow = false;
        // Gap columns only gather candidates. The cut is tried at the first inked column after a
        // candidate was found, when the gap has been crossed.
        if (c < lastColumn) {
            if (gapColumn) continue;
            if (scan.pos2 == 0) {
                scan.lastInk = c;
                continue;
            }
            tryNow = true;
        } else if (scan.pos2 != 0) {
            tryNow = true;
        } else if (scan.pos1 != 0 && w > e.H) {
            // No strict cut was found in a box wider than H, so the loose one is used; lastInk is
            // set to 1 only to pass the ink test below.
            scan.lastInk = 1;
            scan.pos2 = scan.pos1;
            tryNow = true;
        }
        if (!tryNow) continue;
        const int p = scan.pos2;
        // A cut needs ink before it, at least four columns on its left and five from it to the
        // right edge. For a box from 100 to 129 that allows 104 to 125. On failure lastInk moves
        // past p, so this column is not tried again.
        if (!(scan.lastInk != 0 && scan.lastInk < p && B.x1 - p > 3 && p - x0 > 3)) {
            scan.lastInk = c;
            continue;
        }
        Part left{}, right{};
        const Trial trial = trySplitAt(e, scan, p, left, right);
        if (trial == Trial::Unchanged) continue;
        if (trial == Trial::Rejected) {
            resetScan();
            continue;
        }
        const SplitPart leftPart{left.x0, left.top, left.x1, left.bottom, left.code, left.score, &scan.leftCands};
        const SplitPart rightPart{right.x0, right.top, right.x1, right.bottom, right.code, right.score,
                                  &scan.rightCands};
        if (BLK_ReplaceByTwo(k.boxes, e.b, &k.boxCount, leftPart, rightPart) == 0) return SearchEnd::NoSplit;
        // Steps onto the right part, so the caller's loop increment passes both halves.
        ++e.b;
        return k.boxCount > kRereadBoxLimit ? SearchEnd::PassEnds : SearchEnd::Split;
    }
    return SearchEnd::NoSplit;
}

// Tried after the search found nothing, for a weak single letter wider than H. A box more than one
// row taller than H qualifies only if the last score read was 0.
bool wantsFinalMiddleSplit(const Examined& e, int workingScore) {
    return e.lang() != kLanguageCyrillic && e.single() && e.s() < 600 && e.w() > e.H && !TXT_IsWideChar(e.c(0)) &&
           (workingScore == 0 || e.h() <= e.H + 1);
}

bool middleSplit(Examined& e, SplitScan& scan) {
    if (SpMid(e.context, &e.block, e.b, &e.block.boxCount, &scan.leftCands, &scan.rightCands, 0) == 0) return false;
    ++e.b;
    return true;
}

// Examines box b; false when the whole pass must end. b moves past a split's right part.
bool examineBox(Examined& e) {
    SplitScan scan{};
    scan.workingScore = e.s();
    Route route = Route::SplitSearch;
    if (doubledLetter(e)) {
        route = Route::MiddleSplit;
    } else {
        if (lOverU(e) && SpNb(e.context, &e.block, e.b, 1)) return true;
        if (confidentReading(e)) return true;
        route = readingFits(e) ? fittingRoute(e) : Route::SplitSearch;
    }
    if (route == Route::MiddleSplit) {
        if (middleSplit(e, scan)) return true;
        route = Route::AfterRoutes;
    }
    if (route == Route::AfterRoutes && keptAfterRoutes(e)) return true;
    if (e.w() < e.block.halfH) return true;
    switch (splitSearch(e, scan)) {
    case SearchEnd::PassEnds: return false;
    case SearchEnd::Split: return true;
    case SearchEnd::NoSplit: break;
    }
    if (wantsFinalMiddleSplit(e, scan.workingScore)) middleSplit(e, scan);
    return true;
}

}  // namespace

int BLK_ReplaceByTwo(CharBoxRecord* boxes, int b, int16_t* count, const SplitPart& left, const SplitPart& right) {
    // The array must have room for the extra box as well.
    if (b < 0 || b >= *count || b >= kBoxCapacity - 2 || *count >= kBoxCapacity) return 0;
    const auto place = [](CharBoxRecord& box, const SplitPart& part) {
        box.x0 = static_cast<int16_t>(part.x0);
        box.y0 = static_cast<int16_t>(part.y0);
        box.x1 = static_cast<int16_t>(part.x1);
        box.y1 = static_cast<int16_t>(part.y1);
        box.w = static_cast<int16_t>(part.x1 - part.x0 + 1);
        box.h = static_cast<int16_t>(part.y1 - part.y0 + 1);
        // Cleared first so that no byte of a longer old code survives; a null code leaves the box
        // unread.
        std::memset(box.code, 0, sizeof box.code);
        if (part.code) STR_CopyChar(box.code, part.code);
        box.score = static_cast<uint16_t>(part.score);
        box.passMark = kSplitMark;
        box.skipFlag = 0;
        if (part.cands) box.cands = *part.cands;
    };
    place(boxes[b], left);
    // Runs after the left part is placed, so box b + 1 starts as a copy of it and the right part
    // inherits the fields place does not write, such as owner and label. The copy goes backward
    // because the ranges overlap: with b 2 and count 5, boxes 2 to 4 move to 3 to 5.
    std::copy_backward(boxes + b, boxes + *count, boxes + *count + 1);
    ++*count;
    place(boxes[b + 1], right);
    return b + 1;
}

void rereadBoxes(LrcContext* context, BlockObject* block, int refHeight, int entryHeight) {
    // The bound is read again on each turn, because splits raise boxCount during the walk.
    for (int b = 0; b < std::min<int>(block->boxCount, kBoxCapacity); ++b) {
        if (passedOver(block->boxes[b])) continue;
        Examined e{context, *block, b, refHeight, entryHeight};
        const bool goOn = examineBox(e);
        b = e.b;
        if (!goOn) return;
    }
}

}  // namespace qx
