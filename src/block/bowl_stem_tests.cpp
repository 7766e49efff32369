// Stem and bowl tests on a box's pixels. The stem test tells 'i' (a dot over a gap, or a
// stem that widens below its top third), 't' (a crossbar wider than the stem, with a
// right column that holds little ink) and 'l'. The bowl test tells 'e' from 'c' by the
// bar in the upper half, barred accented letters from plain ones, and 'a', 's' and 'e'
// by how the left and right outlines of the box's own component move.
#include "block/bowl_stem_tests.h"

#include <algorithm>
#include <cstdlib>

namespace qx {
namespace {

constexpr int kStemCodeT = 't';
constexpr int kStemCodeEth = 0xF0;

bool isInk(const BlockObject& block, int x, int y) {
    if (block.image == nullptr || y < 0 || y >= block.image->height || x < 0 || x >= block.image->width)
        return false;
    return block.image->rows[y][x] != 0;
}

bool isLabel(const BlockObject& block, int x, int y, int label) {
    return isInk(block, x, y) && block.image->rows[y][x] == static_cast<unsigned char>(label);
}

// Ink pixels of row y over the box's columns.
int rowWidth(const BlockObject& block, const CharBoxRecord& box, int y) {
    int n = 0;
    for (int x = box.x0; x <= box.x1; ++x) n += isInk(block, x, y);
    return n;
}

// Longest horizontal ink run of row y over the box's columns.
int longestRun(const BlockObject& block, const CharBoxRecord& box, int y) {
    int best = 0, run = 0;
    for (int x = box.x0; x <= box.x1; ++x) {
        run = isInk(block, x, y) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

int columnInk(const BlockObject& block, int x) {
    return (x >= 0 && x < block.width && block.colInk != nullptr) ? block.colInk[x] : 0;
}

struct StemWidths {
    int upperWide = 0;
    int middleWide = 0;
};

}  // namespace

int BLK_CheckStemLetter(const BlockObject& block, const CharBoxRecord& box, int code) {
    const int h = box.h, w = box.w, y0 = box.y0;
    StemWidths widths;
    if (code != kStemCodeT && code != kStemCodeEth) {
        if (h < block.charHeight) return 'i';
        // The upper third: the gap under a dot, and how narrow the stem gets up there.
        int upperNarrow = w - 1;
        int above = -1;
        for (int y = y0 + 1; y <= y0 + h / 3; ++y) {
            const int width = rowWidth(block, box, y);
            if (width == 0) return 'i';
            if (y > y0 + 1 && width < upperNarrow && width < above) upperNarrow = width;
            if (y >= y0 + 1 + h / 5) widths.upperWide = std::max(widths.upperWide, width);
            above = width;
        }
        // The middle half: an 'i' keeps its width, a 't' narrows below its bar.
        const int bandEnd = y0 + h / 3 + h / 2 - 1;
        int middleNarrow = w - 1;
        for (int y = y0 + h / 3 + 1; y <= bandEnd; ++y) {
            const int width = rowWidth(block, box, y);
            middleNarrow = std::min(middleNarrow, width);
            if (y > y0 + h / 2 && y < bandEnd - 1) widths.middleWide = std::max(widths.middleWide, width);
        }
        if (middleNarrow > upperNarrow + 1) return 'i';
    }
    if (widths.upperWide <= widths.middleWide + 2 || h >= 4 * w) return 'l';
    return columnInk(block, box.x1 - 1) < h / 2 ? 't' : 'l';
}

namespace {

// 'e' has a bar across its upper half where 'c' is open.
int testBarOfE(const BlockObject& block, const CharBoxRecord& box) {
    if (!(box.code[0] == 'c' && box.code[1] == 0)) return 'c';
    const int w = box.w, h = box.h;
    const int from = box.y0 + h / 5 + 1, to = box.y0 + 2 * h / 5 + 1;
    int sum = 0, rows = 0, lastRun = 0;
    for (int y = from; y <= to; ++y) {
        lastRun = longestRun(block, box, y);
        sum += lastRun;
        ++rows;
    }
    const int average = rows > 0 ? sum / rows : 0;
    return (average > 2 * w / 3 || lastRun > 3 * w / 4) ? 'e' : 'c';
}

// Accented letters whose barred form differs from the plain one by a stroke across the
// middle of the box.
int testAccentBar(const BlockObject& block, const CharBoxRecord& box, int code) {
    const int w = box.w;
    const int from = code == 0xE7 ? box.y0 + box.h / 3 - 1 : (box.y0 + box.y1) / 2;
    int run = 0, widest = 0;
    for (int y = from; y < from + 4 && y <= box.y1; ++y) {
        run = std::max(run, longestRun(block, box, y));
        widest = std::max(widest, rowWidth(block, box, y));
    }
    const bool wideRow = widest > 3 * w / 4 + 1;
    const bool longRun = run > 3 * w / 4;
    switch (code) {
    case 0xE8: return wideRow ? 0xEC : code;
    case 0xF3: return longRun ? 0xE9 : code;
    case 0xE6: return (longRun || wideRow) ? 0xE9 : code;
    case 0xE7: return longRun ? 0xEA : code;
    default: return code;
    }
}

struct Outline {
    int rightMoves = 0, turns = 0, firstTurnRow = 0, lastTurnRow = 0;  // left side
    int leftMoves = 0, reversals = 0, travel = 0;                      // right side
};

void followLeftOutline(const BlockObject& block, const CharBoxRecord& box, int t, Outline& o) {
    int previous = box.x1;
    bool firstTurnSeen = false;
    for (int y = box.y0 + t; y <= std::min(box.y0 + 4 * t, static_cast<int>(box.y1)); ++y) {
        int column = box.x1;
        for (int x = box.x0; x <= box.x1; ++x)
            if (isLabel(block, x, y, box.label)) { column = x; break; }
        if (column > previous && o.turns == 0) {
            ++o.rightMoves;
        } else if (column < previous) {
            o.lastTurnRow = y;
            if (o.rightMoves > 0) {
                ++o.turns;
                if (!firstTurnSeen) o.firstTurnRow = y;
                firstTurnSeen = true;
            }
        }
        previous = column;
        if (o.turns > 0 && o.rightMoves + o.turns > 2) break;
    }
}

void followRightOutline(const BlockObject& block, const CharBoxRecord& box, int t, Outline& o) {
    const int y1 = box.y1;
    const int bound = std::min(box.y0 + 4 * t, y1) - t + 1;
    const int smallMove = box.w / 6;
    int previous = box.x1;
    for (int y = box.y0 + t; y <= std::min(y1 - t / 2 + 1, y1); ++y) {
        int column = box.x0;
        for (int x = box.x1; x >= box.x0 + 1; --x)
            if (isLabel(block, x, y, box.label)) { column = x; break; }
        const int move = column - previous;
        if (y <= bound) {
            if (move < 0) ++o.leftMoves;
            else if (move > 0 && o.leftMoves >= 2) ++o.reversals;
        } else if (std::abs(move) <= smallMove) {
            o.travel += move;
        }
        previous = column;
    }
}

// 'a', 's' and 'e' by the component's outline: the left side of an 's' turns back below
// its top curve, its right side swings out again lower down.
int testRoundLetter(const BlockObject& block, const CharBoxRecord& box, int code) {
    Outline o;
    const int t = box.h / 5;
    const int mid = (box.y0 + box.y1) / 2;
    followLeftOutline(block, box, t, o);
    followRightOutline(block, box, t, o);
    const int limit = box.w / 6;
    if (o.travel > -limit && o.leftMoves + o.reversals < 4) {
        if (code == 's') code = 'a';
    } else if (o.travel <= -limit && code == 'a') {
        if (o.lastTurnRow > mid && o.turns > 0 && o.turns + o.rightMoves >= 3 && o.leftMoves >= 2 &&
            o.reversals >= 2)
            code = 's';
        else if (o.turns + o.rightMoves < 3 && o.reversals >= 2)
            code = 'e';
    }
    if (code == 's' && o.reversals == 0 && o.firstTurnRow <= mid)
        code = o.turns + o.rightMoves < 3 ? 'e' : 'a';
    if (code == 'a' && o.lastTurnRow > mid && o.firstTurnRow > mid && o.turns > 0 && o.reversals >= 2 &&
        o.turns + o.rightMoves > 2)
        code = 's';
    return code;
}

}  // namespace

int BLK_CheckBowlLetter(const BlockObject& block, const CharBoxRecord& box, int code) {
    switch (code) {
    case 'c': return testBarOfE(block, box);
    case 0xF3:
    case 0xE6:
    case 0xE8:
    case 0xE7: return testAccentBar(block, box, code);
    case 'a':
    case 's': return testRoundLetter(block, box, code);
    default: return code;
    }
}

}  // namespace qx
