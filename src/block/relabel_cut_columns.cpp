// The columns at which a component of touching characters is cut. Everything is read
// from the block's column profiles: a left-to-right scan places a cut in the weakest
// column between two strokes, a Cyrillic scan cuts between two flat-topped bars, and a
// notch scan cuts at narrow dips of the top outline. All cuts of a block go into one
// list sorted by column.
#include "block/relabel_cut_columns.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/char_classes.h"
#include "block/block_object.h"

namespace qx {

namespace {

// The profiles of one component, read inside the block (a column outside reads as
// empty) with the measures the scans share.
struct Profiles {
    const BlockObject& block;
    int x0, x1, y0, y1, w, h;
    int score;
    int H;

    bool inside(int c) const { return c >= 0 && c < block.width; }
    int I(int c) const { return inside(c) ? block.colInk[c] : 0; }
    int R(int c) const { return inside(c) ? block.colRuns[c] : 0; }
    int T(int c) const { return inside(c) ? block.colTop[c] : block.height - 1; }
    int B(int c) const { return inside(c) ? block.colBottom[c] : block.height - 1; }
    int W(int c) const { return inside(c) ? block.colWeight[c] : 0; }
    bool pixel(int x, int y) const {
        return inside(x) && y >= 0 && y < block.image->height && block.image->rows[y][x] != 0;
    }
};

Profiles profilesOf(const BlockObject& block, int i) {
    const CharBoxRecord& c = block.compBoxes[i];
    return Profiles{block, c.x0, c.x1, c.y0, c.y1, c.w, c.h, c.score, block.charHeight};
}

SegmentEntry cutEntry(int column, int component) {
    return SegmentEntry{static_cast<int16_t>(column), static_cast<int16_t>(component), 1, 0};
}

// Inserts the entry before position p of a list of n entries; false when it is full.
bool insertAt(SegmentEntry* list, int& n, int p, const SegmentEntry& entry) {
    if (n >= kCutListCapacity) return false;
    std::copy_backward(list + p, list + n, list + n + 1);
    list[p] = entry;
    ++n;
    return true;
}

// First position whose column is at least c (or above c when strict).
int firstAtOrRight(const SegmentEntry* list, int n, int c, bool strict) {
    for (int p = 0; p < n; ++p)
        if (strict ? list[p].x0 > c : list[p].x0 >= c) return p;
    return n;
}

// ---- stroke-gap scan ----------------------------------------------------------------

struct StrokeScan {
    int cand = 0;
    int candW;
    int peak;
    int stroke = 0;
    int low = 0;
};

bool peaksAt(int (Profiles::*X)(int) const, const Profiles& p, int c) {
    const int a = (p.*X)(c - 1), m = (p.*X)(c), b = (p.*X)(c + 1), b2 = (p.*X)(c + 2);
    return (m >= a && m >= b && (m > a || m > b)) || (b >= a && b >= b2 && (b > a || b > b2));
}

}  // namespace

int BLK_StrokeBefore(const int32_t* profile, int c, int span, int t, int lowest) {
    const int stop = c <= span ? std::max(lowest, 0) : std::max(lowest, c - span);
    for (int k = c; k >= stop; --k)
        if (profile[k] >= t) return 1;
    return 0;
}

int BLK_StrokeAfter(const int32_t* profile, int c, int span, int t, int end) {
    const int stop = std::min(c + span, end);
    for (int k = c; k < stop; ++k)
        if (profile[k] >= t) return 1;
    return 0;
}

namespace {

// How far the stroke-gap scan moves on after a stroke met a candidate.
enum class Move { One, Two, Stop };

// The stroke-gap scan over one component: the last stroke, the weakest column after it
// (the candidate) and the cuts appended so far.
class StrokeGapScan {
public:
    StrokeGapScan(BlockObject& block, const Profiles& p, int i)
        : block_(block),
          p_(p),
          i_(i),
          list_(block.segments),
          n_(std::clamp<int>(block.cutCount, 0, kCutListCapacity)),
          lo_(std::max<int>(block.thirdH, 3)),
          hi_(std::max<int>(block.halfH, 5)),
          span_(std::max(p.H / 6, 3)),
          cyrillic_(block.language == kLanguageCyrillic),
          end_(p.x0 + p.w) {
        resetCandidate();
    }

    int count() const { return n_; }
    bool full() const { return n_ >= kCutListCapacity; }

    // A strong column after a stroke and a candidate closes the gap between them; a
    // candidate right after a faint stroke is no gap.
    bool strokeClosesCandidate(int c) const {
        const bool nearPair = s_.cand - s_.stroke < 3 && p_.I(s_.stroke) < lo_ && p_.I(s_.cand) < lo_;
        return strong(c) && s_.stroke && s_.cand && s_.stroke < s_.cand && !nearPair;
    }

    // Cuts the closed gap; a cut too close to the last one waits for the next column.
    Move cutAtCandidate(int c) {
        int column = candidateColumn(c);
        if (n_ > 0 && column - list_[n_ - 1].x0 < 4) return Move::One;
        column = recentredColumn(c, column);
        if (!insertAt(list_, n_, n_, cutEntry(column, i_))) return Move::Stop;
        resetCandidate();
        return Move::Two;
    }

    // Follows the strokes and candidates over a column that closes no gap.
    void follow(int c) {
        if (isNeck(c)) {
            s_.cand = c;
            s_.candW = p_.W(c);
            return;
        }
        if (strong(c)) {
            s_.stroke = c;
            s_.peak = std::max(s_.peak, p_.I(c));
        }
        if (isBottomJoint(c)) {
            resetCandidate();
            return;
        }
        if (!s_.stroke) return;
        if (weakColumnBesideStroke(c) || outlinePeak(c) || emptyColumn(c)) noteCandidate(c);
    }

private:
    bool before(int c, int t) const { return BLK_StrokeBefore(block_.colInk, c, span_, t, p_.x0); }
    bool after(int c, int t) const { return BLK_StrokeAfter(block_.colInk, c, span_, t, end_); }
    bool strong(int c) const {
        return p_.I(c) > hi_ || (p_.R(c) >= 2 && p_.R(c + 1) >= 2 && p_.R(c + 2) >= 2);
    }

    void resetCandidate() {
        s_.cand = 0;
        s_.low = 0;
        s_.candW = lo_;
        s_.peak = hi_;
    }

    // The candidate itself, or in Cyrillic the middle of the gap when the middle is as
    // weak as the candidate under a tall stroke.
    int candidateColumn(int c) const {
        const int mid = (c + s_.stroke) / 2;
        if (cyrillic_ && std::abs(p_.I(mid) - p_.I(s_.cand)) < 3 && s_.peak > 3 * p_.h / 5) return (c + s_.cand) / 2;
        return s_.cand;
    }

    // A wide, faint gap under a tall stroke is cut at its low column or at its middle.
    int recentredColumn(int c, int column) {
        const int mid = (c + s_.stroke) / 2;
        if (c >= block_.quarterH + s_.stroke - 1 && p_.R(mid) < 2 && s_.peak > 3 * p_.h / 5 && p_.I(mid) < lo_) {
            // Without a low column there is nothing to compare the middle with.
            if (s_.low != 0 && std::abs(p_.T(mid) - p_.T(s_.low)) <= 3) {
                s_.stroke = c;
                return s_.low;
            }
            if (std::abs(p_.I(mid) - s_.candW) < 3) {
                s_.stroke = c;
                return mid;
            }
        }
        return column;
    }

    // A thick column lower at top and bottom than the columns two away, between strokes.
    bool isNeck(int c) const {
        return s_.stroke && p_.I(c) > lo_ && p_.R(c - 2) <= 1 && p_.R(c + 2) <= 1 && p_.T(c) > p_.T(c - 2) &&
               p_.T(c) > p_.T(c + 2) && p_.B(c) > p_.B(c - 2) && p_.B(c) > p_.B(c + 2) && before(c, hi_) &&
               after(c, hi_);
    }

    // A thin run at the bottom where a stroke meets a bowl: the joint of one letter.
    bool isBottomJoint(int c) const {
        const int Bc = p_.B(c);
        const bool oneSideLow =
            (p_.I(c - 2) <= p_.I(c) && p_.I(c + 2) > hi_) || (p_.I(c + 2) <= p_.I(c) && p_.I(c - 2) > hi_);
        return p_.R(c) == 1 && p_.I(c) <= lo_ && p_.T(c) > hi_ && p_.R(c - 2) == 1 && p_.R(c + 2) == 1 &&
               oneSideLow && Bc <= p_.B(c - 2) && Bc <= p_.B(c - 1) && Bc <= p_.B(c + 1) && Bc <= p_.B(c + 2) &&
               (Bc < p_.B(c - 2) || Bc < p_.B(c + 2));
    }

    bool weakColumnBesideStroke(int c) const {
        if (p_.I(c) > lo_) return false;
        return ((p_.R(c) < 2 || p_.I(c) <= lo_ / 2) &&
                (before(c, hi_) || after(c, hi_) || p_.R(c + 2) >= 2 || p_.R(c - 2) >= 2)) ||
               (p_.R(c) == 2 && p_.R(c - 1) == 2 && p_.R(c + 1) == 2 && before(c, p_.H) && after(c, p_.H)) ||
               (p_.R(c) <= 2 && std::abs(p_.T(c) - p_.T(c - 1)) >= std::max(p_.H / 6, 3));
    }

    // Top and bottom outlines peak together with as many runs on either side.
    bool outlinePeak(int c) const {
        if (!(peaksAt(&Profiles::T, p_, c) && peaksAt(&Profiles::B, p_, c))) return false;
        return (p_.R(c - 2) < 2 && p_.R(c + 2) < 2) || (p_.R(c - 2) >= 2 && p_.R(c + 2) >= 2);
    }

    bool emptyColumn(int c) const {
        return p_.W(c) == 0 && !(p_.W(c - 1) >= 2 && p_.W(c + 1) >= 2) && p_.I(c) <= 2 && p_.R(c) <= 1;
    }

    // The weakest candidate so far is kept (in Cyrillic the one with less ink on a tie).
    void noteCandidate(int c) {
        if (p_.W(c) < s_.candW || (p_.W(c) == s_.candW && (!cyrillic_ || p_.I(c) < p_.I(s_.cand)))) {
            s_.cand = c;
            s_.candW = p_.W(c);
        }
        if (p_.W(c) <= lo_) s_.low = c;
    }

    BlockObject& block_;
    const Profiles& p_;
    const int i_;
    SegmentEntry* const list_;
    int n_;
    const int lo_, hi_, span_;
    const bool cyrillic_;
    const int end_;
    StrokeScan s_;
};

}  // namespace

void scanStrokeGaps(BlockObject* block, int i) {
    const Profiles p = profilesOf(*block, i);
    if (p.x0 < 0 || p.x0 + p.w > block->width) return;
    StrokeGapScan scan(*block, p, i);
    for (int c = p.x0 + 2; c < p.x0 + p.w - 2;) {
        if (scan.strokeClosesCandidate(c)) {
            const Move move = scan.cutAtCandidate(c);
            if (move == Move::Stop) break;
            c += move == Move::Two ? 2 : 1;
            continue;
        }
        if (scan.full()) break;
        scan.follow(c);
        ++c;
    }
    block->cutCount = static_cast<int16_t>(scan.count());
}

namespace {

// ---- bar gaps (Cyrillic) ---------------------------------------------------------------

bool isBar(const Profiles& p, int c, int tall) { return p.R(c) == 1 && p.I(c) >= tall; }
bool sameLevel(const Profiles& p, int a, int b) {
    return std::abs(p.T(a) - p.T(b)) <= 2 && std::abs(p.B(a) - p.B(b)) <= 2;
}

// The end of a first bar starting at c, or -1 when the bar does not qualify.
int firstBarEnd(const Profiles& p, const BlockObject& block, int c, int tall) {
    const int quarter = block.quarterH;
    int e = c;
    while (e <= p.x1 - 1 && isBar(p, e, tall)) ++e;
    int risingSteps = 0;
    for (int k = e; k > std::max(e - quarter, p.x0 + 1); --k) {
        const int step = p.T(k - 1) - p.T(k);
        if (step > 3) break;
        if (step == 1 || step == 2) ++risingSteps;
    }
    if (risingSteps > 2) return -1;
    if (!(std::abs(p.T(e) - p.T(c)) < 3 && std::abs(p.B(e) - p.B(c)) < 3)) return -1;
    e += quarter < 3 ? 2 : quarter;
    return sameLevel(p, e, c) ? e - 1 : -1;
}

bool barGapIsJoint(const Profiles& p, int f, int g) {
    const int gap = g - f;
    int minSum = 1 << 30, maxSum = -(1 << 30);
    int twoRuns = 0, threeRuns = 0;
    int highest = 0, highestTop = 1 << 30;
    for (int k = f + 1; k <= g - 1; ++k) {
        const int sum = p.T(k) + p.B(k);
        minSum = std::min(minSum, sum);
        maxSum = std::max(maxSum, sum);
        if (p.R(k) == 2) ++twoRuns;
        if (p.R(k) == 3) ++threeRuns;
        if (p.T(k) <= highestTop) {
            highestTop = p.T(k);
            highest = k;
        }
    }
    if (highest == 0 || maxSum - minSum >= 4 || twoRuns - threeRuns < gap / 4) return false;
    return !(p.T(f) - highestTop > 1 && p.T(g) - highestTop > 1);
}

}  // namespace

int BLK_FindBarGapCuts(BlockObject* block, SegmentEntry* list, int count, int i) {
    if (i < kFirstComponent || i >= kCompCapacity) return count;
    const Profiles p = profilesOf(*block, i);
    const int tall = 6 * p.h / 10;
    int n = std::clamp(count, 0, kCutListCapacity);
    int f = -1;
    for (int c = p.x0 + 1; c <= p.x1 - 1; ++c) {
        if (!isBar(p, c, tall)) continue;
        if (f < 0) {
            if (c > p.x0 + 2 && p.B(c) - p.B(std::max(c - block->quarterH, p.x0 + 1)) > 2) continue;
            const int end = firstBarEnd(p, *block, c, tall);
            if (end >= 0) {
                f = end;
                c = end;
            }
            continue;
        }
        if (c <= f || !sameLevel(p, c, f) || std::abs(p.I(c) - p.I(f)) > 2) continue;
        const int g = c;
        const int gap = g - f;
        if (p.x1 - 1 - c > 2 && gap < p.H && barGapIsJoint(p, f, g)) {
            const int column = f + gap / 2;
            insertAt(list, n, firstAtOrRight(list, n, column, true), cutEntry(column, i));
        }
        f = -1;
    }
    return n;
}

namespace {

// ---- notch scan ------------------------------------------------------------------------

struct NotchPass {
    int win, start, end, gap, step;
};

NotchPass notchPass(const BlockObject& block, const Profiles& p, int i, int minWindow) {
    NotchPass pass{};
    pass.win = std::max(p.h / 9, minWindow);
    pass.start = pass.win + 2;
    pass.end = p.w - 2 - pass.win;
    if (i + 1 < std::min<int>(block.compCount, kCompCapacity)) {
        const int nextX0 = block.compBoxes[i + 1].x0;
        if (nextX0 <= p.x1) pass.end -= p.x1 - nextX0 + 1;
    }
    pass.gap = p.h >= 40 ? p.h / 5 : 7;
    pass.step = pass.gap - 1;
    return pass;
}

bool inkInBothColumns(const Profiles& p, int c) {
    for (int y = p.y0; y <= p.y0 + p.h - 2; ++y)
        if (p.pixel(c, y) && p.pixel(c + 1, y)) return true;
    return false;
}

// Nearest entry left of c, or -1.
int nearestLeft(const SegmentEntry* list, int n, int c) {
    int best = -1;
    for (int k = 0; k < n; ++k)
        if (list[k].x0 < c && (best < 0 || list[k].x0 > list[best].x0)) best = k;
    return best;
}

enum class Notch { NextColumn, Skip, Accept };

Notch testNotch(const BlockObject& block, const Profiles& p, const NotchPass& pass, const SegmentEntry* list,
                int n, int k, bool secondPass) {
    const int c = p.x0 + k;
    const int win = pass.win;
    const int* work = block.colWork;
    bool falls = true;
    for (int j = 0; j < win && falls; ++j) falls = k - j >= 1 && work[k - j] >= 0;
    if (!falls) {
        falls = true;
        for (int j = 1; j <= win && falls; ++j) falls = k + j < p.w && work[k + j] <= 0;
    }
    if (!falls) return Notch::NextColumn;
    const int Tc = p.T(c);
    if (Tc < p.T(c - 1) || Tc < p.T(c + 1) || Tc < p.T(c - 2) || Tc < p.T(c + 2)) return Notch::NextColumn;

    int m = c, best = p.B(c);
    for (int x = c; x <= c + win - 1; ++x)
        if (p.B(x) > best) best = p.B(x), m = x;
    for (int x = c - 1; x >= c - win + 1; --x)
        if (p.B(x) > best) best = p.B(x), m = x;
    if (std::abs(m - c) > 2 && !(secondPass && p.B(c) == best)) return Notch::NextColumn;
    const int lowestInkOfM = block.height - 1 - p.B(m);
    if (best > 0 && lowestInkOfM >= p.y1 - 2 && p.I(c) >= p.h - win - 3) return Notch::NextColumn;

    const int half = p.h / 2;
    const int right = firstAtOrRight(list, n, c, false);
    if (right < n) {
        const int d = list[right].x0 - c;
        if (d < pass.gap - 1 || (d == pass.gap - 1 && p.I(c + 1) <= half && p.I(c + 2) <= half)) return Notch::Skip;
    }
    const int left = nearestLeft(list, n, c);
    if (left >= 0 && c - list[left].x0 < pass.gap) {
        const int d = c - list[left].x0;
        if (d == pass.gap - 1 && (p.I(c - 1) > half || p.I(c - 2) > half)) return Notch::Accept;
        if (d < pass.gap - 2) return Notch::Skip;
        for (int x = c - pass.gap + 1; x <= c - 1; ++x)
            if (p.I(x) > block.twoThirdsH) return Notch::Accept;
        return Notch::Skip;
    }
    return Notch::Accept;
}

// A gap between c and c + 1 that no row bridges: cut there when the spacing allows.
bool cutAtClearGap(const Profiles& p, const NotchPass& pass, SegmentEntry* list, int& n, int c, int i,
                   bool& full) {
    if (nearestLeft(list, n, c) < 0) return false;
    // A cut already standing at c counts as the nearest on the right.
    const int right = firstAtOrRight(list, n, c, false);
    if (right < n) {
        const int d = list[right].x0 - c;
        const bool stemBeside = p.I(c + 1) > p.h / 2 || p.I(c + 2) > p.h / 2;
        if (d < (stemBeside ? pass.gap - 1 : pass.gap)) return false;
    }
    if (n + 1 >= kCutListCapacity) {
        full = true;
        return false;
    }
    insertAt(list, n, right, cutEntry(c, i));
    return true;
}

// One pass of the notch scan over the local list; false when the list would reach its
// capacity.
bool runNotchPass(const BlockObject& block, const Profiles& p, int i, int minWindow, SegmentEntry* list, int& n) {
    const NotchPass pass = notchPass(block, p, i, minWindow);
    const bool secondPass = minWindow == 4;
    for (int k = pass.start; k < pass.end;) {
        const int c = p.x0 + k;
        const int t = p.T(c) - pass.win;
        const auto leftCounts = [&](int v) { return v >= p.T(c - pass.win) || v >= p.T(c - pass.win - 2); };
        const auto rightCounts = [&](int v) { return v >= p.T(c + pass.win) || v >= p.T(c + pass.win + 2); };
        bool left = leftCounts(t), right = rightCounts(t);
        if (left != right && leftCounts(t + 1) && rightCounts(t + 1)) left = right = true;
        if (!(left && right)) {
            if (inkInBothColumns(p, c)) {
                ++k;
                continue;
            }
            bool full = false;
            const bool cut = cutAtClearGap(p, pass, list, n, c, i, full);
            if (full) return false;
            k += cut ? pass.step : 1;
            continue;
        }
        const Notch notch = testNotch(block, p, pass, list, n, k, secondPass);
        if (notch == Notch::NextColumn) {
            ++k;
            continue;
        }
        if (notch == Notch::Accept) {
            if (n + 1 >= kCutListCapacity) return false;
            int column = c;
            if (p.I(c + 1) < p.I(c)) {
                ++column;
                if (p.I(c + 2) < p.I(c + 1)) ++column;
            }
            insertAt(list, n, firstAtOrRight(list, n, c, false), cutEntry(column, i));
        }
        k += pass.step;
    }
    return true;
}

bool hasWidePiece(const BlockObject& block, const Profiles& p, const SegmentEntry* list, int n, int i,
                  int startCount) {
    int from = p.x0;
    for (int k = startCount; k < n; ++k) {
        if (list[k].y0 != i) continue;
        if (list[k].x0 - from >= block.doubleH) return true;
        from = list[k].x0;
    }
    return p.x1 - from >= block.doubleH;
}

}  // namespace

int BLK_FindCutCandidates(BlockObject* block, SegmentEntry* list, int count, int i, int startCount) {
    if (i < kFirstComponent || i >= kCompCapacity || count < 0 || count >= kCutListCapacity) return count;
    const Profiles p = profilesOf(*block, i);
    const bool narrowAndRead = p.w <= 7 * p.h / 8 && p.score > 619 &&
                               !(block->language == kLanguageCentral && p.w > p.H);
    if (narrowAndRead || p.h < 10 || p.w < std::max<int>(block->halfH, 10)) return count;
    if (p.x0 < 0 || p.x0 + p.w > block->width) return count;
    for (int k = 1; k <= p.w - 1; ++k) block->colWork[k] = p.T(p.x0 + k) - p.T(p.x0 + k - 1);

    // Work on a copy, so that a list that would overflow is left as it was.
    std::array<SegmentEntry, kCutListCapacity> local{};
    std::copy(list, list + count, local.begin());
    int n = count;
    if (!runNotchPass(*block, p, i, 5, local.data(), n)) return count;
    if (hasWidePiece(*block, p, local.data(), n, i, startCount) || (p.score == 0 && p.w > block->threeHalvesH)) {
        if (!runNotchPass(*block, p, i, 4, local.data(), n)) return count;
    }
    std::copy(local.begin(), local.begin() + n, list);
    return n;
}

void findComponentCuts(BlockObject* block, int i) {
    if (i < kFirstComponent || i >= std::min<int>(block->compCount, kCompCapacity)) return;
    const int startCount = block->cutCount;
    scanStrokeGaps(block, i);
    if (block->language == kLanguageCyrillic)
        block->cutCount = static_cast<int16_t>(BLK_FindBarGapCuts(block, block->segments, block->cutCount, i));
    block->cutCount =
        static_cast<int16_t>(BLK_FindCutCandidates(block, block->segments, block->cutCount, i, startCount));
}

}  // namespace qx
