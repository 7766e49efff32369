// Shape tests on rectangles of a text block, read from the per-column ink count, run
// count, top and bottom profiles and a few image rows.
#include "block/projection_shapes.h"

#include <algorithm>
#include <string_view>

#include "base/char_classes.h"
#include "block/merge_profiles.h"
#include "block/splitter.h"

namespace qx {
namespace {

// ---- Row measures over the rectangle -------------------------------------------------

bool rowHasInk(const BlockObject& block, int r, int from, int to) {
    for (int c = from; c <= to; ++c)
        if (inkPixel(block, r, c)) return true;
    return false;
}

int rowInkCount(const BlockObject& block, int r, int from, int to) {
    int count = 0;
    for (int c = from; c <= to; ++c) count += inkPixel(block, r, c) ? 1 : 0;
    return count;
}

// Horizontal runs of a row counted by their right ends, from the rectangle's second
// column on; the last column counts whenever it holds ink.
int rowRuns(const BlockObject& block, int r, int x, int w) {
    const int last = x + w - 1;
    int runs = 0;
    for (int c = x + 1; c <= last; ++c)
        if (inkPixel(block, r, c) && (c == last || !inkPixel(block, r, c + 1))) ++runs;
    return runs;
}

// First ink column of row r in from..to, or fallback when the row is empty there.
int firstInkColumn(const BlockObject& block, int r, int from, int to, int fallback) {
    for (int c = from; c <= to; ++c)
        if (inkPixel(block, r, c)) return c;
    return fallback;
}

int lastInkColumn(const BlockObject& block, int r, int from, int to, int fallback) {
    for (int c = to; c >= from; --c)
        if (inkPixel(block, r, c)) return c;
    return fallback;
}

// Columns of from..to whose run count is 0 or at least 3 (a gap or a crossing).
int gapOrCrossingColumns(const BlockObject& block, int from, int to) {
    int count = 0;
    for (int c = from; c <= to; ++c) {
        const int runs = runsAt(block, c);
        if (runs == 0 || runs >= 3) ++count;
    }
    return count;
}

int crossingColumns(const BlockObject& block, int from, int to) {
    int count = 0;
    for (int c = from; c <= to; ++c) count += runsAt(block, c) >= 3 ? 1 : 0;
    return count;
}

int rowsWithThreeRuns(const BlockObject& block, int x, int y, int w, int h) {
    int count = 0;
    for (int r = y; r < y + h; ++r) count += rowRuns(block, r, x, w) >= 3 ? 1 : 0;
    return count;
}

// Every row from y+2 to y+h/2-1 holds ink in the rectangle's columns.
bool upperHalfInked(const BlockObject& block, int x, int y, int w, int h) {
    for (int r = y + 2; r < y + h / 2; ++r)
        if (!rowHasInk(block, r, x, x + w - 1)) return false;
    return true;
}

// ---- Letter tests by runs -------------------------------------------------------------

enum class ColumnCriterion { GapOrCrossing, Crossing };

struct RunsTest {
    bool needsInkedUpperHalf;
    ColumnCriterion columns;
    int limitDivisor;  // counted columns must stay below w / limitDivisor
};

bool passesRunsTest(const BlockObject* block, int x, int y, int w, int h, const RunsTest& test) {
    if (!hasProfiles(block)) return false;
    if (test.needsInkedUpperHalf && !upperHalfInked(*block, x, y, w, h)) return false;
    const int counted = test.columns == ColumnCriterion::GapOrCrossing
                            ? gapOrCrossingColumns(*block, x, x + w - 1)
                            : crossingColumns(*block, x, x + w - 1);
    if (counted >= w / test.limitDivisor) return false;
    return rowsWithThreeRuns(*block, x, y, w, h) < h / 3;
}

constexpr RunsTest kKTest{true, ColumnCriterion::GapOrCrossing, 3};
constexpr RunsTest kOTest{true, ColumnCriterion::GapOrCrossing, 2};
constexpr RunsTest kNTest{false, ColumnCriterion::Crossing, 3};
constexpr RunsTest kUTest{false, ColumnCriterion::Crossing, 3};
constexpr RunsTest kVTest{false, ColumnCriterion::Crossing, 3};

// ---- Box-index tests ------------------------------------------------------------------

const CharBoxRecord* boxAt(const BlockObject* block, int i) {
    if (!hasProfiles(block) || i < 0 || i >= block->boxCount || i >= kBoxCapacity) return nullptr;
    return &block->boxes[i];
}

// The first and last column of x0..x1-1 whose ink count reaches a; false when none.
struct StemColumns {
    int first = -1;
    int last = -1;
    int tall = 0;
};

StemColumns tallColumns(const BlockObject& block, const CharBoxRecord& box, int a) {
    StemColumns stems;
    for (int c = box.x0; c < box.x1; ++c) {
        if (inkAt(block, c) < a) continue;
        if (stems.first < 0) stems.first = c;
        stems.last = c;
        ++stems.tall;
    }
    return stems;
}

// ---- The bottom edge of "www" ---------------------------------------------------------

struct BottomEdge {
    const BlockObject& block;
    int lo;  // the lowest bottom edge over the inner columns
    int s;   // the contact level: a column above it is high
    int b(int c) const { return bottomAt(block, c); }
    bool high(int c) const { return b(c) > s; }
};

struct EdgeWalk {
    int ups = 0, upTotal = 0, downs = 0, downTotal = 0;
    bool stopped = false;
};

// Walks from start toward end (exclusive) by step (1 or -1), from a high shoulder down into the
// first valley; a rise after a low column ends the walk.
EdgeWalk walkFromShoulder(const BottomEdge& edge, int start, int end, int step) {
    EdgeWalk walk;
    bool passedLow = false;
    for (int c = start; step > 0 ? c < end : c > end; c += step) {
        const int d = edge.b(c) - edge.b(c - step);
        if (d > 0 && c != start) {
            if (passedLow) {
                walk.stopped = true;
                break;
            }
            ++walk.ups;
            walk.upTotal += d;
        } else if (d < 0) {
            ++walk.downs;
            walk.downTotal -= d;
        }
        if (!edge.high(c)) passedLow = true;
    }
    return walk;
}

bool shoulderWalkFits(const EdgeWalk& walk, int t, bool mustStop) {
    if (walk.ups >= 2 || walk.upTotal > 2) return false;
    if (mustStop && !walk.stopped) return false;
    return walk.downs >= 2 && walk.downTotal >= t;
}

// The left part starting low: the edge climbs to its first peak within the part.
bool risingStartFits(const BottomEdge& edge, int x0, int end, int t, int charHeight) {
    int rises = 0, riseTotal = 0;
    int c = x0 + 1;
    for (; c < end; ++c) {
        const int d = edge.b(c) - edge.b(c - 1);
        if (d < 0 && c >= x0 + 2) break;
        if (d > 0) {
            ++rises;
            riseTotal += d;
        }
    }
    return c - x0 >= charHeight / 4 && riseTotal >= t && rises >= 2;
}

int longestEqualRun(const BottomEdge& edge, int from, int to) {
    int longest = 0, run = 0;
    for (int c = from; c <= to; ++c) {
        run = (c > from && edge.b(c) == edge.b(c - 1)) ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

int risingStretches(const BottomEdge& edge, int from, int to) {
    int stretches = 0;
    bool rising = false;
    for (int c = from + 1; c <= to; ++c) {
        const int d = edge.b(c) - edge.b(c - 1);
        if (d > 0 && !rising) {
            ++stretches;
            rising = true;
        } else if (d < 0) {
            rising = false;
        }
    }
    return stretches;
}

enum class Zone { None, Low, High };

// Counts the alternating entries into the high and the low zone; 0 when a zone is
// entered twice in a row.
int levelCount(const BottomEdge& edge, int x0, int x1, int h, bool firstHigh) {
    const int lowT = edge.lo + std::min(h / 7, 3);
    const int highT = edge.s > lowT ? edge.s : lowT + 1;
    Zone lastEntered = firstHigh ? Zone::Low : Zone::High;
    Zone previous = Zone::None;
    int highEntries = 0, lowEntries = 0;
    for (int c = x0 + 1; c <= x1 - 2; ++c) {
        const int b = edge.b(c);
        const Zone zone = b > highT ? Zone::High : (b <= lowT ? Zone::Low : Zone::None);
        if (zone != Zone::None && zone != previous) {
            if (zone == lastEntered) return 0;
            (zone == Zone::High ? highEntries : lowEntries)++;
            lastEntered = zone;
        }
        previous = zone;
    }
    if (firstHigh) return highEntries == 7 && lowEntries == 6 ? 1 : 0;
    return highEntries == 7 && lowEntries == 7 ? 2 : 0;
}

}  // namespace

int SPL_IsKShape(int x, int y, int w, int h, const BlockObject* block) {
    return passesRunsTest(block, x, y, w, h, kKTest);
}

int SPL_IsOShape(int x, int y, int w, int h, const BlockObject* block) {
    return passesRunsTest(block, x, y, w, h, kOTest);
}

int SPL_IsNShape(int x, int y, int w, int h, const BlockObject* block) {
    return passesRunsTest(block, x, y, w, h, kNTest);
}

int SPL_IsUShape(int x, int y, int w, int h, const BlockObject* block) {
    if (w < 3 * h / 5) return 0;
    return passesRunsTest(block, x, y, w, h, kUTest);
}

int SPL_IsVShape(int x, int y, int w, int h, const BlockObject* block) {
    return passesRunsTest(block, x, y, w, h, kVTest);
}

// The two bowls of an M leave the bottom edge lifted left and right of the middle, and
// the middle column starts below the top.
int SPL_IsMShape(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    const BlockObject& b = *block;
    const int t = b.charHeight / 5;
    auto lifted = [&](int c) { return (y + h - 1) - lastInkRowAt(b, c) - 1 > t; };
    auto anyLifted = [&](int from, int to) {
        for (int c = from; c <= to; ++c)
            if (lifted(c)) return true;
        return false;
    };
    if (!anyLifted(x + w / 4, x + w / 2 - 1)) return 0;
    if (!anyLifted(x + w / 2, x + 3 * w / 4)) return 0;
    if (topAt(b, x + w / 2) - y < t + 2) return 0;
    if (gapOrCrossingColumns(b, x, x + w - 1) >= w / 4) return 0;
    return h / 5 >= 1;
}

// A small m: three stems the splitter reads as "m", a lifted bottom between them, and no
// more ink at the bottom than at the top (which a "rn" or "nr" would show).
int SPL_IsSmallMShape(int x, int y, int w, int h, BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    char letters[kStemTextBytes] = {};
    if (SPL_SplitInto3(x, y, w, h, block, letters, nullptr, nullptr) != 1) return 0;
    const BlockObject& b = *block;
    const int t = b.charHeight / 3;
    auto lifted = [&](int c) { return (y + h - 1) - lastInkRowAt(b, c) - 1 > t; };
    bool anyLifted = false;
    for (int c = x + w / 4; c <= x + 3 * w / 4 && !anyLifted; ++c) anyLifted = lifted(c);
    if (!anyLifted) return 0;
    if (gapOrCrossingColumns(b, x, x + w - 1) >= w / 2) return 0;
    const int k = (h + 4) / 5;
    int topMax = 0, bottomMax = 0;
    for (int r = y; r < y + k; ++r) topMax = std::max(topMax, rowInkCount(b, r, x + 1, x + w - 1));
    for (int r = y + h - 1 - k; r <= y + h - 2; ++r)
        bottomMax = std::max(bottomMax, rowInkCount(b, r, x + 1, x + w - 1));
    return bottomMax <= topMax + 2;
}

// A W touches the baseline left and right of the middle, the middle itself stays
// above it, and the upper half crosses two to four strokes per row.
int SPL_IsWShape(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    const BlockObject& b = *block;
    const int stem = 4 * h / 5;
    if (inkAt(b, x + 2) > stem || inkAt(b, x + 3) > stem || w / 2 == 0) return 0;
    const int t = b.charHeight / 5;
    auto lift = [&](int c) { return (y + h - 1) - lastInkRowAt(b, c); };
    auto touches = [&](int from, int to) {
        for (int c = from; c <= to; ++c)
            if (lift(c) <= t) return true;
        return false;
    };
    if (!touches(x, x + w / 2 - 1) || !touches(x + w / 2, x + w - 1) || lift(x + w / 2) <= t) return 0;
    if (gapOrCrossingColumns(b, x, x + w - 1) >= 4) return 0;
    if (h / 2 == 0) return h > 3;
    int oddRows = 0;
    for (int r = y; r < y + h / 2; ++r) {
        const int runs = rowRuns(b, r, x, w);
        if (runs < 2 || runs > 4) ++oddRows;
    }
    return oddRows < h / 4;
}

int SPL_HasMiddleBar(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    if (w < h / 2 || h < 5) return 0;
    const BlockObject& b = *block;
    const int last = x + w - 2;
    const int above = rowInkCount(b, y + h / 3, x, last);
    const int below = rowInkCount(b, y + 2 * h / 3, x, last);
    const int margin = w < 15 ? 2 : w / 5;
    auto isBar = [&](int middle) { return middle >= above + margin && middle >= below + margin; };
    if (isBar(rowInkCount(b, y + h / 2, x, last))) return 1;
    return isBar(rowInkCount(b, y + h / 2 - 1, x, last));
}

int SPL_HasTwoRowBands(const BlockObject* block, int i) {
    const CharBoxRecord* box = boxAt(block, i);
    if (!box) return 0;
    int bands = 0;
    bool inBand = false;
    for (int r = box->y0; r <= box->y1; ++r) {
        const bool inked = rowHasInk(*block, r, box->x0, box->x1 - 1);
        if (inked && !inBand) ++bands;
        inBand = inked;
    }
    return bands >= 2;
}

int SPL_TestTallColumns(const BlockObject* block, int i) {
    const CharBoxRecord* box = boxAt(block, i);
    if (!box) return 0;
    const BlockObject& b = *block;
    const int h = box->h, w = box->w;
    const int a = 2 * h / 3;
    const StemColumns stems = tallColumns(b, *box, a);
    if (2 * stems.tall < w - 1 || stems.first < 0) return 0;
    const int m = (stems.first + 1 + stems.last) / 2;
    if (i + 1 < b.boxCount) {
        const int e = std::min<int>(box->x1 + 2, b.boxes[i + 1].x1);
        if (m >= e) return 0;
        bool lowPart = false;
        for (int c = m; c < e && !lowPart; ++c) lowPart = topAt(b, c) - box->y0 > 2 * h / 3;
        if (!lowPart) return 0;
    }
    int sum = 0, rows = 0;
    for (int r = box->y0; r <= box->y0 + h / 5; ++r) {
        const int first = firstInkColumn(b, r, box->x0, box->x1 - 1, -1);
        if (first < 0) continue;
        const int last = lastInkColumn(b, r, box->x0, box->x1 - 1, first);
        sum += (first + 1 + last) / 2;
        ++rows;
    }
    if (rows == 0) return 0;
    return sum / rows >= m - 1;
}

int SPL_TestStemTop(const BlockObject* block, int i) {
    const CharBoxRecord* box = boxAt(block, i);
    if (!box) return 0;
    const BlockObject& b = *block;
    const int h = box->h, w = box->w;
    const StemColumns stems = tallColumns(b, *box, h / 2);
    if (2 * stems.tall < w - 1 || stems.first < 0) return 0;
    const int m = (stems.first + 1 + stems.last) / 2;
    const int e = std::min<int>(box->x1 + 2, b.width - 1);
    for (int c = m; c <= e; ++c)
        if (topAt(b, c) - box->y0 > h / 2) return 0;
    return 1;
}

int SPL_HasStemInRightHalf(int x, int y, int w, int h, const BlockObject* block, int i) {
    const CharBoxRecord* box = boxAt(block, i);
    if (!box) return 0;
    for (int c = x + w / 2; c <= x + w - 1; ++c)
        if (inkAt(*block, c) > h / 2) return c - x <= (4 * box->h + 4) / 5;
    return 0;
}

// An arm starts in the upper half and its bottom edge never drops by more than h/2
// over two columns; a stem reaches down at once.
int SPL_HasSlantedLeftArm(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    const BlockObject& b = *block;
    int v = lastInkRowAt(b, x + 1) - y + 1;
    for (int c = x + 1; c < x + w / 4; ++c) {
        if (v > h / 2) return 0;
        v = bottomAt(b, c - 1) - bottomAt(b, c + 1);
    }
    return v <= h / 2;
}

int SPL_IsLeftDiagonal(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    const BlockObject& b = *block;
    int split = 0;
    for (int c = x; c < x + w; ++c) split += runsAt(b, c) >= 2 ? 1 : 0;
    if (3 * split > w) return 0;
    int moved = 0, stayed = 0, previous = x;
    for (int r = y; r < y + h; ++r) {
        const int first = firstInkColumn(b, r, x, x + w - 1, x);
        if (first > previous) ++moved;
        else if (first == previous) ++stayed;
        previous = first;
    }
    return moved + stayed >= 3 * h / 4 && 5 * moved >= h;
}

int SPL_IsComShape(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasProfiles(block)) return 0;
    const BlockObject& b = *block;
    int twoRuns = 0, moreRuns = 0;
    for (int c = x; c < x + w / 2; ++c) {
        const int runs = runsAt(b, c);
        if (runs == 2) ++twoRuns;
        else if (runs > 2) ++moreRuns;
    }
    if (5 * twoRuns < w || 10 * moreRuns > w) return 0;

    const int left = x + 1, right = x + w - 1;
    // The left edge over rows from..to-1: rows where it moved the given way, and rows
    // where it stayed.
    auto leftEdgeFits = [&](int from, int to, bool leftward) {
        int moved = 0, stayed = 0, previous = left;
        for (int r = from; r < to; ++r) {
            const int first = firstInkColumn(b, r, left, right, left);
            if (leftward ? first < previous : first > previous) ++moved;
            else if (first == previous) ++stayed;
            previous = first;
        }
        return moved + stayed >= 2 * h / 5 && 8 * moved >= h;
    };
    // The "c" bows out: its upper left edge moves left, its lower one back right.
    if (!leftEdgeFits(y, y + h / 2, true)) return 0;
    int atLeftEdge = 0;
    for (int r = y + h / 3; r < y + 2 * (h / 3); ++r) {
        const int first = firstInkColumn(b, r, left, right, left);
        if (first == x + 1 || first == x + 2) ++atLeftEdge;
    }
    if (6 * atLeftEdge < h) return 0;
    if (!leftEdgeFits(y + h / 2, y + h, false)) return 0;
    // The stems of the "m" keep the lower right edge in place.
    int steady = 0, previous = right;
    for (int r = y + h / 2; r < y + h; ++r) {
        const int last = lastInkColumn(b, r, left, right, right);
        if (last == previous) ++steady;
        previous = last;
    }
    return 5 * steady >= h;
}

int SPL_TopQuarterInked(int x, int y, int w, int h, const BlockObject* block) {
    if (h < 8) return 1;
    if (!hasProfiles(block)) return 0;
    for (int r = y + 2; r < y + h / 4; ++r)
        if (!rowHasInk(*block, r, x, x + w - 1)) return 0;
    return 1;
}

int SPL_CodeFitsTopGap(const char* code, int x, int y, int w, int h, const BlockObject* block) {
    if (!code) return 0;
    const unsigned char first = static_cast<unsigned char>(code[0]);
    if (code[0] != 0 && code[1] != 0) return 1;
    if (first == 'i' || first == 'j' || first == ':' || first == ';') return 1;
    if (SPL_TopQuarterInked(x, y, w, h, block)) return 1;
    return block && block->language == kLanguageWestern && first >= 128;
}

int SPL_IsTripleWShape(int x0, int y0, int x1, int y1, const BlockObject* block) {
    if (!hasProfiles(block) || x1 - 1 < x0 + 1) return 0;
    const BlockObject& b = *block;
    int lo = bottomAt(b, x0 + 1);
    for (int c = x0 + 1; c <= x1 - 1; ++c) lo = std::min(lo, bottomAt(b, c));
    const int h = y1 - y0 + 1;
    const int t = h / 3;
    const BottomEdge edge{b, lo, lo + t / 2};
    const int H = b.charHeight;
    const int leftEnd = x0 + (x1 - x0 + 4) / 7;
    const int rightEnd = x1 - (x1 - x0 + 1) / 7;
    const bool firstHigh = edge.high(x0 + 1);

    if (firstHigh) {
        if (!shoulderWalkFits(walkFromShoulder(edge, x0 + 1, leftEnd, 1), t, true)) return 0;
    } else if (!risingStartFits(edge, x0, leftEnd, t, H)) {
        return 0;
    }
    if (x1 - 1 <= rightEnd) return 0;
    if (!shoulderWalkFits(walkFromShoulder(edge, x1 - 1, rightEnd, -1), t, false)) return 0;

    if (longestEqualRun(edge, x0 + 1, x1 - 2) > 2 * (H / 4)) return 0;
    int twoRuns = 0, moreRuns = 0;
    for (int c = x0 + 1; c <= x1 - 2; ++c) {
        const int runs = runsAt(b, c);
        if (runs == 2) ++twoRuns;
        else if (runs >= 3) ++moreRuns;
    }
    if (moreRuns > H / 4) return 0;
    if (twoRuns <= 2 && moreRuns == 0) {
        const int stretches = risingStretches(edge, x0 + 1, x1 - 2);
        if (firstHigh && stretches == 6) return 1;
        if (!firstHigh && stretches == 7) return 2;
    }
    return levelCount(edge, x0, x1, h, firstHigh);
}

unsigned char BLK_PickCandFromList(const ShortCandidates& cands, unsigned char code) {
    if (cands.count < 1 || cands.codes[0][1] != 0) return code;
    const int count = std::min<int>(cands.count, kShortCands);
    for (int k = 0; k < count; ++k) {
        const unsigned char candidate = static_cast<unsigned char>(cands.codes[k][0]);
        if (candidate != code && TXT_IsSmallShape(candidate)) return candidate;
    }
    return code;
}

unsigned char BLK_PickAltCode(const ShortCandidates& cands, unsigned char code) {
    if (cands.codes[0][1] != 0) return code;
    int pick = 1;
    if (cands.count > 1 && cands.codes[1][1] != 0) pick = 2;
    if (pick >= cands.count) return code;
    const unsigned char alternative = static_cast<unsigned char>(cands.codes[pick][0]);
    return alternative != 0 ? alternative : code;
}

int BLK_CodesMatchLoose(const char* a, const char* b) {
    if (!a || !b) return 0;
    if (std::string_view(a) == std::string_view(b)) return 1;
    return TXT_IsOneLike(static_cast<unsigned char>(a[0])) && TXT_IsOneLike(static_cast<unsigned char>(b[0]));
}

}  // namespace qx
