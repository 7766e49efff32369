// Line-region tests. A rule under or over a line of text, or a wavy baseline, makes the
// slant correction do harm; these tests find them so that it is skipped or undone.
#include "g2b/preprocess_line_regions.h"

#include <algorithm>
#include <cstdlib>

namespace qx {
namespace {

// A region cut to the image; ends as the caller gave them (exclusive or inclusive).
struct Region {
    const TMastImage& image;
    int x0, y0, x1, y1;

    bool ink(int x, int y) const { return image.rows[y][x] != 0; }
    void clear(int x, int y) const { image.rows[y][x] = 0; }
};

bool validImage(const TMastImage* image) { return image && image->rows && image->width > 0 && image->height > 0; }

// The region with columns cut to [0, width - 1 + extra] and rows to [0, height - 1 + extra]:
// extra 1 for an exclusive end, 0 for an inclusive one.
Region cutRegion(const TMastImage& image, int x0, int y0, int x1, int y1, int xExtra, int yExtra) {
    return {image, std::max(x0, 0), std::max(y0, 0), std::min(x1, image.width - 1 + xExtra),
            std::min(y1, image.height - 1 + yExtra)};
}

// Longest run of ink in the sampled columns x0, x0+2, ... below x1 of a row, counted in
// samples.
int longestSampledRun(const Region& r, int y) {
    int best = 0, run = 0;
    for (int x = r.x0; x < r.x1; x += 2) {
        run = r.ink(x, y) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

bool rowHasSampledInk(const Region& r, int y) { return longestSampledRun(r, y) > 0; }

// From `from` upward, the first row without ink in a sampled column and everything above
// it, up to y0, is cleared.
void clearAboveFirstBlankRow(const Region& r, int from) {
    for (int y = from; y > r.y0; --y) {
        if (rowHasSampledInk(r, y)) continue;
        for (int row = r.y0; row <= y; ++row)
            for (int x = r.x0; x < r.x1; ++x) r.clear(x, row);
        return;
    }
}

struct Run {
    int length = 0, row = 0, start = 0;
};

// The longest horizontal run in columns x0 .. x1-1 of the rows `from` .. `to` (walked in
// the given direction); bridging single empty pixels when asked.
Run longestRun(const Region& r, int from, int to, int step, bool bridge) {
    Run best;
    for (int y = from; step > 0 ? y <= to : y >= to; y += step) {
        int run = 0, start = r.x0, gap = 0;
        for (int x = r.x0; x < r.x1; ++x) {
            if (r.ink(x, y)) {
                if (run == 0) start = x;
                run += 1 + gap;
                gap = 0;
            } else if (bridge && run > 0 && gap == 0) {
                gap = 1;
            } else {
                run = 0;
                gap = 0;
            }
            if (run > best.length) best = {run, y, start};
        }
    }
    return best;
}

// The lowest row holding ink in columns a .. b, or -1.
int lowestInk(const Region& r, int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, r.image.width - 1);
    for (int y = r.y1; y >= r.y0; --y)
        for (int x = a; x <= b; ++x)
            if (r.ink(x, y)) return y;
    return -1;
}

// The characters must sit on the run: nothing to its left or right reaches lower.
bool runCarriesTheLine(const Region& r, const Run& run, int H) {
    const int a = lowestInk(r, std::max(run.start - H, r.x0), run.start);
    const int b = lowestInk(r, run.start, run.start + run.length);
    if (a > b) return false;
    const int rightEnd = std::min(r.x1, run.start + H) - 1;
    return !(rightEnd >= run.start + run.length + 1 && lowestInk(r, run.start + run.length + 1, rightEnd) > b);
}

// The nearest ink at or above row R in column x, or -1.
int inkAbove(const Region& r, int x, int R) {
    for (int y = R; y >= r.y0; --y)
        if (r.ink(x, y)) return y;
    return -1;
}

// A real underline runs under the characters; a line of strokes that rises and falls
// far from row R is print, not a rule.
int countBreaks(const Region& r, const Run& run) {
    const int R = run.row;
    const int limit = std::max(R / 4, 4);
    int breaks = 0, remembered = -1;
    // The columns run through x1 itself, where the image has it.
    const int last = std::min(r.x1, r.image.width - 1);
    for (int x = run.start + 1; x <= last; ++x) {
        const int y = inkAbove(r, x, R);
        if (y < 0) continue;
        if (remembered < 0 && R - y > limit) {
            remembered = y;
        } else if (remembered >= 0 && y - remembered > limit) {
            ++breaks;
            remembered = -1;
        }
    }
    return breaks;
}

void eraseRunColumn(const Region& r, int x, int R) {
    const int aboveEnd = std::max(R - 8, 0) + 1;   // rows R-1 .. aboveEnd
    const int belowEnd = std::min(R + 5, r.y1) - 1;  // rows R+1 .. belowEnd
    bool gapAbove = false, gapBelow = false;
    for (int y = R - 1; y >= aboveEnd; --y) gapAbove |= !r.ink(x, y);
    for (int y = R + 1; y <= belowEnd; ++y) gapBelow |= !r.ink(x, y);
    if (!gapAbove || !gapBelow) return;
    r.clear(x, R);
    for (int y = R - 1; y >= aboveEnd && r.ink(x, y); --y) r.clear(x, y);
    for (int y = R + 1; y <= std::min(R + 10, r.y1) - 1 && r.ink(x, y); ++y) r.clear(x, y);
}

// Counts vertical ink runs of at least minRows in column x, rows y0 .. y1-1.
int verticalRuns(const Region& r, int x, int minRows) {
    int runs = 0, run = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        if (r.ink(x, y)) {
            ++run;
            continue;
        }
        if (run >= minRows) ++runs;
        run = 0;
    }
    return run >= minRows ? runs + 1 : runs;
}

}  // namespace

int ITL_CountEmptyColumns(const TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 1);
    int empty = 0;
    for (int x = r.x0; x < r.x1; ++x) {
        bool inked = false;
        for (int y = r.y0; y < r.y1 && !inked; y += 2) inked = r.ink(x, y);
        if (!inked) ++empty;
    }
    return empty;
}

int ITL_CheckBottomRule(TMastImage* image, int x0, int y0, int x1, int y1, int clearTop) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 0);
    if (r.x1 <= r.x0 || r.y1 < r.y0) return 0;
    const int H = r.y1 - r.y0 + 1, W = r.x1 - r.x0;
    if (clearTop >= 1) clearAboveFirstBlankRow(r, std::min(r.y0 + H / 4, r.y1));

    const int tooLongBelow = std::max(W / 8, 150);
    bool ruleAtBottom = false;
    // Every second row from a third of the height above the last row, the last row
    // itself left out.
    for (int y = std::max(r.y1 - H / 3, r.y0), i = 0; y < r.y1; y += 2, ++i) {
        const int run = longestSampledRun(r, y);
        if (i > 0 && run > tooLongBelow) return 0;
        if (run > 3 * H / 4) ruleAtBottom = true;
    }
    if (ruleAtBottom) return -1;
    for (int y = r.y0; y < r.y0 + H / 3; y += 2)
        if (longestSampledRun(r, y) > 3 * H / 4) return 1;
    return 0;
}

int ITL_RemoveUnderline(TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 0);
    if (r.x1 <= r.x0 || r.y1 < r.y0) return 0;
    const int H = r.y1 - r.y0 + 1;
    const Run run = longestRun(r, r.y1, r.y1 - H / 2 + 1, -1, false);
    if (2 * run.length <= 3 * H) return 0;
    if (run.row != 0 && run.start != 0 && !runCarriesTheLine(r, run, H)) return 0;
    // A division by no rows cannot arise inside the image, but the region may start at 0.
    if (countBreaks(r, run) > (r.x1 - run.start) / std::max(5 * run.row, 1)) return 0;
    for (int x = run.start; x < r.x1 && r.ink(x, run.row); ++x) eraseRunColumn(r, x, run.row);
    return 1;
}

int ITL_IsWavyProfile(const TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 0, 0);
    if (r.x1 < r.x0 || r.y1 <= r.y0) return 0;
    const int H = r.y1 - r.y0;
    const int minRun = H < 40 ? 3 : H / 10;
    const int maxStep = H < 18 ? 5 : H / 3;
    constexpr int kWaves = 6;
    constexpr int kMaxLevelSteps = 4;

    int previous = -1, direction = 0, runLength = 0, level = 0, alternations = 0, inked = 0;
    bool upForbidden = false;
    for (int x = r.x0; x <= r.x1 && alternations < kWaves; ++x) {
        int bottom = -1;
        for (int y = r.y1; y > r.y0 && bottom < 0; --y)
            if (r.ink(x, y)) bottom = y;
        if (bottom < 0) {
            previous = -1;
            direction = runLength = level = 0;
            upForbidden = true;
            continue;
        }
        ++inked;
        if (previous >= 0) {
            const int step = bottom - previous;  // positive: the bottom goes down
            if (std::abs(step) >= maxStep) return 0;
            if (step == 0) {
                if (++level >= kMaxLevelSteps) return 0;
                if (direction != 0) ++runLength;
            } else {
                level = 0;
                const int way = step > 0 ? 1 : -1;
                if (way < 0 && upForbidden) return 0;
                if (way > 0) upForbidden = false;
                if (direction != 0 && way != direction) {
                    if (runLength < minRun) return 0;
                    ++alternations;
                    runLength = 0;
                }
                direction = way;
                ++runLength;
            }
        }
        previous = bottom;
    }
    if (inked > (r.x1 - r.x0) / 4) return 0;
    return alternations >= kWaves ? 1 : 0;
}

int ITL_FewTripleStrokes(const TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return 0;
    constexpr int kColumnStep = 6, kMinStrokeRows = 4;
    int triple = 0, twice = 0;
    for (int x = r.x0; x < r.x1; x += kColumnStep) {
        const int runs = verticalRuns(r, x, kMinStrokeRows);
        if (runs >= 3) ++triple;
        if (runs == 2) ++twice;
    }
    return triple <= twice ? 1 : 0;
}

int ITL_RemoveTopRule(TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return 0;
    const int H = r.y1 - r.y0, third = r.y0 + H / 3;
    clearAboveFirstBlankRow(r, third);
    for (int y = r.y0; y < third; ++y)
        for (Run run = longestRun(r, y, y, 1, true); 10 * run.length > 7 * H; run = longestRun(r, y, y, 1, true))
            for (int x = run.start; x < run.start + run.length; ++x) {
                for (int above = r.y0; above <= y; ++above) r.clear(x, above);
                for (int below = y + 1; below < third && r.ink(x, below); ++below) r.clear(x, below);
            }
    return 1;
}

int ITL_TopRunTest(TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!validImage(image)) return 0;
    const Region r = cutRegion(*image, x0, y0, x1, y1, 1, 1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return 0;
    const int H = r.y1 - r.y0, third = r.y0 + H / 3;
    constexpr int kClearedRun = 83;
    const Run run = longestRun(r, r.y0, third - 1, 1, false);
    if (run.length >= kClearedRun) {
        for (int y = run.row + 1; y < third; ++y) {
            bool inked = false;
            for (int x = run.start; x < r.x1 && !inked; ++x) inked = r.ink(x, y);
            if (inked) continue;
            for (int row = r.y0; row < y; ++row)
                for (int x = run.start; x < run.start + run.length; ++x) r.clear(x, row);
            break;
        }
    }
    return 2 * run.length > 5 * H ? 1 : 0;
}

}  // namespace qx
