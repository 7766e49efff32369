// The broken-symbol walk over the working boxes: dots, quotation marks and angle
// brackets that labelling cut apart, digit runs, and the pieces of Chinese characters.
#include "textfix/symbol_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/box_predicates.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "block/relabel_cut_columns.h"
#include "textfix/box_view.h"
#include "textfix/split_merge_acceptance.h"

namespace qx {
namespace {

constexpr char kEllipsis[] = "…";
constexpr char kOpenQuote[] = "“";
constexpr char kCloseQuote[] = "”";
constexpr int kConfidentReading = 600;
constexpr int kDigitScore = 701;
constexpr int kMaxDigitPieces = 5;
// A label ':' of these fields is followed by a number the pass must not touch.
constexpr int kPhoneSkip = 7;
constexpr int kPostCodeSkip = 5;
constexpr int kAddressRunSkip = 10;

int lead(const char* code) { return static_cast<unsigned char>(code[0]); }
bool is(const char* code, const char* text) { return std::strcmp(code, text) == 0; }
bool loneIs(const char* code, char c) { return code[0] == c && code[1] == 0; }
bool lone(const char* code) { return code[0] != 0 && code[1] == 0; }
bool loneClass(const char* code, bool (*test)(unsigned char)) { return lone(code) && test(uint8_t(code[0])); }
bool chinese128(const CharBoxRecord* box) { return box && lead(box->code2) >= 128; }
bool chinese(const CharBoxRecord* box) { return box && lead(box->code2) >= 160; }
bool isDoubleQuote(const char* code) { return loneIs(code, '"') || is(code, kOpenQuote) || is(code, kCloseQuote); }

bool hasCand(const ShortCandidates& list, const char* code) {
    const int n = std::clamp<int>(list.count, 0, kShortCands);
    for (int k = 0; k < n; ++k)
        if (std::strncmp(list.codes[k], code, kCandCodeBytes) == 0) return true;
    return false;
}
// The first double quote of the list, or null.
const char* doubleQuoteCand(const ShortCandidates& list) {
    const int n = std::clamp<int>(list.count, 0, kShortCands);
    for (int k = 0; k < n; ++k)
        if (isDoubleQuote(list.codes[k])) return list.codes[k];
    return nullptr;
}
bool hasDoubleQuoteCand(const ShortCandidates& list) { return doubleQuoteCand(list) != nullptr; }

// The walk's view of the box at i and its neighbours.
struct Walk {
    LrcContext* context;
    BlockObject& block;
    int i = 0;
    bool quoteOpen = true;  // the next double quote opens
    // Set by the label steps when a number is expected next and used up by the following digitRun,
    // which passes it on so that weakly read wide boxes may be cut into digits.
    bool labelSkip = false;
    int meanWidth = 0;

    int H() const { return block.charHeight; }
    // Read anew at each use, because merges and digit splits change boxCount while the walk goes
    // on.
    int count() const { return std::clamp<int>(block.boxCount, 0, kBoxCapacity); }
    CharBoxRecord* at(int j) { return boxAt(block, j); }
    CharBoxRecord& c() { return block.boxes[i]; }
    CharBoxRecord* p() { return at(i - 1); }
    CharBoxRecord* pp() { return at(i - 2); }
    CharBoxRecord* n() { return at(i + 1); }
    // The box two after c, when it stands within a word's distance of n.
    CharBoxRecord* nn() {
        // The result is also null when the box exists but stands too far away, so null does not
        // mean the end of the line. With a word gap of 12 and H = 40 the distance must be under
        // 20.
        CharBoxRecord* next = n();
        CharBoxRecord* after = at(i + 2);
        if (!next || !after) return nullptr;
        return after->x0 - next->x1 < std::max<int>(block.wordGap, H() / 2) ? after : nullptr;
    }
    bool dot(int j) { return at(j) && LSP_IsDotBox(*at(j), H()); }
    void merge(int boxes) { LSP_MergeBoxRun(&block, i, boxes); }
    void open(CharBoxRecord& box) {
        setCode(box.code2, kOpenQuote);
        quoteOpen = false;
    }
    void close(CharBoxRecord& box) {
        setCode(box.code2, kCloseQuote);
        quoteOpen = true;
    }
};

// What a step did with the box: nothing yet, ended it, or moved the walk on by some boxes.
struct Step {
    bool ends = false;
    int skip = 0;
};
constexpr Step kGoOn{};
constexpr Step kEnds{true, 0};

// ---- Dots ----

bool dots(Walk& w) {
    // A box must follow the third dot here; ellipsisAtEnd also takes three near dots that end the
    // line.
    if (!(w.i + 3 < w.count() && w.dot(w.i) && w.dot(w.i + 1) && w.dot(w.i + 2))) return false;
    setCode(w.c().code2, kEllipsis);
    if (w.i + 5 < w.count() && w.dot(w.i + 3) && w.dot(w.i + 4)) {
        // Five or six dots: the first stays one dot wide, the rest make the second.
        CharBoxRecord& second = *w.n();
        setCode(second.code2, kEllipsis);
        // Six dots at boxes 0 to 5 of 8 leave box 0 as the first ellipsis and fold boxes 1 to 5
        // into the second; with five dots, boxes 1 to 4 are folded.
        const int run = w.dot(w.i + 5) && w.i + 6 < w.count() ? 5 : 4;
        LSP_MergeBoxRun(&w.block, w.i + 1, run);
    } else {
        w.merge(3);
    }
    return true;
}

// ---- Raised marks ----

bool raisedAgainst(const CharBoxRecord& c, const CharBoxRecord* x, int H) {
    // Raised means that x ends at least H/3 lower than c, 12 rows for H = 36, but starts no lower
    // than about the middle of c, which rules out a box that merely lies below. A missing x gives
    // false.
    return x && x->y1 - c.y1 >= H / 3 && x->y0 - c.y0 <= c.h / 2;
}

bool raised(Walk& w) { return raisedAgainst(w.c(), w.p(), w.H()) || raisedAgainst(w.c(), w.pp(), w.H()); }

bool raisedBeforeNext(Walk& w) {
    const CharBoxRecord& c = w.c();
    const CharBoxRecord* n = w.n();
    const CharBoxRecord* nn = w.nn();
    const int H = w.H();
    if (n && n->y1 - c.y1 > H / 3 && n->y0 - c.y0 <= c.h / 2) return true;
    // The next box lies wholly below c and is small, like a comma after a closing mark; it would
    // fail the top test above.
    if (n && c.y1 < n->y0 && n->h <= 2 * c.h / 3) return true;
    return nn && nn->y1 - c.y1 > H / 3;
}

int colTopAt(const BlockObject& block, int x) {
    return x >= 0 && x < block.width && block.colTop ? block.colTop[x] : block.height - 1;
}

// A raised box read as a letter may be an opening or closing quotation mark.
Step raisedMark(Walk& w) {
    CharBoxRecord& c = w.c();
    const int H = w.H();
    if (!((raised(w) || isDoubleQuote(c.code2)) && raisedBeforeNext(w))) return kGoOn;
    const bool sized = c.h > H / 4 && c.h <= std::max(w.block.height / 3, 2 * H / 3);
    // A double mark is nearly as wide as high: for a width of 16 the height must be under 20, or
    // under 24 when a double quote is among the candidates.
    if (!(sized && (c.h < 5 * c.w / 4 || (c.h < 3 * c.w / 2 && hasDoubleQuoteCand(c.cands))))) return kGoOn;

    const int s0 = c.score2;
    const int middle = (c.x0 + c.x1) / 2;
    // Two separate strokes leave a hollow between them, where the ink starts low or is missing.
    // Ink in the upper two thirds of the middle column therefore speaks for a real letter.
    const bool inkHigh = colTopAt(w.block, middle) - c.y0 <= 2 * c.h / 3;
    const bool letterLike = loneIs(c.code2, 'M') || loneIs(c.code2, 'a') || loneIs(c.code2, 'o') ||
                            loneIs(c.code2, '4') || is(c.code2, "tt");
    // A trusted reading skips the half reading, so trial stays empty and the tests below rest on
    // the box's own code and candidates.
    const bool trusted = s0 >= 600 && !isDoubleQuote(c.code2) && !loneIs(c.code2, 'n') && inkHigh && !letterLike;
    const ShortCandidates* cands = &c.cands;
    char trial[kCandCodeBytes] = {};
    CharBoxRecord& scratch = w.block.boxes[std::clamp<int>(w.block.boxCount, 0, kBoxCapacity - 1)];
    if (!trusted) {
        // Picks the column of the three around the middle whose ink starts lowest, as the gap
        // between the strokes: tops of 112, 130 and 118 keep the middle. The part up to there
        // holds the left stroke, whose reading tells the side.
        int cut = middle;
        if (colTopAt(w.block, middle + 1) > colTopAt(w.block, cut)) cut = middle + 1;
        if (colTopAt(w.block, middle - 1) > colTopAt(w.block, cut)) cut = middle - 1;
        uint16_t score = 0;
        BLK_RecognizeBox(w.context, trial, &score, w.block.image, c.x0, c.y0, int16_t(cut), c.y1, -1,
                         int16_t(H), -1, "MrBSp");
        BLK_CopyCandidates(w.context, &scratch.cands);
        cands = &scratch.cands;
        const int first = lead(trial);
        if (first == '6' || first == '(' || first == '<' || first == 'c' || first == 'C') {
            setCode(c.code2, kOpenQuote);
            c.score2 = uint16_t(s0);
            return kEnds;
        }
    }
    // A mark told by its shape leaves the quote state as it is; only the letter-like
    // readings below, whose shape says nothing of the side, consult and turn it.
    if (hasCand(*cands, "(") || hasCand(*cands, "C")) {
        setCode(c.code2, kOpenQuote);
        return kEnds;
    }
    if (loneIs(trial, ',') || loneIs(trial, ')') || loneIs(trial, '>') || hasCand(*cands, ")") || is(c.code2, "刀")) {
        setCode(c.code2, kCloseQuote);
        return kEnds;
    }
    const bool narrow = c.w < c.h;
    if (const char* quote = narrow ? doubleQuoteCand(*cands) : nullptr) {
        setCode(c.code2, quote);
        return kEnds;
    }
    if (!narrow && (loneIs(c.code2, 'a') || loneIs(c.code2, '4'))) {
        w.open(c);
        return kEnds;
    }
    if (!narrow && loneIs(c.code2, 'H')) {
        if (!w.quoteOpen) w.close(c);
        else w.open(c);
        return kEnds;
    }
    return kGoOn;
}

// Two raised pieces side by side make one quotation mark.
Step raisedPair(Walk& w) {
    CharBoxRecord& c = w.c();
    CharBoxRecord* n = w.n();
    CharBoxRecord* p = w.p();
    CharBoxRecord* nn = w.nn();
    const int H = w.H();
    if (!n) return kGoOn;
    const bool afterEllipsis = p && is(p->code2, kEllipsis) && p->y1 > c.y1;
    const bool raisedHere = raisedAgainst(c, p, H) || raisedAgainst(c, w.pp(), H) || (nn && raisedAgainst(c, nn, H));
    if (!(raisedHere || afterEllipsis)) return kGoOn;
    if (p && c.y0 - p->y0 >= H / 3) return kGoOn;
    const int jointTop = std::min(c.y0, n->y0), jointBottom = std::max(c.y1, n->y1);
    const int span = n->x1 - c.x0;
    // Both pieces must match in top and bottom and stand close: with H = 40 they differ by at most
    // 5 rows, are at most 27 high, and a joint height of 20 allows a span under 32.
    if (!(std::abs(c.y0 - n->y0) <= H / 8 && std::abs(c.y1 - n->y1) <= H / 8 && c.h <= 2 * H / 3 + 1 &&
          n->h <= 2 * H / 3 + 1 && span < H && span < 8 * (jointBottom - jointTop + 1) / 5))
        return kGoOn;
    // This points into the record that close and open overwrite, so the three tests are finished
    // before either is called.
    const char* a = c.code2;
    const char* b = n->code2;
    // Closing wins over opening when both apply. While a quote is open, every pair that gets this
    // far closes it, whatever its shape.
    const bool closes = loneIs(a, ',') || loneIs(a, '>') || loneIs(b, ',') || !w.quoteOpen || hasCand(c.cands, ")") ||
                        hasCand(c.cands, ",") || is(a, "，") || is(b, "，");
    const bool opens = loneIs(a, '6') || loneIs(a, 'c') || loneIs(a, 'C') || loneIs(a, '<') || loneIs(b, '6') ||
                       loneIs(b, '(') || loneIs(b, '<') || hasCand(c.cands, "6") || hasCand(c.cands, "(") ||
                       loneIs(b, 'c') || chinese(nn);
    const bool strokes = loneClass(a, TXT_IsOneLike) || loneIs(a, '\'') || loneIs(b, '\'');
    if (closes) w.close(c);
    else if (opens || strokes) w.open(c);
    else return kGoOn;
    w.merge(2);
    return kEnds;
}

void quoteBesideChinese(Walk& w) {
    CharBoxRecord& c = w.c();
    if (!loneIs(c.code2, '"')) return;
    if (!(chinese128(w.p()) || chinese128(w.pp()) || chinese128(w.n()))) return;
    if (!w.quoteOpen || loneIs(c.cands.codes[0], ',')) w.close(c);
    else w.open(c);
}

void doorBesideD(Walk& w) {
    CharBoxRecord& c = w.c();
    CharBoxRecord* p = w.p();
    if (!(loneIs(c.code2, 'D') && p && is(p->code2, "门") && c.score2 < 800)) return;
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    BLK_RecognizeBoxEx(w.context, code, &score, w.block.image, c.x0, c.y0, c.x1, c.y1, -1, -1, 0, "MrBSp");
    if (score > c.score2) {
        setCode(c.code2, code);
        c.score2 = score;
    }
}

void doubledAngles(Walk& w) {
    CharBoxRecord& c = w.c();
    CharBoxRecord* n = w.n();
    if (!(n && n->x0 - c.x0 < c.h && c.h > 2 * w.H() / 3)) return;
    if (loneIs(c.code2, '<') && loneIs(n->code2, '<')) setCode(c.code2, "《");
    else if (loneIs(c.code2, '>') && loneIs(n->code2, '>')) setCode(c.code2, "》");
}

// ---- Steps every box gets ----

Step ellipsisAtEnd(Walk& w) {
    if (w.nn() && w.dot(w.i) && w.dot(w.i + 1) && w.dot(w.i + 2)) {
        setCode(w.c().code2, kEllipsis);
        w.merge(3);
        return kEnds;
    }
    return kGoOn;
}

Step squeezedBrackets(Walk& w) {
    CharBoxRecord& c = w.c();
    CharBoxRecord* n = w.n();
    // Two brackets squeezed into less than 4/5 of their height are the sides of a round "0": under
    // 32 columns for a height of 40. The 800 is a set value, not a measured score.
    if (n && loneIs(c.code2, '(') && loneIs(n->code2, ')') && n->x1 - c.x0 < 4 * c.h / 5) {
        setCode(c.code2, "0");
        c.score2 = 800;
        w.merge(2);
        return kEnds;
    }
    return kGoOn;
}

Step digitRun(Walk& w) {
    if (!(w.i + 2 < w.count())) return kGoOn;
    int j = w.i;
    // The pass moves a copy of the index, so a run too short to skip leaves the walk where it is.
    // If it starts at box 4 and its last digit is box 11, skip is 7 and the walk goes on at box
    // 12.
    const int digits = LSP_DigitRunPass(w.context, &w.block, &j, w.labelSkip);
    w.labelSkip = false;
    if (digits > 5 && j > w.i) return {true, j - w.i};
    return kGoOn;
}

Step labelNumbers(Walk& w) {
    CharBoxRecord* p = w.p();
    if (!loneIs(w.c().code2, ':') || !p) return kGoOn;
    if (is(p->code2, "话") || is(p->code2, "真") || is(p->code2, "机")) {
        // From a colon at box 3 the walk resumes at box 3 + 1 + 7 = 11; the flag stays set for the
        // digit step there.
        w.labelSkip = true;
        return {true, kPhoneSkip};
    }
    if (is(p->code2, "编")) {
        w.labelSkip = true;
        return {true, kPostCodeSkip};
    }
    return kGoOn;
}

Step addressRun(Walk& w) {
    if (!(w.i + kAddressRunSkip < w.count())) return kGoOn;
    // The scan may rewrite a low mark inside the run, even when the run turns out too short to be
    // skipped.
    const int run = LSP_ScanAddressRun(&w.block, w.i);
    return run > kAddressRunSkip ? Step{true, run} : kGoOn;
}

Step labelColon(Walk& w) {
    if (!LSP_IsLabelColon(&w.block, w.i)) return kGoOn;
    w.labelSkip = true;
    // c is the last character of the label and the extra box is its colon, so the walk lands on
    // the first box of the number with the flag set.
    return {false, 1};
}

// Latin words: a letter read the same both ways before a confident letter keeps them apart.
Step latinWord(Walk& w) {
    if (w.block.latinPassSwitch) return kGoOn;
    CharBoxRecord& c = w.c();
    CharBoxRecord* p = w.p();
    const int H = w.H();
    if (!(p && loneClass(p->code2, TXT_IsAsciiLetter) && is(p->code, p->code2) && p->h > H / 2 && c.h > H / 2 &&
          c.score2 >= 601))
        return kGoOn;
    if (c.h - p->h >= H / 8 && c.x0 - p->x1 >= H / 4) return kGoOn;
    if (!loneClass(c.code2, TXT_IsAsciiLetter)) return kGoOn;
    CharBoxRecord* n = w.n();
    CharBoxRecord* nn = w.nn();
    // Even at 700 or less the letter is kept apart if nothing close follows n, or if the box after
    // n is more than twice as far from n as c is from p: over 8 columns when c is 4 from p.
    if (c.score2 > 700 || !nn || (n && nn->x0 - n->x1 > 2 * (c.x0 - p->x1))) return kEnds;
    return kGoOn;
}

Step manyPieces(Walk& w) {
    CharBoxRecord* third = w.at(w.i + 2);
    if (!(w.i + 2 < w.count() && third && third->x1 - w.c().x0 < 4 * std::max<int>(w.H(), w.block.charWidth) / 3))
        return kGoOn;
    const int k = NSpMr(w.context, &w.block, w.i);
    if (k <= 0) return kGoOn;
    w.merge(k);
    return kEnds;
}

Step twoPieces(Walk& w) {
    CharBoxRecord& c = w.c();
    CharBoxRecord* n = w.n();
    if (!n) return kGoOn;
    CharBoxRecord* p = w.p();
    CharBoxRecord* nn = w.nn();
    // Two first readings of 900 or more block the pair reading in upright text, but not the
    // punctuation test further down. A slash pair is tried regardless.
    const bool bothConfident = !w.block.latinPassSwitch && c.score >= 900 && n->score >= 900;
    const bool slashPair = is(c.code2, "/j") || (loneIs(c.code2, '/') && loneIs(n->code2, 'L'));
    if (!bothConfident || slashPair) {
        const int kind = LSP_MergeKind(&w.block, &c, n, p, nn, w.meanWidth);
        // The neighbour nn is null when it stands far off, and the pair is then judged as having
        // none on the right. Mr2Spok takes the two neighbours in the opposite order.
        if (kind != 0 && Mr2Spok(w.context, &w.block, &c, n, nn, p, kind)) {
            w.merge(2);
            return kEnds;
        }
    }
    if (IsMr2SpS(w.context, &w.block, &c, n)) {
        w.merge(2);
        return kEnds;
    }
    // A second try past the geometry: a thin stroke close after c, next to Chinese text, is judged
    // by its reading. Kind 0 rules out acceptance at once, so the full set of rules applies.
    const bool strokeAfter = (chinese(p) || chinese(nn)) && loneClass(n->code2, TXT_IsOneLike) &&
                             n->x0 - c.x1 <= std::max(w.H() / 8, 4) && n->w > c.w;
    if (strokeAfter && Mr2Spok(w.context, &w.block, &c, n, nn, p, 0)) {
        w.merge(2);
        return kEnds;
    }
    return kGoOn;
}

// Identity cards: a box the first recognition hardly read is read once more.
void unreadBox(Walk& w) {
    CharBoxRecord& c = w.c();
    if (!(w.block.idCardMode && c.score2 == 0 && c.score <= 350 && c.w >= 2 && c.h >= 2)) return;
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    BLK_RecognizeBoxEx(w.context, code, &score, w.block.image, c.x0, c.y0, c.x1, c.y1, -1, -1, 0, "MrBSp");
    if (score >= 650 && LSP_CheckPunctBox(code, c.w, c.h, w.H() / 2, w.block.latinPassSwitch)) {
        setCode(c.code2, code);
        c.score2 = score;
    } else {
        // The second attempt did not give a reliable reading either, so the box is left with an
        // empty code.
        c.code2[0] = 0;
    }
}

// The steps for one box; the walk then moves on by 1 + skip.
Step walkBox(Walk& w) {
    // Dots go before the quote and merge steps, which could otherwise pair them up; in swapped
    // text two of them would become a colon.
    if (dots(w)) return kEnds;
    CharBoxRecord& c = w.c();
    const bool zeroLike8 = w.block.language == 8 && loneClass(c.code2, TXT_IsZeroLike);
    const bool shapeSteps = !w.block.idCardMode && w.count() > 1 && !zeroLike8 && !is(c.code2, kOpenQuote) &&
                            !is(c.code2, kCloseQuote);
    if (shapeSteps) {
        if (raisedMark(w).ends) return kEnds;
        if (raisedPair(w).ends) return kEnds;
        quoteBesideChinese(w);
        doorBesideD(w);
        doubledAngles(w);
    }
    if (ellipsisAtEnd(w).ends || squeezedBrackets(w).ends) return kEnds;
    // Numbers and addresses are passed over before the merge steps, so that their characters are
    // not joined into Chinese ones.
    for (Step (*step)(Walk&) : {digitRun, labelNumbers, addressRun}) {
        const Step s = step(w);
        if (s.ends) return s;
    }
    const Step colon = labelColon(w);
    if (colon.skip) return colon;
    if (w.block.latinPassSwitch && (loneIs(c.code2, ')') || (w.n() && loneIs(w.n()->code2, ')')))) return kEnds;
    if (latinWord(w).ends) return kEnds;
    // Groups are tried before pairs, since folding the first two of three pieces would leave the
    // third alone.
    if (manyPieces(w).ends || twoPieces(w).ends) return kEnds;
    unreadBox(w);
    return kEnds;
}

// ---- Digit splitting ----

bool digitLikePiece(const char* code) { return loneClass(code, TXT_IsDigitLike) || loneIs(code, '-'); }

int largestTopNear(const BlockObject& block, int x) {
    int best = x;
    for (int d = -2; d <= 2; ++d)
        if (colTopAt(block, x + d) > colTopAt(block, best)) best = x + d;
    return best;
}

}  // namespace

int MrBSp(LrcContext* context, BlockObject* block) {
    if (!context || !block) return 1;
    Walk w{context, *block};
    // Taken once, before merges change the widths, so the whole walk measures its pairs against
    // the same mean.
    w.meanWidth = BLK_AvgConfidentWidth(block);
    while (w.i < w.count()) {
        const Step s = walkBox(w);
        w.i += 1 + std::max(s.skip, 0);
    }
    return 1;
}

// Walks right from *i while the boxes could belong to a number and returns a weighted count. *i
// moves to the last digit from 2 to 9, or stays if there is none. A confidently read "2301-456"
// counts 6: 2, 3, the dash, 4, 5 and 6.
int LSP_DigitRunPass(LrcContext* context, BlockObject* block, int* i, int labelSkip) {
    if (!block || !i) return 0;
    const int H = block->charHeight;
    int digits = 0;
    int lastDigit = -1;
    bool confidentPart = true;
    for (int j = *i; j < std::clamp<int>(block->boxCount, 0, kBoxCapacity); ++j) {
        CharBoxRecord& b = block->boxes[j];
        if (is(b.code2, "转")) continue;
        const CharBoxRecord* prev = j > *i ? &block->boxes[j - 1] : nullptr;
        // After the first word gap the scores stop mattering and boxes are judged by their codes
        // alone.
        if (prev && b.x0 - prev->x1 > block->wordGap) confidentPart = false;
        if (b.score2 >= kConfidentReading || !confidentPart) {
            if (prev && b.x0 - prev->x1 >= 2 * H && !loneIs(prev->code2, ':')) break;
            const int c = lead(b.code2);
            // "1" and "0" pass through the tolerated signs below without counting, as plain
            // strokes and rings read like them.
            if (TXT_IsDigit(uint8_t(c)) && c != '1' && c != '0') {
                digits += TXT_IsDigit(uint8_t(b.code2[1])) ? 2 : 1;
                lastDigit = j;
            } else if (loneIs(b.code2, '-')) {
                ++digits;
            } else if (!(loneIs(b.code2, '(') || loneIs(b.code2, ')') || loneClass(b.code2, TXT_IsOneLike) ||
                         loneClass(b.code2, TXT_IsZeroLike) || loneIs(b.code2, '/') || loneIs(b.code2, '.'))) {
                break;
            }
            continue;
        }
        // After a label a weakly read wide box may be several digits stuck together, so it is cut.
        // The loop bound reads boxCount anew because this can add boxes.
        if (labelSkip && b.w > 3 * H / 4 && !b.passMark && (!prev || b.h <= prev->h + 4)) {
            digits += MrSpDig(context, block, j);
            continue;
        }
        // Specks up to 6 by 6 pixels are passed over; a larger weak box ends the run.
        if (b.w > 6 || b.h > 6) break;
    }
    if (lastDigit >= 0) *i = lastDigit;
    return digits;
}

int MrSpDig(LrcContext* context, BlockObject* block, int i) {
    if (!block || i < 0 || i >= block->boxCount || block->compCount >= kCompCapacity) return 0;
    // A copy, because the box serves as the template for its pieces while the working array may
    // change at the insertion.
    const CharBoxRecord box = block->boxes[i];
    // The box goes into a free component record, where the cut scan reads it.
    const int work = std::max<int>(block->compCount, kFirstComponent);
    if (work >= kCompCapacity) return 0;
    block->compBoxes[work] = box;
    std::vector<SegmentEntry> cuts(kCutListCapacity);
    const int found = BLK_FindCutCandidates(block, cuts.data(), 0, work, 0);
    std::vector<int> columns;
    for (int k = 0; k < found; ++k)
        if (cuts[k].x0 > box.x0 && cuts[k].x0 < box.x1) columns.push_back(cuts[k].x0);
    if (columns.empty()) return 0;
    // Between two cuts d apart stand min(2d/h, 3) digits, cut at equal spacing.
    std::vector<int> all{box.x0};
    for (int col : columns) {
        const int from = all.back();
        const int d = col - from;
        // For a box 30 high a stretch of 50 gives min(100/30, 3) = 3 pieces, with extra cuts near
        // 16 and 33 columns in; a stretch of 20 gives 1 and no extra cut.
        const int pieces = std::max(1, std::min(2 * d / std::max<int>(box.h, 1), 3));
        for (int k = 1; k < pieces; ++k) all.push_back(largestTopNear(*block, from + k * d / pieces));
        all.push_back(col);
    }
    // One past the right edge, since a piece ends one column before the next entry: 10, 30, 50
    // mean pieces 10 to 29 and 30 to 49.
    all.push_back(box.x1 + 1);

    // The pieces are built behind the working boxes, so giving up before the insertion leaves
    // those boxes as they were.
    const int scratch = block->boxCount + 1;
    int stored = 0;
    bool digitSeen = false;
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Leaves its result in code, score and the four extents, which store then takes, so a piece
    // must be stored before the next one is read.
    const auto read = [&](int from, int to, const char* tag) {
        x0 = from, y0 = box.y0, x1 = to, y1 = box.y1;
        BLK_TightenBox(block, -1, -1, &x0, &y0, &x1, &y1);
        BLK_RecognizeBox(context, code, &score, block->image, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), -1,
                         int16_t(block->charHeight), -1, tag);
    };
    // False for a sixth piece.
    const auto store = [&] {
        if (stored >= kMaxDigitPieces || scratch + stored >= kBoxCapacity) return false;
        // The dash test goes first, or a flat stroke would become "1": 4 high and 12 wide gives 8
        // < 12.
        if (loneClass(code, TXT_IsOneLike) && 2 * (y1 - y0 + 1) < x1 - x0 + 1) setCode(code, "-");
        else if (loneClass(code, TXT_IsZeroLike)) setCode(code, "0");
        else if (loneClass(code, TXT_IsOneLike)) setCode(code, "1");
        digitSeen = digitSeen || digitLikePiece(code);
        CharBoxRecord& piece = block->boxes[scratch + stored];
        piece = box;
        piece.x0 = int16_t(x0), piece.y0 = int16_t(y0), piece.x1 = int16_t(x1), piece.y1 = int16_t(y1);
        piece.w = int16_t(x1 - x0 + 1), piece.h = int16_t(y1 - y0 + 1);
        setCode(piece.code2, code);
        piece.score2 = score;
        setCode(piece.code, code);
        piece.score = score;
        ++stored;
        return true;
    };
    // A piece that reads badly ends the walk; the rest of the box from its start on is
    // then read as the last piece.
    size_t k = 0;
    for (; k + 2 < all.size(); ++k) {
        read(all[k], all[k + 1] - 1, "MrSpDig");
        if (score < kDigitScore) break;
        if (!store()) return 0;
    }
    read(all[k], box.x1, "MrSpDig2");
    if (score < kDigitScore) {
        // An unreadable rest is tolerated if the box had more than one cut and at least one piece
        // was stored; otherwise the box stays uncut.
        if (!(columns.size() > 1 && stored >= 1)) return 0;
    } else {
        if (!digitSeen && !digitLikePiece(code)) return 0;
        if (!store()) return 0;
    }
    if (stored == 0) return 0;
    const int before = block->boxCount;
    // An unchanged box count with several pieces is taken as a failed insertion.
    if (LSP_InsertBoxes(block, i, stored, 1) == before && stored > 1) return 0;
    return int(columns.size());
}

int LSP_ScanAddressRun(BlockObject* block, int i) {
    if (!block || i < 0) return 0;
    const int count = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    int alnum = 0, slashes = 0;
    int anchor = -1;  // the first "@" box, or the last "/" while there is none
    bool at = false;
    for (int j = i; j < count; ++j) {
        CharBoxRecord& b = block->boxes[j];
        if (j > i && b.x0 - block->boxes[j - 1].x1 > block->wordGap) break;
        const char* c = b.code2;
        if (loneClass(c, TXT_IsAlnum)) {
            ++alnum;
            continue;
        }
        if (loneIs(c, '@')) {
            if (!at) anchor = j;
            at = true;
            continue;
        }
        if (loneIs(c, '/')) {
            ++slashes;
            if (!at) anchor = j;
            continue;
        }
        if (loneIs(c, '.') || loneIs(c, ',') || loneIs(c, '_') || loneIs(c, '-') || loneIs(c, ':')) continue;
        const bool betweenLatin = lead(c) >= 128 && j > i && j + 1 < count &&
                                  lead(block->boxes[j - 1].code2) < 128 && lead(block->boxes[j + 1].code2) < 128;
        // Such a character ends the run unless two slashes or an "@" have marked it as an address
        // and both neighbours are Latin.
        if ((slashes < 2 && !at) || j + 1 >= count || !betweenLatin) break;
        // A low mark inside the address read as a Chinese character: the box after it
        // tells what it is.
        const CharBoxRecord& a = block->boxes[anchor >= 0 ? anchor : i];
        // Low means that it starts below the top of the anchor and is under 2/5 of its height: 15
        // rows at most beside a "/" of 40.
        if (b.y0 > a.y0 && b.h < 2 * a.h / 5) {
            std::memcpy(b.code2, block->boxes[j + 1].code2, kCandCodeBytes);
            b.score2 = block->boxes[j + 1].score2;
        }
    }
    return alnum;
}

bool LSP_IsLabelColon(const BlockObject* block, int i) {
    // Asks for at least three boxes after the colon, so a label with next to nothing behind it is
    // not skipped.
    if (!block || i < 0 || !(i + 4 < block->boxCount) || i + 1 >= kBoxCapacity) return false;
    return loneIs(block->boxes[i + 1].code2, ':') && codeInSet(block->boxes[i].code2, "码箱编线呼机站件真话址");
}

}  // namespace qx
