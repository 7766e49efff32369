// The split of boxes too wide for one character into equal pieces at ink minima, kept
// only when the pieces read better than the whole, and the halving of long dashes.
#include "textfix/wide_split.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/box_predicates.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "image/block_tree.h"
#include "textfix/box_view.h"

namespace qx {
namespace {

// Bounds the cuts arrays. Estimates are not clamped to it: trySplit, LSP_FindSplitColumns and
// NSpReok each refuse a larger k.
constexpr int kMaxPieces = 8;
// Mode 3 accepts any pieces that read at all; modes 0 to 2 judge every piece.
constexpr int kModeLoose = 3;
constexpr int kLineNodeType = 10;
// Given to flat pieces without recognition; it passes each score floor NSpReok applies, the
// highest being 700.
constexpr int kDashPieceScore = 800;

// Plain char may be signed, so without the cast a byte of 160 would turn negative and count as
// Latin.
int lead(const char* code) { return static_cast<unsigned char>(code[0]); }
bool chinese(const CharBoxRecord* box) { return box && lead(box->code2) >= 160; }
// An empty code has lead byte 0, so an unread box counts as Latin here too.
bool latinBox(const CharBoxRecord& box) { return lead(box.code2) < 128; }
bool is(const char* code, const char* text) { return std::strcmp(code, text) == 0; }

// Both edges are inclusive: x0 = 10 and x1 = 19 give a width of 10.
void resize(CharBoxRecord& box) {
    box.w = int16_t(box.x1 - box.x0 + 1);
    box.h = int16_t(box.y1 - box.y0 + 1);
}

// Only the extent grows; code and scores stay those of c, and x0 is taken to be the left edge
// already.
void absorbRight(CharBoxRecord& c, const CharBoxRecord& other) {
    c.x1 = std::max(c.x1, other.x1);
    c.y0 = std::min(c.y0, other.y0);
    c.y1 = std::max(c.y1, other.y1);
    resize(c);
}

void absorbLeft(CharBoxRecord& c, const CharBoxRecord& other) {
    c.x0 = std::min(c.x0, other.x0);
    c.y0 = std::min(c.y0, other.y0);
    c.y1 = std::max(c.y1, other.y1);
    resize(c);
}

int inkAt(const BlockObject& block, int x) {
    return x >= 0 && x < block.width && block.colInk ? block.colInk[x] : 0;
}
// LSP_SplitWideBoxes takes 0 as no value, so columns outside the block are never chosen there.
int topAt(const BlockObject& block, int x) {
    return x >= 0 && x < block.width && block.colTop ? block.colTop[x] : 0;
}

// How far the neighbours of a box may start away from it and still belong to it.
int closeGap(int H) { return std::max(3, H >= 48 ? H / 16 : 0); }

// The work of one box: its present extent and the neighbours it took over.
struct Attempt {
    LrcContext* context;
    BlockObject& block;
    int i;
    // A copy: widening it leaves the list as it is until placePieces merges and inserts.
    CharBoxRecord c;       // the box as it is being tried
    CharBoxRecord unwidened;
    int tookBefore = 0;    // neighbours before i now part of c
    int tookAfter = 0;     // neighbours after i now part of c
    int placed = 0;        // pieces put in place of c

    int H() const { return block.charHeight; }
    int W() const { return block.charWidth; }
    const CharBoxRecord* at(int j) const { return boxAt(block, j); }
    // Neighbours are looked up beyond those already taken over, so each absorption moves p(), n()
    // and nn() outwards.
    const CharBoxRecord* p() const { return at(i - 1 - tookBefore); }
    const CharBoxRecord* n() const { return at(i + 1 + tookAfter); }
    const CharBoxRecord* nn() const { return at(i + 2 + tookAfter); }

    // Counts the neighbours that the estimate made part of c.
    void noteAbsorbed() {
        while (n() && c.x1 >= n()->x1) ++tookAfter;
        while (p() && c.x0 <= p()->x0) ++tookBefore;
    }
};

// Replaces c and the neighbours it took over by the k pieces in the scratch records
// from boxCount + offset on. False when the list has no room.
bool placePieces(Attempt& a, int k, int offset) {
    BlockObject& block = a.block;
    const int first = a.i - a.tookBefore;
    const int run = 1 + a.tookBefore + a.tookAfter;
    const int before = block.boxCount;
    // Keep the pieces clear of the merge, which shortens the list.
    if (before + offset + k > kBoxCapacity) return false;
    LSP_MergeBoxRun(&block, first, run);
    // The merge lowers boxCount but the pieces stay where they are, so the offset grows by the
    // same amount. With 20 boxes, one neighbour taken and k = 2, the pieces lie at 22; after the
    // merge to 19 the offset 3 still gives 22.
    const int shift = before - block.boxCount;
    const int countBefore = block.boxCount;
    // One piece in place of one box leaves the count as it was, so an equal count means failure
    // only for k > 1.
    if (LSP_InsertBoxes(&block, first, k, offset + shift) == countBefore && k > 1) return false;
    a.i = first;
    a.placed = k;
    return true;
}

// Goes from cheap to costly: columns first, then recognition, and the box list changes only once
// the pieces were accepted.
bool trySplit(Attempt& a, int k, int mode, bool checkWidth) {
    if (k < 2 || k > kMaxPieces) return false;
    int cuts[kMaxPieces] = {};
    if (!LSP_FindSplitColumns(&a.block, &a.c, cuts, k, checkWidth)) return false;
    if (!NSpReok(a.context, &a.block, &a.c, cuts, k, mode, a.p())) return false;
    // The offset k must match NSpReok, which writes its pieces from boxCount + k on.
    return placePieces(a, k, k);
}

// The estimate may widen c over its neighbours, so they have to be counted right after it;
// otherwise placePieces would leave them in the list beside the pieces.
int estimate(Attempt& a) {
    int k = LSP_EstimateSplitWidth(&a.block, &a.c, a.n(), a.p(), a.nn());
    a.noteAbsorbed();
    // An unread box wider than 4/3 of its height is tried as two even if the estimate says one: w
    // = 41, h = 30 gives 123 > 120.
    if (k == 1 && a.c.score2 == 0 && 3 * a.c.w > 4 * a.c.h) k = 2;
    return k;
}

// The next box is part of the character when it is close and high enough.
bool absorbNext(Attempt& a) {
    const CharBoxRecord* n = a.n();
    if (!n) return false;
    const int H = a.H();
    const int start = n->x0 - a.c.x1;
    const bool close = start <= closeGap(H);
    // A neighbour that reads at 820 or better is left alone, unless it nearly touches c or is at
    // most 7/10 of W wide (28 for W = 40).
    const bool confidentApart = n->score2 >= 820 && !(start < 2 || 10 * n->w <= 7 * a.W());
    if (n->h > H / 2 && close && !confidentApart) {
        absorbRight(a.c, *n);
        ++a.tookAfter;
        return true;
    }
    // Weakly read neighbours join at a gap under 3 whatever their height. Only x1 moves and
    // tookAfter stays; noteAbsorbed counts the box in the estimate that must follow.
    if (n->score2 < 600 && start < 3) {
        a.c.x1 = n->x1;
        resize(a.c);
        return true;
    }
    return false;
}

bool absorbPrevious(Attempt& a) {
    const CharBoxRecord* p = a.p();
    if (!p) return false;
    const int H = a.H(), W = a.W();
    const int gap = a.c.x0 - p->x1;
    // More than 3/5 of W wide and not overlapping c: taken as a character of its own, unless its
    // score is below 600 and the gap under 3.
    const bool wideApart = 5 * p->w > 3 * W && p->x1 < a.c.x0;
    if ((p->score2 < 600 && gap < 3) || (p->h > H / 2 && !wideApart && gap <= closeGap(H))) {
        absorbLeft(a.c, *p);
        ++a.tookBefore;
        return true;
    }
    return false;
}

// The tries after a failed first split, outside identity cards: take the next box over,
// then the previous one, revising the count on the way.
bool retry(Attempt& a, int k, int tries, bool prevGivenUp) {
    const int H = a.H(), W = a.W();
    // Drops the widening made by the first estimate, so that the neighbours are added one at a
    // time.
    a.c = a.unwidened;
    a.tookBefore = a.tookAfter = 0;
    for (int left = tries; left > 0; --left) {
        if (left == 2) {
            if (absorbNext(a)) {
                k = estimate(a);
                if (trySplit(a, k, 0, false)) return true;
                // The widened c is kept, so the last try can add the previous box on top of the
                // next one.
                continue;
            }
            const int w = a.c.w;
            // From 11/4 of the height on, two becomes three: with H = 40 and c no higher, at w =
            // 110.
            if (k == 2 && w >= 11 * std::max<int>(a.c.h, H) / 4) k = 3;
            if (k == 2 && w > std::min(W, 5 * H / 3) && chinese(&a.c) && a.c.score2 < 650 &&
                trySplit(a, 2, kModeLoose, false))
                return true;
            if (k == 1 && w > 3 * std::max<int>(a.c.h, H) / 2) k = 2;
            // Also takes back the three just set above when the box has no reading.
            if (k >= 3 && a.c.code2[0] == 0) k -= 1;
            const CharBoxRecord* p = a.p();
            // Two doubtful boxes in a row may be one run of characters cut in the wrong place, so
            // they are joined if the gap is under H / 4.
            if (prevGivenUp && p && a.c.x0 - p->x1 < H / 4 && 9 * w > 10 * W) {
                absorbLeft(a.c, *p);
                ++a.tookBefore;
                k = estimate(a);
            }
            if (a.c.score < 600 && a.c.w >= 2 * H && trySplit(a, k, kModeLoose, false)) return true;
            // Pieces averaging at most 4/5 of W are too narrow: for W = 40 and k = 3, a width up
            // to 96 goes down to two.
            if (k >= 3 && 5 * a.c.w <= k * 4 * W) k -= 1;
            if (trySplit(a, k, 0, false)) return true;
        } else if (left == 1) {
            if (absorbPrevious(a)) {
                k = estimate(a);
                if (trySplit(a, k, 0, false)) return true;
                continue;
            }
            // The loose mode accepts nearly anything, so the last try is kept for poorly read
            // boxes that are also very wide.
            if (a.c.score2 >= 550 || a.c.w <= std::max(2 * H, 3 * W / 2)) return false;
            if (trySplit(a, k, kModeLoose, false)) return true;
        }
    }
    return false;
}

// The final boxes that a span re-read copied behind the working boxes: those from the one
// starting at the box's left edge, except the second halves of joined pairs.
int spanCopies(const BlockObject& block, const CharBoxRecord& box, int visited) {
    const int finals = std::clamp<int>(block.outCount, 0, kBoxCapacity);
    // Without a final box at this left edge start ends at finals, the count is 0 and resplitIdCard
    // gives up.
    int start = 0;
    while (start < finals && block.outBoxes[start].x0 != box.x0) ++start;
    int copies = 0;
    for (int f = start; f < std::min(start + visited, finals); ++f) copies += block.outBoxes[f].score2 != 0;
    return copies;
}

// Identity cards: the two re-splits of the first recognition take over.
bool resplitIdCard(Attempt& a) {
    // Starts again from the list's box, without the estimate's widening but with the score that
    // LSP_SplitWideChars may have lowered there.
    a.c = a.block.boxes[a.i];
    a.tookBefore = a.tookAfter = 0;
    CharBoxRecord& c = a.c;
    int count = 0;
    // A box with score2 = 0 passes only if score is 0 too; one that still has a score goes to the
    // span re-read below.
    if ((c.score2 || c.score <= c.score2) && c.score2 < 550 && c.w > c.h) {
        if (!ReSplits(a.context, &a.block, &c, &count)) return false;
        return placePieces(a, count, 2);
    }
    if (c.score2 == 0 && c.score) {
        int visited = 0;
        if (!SvSp(a.context, &a.block, &c, &visited)) return false;
        const int copies = spanCopies(a.block, c, visited);
        // The copies are taken from boxCount + visited on, so the offset is the number visited,
        // not the number copied.
        return copies > 0 && placePieces(a, copies, visited);
    }
    return false;
}

// A dash as long as two characters is two dashes.
bool halveDash(LrcContext* /*context*/, BlockObject& block, int i) {
    CharBoxRecord& c = block.boxes[i];
    const int H = block.charHeight;
    if (block.idCardMode || c.h >= H / 2) return false;
    if (!(c.w > std::max(7 * c.h, 3 * H / 2) && (is(c.code2, "—") || is(c.code2, "一")))) return false;
    const int scratch = block.boxCount + 2;
    if (scratch + 2 > kBoxCapacity) return false;
    // Set before the copies are made, so that both halves carry the same dash code.
    setCode(c.code2, "—");
    // For x0 = 10 and w = 80 the middle is 50: the halves are 10..49 and 50..89, each 40 wide.
    const int middle = c.x0 + c.w / 2;
    const int half = c.w / 2;
    CharBoxRecord left = c, right = c;
    left.x1 = int16_t(middle - 1);
    right.x0 = int16_t(middle);
    left.w = right.w = int16_t(half);
    block.boxes[scratch] = left;
    block.boxes[scratch + 1] = right;
    return LSP_InsertBoxes(&block, i, 2, 2) > 0;
}

bool isCandidate(const CharBoxRecord& c, int H, int W) {
    // The second test catches wide boxes where W is much larger than H: for W = 60 and H = 40 the
    // first needs 75 columns, the second only 53.
    return (c.w >= 5 * W / 4 && c.w > c.h) || (c.w >= 4 * H / 3 && 3 * c.w > 4 * c.h && c.h > H / 2);
}

// Touching characters of a line node whose neighbour shows their height.
bool lineNodeSplit(Attempt& a) {
    LytBlock* node = a.context->curNode;
    CharBoxRecord& c = a.block.boxes[a.i];
    if (!node || node->type != kLineNodeType || !chinese(&c) || c.score2 >= 600) return false;
    const int H = a.H();
    const CharBoxRecord* n = a.at(a.i + 1);
    const CharBoxRecord* p = a.at(a.i - 1);
    // The next box is preferred; the previous one serves only when the next is missing or not
    // Chinese.
    const CharBoxRecord* neighbour = chinese(n) ? n : chinese(p) ? p : nullptr;
    if (!neighbour) return false;
    const int slack = neighbour == n ? (4 * H / 3) / 16 : c.h / 16;
    const bool higher = neighbour->h - c.h > slack;
    const bool same = std::abs(neighbour->h - c.h) <= c.h / 16;
    if (!(higher || same) || 5 * c.w <= 4 * c.h) return false;
    return LSP_SplitWideBoxes(a.context, &a.block, &c, a.i) == 1;
}

}  // namespace

// Returns the number of pieces, where 0 or 1 means no split, and may widen c over its neighbours.
// The caller has to compare the edges afterwards to learn which boxes were taken.
int LSP_EstimateSplitWidth(const BlockObject* block, CharBoxRecord* c, const CharBoxRecord* n, const CharBoxRecord* p,
                           const CharBoxRecord* nn) {
    if (!block || !c) return 0;
    const int H = block->charHeight, W = block->charWidth;
    // U is the expected width of one character, taken from the box's own height but held up by
    // 3W/4, or by H where W is large against H.
    int U = 10 * H > 7 * W ? std::max<int>(c->h - 1, 3 * W / 4) : std::max<int>(H, c->h - 1);
    // A well-read, roughly square Chinese box before c is a better measure of the width than c's
    // height.
    if (chinese(p) && p->score2 >= 601 && p->w > 3 * H / 4 && 8 * p->w > 7 * p->h && 4 * c->w > 7 * p->w)
        U = p->w + 1;
    U = std::max(U, 1);
    const int k0 = c->w / U;
    // The rounding allowance grows with the count, since small errors in U add up. With U = 36, w
    // = 62 gives 1 and w = 63 gives 2, so 3/4 of a character is needed; from five on, 1/4 is
    // enough: w = 189 gives 6.
    const int f = k0 < 3 ? 2 : 6 * k0 / 5;
    const int k = (c->w + U * f / 8) / U;
    if (k == 1 && n && n->w < 3 * H / 4 && n->x1 - c->x0 < 5 * H / 2 && 3 * c->w > 5 * n->w &&
        n->x0 - c->x1 < H / 4) {
        absorbRight(*c, *n);
        const auto oneLike = [](const char* code) { return code[0] && !code[1] && TXT_IsOneLike(uint8_t(code[0])); };
        const bool strokes = nn && oneLike(n->code2) && oneLike(nn->code2);
        if (strokes && nn->h >= std::min(H, U) && nn->x1 - c->x0 < 5 * U / 2 && nn->x0 - c->x1 < U) absorbRight(*c, *nn);
        // The joined box is split in two or not at all: with U = 36 a width of 98 gives 2, while
        // 99 would make three and gives 0.
        return (U / 4 + c->w) / U < 3 ? 2 : 0;
    }
    const bool narrowPrev = p && p->w <= H / 2;
    if ((k == 1 || (k == 2 && c->w < 2 * U && narrowPrev)) && p && p->w < 3 * H / 4 && c->x1 - p->x0 < 5 * H / 2 &&
        3 * c->w > 5 * p->w && c->x0 - p->x1 < H / 4) {
        // A previous box that starts at least H / 2 lower and ends at about the same bottom sits
        // low like a punctuation mark, so it is not joined.
        const bool lowMark = p->y0 - c->y0 >= H / 2 && std::abs(p->y1 - c->y1) <= H / 8;
        if (!lowMark) {
            absorbLeft(*c, *p);
            const int r = (U / 4 + c->w) / U;
            return r > 2 ? 0 : r;
        }
    }
    return k;
}

int LSP_FindSplitColumns(const BlockObject* block, const CharBoxRecord* c, int* cuts, int k, int checkWidth) {
    if (!block || !c || !cuts || k < 2 || k > kMaxPieces) return 0;
    const int H = block->charHeight, W = block->charWidth;
    const int d = (c->w - 1) / k;
    if (d < 4) return 0;
    // With W = H = 40 and k = 2, a width of 91 passes (11 * 7 / 8 = 9) and 92 fails (10 reaches H
    // / 4).
    if (checkWidth && std::abs(c->w - k * W) * 7 / 8 >= H / 4) return 0;
    const int reach = std::max(H / 20, 2);
    int x = c->x0 + d;
    for (int j = 0; j < k - 1; ++j) {
        // The leftmost of equal minima.
        int best = x - reach;
        for (int col = x - reach + 1; col <= x + reach; ++col)
            if (inkAt(*block, col) < inkAt(*block, best)) best = col;
        cuts[j] = best;
        // The next search starts from the cut just found, not from an even grid. With d = 40 and a
        // cut at 141 instead of 140, the next window centres on 181.
        x = best + d;
    }
    return 1;
}

int NSpReok(LrcContext* context, BlockObject* block, const CharBoxRecord* c, const int* cuts, int k, int mode,
            const CharBoxRecord* p) {
    if (!block || !c || !cuts || k < 2 || k > kMaxPieces) return 0;
    const int H = block->charHeight;
    // Pieces are built behind the list, so a refusal leaves the boxes themselves untouched.
    const int base = block->boxCount + k;
    if (base + k > kBoxCapacity) return 0;
    const int tallMode = chineseCodeType(context) == kTallModeCodeType ? kReadModeTall : 0;
    int sum = 0;
    for (int j = 0; j < k; ++j) {
        // The cut column belongs to the left piece, so neighbouring pieces share no column.
        const int x0 = j == 0 ? c->x0 : cuts[j - 1] + 1;
        const int x1 = j == k - 1 ? c->x1 : cuts[j];
        int y0 = c->y0, y1 = c->y1;
        BLK_TightenRowRange(block->image, x0, x1, &y0, &y1);
        // One piece without rows or columns refuses the whole split.
        if (y1 < y0 || x1 < x0) return 0;
        CharBoxRecord& piece = block->boxes[base + j];
        piece = *c;
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w > 3 * h && w > 4 * H / 5) {
            setCode(piece.code2, "一");
            piece.score2 = kDashPieceScore;
            // The record was copied from c, whose candidates would otherwise stay with the dash.
            std::memset(&piece.candsLong, 0, sizeof piece.candsLong);
            setCode(piece.candsLong.codes[0], "一");
            piece.candsLong.scores[0] = kDashPieceScore;
            piece.candsLong.count = 1;
        } else {
            // Recognition gets copies of the right and bottom edges, so whatever the ink span
            // changes, the piece keeps its cut extent.
            int rx1 = x1, ry1 = y1;
            LSP_FindInkSpan(context, x0, &rx1, y0, &ry1, true);
            BLK_RecognizeBoxEx(context, piece.code2, &piece.score2, block->image, x0, y0, rx1, ry1, -1, -1, tallMode,
                               "NSpReok");
            LSP_ScanBoxRow(context, &piece);
        }
        const int s = piece.score2;
        const bool loneAlnum = piece.code2[0] != 0 && piece.code2[1] == 0 && isAlnumReading(piece.code2);
        // Holds in the loose mode too: a narrow slice of a character is easily read as a single
        // letter or digit.
        if (loneAlnum && s < 700) return 0;
        if (mode != kModeLoose) {
            // A weak piece is tolerated only if it still reads better than the whole box.
            if (s < 500 && s <= c->score2) return 0;
            if (mode == 1 && s < 630) return 0;
            if (mode == 2 && s < 550) return 0;
            if ((mode == 1 || mode == 0) && s < 550 && 4 * w > 5 * h) return 0;
        }
        piece.x0 = int16_t(x0), piece.y0 = int16_t(y0), piece.x1 = int16_t(x1), piece.y1 = int16_t(y1);
        piece.w = int16_t(w), piece.h = int16_t(h);
        piece.code[0] = 0;
        piece.score = 0;
        sum += s;
    }
    // Pieces of a box read as Latin, or not read, get about 5 percent extra: 1140 becomes 1200.
    if (latinBox(*c)) sum = 20 * sum / 19;
    if (mode == kModeLoose && sum > 0) return 1;
    // The average must be strictly better than the whole: 600 and 640 give 620, which beats 619
    // but not 620.
    if (sum / k > c->score2) return 1;
    // Last chance for a Latin reading that scored higher than its pieces: good pieces still win
    // after a Chinese box, if c is at most 2 rows lower than that box.
    return !block->idCardMode && latinBox(*c) && sum / k >= 651 && chinese(p) && c->h + 2 >= p->h ? 1 : 0;
}

int LSP_SplitWideBoxes(LrcContext* context, BlockObject* block, CharBoxRecord* c, int i) {
    if (!block || !c || i < 0 || i >= block->boxCount) return 0;
    const int scratch = block->boxCount + 2;
    if (scratch + 2 > kBoxCapacity) return 0;
    int cut = -1;
    // Looks for the largest colTop value in the middle three fifths, the leftmost of equals; the
    // outer fifths are left out so that neither half becomes a sliver.
    for (int x = c->x0 + c->w / 5; x <= c->x1 - c->w / 5; ++x)
        if (topAt(*block, x) > 0 && (cut < 0 || topAt(*block, x) > topAt(*block, cut))) cut = x;
    if (cut < 0) cut = (c->x0 + c->x1) / 2;
    char left[kCandCodeBytes] = {}, right[kCandCodeBytes] = {};
    uint16_t leftScore = 0, rightScore = 0;
    BLK_RecognizeBox(context, left, &leftScore, block->image, c->x0, c->y0, int16_t(cut), c->y1, -1,
                     block->charHeight, -1, "SvLaSp");
    BLK_RecognizeBox(context, right, &rightScore, block->image, int16_t(cut), c->y0, c->x1, c->y1, -1,
                     block->charHeight, -1, "SvLaSp");
    // Both halves must read at 751 or better; up to here nothing has been written to the block.
    if (leftScore < 751 || rightScore < 751) return 0;
    CharBoxRecord a = *c, b = *c;
    setCode(a.code2, left);
    a.score2 = leftScore;
    a.x1 = int16_t(cut);
    setCode(b.code2, right);
    b.score2 = rightScore;
    b.x0 = int16_t(cut);
    resize(a);
    resize(b);
    // Two records behind the list, matching the offset 2 given to LSP_InsertBoxes.
    block->boxes[scratch] = a;
    block->boxes[scratch + 1] = b;
    const int before = block->boxCount;
    return LSP_InsertBoxes(block, i, 2, 2) == before + 1 ? 1 : 0;
}

// Walks the boxes from left to right while the list grows under it, so i is moved past the pieces
// after each split. The result is 1 in every case, null arguments included, and says nothing about
// whether a box was split.
int LSP_SplitWideChars(LrcContext* context, BlockObject* block) {
    if (!context || !block) return 1;
    const int H = block->charHeight, W = block->charWidth;
    // Set while the box before the present one was given up.
    bool prevGivenUp = false;
    for (int i = 0; i < block->boxCount && i < kBoxCapacity; ++i) {
        const bool afterGivenUp = prevGivenUp;
        prevGivenUp = false;
        if (halveDash(context, *block, i)) {
            // Together with the loop's own step this passes the second half, which is not examined
            // again.
            ++i;
            continue;
        }
        Attempt a{context, *block, i, block->boxes[i], block->boxes[i]};
        CharBoxRecord& c = a.c;
        bool candidate = isCandidate(c, H, W);
        int tries = 3;
        if (c.w < 4 * H / 3) {
            const CharBoxRecord* n = a.n();
            // A box of ordinary width goes on only if both its scores are poor and it overlaps the
            // next one; the two are then tried as one.
            if (c.score < 500 && c.score2 < 500 && n && c.x1 > n->x0) {
                absorbRight(c, *n);
                ++a.tookAfter;
                a.unwidened = c;
                candidate = true;
                // Leaves just the first split: retry gets tries - 1 = 0 and does nothing.
                tries = 1;
            } else {
                continue;
            }
        }
        if (!candidate) continue;
        if (lineNodeSplit(a)) {
            ++i;
            continue;
        }
        // For H = 40 a box 59 wide that has a reading is left whole, while an unread one of that
        // width is still tried.
        if ((c.w < 3 * H / 2 && c.code2[0] != 0) || c.w < 4 * H / 5) continue;
        // A box this wide is doubtful whatever it read as: the lowered score stays with the
        // box when no split is found, and decides whether an identity card re-splits it.
        if (c.w > std::max(7 * H / 4, 3 * c.h / 2) && c.h > 3 * H / 4) {
            // A fifth less also makes it easier for the pieces to win in NSpReok. On identity
            // cards 686 becomes 549 and falls under the limit of 550, while 687 becomes 550 and
            // does not.
            c.score2 = uint16_t(c.score2 - c.score2 / 5);
            block->boxes[i].score2 = c.score2;
        }
        // Saved after the lowering, so the retries compare against the lowered score as well.
        a.unwidened = c;
        const int tookAfterAtStart = a.tookAfter;
        const int k = estimate(a);
        bool done = trySplit(a, k, 0, false);
        if (!done && !block->idCardMode) {
            a.tookAfter = tookAfterAtStart;
            done = retry(a, k, tries - 1, afterGivenUp);
        } else if (!done) {
            done = resplitIdCard(a);
        }
        prevGivenUp = !done;
        // placePieces moved a.i back over the neighbours taken before. With i = 7, one taken and
        // three pieces, a.i is 6 and i becomes 8, so the loop goes on at 9, the first box after
        // the pieces.
        if (done) i = a.i + std::max(0, a.placed - 1);
    }
    return 1;
}

}  // namespace qx
