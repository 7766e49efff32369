// Clean-up passes over 0/1 character images. Every pass works in place in row order, so
// a decision sees the changes already made earlier in the same pass, except the gap fill,
// which decides on the image as it came in.
#include "ocr/features/stroke_cleanup.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qx {
namespace {

// The ten pixels around (y, x) that the notch patterns look at.
enum Cell { kAL, kA, kAR, kL, kR, kRR, kBL, kB, kBR, kBB, kCellCount };

struct CellPattern {
    uint16_t care = 0;   // cells the pattern looks at
    uint16_t value = 0;  // their required values
};

// Cells in the order AL A AR L R RR BL B BR BB; '1' ink, '0' background, '.' free.
constexpr CellPattern compilePattern(std::string_view cells) {
    CellPattern pattern;
    for (int i = 0; i < kCellCount; ++i) {
        if (cells[i] == '.') continue;
        pattern.care |= uint16_t(1u << i);
        if (cells[i] == '1') pattern.value |= uint16_t(1u << i);
    }
    return pattern;
}

// A background pixel matching one of these is a notch in a stroke edge or a corner.
constexpr std::array<CellPattern, 8> kNotchPatterns = {
    compilePattern("01101.0.11"), compilePattern("11010.110."),
    compilePattern("00011.111."), compilePattern("1111.1000."),
    compilePattern("0001.1111."), compilePattern("11111.000."),
    compilePattern("01101.011."), compilePattern("11010.1.01"),
};

// A processed pixel (y, x), 1 <= y <= height - 2, 1 <= x <= width - 2, and its
// neighbours. RR is 0 in column width - 2; the rows two below the last processed row
// are read from row 0, where the work image's empty frame lies.
struct Window {
    uint8_t* const* rows;
    int width;
    int height;
    int y;
    int x;

    bool at(int dy, int dx) const { return rows[y + dy][x + dx] != 0; }
    bool al() const { return at(-1, -1); }
    bool a() const { return at(-1, 0); }
    bool ar() const { return at(-1, 1); }
    bool l() const { return at(0, -1); }
    bool r() const { return at(0, 1); }
    bool bl() const { return at(1, -1); }
    bool b() const { return at(1, 0); }
    bool br() const { return at(1, 1); }
    bool rr() const { return x + 2 < width && rows[y][x + 2] != 0; }
    const uint8_t* twoBelow() const { return y + 2 < height ? rows[y + 2] : rows[0]; }
    bool bb() const { return twoBelow()[x] != 0; }
    bool c0() const { return twoBelow()[x - 1] != 0; }
    bool c1() const { return twoBelow()[x] != 0; }
    bool c2() const { return twoBelow()[x + 1] != 0; }
    bool inLastRow() const { return y == height - 2; }
    void clear() const { rows[y][x] = 0; }
    void clearWithBelow() const { rows[y][x] = 0; rows[y + 1][x] = 0; }

    uint16_t cells() const {
        const bool bits[kCellCount] = {al(), a(), ar(), l(), r(), rr(), bl(), b(), br(), bb()};
        uint16_t mask = 0;
        for (int i = 0; i < kCellCount; ++i)
            if (bits[i]) mask |= uint16_t(1u << i);
        return mask;
    }
};

// Eight pixels of a row as one word, and a mark in the high bit of each of its bytes
// that is not 0.
constexpr int kSpan = 8;
uint64_t spanOf(const uint8_t* row, int x) {
    uint64_t word;
    std::memcpy(&word, row + x, sizeof word);
    return word;
}
uint64_t inkMarks(uint64_t word) {
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    return (((word & kLow7) + kLow7) | word) & ~kLow7;
}

// The inner pixels (1 <= y <= height - 2, 1 <= x <= width - 2) in row order, passing
// over each span of eight that passes(rows, x, y) says holds nothing for the visit. A
// span is judged when the walk reaches it, after the changes made before it.
template <class SpanPasses, class Visit>
void forEachInnerPixelPassing(uint8_t* const* rows, int width, int height, SpanPasses passes, Visit visit) {
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 1; x <= width - 2; ++x) {
            while (x + kSpan - 1 <= width - 2 && passes(rows, x, y)) x += kSpan;
            if (x > width - 2) break;
            visit(Window{rows, width, height, y, x});
        }
}

// The plain walk: every inner pixel is visited.
bool passesNothing(uint8_t* const*, int, int) { return false; }

// The passes that act on ink pixels only have nothing to do in a span without ink.
bool holdsNoInk(uint8_t* const* rows, int x, int y) { return spanOf(rows[y], x) == 0; }

template <class SpanPasses, class Visit>
void forEachInkPixel(uint8_t* const* rows, int width, int height, SpanPasses passes, Visit visit) {
    forEachInnerPixelPassing(rows, width, height, passes, [&](const Window& w) {
        if (w.at(0, 0)) visit(w);
    });
}

// Every spur rule of either spur pass wants the pixel's left and right neighbours
// clear, or those above and below it; a span whose ink pixels have neither pair clear
// holds no spur. That is most ink: the inside and the long edges of every stroke.
bool holdsNoSpur(uint8_t* const* rows, int x, int y) {
    const uint64_t ink = inkMarks(spanOf(rows[y], x));
    const uint64_t left = inkMarks(spanOf(rows[y], x - 1)), right = inkMarks(spanOf(rows[y], x + 1));
    const uint64_t above = inkMarks(spanOf(rows[y - 1], x)), below = inkMarks(spanOf(rows[y + 1], x));
    return (ink & ~((left | right) & (above | below))) == 0;
}

bool isNotch(const Window& w) {
    const uint16_t cells = w.cells();
    for (const CellPattern& p : kNotchPatterns)
        if ((cells & p.care) == p.value) return true;
    return false;
}

// Every notch pattern has ink right above the pixel and ink on its left or right, or
// ink right below it and on its left, so a span whose background pixels have neither
// holds no notch. Nothing in a span changes before its first notch, so judging the
// span as the walk reaches it decides for each of its pixels.
bool holdsNoNotch(uint8_t* const* rows, int x, int y) {
    const uint64_t background = ~inkMarks(spanOf(rows[y], x));
    const uint64_t left = inkMarks(spanOf(rows[y], x - 1)), right = inkMarks(spanOf(rows[y], x + 1));
    const uint64_t above = inkMarks(spanOf(rows[y - 1], x)), below = inkMarks(spanOf(rows[y + 1], x));
    return (background & ((above & (left | right)) | (below & left))) == 0;
}

template <class SpanPasses>
void fillNotches(uint8_t* const* rows, int width, int height, SpanPasses passes) {
    forEachInnerPixelPassing(rows, width, height, passes, [](const Window& w) {
        if (!w.at(0, 0) && isNotch(w)) w.rows[w.y][w.x] = 1;
    });
}

// Spurs of the smoothing pass; the first rule that applies acts.
bool removeSmoothingSpur(const Window& w) {
    const bool rowAbove = w.al() && w.a() && w.ar();
    const bool rowBelow = w.bl() && w.b() && w.br();
    const bool sidesClear = !w.l() && !w.r();
    const bool twoBelowClear = !w.c0() && !w.c1() && !w.c2();
    const bool twoBelowInk = w.c0() && w.c1() && w.c2();
    if (rowAbove && sidesClear && !w.b()) return w.clear(), true;
    if (!w.inLastRow() && rowAbove && sidesClear && !w.bl() && !w.br() && w.b() && twoBelowClear)
        return w.clearWithBelow(), true;
    if (!w.a() && w.ar() && !w.l() && w.r() && !w.b() && w.br()) return w.clear(), true;
    if (w.al() && !w.a() && w.l() && !w.r() && w.bl() && !w.b()) return w.clear(), true;
    if (!w.a() && sidesClear && rowBelow) return w.clear(), true;
    const bool aboveClear = !w.al() && !w.a() && !w.ar();
    if (!w.inLastRow() && aboveClear && sidesClear && !w.bl() && !w.br() && twoBelowInk)
        return w.clearWithBelow(), true;
    return false;
}

// Spurs of the harsher pass: a pixel hanging off a stroke by one side only. Rules 1 and
// 2 ignore the opposite side, so one-pixel bridges between strokes go too.
bool removeHangingPixel(const Window& w) {
    const bool sidesClear = !w.l() && !w.r();
    if (sidesClear && w.al() && w.a() && w.ar()) return w.clear(), true;
    if (sidesClear && w.bl() && w.b() && w.br()) return w.clear(), true;
    if (!w.a() && !w.l() && !w.b() && w.ar() && w.r() && w.br()) return w.clear(), true;
    if (!w.a() && !w.r() && !w.b() && w.al() && w.l() && w.bl()) return w.clear(), true;
    return false;
}

struct Point {
    int y;
    int x;
};

constexpr int kGapPointCapacity = 300;
// Fewer points are noise; a full list means the image is not a broken character.
constexpr int kGapPointsMin = 7;
constexpr int kGapPointsMax = 299;
// One position proposes at most four points.
constexpr int kPointsPerPosition = 4;

struct Proposal {
    std::array<Point, kPointsPerPosition> points{};
    int count = 0;
    void add(Point p) { points[count++] = p; }
};

// The gap points that position (y, x) proposes. Returns false when the position
// proposes none.
bool proposeGapPoints(const uint8_t* const* in, int y, int x, Proposal& found) {
    auto P = [&](int yy, int xx) { return in[yy][xx] != 0; };
    if (P(y, x) || !P(y, x - 1) || (!P(y, x + 1) && !P(y, x + 2))) return false;

    if (P(y + 1, x) && P(y + 1, x + 1)) {
        found.add({y, x});
    } else if (!P(y + 1, x) && P(y + 1, x + 1)) {
        return false;
    } else if (P(y + 1, x + 2) && P(y + 2, x + 1)) {
        found.add({y + 1, x + 1});
    } else {
        return false;
    }
    if (!P(y - 1, x)) {
        if (!(P(y - 2, x) && P(y - 1, x - 1))) return false;
        found.add({y - 1, x});
    }
    if (!P(y, x + 1)) found.add({y, x + 1});
    if (!P(y - 1, x + 1)) {
        if (!(P(y - 2, x + 1) && P(y - 1, x + 2))) return false;
        found.add({y - 1, x + 1});
    }
    return true;
}

// A position proposes points only where a background pixel follows ink and ink comes
// again one or two pixels on.
bool holdsNoGapStart(const uint8_t* row, int x) {
    const uint64_t background = ~inkMarks(spanOf(row, x));
    const uint64_t before = inkMarks(spanOf(row, x - 1));
    const uint64_t after = inkMarks(spanOf(row, x + 1)) | inkMarks(spanOf(row, x + 2));
    return (background & before & after) == 0;
}

// The points are only collected while the image is read and set once all are known, so
// every proposal reads the image as it came in without a copy of it.
template <class RowSpanPasses>
void fillStrokeGaps(uint8_t* const* rows, int width, int height, RowSpanPasses passes) {
    std::array<Point, kGapPointCapacity> points;
    int count = 0;
    bool full = false;
    for (int y = 2; y <= height - 3 && !full; ++y) {
        for (int x = 2; x <= width - 3 && !full; ++x) {
            while (x + kSpan - 1 <= width - 3 && passes(rows[y], x)) x += kSpan;
            if (x > width - 3) break;
            Proposal proposed;
            if (!proposeGapPoints(rows, y, x, proposed)) continue;
            for (int i = 0; i < proposed.count; ++i) {
                if (count == kGapPointCapacity) {
                    full = true;
                    break;
                }
                points[count++] = proposed.points[i];
            }
        }
    }
    if (full || count < kGapPointsMin || count > kGapPointsMax) return;
    for (int i = 0; i < count; ++i) rows[points[i].y][points[i].x] = 1;
}

}  // namespace

int CC_FillStrokeGaps(uint8_t* const* rows, int width, int height) {
    fillStrokeGaps(rows, width, height, holdsNoGapStart);
    return 1;
}

int CC_FillStrokeGapsPlain(uint8_t* const* rows, int width, int height) {
    fillStrokeGaps(rows, width, height, [](const uint8_t*, int) { return false; });
    return 1;
}

int CC_SmoothBinary(uint8_t* const* rows, int width, int height) {
    fillNotches(rows, width, height, holdsNoNotch);
    forEachInkPixel(rows, width, height, holdsNoSpur, [](const Window& w) { removeSmoothingSpur(w); });
    return 1;
}

int CC_SmoothBinaryPlain(uint8_t* const* rows, int width, int height) {
    fillNotches(rows, width, height, passesNothing);
    forEachInkPixel(rows, width, height, passesNothing, [](const Window& w) { removeSmoothingSpur(w); });
    return 1;
}

int CC_CleanStrokes(uint8_t* const* rows, int width, int height) {
    fillNotches(rows, width, height, holdsNoNotch);
    forEachInkPixel(rows, width, height, holdsNoSpur, [](const Window& w) { removeHangingPixel(w); });
    return 1;
}

int CC_CleanStrokesPlain(uint8_t* const* rows, int width, int height) {
    fillNotches(rows, width, height, passesNothing);
    forEachInkPixel(rows, width, height, passesNothing, [](const Window& w) { removeHangingPixel(w); });
    return 1;
}

namespace {

void setColumn(uint8_t* const* rows, int x, int y) {
    rows[y - 1][x] = rows[y][x] = rows[y + 1][x] = 1;
}
void setRow(uint8_t* row, int x) { row[x - 1] = row[x] = row[x + 1] = 1; }
bool columnClear(uint8_t* const* rows, int x, int y) {
    return !rows[y - 1][x] && !rows[y][x] && !rows[y + 1][x];
}
bool rowClear(const uint8_t* row, int x) { return !row[x - 1] && !row[x] && !row[x + 1]; }

void repairAt(const Window& w) {
    uint8_t* const* rows = w.rows;
    const int y = w.y;
    const int x = w.x;
    const int lastColumn = w.width - 1;
    const int lastRow = w.height - 1;
    const bool diagonalsClear = !w.al() && !w.ar() && !w.bl() && !w.br();

    const bool thinVertical = !w.l() && !w.r() && w.a() && w.b() && diagonalsClear;
    if (thinVertical) {
        if (x + 1 < lastColumn && columnClear(rows, x + 2, y)) setColumn(rows, x + 1, y);
        else if (x > 1) setColumn(rows, x - 1, y);
        return;
    }
    const bool thinHorizontal = w.l() && w.r() && !w.a() && !w.b() && diagonalsClear;
    if (thinHorizontal) {
        if (y + 1 < lastRow && rowClear(rows[y + 2], x)) setRow(rows[y + 1], x);
        else if (y > 1) setRow(rows[y - 1], x);
        return;
    }
    const bool risingStep = !w.l() && !w.al() && !w.a() && w.ar() && w.bl();
    if (risingStep) {
        if (!w.r()) rows[y][x + 1] = 1;
        else rows[y + 1][x] = 1;
        return;
    }
    const bool fallingStep = !w.r() && !w.ar() && !w.a() && w.al() && w.br();
    if (fallingStep) {
        if (w.l()) rows[y + 1][x] = 1;
        else rows[y][x - 1] = 1;
    }
}

}  // namespace

void CC_RepairThinStrokes(uint8_t* const* rows, int width, int height) {
    forEachInkPixel(rows, width, height, holdsNoInk, [](const Window& w) { repairAt(w); });
}

namespace {

// An ink pixel with no ink around it, or one that touches ink on one side only, where
// that whole side is ink: a bump on the edge of a stroke.
bool isEdgeBump(const Window& w) {
    const bool n = w.a(), s = w.b(), e = w.r(), west = w.l();
    const bool nw = w.al(), ne = w.ar(), sw = w.bl(), se = w.br();
    if (!n && !s && !e && !west && !nw && !ne && !sw && !se) return true;
    if (west && nw && sw && !n && !s && !e) return true;
    if (e && ne && se && !n && !s && !west) return true;
    if (s && sw && se && !n && !west && !e) return true;
    if (n && nw && ne && !s && !west && !e) return true;
    return false;
}

}  // namespace

int CC_RemoveEdgeBumps(uint8_t* const* rows, int x0, int y0, int x1, int y1, int width, int height) {
    if (x1 >= width - 1) x1 = width - 2;
    if (y1 >= height - 1) y1 = height - 2;
    if (x0 < 1) x0 = 1;
    if (y0 < 1) y0 = 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Window w{rows, width, height, y, x};
            if (w.at(0, 0) && isEdgeBump(w)) w.clear();
        }
    }
    return 1;
}

}  // namespace qx
