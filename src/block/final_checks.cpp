// The last checks of every box the shape rules did not write: the case of letters that
// differ only in size, 'p' against 'P', dots, commas and apostrophes by their height in
// the line, and marks that belong to no character (specks above or below the line, marks
// inside another character's box). Then the merge a rule asked for, and the write.
#include <algorithm>
#include <cstdlib>

#include "base/char_classes.h"
#include "block/block_text_rules.h"
#include "block/box_edits.h"
#include "block/candidate_pickers.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"

namespace qx {
namespace {

const WordEntry* wordOf(const BoxContext& ctx) {
    const BlockObject& block = ctx.block();
    const int n = std::min<int>(block.wordCount, kWordCapacity);
    if (n <= 0) return nullptr;
    return &block.words[std::clamp<int>(ctx.box().wordIndex, 0, n - 1)];
}

int wordTop(const BoxContext& ctx) {
    const WordEntry* word = wordOf(ctx);
    return word != nullptr ? word->y0 : ctx.box().y0;
}

// A 'p' hangs below the letters beside it; a 'P' stands on their line.
void pByDescent(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (!TXT_IsLetterP(byteOf(ctx.c)) || ctx.prevCode == '-') return;
    const int t = b.y0 - wordTop(ctx) > H / 5 ? std::max(H / 8, 3) : H / 6;
    ctx.c = (ctx.botOff <= H / 4 && (ctx.dyPrev >= t || ctx.dyNext >= t)) ? 'p' : 'P';
}

void caseBySize(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const BlockObject& block = ctx.block();
    const int H = ctx.H(), h = b.h;
    if (!TXT_IsCaseAlike(byteOf(ctx.c)) || ctx.c == '0') return;
    // Rows above this limit count as the top band of the line.
    const int topBand = (block.height - block.y) / 5;
    const bool capital = (block.capitalsFlag && h >= 2 * H / 3) ||
                         (h >= H && (h >= 8 * H / 7 || b.y0 <= topBand || b.y0 + 2 < ctx.next().y0));
    ctx.c = capital ? TXT_ToUpperLookalike(byteOf(ctx.c)) : TXT_ToLowerLookalike(byteOf(ctx.c));
}

void performMerge(BoxContext& ctx) {
    if (ctx.merge <= 0 || ctx.i + ctx.merge >= ctx.walk.count()) {
        ctx.merge = 0;
        return;
    }
    CharBoxRecord& b = ctx.box();
    const CharBoxRecord& n = ctx.walk.box(ctx.i + 1);
    if (n.code[1] != 0) b.code[1] = n.code[1];
    if (n.code[1] != 0 && n.code[2] != 0) b.code[2] = n.code[2];
    BLK_MergeBoxRange(ctx.block().boxes, ctx.i, ctx.i + ctx.merge, ctx.block().boxCount);
}

// A dot that is not the last box and stands inside its neighbour's box is a speck.
bool isStrayDot(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    if (ctx.c != '.' || ctx.last() || b.h >= 2 * ctx.H() / 3) return false;
    const CharBoxRecord& n = ctx.next();
    return !(n.x0 >= b.x1 && (n.owner != b.owner || b.x0 >= ctx.prev().x1 - 1));
}

void midSizeStrokeIsDot(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H();
    if (TXT_IsOneLike(byteOf(ctx.c)) && H / 2 <= b.h && b.h <= 3 * H / 4 && H / 2 <= b.w && b.w <= 3 * H / 4)
        ctx.c = '.';
}

void lowRoundMark(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& p = ctx.prev();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H(), h = b.h;
    if (!(b.y0 - p.y0 > H / 2 && b.y0 - n.y0 > H / 2 && std::abs(ctx.dyPrev) < 3 && std::abs(ctx.dyNext) < 3 &&
          std::abs(b.w - h) < 3 && p.h > 2 * h && n.h > 2 * h))
        return;
    if (!ctx.block().idCardMode && ctx.language() == kLanguageChinese && BLK_HasCandidate(&b.cands, 'o') &&
        ctx.runs(ctx.cx) == 2)
        ctx.c = 'o';
    else if (!TXT_IsZeroLike(byteOf(ctx.c)))
        ctx.c = '.';
}

// The hook of a 'j' read apart from its 'i'.
void hookOfJ(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H();
    const bool iAfter = ctx.nextCode == 'i' || (ctx.nextCode == 0xED && ctx.language() != kLanguageCyrillic);
    if (ctx.hasNext && iAfter && b.h < H / 3 && ctx.dyPrev > H / 4 && n.x0 - b.x1 < 4 && std::abs(ctx.dyNext) < H / 4 &&
        n.y1 - ctx.prev().y1 > H / 4) {
        ctx.c = 'j';
        BLK_MergeBoxRange(ctx.block().boxes, ctx.i, ctx.i + 1, ctx.block().boxCount);
    }
}

void heightInLine(BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), w = b.w, h = b.h;
    const int c = ctx.c;
    if (ctx.dyPrev > H / 5 && ctx.dyNext > H / 5) {
        if ((c == 'r' || c == '/') && h < H && b.y0 - ctx.prev().y0 > H / 3 && b.y0 - ctx.next().y0 > H / 3) ctx.c = ',';
    } else if (ctx.dyPrev <= -H / 2 && ctx.dyNext <= -H / 2) {
        if ((TXT_IsOneLike(byteOf(c)) || c == 'r') && h < H) ctx.c = '\'';
    } else if (TXT_IsSmallPunct(byteOf(c))) {
        if (h >= H && w <= 2 * H / 3 && h >= 5 * w / 2) {
            ctx.c = b.passMark != 0 ? '1' : BLK_PickTallCand(b.cands, '1');
        } else if (h > 2 * H / 3 && b.y0 - ctx.prev().y0 <= H / 2) {
            const int s = BLK_PickCandFromList(b.cands, byteOf(c));
            if (s == '.' || s == ',' || TXT_IsStrokeLike(byteOf(s))) ctx.c = h > 2 * w ? 'l' : s;
            else ctx.c = s;
        }
    }
}

bool overlapsVertically(const CharBoxRecord& a, const CharBoxRecord& b) { return !(a.y0 > b.y1 || a.y1 < b.y0); }

// Marks off the line, or inside a neighbour's box, are specks.
bool isStrayMark(const BoxContext& ctx) {
    const int c = ctx.c;
    if (!(c == '.' || c == ',' || c == '\'' || c == '-' || c == '_')) return false;
    const CharBoxRecord& b = ctx.box();
    const CharBoxRecord& p = ctx.prev();
    const CharBoxRecord& n = ctx.next();
    const int H = ctx.H(), i = ctx.i, count = ctx.walk.count();
    const int t2 = c == '_' ? H / 4 : H / 5;
    if (c == '\'' && n.x0 < b.x1 && p.owner == b.owner) return true;
    if (c == '.' && p.owner == b.owner && n.owner == b.owner && std::abs(p.y1 - b.y1) < 3) return true;
    if (i > 0 && i < count - 2 && b.h <= H / 3) {
        bool candidate = false;
        if (p.y0 - b.y1 > H / 5 && n.y0 - b.y1 > H / 5) {
            candidate = true;  // above both neighbours
        } else if (b.y0 - p.y1 <= t2 && (i == 1 || b.y0 - ctx.walk.box(i - 2).y1 <= H / 5 || p.h >= H / 2)) {
            candidate = false;
        } else if (n.x0 - p.x1 >= b.w / 2 && b.y0 - n.y1 <= H / 5 && b.y0 - ctx.next2().y1 < t2) {
            candidate = false;
        } else {
            candidate = true;
        }
        const bool underscoreBetween = c == '_' && b.x0 >= p.x1 && b.x1 <= n.x0;
        if (candidate && !underscoreBetween) return true;
    }
    if (i > 0 && b.x1 <= p.x1 && !overlapsVertically(b, p)) return true;
    if (i > 1) {
        const CharBoxRecord& p2 = ctx.walk.box(i - 2);
        if (b.x1 <= p2.x1 && !overlapsVertically(b, p2)) return true;
    }
    return false;
}

// Far above its word a box stands only when a neighbour up there confirms it.
bool isUnconfirmedSpeck(const BoxContext& ctx) {
    const CharBoxRecord& b = ctx.box();
    const int H = ctx.H(), wb = ctx.wordBottom, i = ctx.i;
    if (wb - b.y1 <= ctx.blockH() / 2) return false;
    const CharBoxRecord& p = ctx.prev();
    const CharBoxRecord& n = ctx.next();
    const bool byPrev = ctx.hasPrev && p.y1 - b.y1 <= H &&
                        (i == 1 || wb - ctx.walk.box(i - 2).y1 >= H || wb - p.y1 <= H);
    const bool byNext = ctx.hasNext2 && n.y1 - b.y1 <= H && (wb - ctx.next2().y1 >= H || wb - n.y1 <= H);
    return !byPrev && !byNext;
}

void drop(BoxContext& ctx) { BLK_ClearBoxCode(ctx.box()); }

}  // namespace

void runFinalChecks(BoxContext& ctx) {
    pByDescent(ctx);
    caseBySize(ctx);
    performMerge(ctx);
    if (isStrayDot(ctx)) return drop(ctx);
    midSizeStrokeIsDot(ctx);
    lowRoundMark(ctx);
    hookOfJ(ctx);
    heightInLine(ctx);
    if (isStrayMark(ctx)) return drop(ctx);
    if (isUnconfirmedSpeck(ctx)) {
        if (ctx.next().x0 - ctx.prev().x1 > ctx.G()) ctx.walk.putSpace();
        return drop(ctx);
    }
    CharBoxRecord& b = ctx.box();
    b.code[0] = static_cast<char>(ctx.c);
    b.cands.codes[0][0] = static_cast<char>(ctx.c);
    // A speck of a few pixels keeps its reading but writes nothing.
    if (b.w < 3 && b.h < 3) return;
    ctx.walk.put(ctx.c, ctx.i);
    if (ctx.merge > 0) {
        for (int k = 1; k <= 2 && b.code[k] != 0; ++k) ctx.walk.put(byteOf(b.code[k]), ctx.i);
    }
}

}  // namespace qx
