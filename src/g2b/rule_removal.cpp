// The rule filters of the byte-binary image: they erase a horizontal rule along the top
// or the bottom of a wide line image, leaving the strokes that cross it.
#include "g2b/rule_removal.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "g2b/work_array.h"

namespace qx {

namespace {

// A byte-binary image seen from one of its long edges: depth 0 is the edge row.
struct EdgeView {
    TMastImage& image;
    bool fromBottom;
    int rowAt(int depth) const { return fromBottom ? image.height - 1 - depth : depth; }
    unsigned char& pixel(int x, int depth) const { return image.rows[rowAt(depth)][x]; }
    bool ink(int x, int depth) const { return pixel(x, depth) != 0; }
};

enum ColumnState : int32_t { kUnmarked = 0, kAccepted = 1, kSkipped = 2 };

struct RuleColumns {
    WorkArray<int32_t> first;  // first ink depth of the column's run nearest the edge
    WorkArray<int32_t> end;    // first background depth after it, 0 when the run reaches the far side
    WorkArray<int32_t> state;
};

struct Stretch {
    int begin = 0, end = 0;
    int length() const { return end - begin; }
};

// The first run of each column from the edge; returns the range of rows the runs span.
std::pair<int, int> findEdgeRuns(const EdgeView& view, RuleColumns& cols) {
    const int w = view.image.width, h = view.image.height;
    int smallest = h, largest = 0;
    for (int x = 0; x < w; ++x) {
        int d = 0;
        while (d < h && !view.ink(x, d)) ++d;
        if (d == h) continue;
        cols.first[x] = d;
        while (d < h && view.ink(x, d)) ++d;
        cols.end[x] = d < h ? d : 0;
        smallest = std::min(smallest, cols.first[x]);
        largest = std::max(largest, d - 1);
    }
    return {smallest, largest};
}

// Neighbouring columns whose runs overlap belong to one stretch.
Stretch longestStretch(const RuleColumns& cols, int width, int& stretches) {
    Stretch longest{0, 1}, current{0, 1};
    stretches = 1;
    for (int x = 1; x < width; ++x) {
        const bool overlap = cols.first[x - 1] < cols.end[x] && cols.first[x] < cols.end[x - 1];
        const bool bothEmptyTop = cols.first[x - 1] == 0 && cols.first[x] == 0;
        if (!overlap && !bothEmptyTop) {
            current = {x, x};
            ++stretches;
        }
        current.end = x + 1;
        if (current.length() > longest.length()) longest = current;
    }
    return longest;
}

struct RuleTally {
    int accepted = 0, skipped = 0;
    int64_t thicknessSum = 0, topSum = 0;
    int deepestEnd = 0;
    void accept(const RuleColumns& cols, int x) {
        ++accepted;
        thicknessSum += cols.end[x] - cols.first[x];
        topSum += cols.first[x];
        deepestEnd = std::max(deepestEnd, static_cast<int>(cols.end[x]));
    }
};

// Erases the column's run from its first ink down to `limit` (exclusive), stopping at
// the first background pixel or below the deepest end; returns the depth reached.
int eraseRun(const EdgeView& view, RuleColumns& cols, int x, int limit, int deepestEnd) {
    int d = cols.first[x];
    while (d < limit && d <= deepestEnd && d < view.image.height && view.ink(x, d)) {
        view.pixel(x, d) = 0;
        ++d;
    }
    cols.end[x] = d;
    return d;
}

int thicknessOf(const RuleColumns& cols, int x) { return cols.end[x] - cols.first[x]; }

// From the first thin column in the first third of the stretch, the columns whose
// thickness stays within 3 of the last accepted one (or is at most 6) are the rule;
// the others are skipped. The tally is empty when no column starts a rule.
RuleTally tallyRule(RuleColumns& cols, const Stretch& s, int limit) {
    RuleTally tally;
    int start = -1;
    for (int x = s.begin; 3 * (x - s.begin) < s.length() && x < s.end; ++x)
        if (thicknessOf(cols, x) > 1 && thicknessOf(cols, x) < limit) {
            start = x;
            break;
        }
    if (start < 0) return tally;
    for (int x = s.begin; x <= start; ++x) {
        cols.state[x] = kAccepted;
        tally.accept(cols, x);
    }
    int last = start;
    for (int x = start + 1; x < s.end; ++x) {
        if (thicknessOf(cols, x) > 6 && std::abs(thicknessOf(cols, x) - thicknessOf(cols, last)) > 3) {
            cols.state[x] = kSkipped;
            ++tally.skipped;
        } else {
            cols.state[x] = kAccepted;
            tally.accept(cols, x);
            last = x;
        }
    }
    return tally;
}

// Erases the rule: inside the stretch every accepted column's run and, for a skipped
// one, as deep as the column before it; outside it the runs of about the rule's
// thickness, and the others as deep as their neighbour toward the stretch.
void eraseRule(const EdgeView& view, RuleColumns& cols, const Stretch& s, const RuleTally& tally) {
    const int w = view.image.width;
    const int mt = static_cast<int>(tally.thicknessSum / tally.accepted);
    int previousDepth = 0;
    for (int x = s.begin + 1; x < s.end; ++x) {
        int depth;
        if (cols.state[x] == kAccepted)
            depth = cols.end[x];
        else
            depth = x == s.begin + 1 ? cols.first[x] + mt : previousDepth;
        previousDepth = eraseRun(view, cols, x, depth, tally.deepestEnd);
    }
    auto outsideDepth = [&](int x, int neighbour) {
        return std::abs(thicknessOf(cols, x) - mt) <= 4 ? cols.end[x] : cols.end[neighbour];
    };
    for (int x = s.end; x < w; ++x) eraseRun(view, cols, x, outsideDepth(x, x - 1), tally.deepestEnd);
    for (int x = s.begin; x >= 0; --x)
        eraseRun(view, cols, x, x + 1 < w ? outsideDepth(x, x + 1) : cols.end[x], tally.deepestEnd);
}

// A thin straight rule along the edge: a long stretch of overlapping runs near the edge
// whose thickness stays nearly constant.
int removeEdgeRule(const EdgeView& view, int widthPerHeight) {
    TMastImage& image = view.image;
    const int w = image.width, h = image.height;
    if (w < widthPerHeight * h || w < 50) return 0;
    RuleColumns cols;
    if (!cols.first.reset(w) || !cols.end.reset(w) || !cols.state.reset(w)) return 0;
    const auto [smallest, largest] = findEdgeRuns(view, cols);
    int stretches = 0;
    Stretch s = longestStretch(cols, w, stretches);
    if (static_cast<int64_t>(largest - smallest) * stretches > 2 * w) return 0;
    if (s.length() <= 5 || 3 * s.length() < w) return 0;
    s.begin = std::max(s.begin, 3);
    if (s.begin >= s.end) return 0;

    // The sum runs over first - end, the negative thickness, so the limit is 7 unless
    // runs reach the far side.
    int64_t sideSum = 0;
    for (int x = 3; x < w; ++x) sideSum += cols.first[x] - cols.end[x];
    const int limit = static_cast<int>(std::max<int64_t>(7, 1 + sideSum / (w - 3)));

    const RuleTally tally = tallyRule(cols, s, limit);
    if (tally.accepted == 0) return 0;
    const int64_t meanTop = tally.topSum / tally.accepted;
    const bool ruleLike = tally.accepted > 9 && 3 * tally.skipped <= s.length() &&
                          3 * (meanTop - smallest) <= largest - smallest;
    if (!ruleLike) return 0;
    eraseRule(view, cols, s, tally);
    return 1;
}

}  // namespace

int G2B_RemoveTopRule(TMastImage* image) {
    if (!image || !image->rows) return 0;
    return removeEdgeRule({*image, false}, 3);
}

int G2B_RemoveBottomRule2(TMastImage* image) {
    if (!image || !image->rows) return 0;
    return removeEdgeRule({*image, true}, 2);
}

namespace {

constexpr int32_t kBreak = -1;

struct BottomRuns {
    WorkArray<int32_t> bottom;  // lowest ink row, 0 for no ink, kBreak for a break
    WorkArray<int32_t> above;   // first background row above that run, 0 when it reaches row 0
    WorkArray<int32_t> original;
    int width = 0, height = 0;
    bool valid(int x) const { return bottom[x] > 0; }
    int thickness(int x) const { return bottom[x] - above[x]; }
};

void findBottomRuns(const TMastImage& image, BottomRuns& runs) {
    for (int x = 0; x < image.width; ++x) {
        int y = image.height - 1;
        while (y >= 0 && image.rows[y][x] == 0) --y;
        if (y < 0) continue;
        runs.bottom[x] = y;
        while (y >= 0 && image.rows[y][x] != 0) --y;
        runs.above[x] = y > 0 ? y : 0;
    }
    for (int x = 0; x < image.width; ++x) runs.original[x] = runs.bottom[x];
}

// A column whose run steps only one way over the next six columns starts a slope, not
// a rule.
bool startsSlope(const BottomRuns& runs, int x) {
    int rises = 0, falls = 0, totalRise = 0, totalFall = 0;
    for (int k = x + 1; k <= x + 6; ++k) {
        const int step = runs.original[k] - runs.original[k - 1];
        if (step > 0) {
            ++rises;
            totalRise += step;
        } else if (step < 0) {
            ++falls;
            totalFall -= step;
        }
    }
    const bool onlyRises = falls == 0 && (rises > 3 || totalRise > 4);
    const bool onlyFalls = rises == 0 && (falls > 3 || totalFall > 4);
    const bool continuesLeft = runs.bottom[x - 1] != kBreak && runs.original[x - 1] == runs.original[x];
    const bool endsAtGap = falls <= 1 && totalFall >= 4 && runs.original[x + 6] == 0;
    return (onlyRises || onlyFalls) && !continuesLeft && !endsAtGap;
}

void markBreaks(BottomRuns& runs) {
    const int w = runs.width;
    for (int x = 1; x < w; ++x) {
        const int32_t* orig = runs.original.data();
        const bool apart = orig[x - 1] < runs.above[x] || orig[x] < runs.above[x - 1];
        if (apart) {
            if (orig[x - 1] == 0) continue;
            if (orig[x - 1] < runs.above[x] && x + 3 < w) {
                const bool near = std::abs(orig[x - 1] - runs.bottom[x + 3]) <= 2;
                if (near || orig[x - 1] != runs.bottom[x + 2]) {
                    x += 2;  // the run goes on; the test resumes three columns further
                    continue;
                }
            }
            runs.bottom[x] = kBreak;
        } else if (orig[x] == 0) {
            runs.bottom[x] = kBreak;
        } else if (x + 6 < w && startsSlope(runs, x)) {
            runs.bottom[x] = kBreak;
        }
    }
}

void breakStretch(BottomRuns& runs, int from, int to) {
    for (int x = from; x < to; ++x) runs.bottom[x] = kBreak;
}

// Calls onStretch(x, end) for every stretch [x, end) of valid columns, left to right;
// each stretch is measured before onStretch may break it.
template <class OnStretch>
void forEachStretch(const BottomRuns& runs, OnStretch onStretch) {
    for (int x = 0; x < runs.width;) {
        if (!runs.valid(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < runs.width && runs.valid(end)) ++end;
        onStretch(x, end);
        x = end;
    }
}

// Stretches of valid columns cut short by a break (under 100 columns) are breaks too;
// returns the longest remaining stretch.
int dropShortStretches(BottomRuns& runs) {
    int longest = 0;
    forEachStretch(runs, [&](int x, int end) {
        if (end < runs.width && runs.bottom[end] == kBreak && end - x < 100)
            breakStretch(runs, x, end);
        else
            longest = std::max(longest, end - x);
    });
    return longest;
}

bool rowHasEvenColumnInk(const TMastImage& image, int y) {
    for (int x = 0; x < image.width; x += 2)
        if (image.rows[y][x]) return true;
    return false;
}

// The height of the text above the rule, sampled every third row; 50 when unknown.
int textHeight(const TMastImage& image) {
    int first = 0, last = 0;
    for (int y = 0; y < image.height; y += 3)
        if (rowHasEvenColumnInk(image, y)) {
            first = y;
            break;
        }
    for (int y = image.height - 1; y >= 0; y -= 3)
        if (rowHasEvenColumnInk(image, y)) {
            last = y;
            break;
        }
    return first && last ? last - first + 1 : 50;
}

// A short stretch beside a break that reaches as low as it is a letter, not a rule.
void dropStretchesBesideLowBreaks(BottomRuns& runs, int th) {
    const int reach = 4 * th;
    forEachStretch(runs, [&](int x, int end) {
        if (end - x >= reach) return;
        bool lowBreak = false;
        for (int k = std::max(0, x - reach); k < std::min(runs.width, end + reach) && !lowBreak; ++k)
            lowBreak = runs.bottom[k] == kBreak && runs.original[k] >= runs.bottom[x];
        if (lowBreak) breakStretch(runs, x, end);
    });
}

void clearColumn(TMastImage& image, int x, int from, int to) {
    for (int y = std::max(from, 0); y <= to; ++y) image.rows[y][x] = 0;
}

}  // namespace

int G2B_RemoveBottomRule(TMastImage* image, int language) {
    if (!image || !image->rows) return 0;
    const int w = image->width, h = image->height;
    if (w < 4 * h || w < 100) return 0;
    BottomRuns runs;
    runs.width = w;
    runs.height = h;
    if (!runs.bottom.reset(w) || !runs.above.reset(w) || !runs.original.reset(w)) return 0;
    findBottomRuns(*image, runs);
    markBreaks(runs);
    if (dropShortStretches(runs) < std::max(h, 100)) return 0;
    const int th = textHeight(*image);
    dropStretchesBesideLowBreaks(runs, th);

    const int limit = std::min(th / 7, 10);
    int breaks = 0, thinCount = 0;
    int64_t thinSum = 0;
    for (int x = 0; x < w; ++x) {
        if (runs.bottom[x] == kBreak) ++breaks;
        if (runs.valid(x) && runs.thickness(x) <= limit) {
            ++thinCount;
            thinSum += runs.thickness(x);
        }
    }
    if (8 * breaks > 7 * w) return 0;
    const int mt = thinCount ? static_cast<int>(thinSum / thinCount) : 0;
    const int hi = std::min(2 * mt, limit);
    const int lo = std::max(mt / 2, 1);
    int typicalCount = 0;
    int64_t typicalSum = 0;
    for (int x = 0; x < w; ++x)
        if (runs.valid(x) && runs.thickness(x) >= lo && runs.thickness(x) < hi) {
            ++typicalCount;
            typicalSum += runs.thickness(x);
        }
    const int m2 = typicalCount ? static_cast<int>((typicalSum + typicalCount / 2) / typicalCount) : 0;

    int streakStart = -1;  // first column of a streak of runs exactly m2 + 1 thick
    for (int x = 0; x < w; ++x) {
        if (!runs.valid(x)) {
            streakStart = -1;
            continue;
        }
        const int t = runs.thickness(x);
        if (t > m2) {
            clearColumn(*image, x, runs.bottom[x] - m2, runs.bottom[x]);
            if (t == m2 + 1) {
                if (streakStart < 0) streakStart = x;
            } else {
                streakStart = -1;
            }
            continue;
        }
        clearColumn(*image, x, runs.above[x] + 1, runs.bottom[x]);
        if (streakStart >= 0)
            for (int k = streakStart; k < x; ++k) clearColumn(*image, k, runs.above[k], runs.above[k]);
        streakStart = -1;
    }
    return 1;
}

}  // namespace qx
