// Post-filters of the byte-binary image. The band filter keeps the text line nearest
// the middle of a line image and cuts away the parts of neighbouring lines that the
// image border sliced; the rule filters erase a horizontal rule along the top or the
// bottom of a wide line image. The other filters of the family are tools for callers
// outside the driver.
#include "g2b/post_filters.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/histogram_threshold.h"
#include "g2b/work_array.h"

namespace qx {
namespace {

void clearRows(TMastImage& image, const ClipRect& area, int from, int to) {
    for (int y = std::max(from, area.top); y <= std::min(to, area.bottom); ++y)
        std::fill(image.rows[y] + area.left, image.rows[y] + area.right + 1, 0);
}

struct Band {
    int start;  // first profile index of the band
    int end;    // the index just below it
    int height() const { return end - start; }
    int centre() const { return (start + end + 1) >> 1; }
};

// Ink per row. Entry 0 holds the total; entries 1..H-2 the rows between the first and
// the last, the column `right` not counted; the last entry stays 0. The band list is
// kept apart from it, so that a search reaching the first rows reads their ink and
// never a band boundary.
struct RowProfile {
    WorkArray<int32_t> counts;
    int span = 0;  // bottom - top: the last index
    int32_t operator[](int k) const { return counts[k]; }
};

bool buildProfile(RowProfile& profile, const TMastImage& image, const ClipRect& area) {
    const int h = area.height();
    if (!profile.counts.reset(h)) return false;
    profile.span = h - 1;
    for (int k = 1; k <= h - 2; ++k) {
        const unsigned char* row = image.rows[area.top + k];
        int32_t ink = 0;
        for (int x = area.left; x < area.right; ++x) ink += row[x] != 0;
        profile.counts[k] = ink;
        profile.counts[0] += ink;
    }
    return true;
}

int bandThreshold(const RowProfile& profile, const TMastImage& image, int rows) {
    int thr = (profile[0] / rows) >> 1;
    // In a narrow image every row with two pixels of ink is text.
    if (image.width < 200) return 1;
    if (3 * thr > image.height) thr = image.height / 5;
    return thr;
}

// Runs of rows above the threshold, more than 3 rows high; rows equal to the threshold
// neither open nor close a band.
std::vector<Band> findBands(const RowProfile& profile, int thr) {
    std::vector<Band> bands;
    int start = -1;
    for (int k = 1; k <= profile.span; ++k) {
        if (start < 0 && profile[k] > thr) {
            start = k;
        } else if (start >= 0 && profile[k] < thr) {
            if (k - start > 3) bands.push_back({start, k});
            start = -1;
        }
    }
    return bands;
}

// Moves x to the emptiest row found from it toward `limit` (either direction); a row
// without ink ends the search there.
int emptiestToward(const RowProfile& p, int x, int limit) {
    if (p[x] < 1) return x;
    const int step = limit >= x ? 1 : -1;
    for (int k = x + step; k != limit + step; k += step) {
        if (p[k] < p[x]) x = k;
        if (p[k] == 0) break;
    }
    return x;
}

void cutAboveSingleBand(TMastImage& image, const ClipRect& area, const RowProfile& p, Band band) {
    if (band.start < 11) return;
    int lightest = band.start;
    for (int k = band.start; k >= 2; --k) {
        if (p[k] == 0) {
            clearRows(image, area, area.top, area.top + k - 1);
            return;
        }
        if (p[k] < p[lightest]) lightest = k;
    }
    if (lightest < band.start) clearRows(image, area, area.top, area.top + lightest - 1);
}

void cutBelowSingleBand(TMastImage& image, const ClipRect& area, const RowProfile& p, Band band) {
    const int span = p.span;
    if (band.end < 11 || span - band.end + 1 < 11 || band.end >= span) return;
    int k = band.end;
    while (k < span && p[k] != 0) ++k;
    if (k >= span) return;
    clearRows(image, area, area.top + k + 1, area.bottom);
}

// The band nearest the middle, unless it is much lower than the one before it.
int mainBand(const std::vector<Band>& bands, const ClipRect& area) {
    const int mid = (area.top + area.bottom + 1) >> 1;
    auto distance = [&](int i) { return mid - bands[i].centre(); };
    int m = 0;
    for (int i = 1; i < static_cast<int>(bands.size()); ++i)
        if (distance(i) < distance(m) && -distance(i) < distance(m) &&
            bands[i].height() > bands[m].height() >> 1)
            m = i;
    return m;
}

// Where the rows above the main band are cut; m may move to the band above when the
// main band is a small mark below a taller one.
int topCut(const RowProfile& p, const std::vector<Band>& bands, int& m, bool chinese) {
    const int n = static_cast<int>(bands.size());
    int x, lo;
    if (chinese) {
        x = bands[m].start;
        lo = bands[m - 1].end;
    } else {
        const int gap = bands[m].start - bands[m - 1].start;
        const int hm = bands[m].height();
        if (2 * gap < hm) {
            x = bands[m - 1].start;
            lo = m >= 2 ? bands[m - 2].end : 2 * n;
        } else if (hm >= 10 || gap <= 2 * hm) {
            x = bands[m].start;
            lo = bands[m - 1].end;
        } else {
            --m;
            x = bands[m].end;
            lo = bands[m].start;
        }
    }
    if (p[x] >= 1) {
        for (int k = x - 1; k >= lo; --k) {
            if (p[k] < p[x]) x = k;
            if (p[k] == 0) break;
        }
    }
    if (p[x] == 0) {
        // A small run of ink just above the cut (accents) stays with the line.
        bool inkSeen = false;
        for (int k = x - 1; k >= lo; --k) {
            if (p[k] != 0) {
                inkSeen = true;
            } else if (inkSeen) {
                if (2 * (x - k) < bands[m].height()) x = k;
                break;
            }
        }
    } else if (m > 0) {
        const int above = bands[m - 1].start;
        const int aboveEnd = bands[m - 1].end;
        if (aboveEnd - above > 2 * (bands[m].end - aboveEnd)) x = emptiestToward(p, above, 0);
    }
    return x;
}

// The row from which everything below the main band is cleared (exclusive).
int bottomCut(const RowProfile& p, const std::vector<Band>& bands, int m, bool chinese) {
    const int n = static_cast<int>(bands.size());
    const int hm = bands[m].height();
    const Band next = bands[m + 1];
    const bool nextIsLow = 2 * (next.end - bands[m].end) < hm;
    int x, lim;
    if (chinese) {
        x = bands[m].end;
        lim = nextIsLow ? next.end : next.start;
    } else {
        x = next.end;
        lim = p.span;
        if (!nextIsLow && (next.start - bands[m].end > hm || next.height() <= 2 * hm)) {
            x = bands[m].end;
            lim = next.start;
        } else if (m + 2 < n) {
            lim = bands[m + 2].start;
        }
    }
    return emptiestToward(p, x, lim);
}

void filterBands(TMastImage& image, const ClipRect& area, const RowProfile& p, const std::vector<Band>& bands,
                 bool chinese) {
    const int n = static_cast<int>(bands.size());
    int m = mainBand(bands, area);
    if (m >= 1) clearRows(image, area, area.top, area.top + topCut(p, bands, m, chinese) - 1);
    if (m == n - 1) {
        const int x = emptiestToward(p, bands[m].end, p.span);
        clearRows(image, area, area.top + x + 1, area.bottom);
        return;
    }
    clearRows(image, area, area.top + bottomCut(p, bands, m, chinese) + 1, area.bottom);
    if (n == 2 && m == 0 && bands[0].start >= 11) {
        int k = bands[0].start;
        while (k >= 5 && p[k] != 0) --k;
        if (k >= 5) clearRows(image, area, area.top, area.top + k - 1);
    }
}

}  // namespace

int G2B_PostFilter(TMastImage* image, ImageRect rect, int chinese) {
    if (!image || !image->rows || !IMG_IsByteBinary(image)) return -1;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    RowProfile profile;
    if (!buildProfile(profile, *image, area)) return 0;
    const std::vector<Band> bands = findBands(profile, bandThreshold(profile, *image, area.height()));
    if (bands.empty()) return 0;
    if (bands.size() == 1) {
        cutAboveSingleBand(*image, area, profile, bands[0]);
        cutBelowSingleBand(*image, area, profile, bands[0]);
    } else {
        filterBands(*image, area, profile, bands, chinese != 0);
    }
    return 1;
}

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

// Stretches of valid columns cut short by a break (under 100 columns) are breaks too;
// returns the longest remaining stretch.
int dropShortStretches(BottomRuns& runs) {
    int longest = 0;
    for (int x = 0; x < runs.width;) {
        if (!runs.valid(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < runs.width && runs.valid(end)) ++end;
        if (end < runs.width && runs.bottom[end] == kBreak && end - x < 100)
            breakStretch(runs, x, end);
        else
            longest = std::max(longest, end - x);
        x = end;
    }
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
    for (int x = 0; x < runs.width;) {
        if (!runs.valid(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < runs.width && runs.valid(end)) ++end;
        if (end - x < reach) {
            bool lowBreak = false;
            for (int k = std::max(0, x - reach); k < std::min(runs.width, end + reach) && !lowBreak; ++k)
                lowBreak = runs.bottom[k] == kBreak && runs.original[k] >= runs.bottom[x];
            if (lowBreak) breakStretch(runs, x, end);
        }
        x = end;
    }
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

int G2B_ClipBrightLevels(TMastImage* image) {
    if (!hasBytePixels(image)) return 0;
    const int w = image->width, h = image->height;
    int64_t hist[kLevels] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ++hist[image->rows[y][x]];
    int peak = 0;
    for (int v = 1; v < kLevels; ++v)
        if (hist[v] > hist[peak]) peak = v;

    // A second bright peak within 40 levels, at least a quarter as high: glare or a
    // light print pattern on the paper.
    constexpr int kNearPeak = 40;
    bool secondPeak = false;
    for (int v = peak + 1; v <= std::min(peak + kNearPeak, kLevels - 2) && !secondPeak; ++v)
        secondPeak = hist[v] > hist[v - 1] && hist[v] >= hist[v + 1] && 4 * hist[v] >= hist[peak];
    if (secondPeak && w >= 3 && h >= 3) {
        std::vector<uint8_t> original(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) std::copy_n(image->rows[y], w, original.begin() + static_cast<long>(y) * w);
        auto at = [&](int x, int y) { return original[static_cast<size_t>(y) * w + x]; };
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const int p = at(x, y);
                if (p <= peak) continue;
                int darker = 0, sum = 0;
                for (const int q : {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)})
                    if (q < p) {
                        ++darker;
                        sum += q;
                    }
                if (darker >= 2) image->rows[y][x] = static_cast<unsigned char>((sum + peak) / (darker + 1));
            }
    }
    const int64_t total = static_cast<int64_t>(w) * h;
    int64_t running = 0;
    int clip = kLevels - 1;
    for (int v = kLevels - 1; v >= 0; --v) {
        running += hist[v];
        if (running * 100 > 10 * total) {
            clip = v;
            break;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image->rows[y][x] > clip) image->rows[y][x] = static_cast<unsigned char>(clip);
    return 1;
}

int G2B_EraseConnected(unsigned char** image, unsigned char** mask, int width, int height, int x, int y) {
    if (!image || !mask || x < 0 || y < 0 || x >= width || y >= height || !mask[y][x]) return 0;
    std::vector<std::pair<int, int>> queue{{x, y}};
    mask[y][x] = 0;
    image[y][x] = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto [cx, cy] = queue[i];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || !mask[ny][nx]) continue;
                mask[ny][nx] = 0;
                image[ny][nx] = 0;
                queue.push_back({nx, ny});
            }
    }
    return static_cast<int>(queue.size());
}

int G2B_IsolateMiddleLine(TMastImage* image) {
    if (!image || !image->rows || !IMG_IsByteBinary(image)) return 0;
    const int w = image->width, h = image->height;
    constexpr int kSmear = 10;
    constexpr int kHalfMean = 5;
    TMastImage* smeared = IMG_NewFilled(w, h, 0);
    if (!smeared) return 0;
    std::vector<int64_t> rowInk(h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = image->rows[y];
        for (int x = 0; x < w; ++x) {
            if (!row[x]) continue;
            std::fill(smeared->rows[y] + std::max(0, x - kSmear), smeared->rows[y] + std::min(w, x + kSmear + 1), 1);
        }
        for (int x = 0; x < w; ++x) rowInk[y] += smeared->rows[y][x];
    }
    std::vector<int64_t> mean(h);
    int64_t overall = 0;
    for (int y = 0; y < h; ++y) {
        int64_t sum = 0;
        const int from = std::max(0, y - kHalfMean), to = std::min(h - 1, y + kHalfMean);
        for (int k = from; k <= to; ++k) sum += rowInk[k];
        mean[y] = sum / (to - from + 1);
        overall += mean[y];
    }
    overall /= h;
    std::vector<Band> bands;
    for (int y = 0; y < h;) {
        if (mean[y] <= overall) {
            ++y;
            continue;
        }
        int end = y;
        while (end < h && mean[end] > overall) ++end;
        if (end - y > h / 6) bands.push_back({y, end});
        y = end;
    }
    if (bands.empty()) {
        IMG_Free(&smeared);
        return 0;
    }
    Band keep = bands[bands.size() / 2];
    if (bands.size() % 2 == 0)
        keep = *std::max_element(bands.begin(), bands.end(),
                                 [](const Band& a, const Band& b) { return a.height() < b.height(); });
    // Ink of the kept band that runs on into the cleared rows belongs to the lines there.
    std::vector<std::pair<int, int>> seeds;
    for (int x = 0; x < w; ++x) {
        if (keep.start > 0 && smeared->rows[keep.start][x] && smeared->rows[keep.start - 1][x])
            seeds.push_back({x, keep.start});
        if (keep.end < h && smeared->rows[keep.end - 1][x] && smeared->rows[keep.end][x])
            seeds.push_back({x, keep.end - 1});
    }
    for (int y = 0; y < h; ++y) {
        if (y >= keep.start && y < keep.end) continue;
        std::fill_n(image->rows[y], w, 0);
        std::fill_n(smeared->rows[y], w, 0);
    }
    for (const auto& [x, y] : seeds) G2B_EraseConnected(image->rows, smeared->rows, w, h, x, y);
    IMG_Free(&smeared);
    return 1;
}

int G2B_BinarizeGlobalFill(TMastImage* image, int reference) {
    if (!hasBytePixels(image) || image->width < 1 || image->height < 1) return 0;
    const int w = image->width, h = image->height;
    int32_t hist[kLevels] = {};
    int64_t levelSum = 0, distanceSum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int p = image->rows[y][x];
            ++hist[p];
            levelSum += p;
            distanceSum += std::abs(p - reference);
        }
    const int64_t pixels = static_cast<int64_t>(w) * h;
    // Closer than 16 levels on average to the reference: there is nothing to separate.
    if (distanceSum / pixels <= 16) return 0;
    const int mean = static_cast<int>(levelSum / pixels);
    const int split = G2B_HistThreshold(hist);
    int t = (3 * (4 * mean / 5) + 2 * split) / 5;
    if (std::abs(t - split) <= split / 4) t = split;
    int64_t darkPixels = 0;
    for (int v = 0; v <= t; ++v) darkPixels += hist[v];
    const bool inkIsDark = darkPixels <= pixels - darkPixels;
    constexpr unsigned char kInk = 255, kGround = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& p = image->rows[y][x];
            p = ((p <= t) == inkIsDark) ? kInk : kGround;
        }
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            unsigned char** r = image->rows;
            if (r[y][x] != kGround) continue;
            if ((r[y][x - 1] == kInk && r[y][x + 1] == kInk) || (r[y - 1][x] == kInk && r[y + 1][x] == kInk))
                r[y][x] = kInk;
        }
    return 1;
}

int G2B_HistShapeClass(const int32_t* hist) {
    if (!hist) return 0;
    constexpr int kStrong = 2;
    int first = -1, last = -1;
    for (int v = 0; v < kLevels; ++v)
        if (hist[v] > kStrong) {
            if (first < 0) first = v;
            last = v;
        }
    if (first < 0) return 6;
    const int spread = last - first;
    if (spread < 32) return 1;
    if (spread < 64) return 2;
    if (spread < 96) return 3;
    if (spread < 128) return 4;
    return 5;
}

int G2B_BinarizeRegion(TMastImage* image, int left, int top, int right, int bottom, int hint) {
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage({static_cast<int16_t>(left), static_cast<int16_t>(top),
                                       static_cast<int16_t>(right), static_cast<int16_t>(bottom)},
                                      *image);
    if (area.right < area.left || area.bottom < area.top) return 0;
    int32_t hist[kLevels] = {};
    int64_t stepSum = 0, stepCount = 0, levelSum = 0;
    // Steps of more than 15 levels are stroke edges; their mean level lies between ink
    // and paper.
    constexpr int kStep = 15;
    for (int y = area.top; y <= area.bottom; ++y) {
        const unsigned char* row = image->rows[y];
        for (int x = area.left; x <= area.right; ++x) {
            ++hist[row[x]];
            levelSum += row[x];
            if (x < area.right && std::abs(row[x + 1] - row[x]) > kStep) {
                stepSum += row[x] + row[x + 1];
                stepCount += 2;
            }
        }
    }
    const int64_t pixels = static_cast<int64_t>(area.width()) * area.height();
    const int stepMean = static_cast<int>(stepCount ? stepSum / stepCount : levelSum / pixels);
    const int shape = G2B_HistShapeClass(hist);
    int t;
    if (shape <= 2)
        t = stepMean;
    else if (shape <= 4)
        t = hint > 0 ? hint : stepMean;
    else
        t = G2B_HistThreshold(hist);
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            unsigned char& p = image->rows[y][x];
            p = p < t ? 0 : 255;
        }
    return 1;
}

}  // namespace qx
