// Splits that read parts of a box again: at its middle (or beside a trailing dash, dot or
// comma), as the check of a two-letter reading of a component, an L read together with
// the next box's stem as a u, and the re-reading of every piece of a cut component with
// the border moves between pieces and the lowering of the character height when too
// many pieces read badly.
#include "block/relabel_box_split.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/box_ops.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "block/relabel_box_rereading.h"
#include "block/relabel_pass.h"

namespace qx {

namespace {

// A reading of a rectangle: code, score and what the tightening left of its rows.
struct Reading {
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    unsigned char first() const { return static_cast<unsigned char>(code[0]); }
    bool twoBytes() const { return code[0] != 0 && code[1] != 0; }
};

struct Rows {
    int top, bottom;
};

// Moves top and bottom of x0..x1 to the ink of the label; a rectangle too small to
// tighten keeps its rows.
Rows tightened(BlockObject& block, int label, int x0, int y0, int x1, int y1) {
    BLK_TightenBox(&block, label, -1, &x0, &y0, &x1, &y1);
    return Rows{y0, y1};
}

Reading readRect(LrcContext* context, BlockObject& block, int x0, int y0, int x1, int y1, int label,
                 const char* tag) {
    Reading r;
    BLK_RecognizeBox(context, r.code, &r.score, block.image, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                     static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(label), 0, -1, tag);
    return r;
}

int ink(const BlockObject& block, int x) { return x >= 0 && x < block.width ? block.colInk[x] : 0; }
int top(const BlockObject& block, int x) { return x >= 0 && x < block.width ? block.colTop[x] : block.height - 1; }
int bottomGap(const BlockObject& block, int x) {
    return x >= 0 && x < block.width ? block.colBottom[x] : block.height - 1;
}

void setRect(CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    box.x0 = static_cast<int16_t>(x0);
    box.y0 = static_cast<int16_t>(y0);
    box.x1 = static_cast<int16_t>(x1);
    box.y1 = static_cast<int16_t>(y1);
    box.w = static_cast<int16_t>(x1 - x0 + 1);
    box.h = static_cast<int16_t>(y1 - y0 + 1);
}

// ---- middle split ----------------------------------------------------------------------

bool isTrailingMark(unsigned char c) { return c == '-' || c == '.' || c == ','; }

// The cut beside a leading dash: the first column where the letter's ink starts.
int cutAfterDash(const BlockObject& block, const CharBoxRecord& b) {
    const int base = ink(block, b.x0 + 2);
    int m = b.x0 + 2;
    while (m < b.x1 && ink(block, m) < base + 4) ++m;
    return m - 1;
}

// The cut in front of a trailing mark, or -1 when the mark column is a stem.
int cutBeforeMark(const BlockObject& block, const CharBoxRecord& b) {
    int m = b.x1 - 2;
    const int base = ink(block, m);
    if (base > b.h / 2) return -1;
    while (m > b.x0 && ink(block, m) < base + 4) --m;
    return m;
}

// Near m, the deepest notch of the top outline, or else the column of least ink.
int adjustCut(const BlockObject& block, int m) {
    int deepest = -1, deepestTop = 0;
    for (int x = m - 3; x <= m + 3; ++x) {
        if (x == m - 3 && top(block, x) <= 0) continue;
        if (deepest < 0 || top(block, x) > deepestTop) deepest = x, deepestTop = top(block, x);
    }
    const int leftTop = std::min(top(block, deepest - 2), top(block, deepest - 3));
    const int rightTop = std::min(top(block, deepest + 2), top(block, deepest + 3));
    if (deepestTop > leftTop && deepestTop > rightTop) return deepest;
    int least = m - 3;
    for (int x = m - 2; x <= m + 3; ++x)
        if (ink(block, x) < ink(block, least)) least = x;
    return least;
}

// The first column from the right that rises above the dot or comma at the end.
int cutBeforeLowMark(const BlockObject& block, const CharBoxRecord& b) {
    int m = b.x1 - 1;
    int lowest = top(block, m);
    while (m > b.x0) {
        lowest = std::max(lowest, top(block, m));
        if (lowest - top(block, m) > b.h / 4) break;
        --m;
    }
    return m;
}

bool refusesWeakHalf(int half, int whole) { return half < 720 && whole != 0 && (whole > 620 || half < 620); }

bool isBracket(unsigned char c) { return c == '(' || c == ')'; }

}  // namespace

int SpMid(LrcContext* context, BlockObject* block, int b, int16_t* count, ShortCandidates* leftCands,
          ShortCandidates* rightCands, int col) {
    if (b < 0 || b >= *count || b >= kBoxCapacity) return 0;
    CharBoxRecord& B = block->boxes[b];
    const auto c0 = static_cast<unsigned char>(B.code[0]);
    const auto c1 = c0 ? static_cast<unsigned char>(B.code[1]) : 0;
    const bool leftDash = c0 == '-';
    const bool rightMark = isTrailingMark(c1);
    const int H = block->charHeight;

    int m = col != 0 ? col : (B.x0 + B.x1) / 2;
    if (leftDash) m = cutAfterDash(*block, B);
    if (rightMark) {
        m = cutBeforeMark(*block, B);
        if (m < 0) return 0;
    }
    if (c0 != 'r') m = adjustCut(*block, m);
    if (c1 == '.' || c1 == ',') {
        m = cutBeforeLowMark(*block, B);
        if (B.x1 - m >= B.w / 2) return 0;
    }

    const Rows left = tightened(*block, B.label, B.x0, B.y0, m, B.y1);
    if (block->language == kLanguageWestern && c0 >= 128 && left.bottom - left.top < H) B.score = 500;
    const int S = B.score;
    Reading L, R;
    if (!leftDash) {
        L = readRect(context, *block, B.x0, left.top, m - 1, left.bottom, B.label, "SpMid");
        if (refusesWeakHalf(L.score, S)) return 0;
        BLK_CopyCandidates(context, leftCands);
    }

    const int rightX0 = rightMark ? m + 1 : m;
    const Rows right = tightened(*block, B.label, rightX0, B.y0, B.x1, B.y0 + B.h - 1);
    if (block->language == kLanguageWestern && c1 >= 128 && right.bottom - right.top < H) B.score = 500;
    const int S2 = B.score;
    if (!rightMark) {
        R = readRect(context, *block, rightX0, right.top, B.x1, right.bottom, B.label, "SpMid2");
        const bool ri = R.code[0] == 'r' && R.code[1] == 'i';
        if (ri && R.score >= 751) {
            if (c1 != 'n' && c1 != 'h') return 0;
        } else if (R.twoBytes() || refusesWeakHalf(R.score, S2)) {
            return 0;
        }
        if (R.first() == c1 && L.first() == c0 && (R.score + L.score) * 9 / 20 < S2) return 0;
        BLK_CopyCandidates(context, rightCands);
    } else if (S2 < L.score) {
        R.code[0] = static_cast<char>(c1);
        R.score = 850;
    }
    if (leftDash && 19 * S2 / 20 < R.score) {
        STR_Copy(L.code, "-");
        L.score = 940;
    }

    const bool better = 20 * S2 / 19 < (R.score + L.score) / 2 || (L.first() == 'C' && TXT_IsZeroLike(R.first()));
    const bool brackets = isBracket(L.first()) || isBracket(R.first());
    if (!better || (col == 0 && brackets)) return 0;
    const SplitPart leftPart{B.x0, left.top, m, left.bottom, L.code, L.score, leftCands};
    const SplitPart rightPart{rightX0, right.top, B.x1, right.bottom, R.code, R.score, rightCands};
    return BLK_ReplaceByTwo(block->boxes, b, count, leftPart, rightPart) != 0 ? 1 : 0;
}

namespace {

// The halves of a two-letter reading agree with its letters. A round-bodied letter read
// as another round-bodied one is taken over from the half before the verdict.
bool halfConfirms(CharBoxRecord& box, int k, const Reading& half) {
    const auto mine = static_cast<unsigned char>(box.code[k]);
    if (half.first() == mine) return true;
    if (TXT_IsRoundBodyChar(half.first()) && TXT_IsRoundBodyChar(mine)) {
        box.code[k] = half.code[0];
        box.cands.codes[0][k] = half.code[0];
    }
    if (TXT_IsZeroLike(half.first()) && TXT_IsZeroLike(mine)) return true;
    return TXT_ToUpper(half.first()) == TXT_ToUpper(mine);
}

}  // namespace

int SpMidOk(LrcContext* context, CharBoxRecord* box, BlockObject* block) {
    CharBoxRecord& B = *box;
    int m = (B.x0 + B.x1) / 2;
    int least = m - 1;
    for (int x = m; x <= m + 1; ++x)
        if (ink(*block, x) < ink(*block, least)) least = x;
    m = least;

    const Rows left = tightened(*block, B.label, B.x0, B.y0, m, B.y1);
    const Reading L = readRect(context, *block, B.x0, left.top, m, left.bottom, B.label, "SpMidOk");
    if (L.twoBytes() || !halfConfirms(B, 0, L)) return 0;
    const Rows right = tightened(*block, B.label, m, B.y0, B.x1, B.y1);
    const Reading R = readRect(context, *block, m, right.top, B.x1, right.bottom, B.label, "SpMidOk2");
    if (R.twoBytes() || !halfConfirms(B, 1, R)) return 0;
    B.skipFlag = 1;
    return 1;
}

int SpNb(LrcContext* context, BlockObject* block, int b, int /*mode*/) {
    if (b < 0 || b + 1 >= std::min<int>(block->boxCount, kBoxCapacity)) return 0;
    CharBoxRecord& B = block->boxes[b];
    CharBoxRecord& N = block->boxes[b + 1];
    const int t = top(*block, B.x1 - 1);
    const auto risesAbove = [&](int x) { return t - top(*block, x) > B.h / 2; };
    int c = B.x1 - 1;
    while (c > B.x0 && !risesAbove(c)) --c;
    if (c <= B.x0) return 0;
    int d = B.x1;
    while (d < N.x1 - 1 && !risesAbove(d)) ++d;
    if (d >= N.x1 - 1) return 0;
    const int r = d - 1 + (c - B.x0);
    // The next box must keep a column of its own.
    if (r + 1 > N.x1) return 0;

    const Rows rows = tightened(*block, B.label, B.x0, B.y0, r, B.y1);
    if (rows.bottom - rows.top > B.h + 2) return 0;
    const Reading u = readRect(context, *block, B.x0, rows.top, r, rows.bottom, B.label, "SpNb");
    if (!((std::strcmp(u.code, "u") == 0 || std::strcmp(u.code, "U") == 0) && u.score >= 600)) return 0;
    setRect(B, B.x0, rows.top, r, rows.bottom);
    STR_Copy(B.code, u.code);
    B.score = u.score;
    BLK_CopyCandidates(context, &B.cands);

    const Rows nRows = tightened(*block, N.label, r + 1, N.y0, N.x1, N.y1);
    const Reading next = readRect(context, *block, r + 1, nRows.top, N.x1, nRows.bottom, N.label, "SpNb2");
    setRect(N, r + 1, nRows.top, N.x1, nRows.bottom);
    STR_Copy(N.code, next.code);
    N.score = next.score;
    BLK_CopyCandidates(context, &N.cands);
    return 1;
}

int BLK_ShiftBorderLeft(BlockObject* block, int b) {
    if (b <= 0 || b >= std::min<int>(block->boxCount, kBoxCapacity)) return 0;
    CharBoxRecord& P = block->boxes[b - 1];
    CharBoxRecord& B = block->boxes[b];
    if (P.owner != B.owner) return 0;
    int lim = B.x0 - std::min<int>(block->thirdH, B.h / 2);
    if (lim < 1) lim = 0;
    // A column whose lowest ink lies below the top part of the box belongs to the letter.
    const int topPartLimit = block->height - B.y0 - B.h + 7 * B.h / 10;
    const int baseInk = ink(*block, B.x0);
    int c = B.x0;
    while (c > lim) {
        if (bottomGap(*block, c) < topPartLimit || std::abs(ink(*block, c) - baseInk) >= 4) break;
        --c;
    }
    if (B.x0 - c < 2 || B.x1 - c >= block->charHeight) return 0;
    P.x1 = static_cast<int16_t>(c);
    P.w = static_cast<int16_t>(P.x1 - P.x0 + 1);
    B.x0 = static_cast<int16_t>(c + 1);
    B.w = static_cast<int16_t>(B.x1 - B.x0 + 1);
    return 1;
}

namespace {

// ---- re-reading of cut pieces --------------------------------------------------------------

constexpr int kWeakPieceScore = 500;
// Pieces keep at least this many columns when the border moves into them.
constexpr int kMinPieceColumns = 4;
constexpr int kOneLikeShift = 3;


Reading readPiece(LrcContext* context, BlockObject& block, CharBoxRecord& box) {
    box.code[0] = 0;
    return readRect(context, block, box.x0, box.y0, box.x1, box.y1, box.label, "ReSpl");
}

void storePiece(LrcContext* context, BlockObject& block, CharBoxRecord& box, const Reading& reading) {
    BLK_CopyCandidates(context, &box.cands);
    std::memset(box.code, 0, sizeof box.code);
    STR_Copy(box.code, reading.code);
    const int H = block.charHeight;
    if (box.code[0] != 0 && box.code[1] == 0)
        box.code[0] = static_cast<char>(foldCaseByHeight(context, static_cast<unsigned char>(box.code[0]), box.h, H));
    else if ((std::strcmp(box.code, "00") == 0 || std::strcmp(box.code, "OO") == 0) && box.h < H)
        STR_Copy(box.code, "oo");
    box.score = reading.score;
    box.readMode = static_cast<uint8_t>(context->readMode);
}

int lowestInkRow(const BlockObject& block, int x) { return block.height - 1 - bottomGap(block, x); }

// The piece left of a one-like piece holds the stem of this piece's letter when the
// column right of it is inked only high up and the piece's bottom runs on level.
bool oneLikeBorderMoves(const BlockObject& block, const CharBoxRecord& P, const CharBoxRecord& B, int score) {
    const bool oneLike = P.code[0] != 0 && P.code[1] == 0 && TXT_IsOneLike(static_cast<unsigned char>(P.code[0]));
    if (score >= 700 || P.owner != B.owner || !oneLike) return false;
    if (B.w - kOneLikeShift < kMinPieceColumns) return false;
    const int edge = P.x1 + 1;
    return (P.y1 - 1) - lowestInkRow(block, edge) > P.h / 2 &&
           std::abs(bottomGap(block, B.x0 + 3) - bottomGap(block, edge)) < 3;
}

}  // namespace

int ReSpl(LrcContext* context, BlockObject* block) {
    const bool gbk = isDoubleByteKind(block->language);
    const int H = block->charHeight;
    int weak = 0;
    bool oneLikeMoved = false;
    bool movesEnded = false;
    const int count = std::min<int>(block->boxCount, kBoxCapacity);
    for (int b = 0; b < count; ++b) {
        CharBoxRecord& B = block->boxes[b];
        if (B.score2 >= 700) continue;
        if (B.passMark == 0 || B.w == 0 || B.h == 0) {
            if (gbk && B.score < kWeakPieceScore) ++weak;
            continue;
        }
        Reading K = readPiece(context, *block, B);
        if (gbk && K.score < kWeakPieceScore) ++weak;
        while (b > 1 && !movesEnded) {
            CharBoxRecord& P = block->boxes[b - 1];
            const bool r = std::strcmp(K.code, "r") == 0 && (B.h >= H || block->language == kLanguageCyrillic) &&
                           P.owner == B.owner;
            if (r) {
                if (!(BLK_ShiftBorderLeft(block, b) && bottomGap(*block, B.x1) - bottomGap(*block, B.x0) < 3)) break;
                if (oneLikeMoved) movesEnded = true;
                storePiece(context, *block, P, readPiece(context, *block, P));
                K = readPiece(context, *block, B);
                continue;
            }
            if (!oneLikeBorderMoves(*block, P, B, K.score)) break;
            P.x1 = static_cast<int16_t>(P.x1 + kOneLikeShift);
            P.w = static_cast<int16_t>(P.x1 - P.x0 + 1);
            B.x0 = static_cast<int16_t>(B.x0 + kOneLikeShift);
            B.w = static_cast<int16_t>(B.x1 - B.x0 + 1);
            oneLikeMoved = true;
            K = readPiece(context, *block, B);
        }
        storePiece(context, *block, B, K);
    }
    if (weak >= std::max(count / 10, 3) || (weak > 1 && block->idCardMode)) {
        block->charHeight = static_cast<int16_t>(H - 2);
        BLK_SetSizeThresholds(block);
    }
    return 1;
}

}  // namespace qx
