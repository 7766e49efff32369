// Measuring a block before its components are labelled: ink profiles per column, the
// column cells trimmed of specks, the reference sizes, the word gap, the word table, and
// the stroke-density test that tells Chinese lines from Latin ones.
#include "block/block_prepare.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/char_classes.h"
#include "block/box_edits.h"

namespace qx {
namespace {


// Caps only the upper end, so 3,000,000,000 becomes 2,147,483,647. The callers pass products of
// counts, which are not negative.
int32_t saturated(int64_t value) {
    return int32_t(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// ---- Column profiles -----------------------------------------------------------------

void measureColumn(BlockObject& block, int c) {
    const TMastImage& image = *block.image;
    const int h = block.height;
    int ink = 0, runs = 0, top = -1, lowest = -1;
    // A run starts at an inked row whose upper neighbour is empty or outside the block. With ink
    // in rows 2, 3 and 7 of a 10-row block the column gets ink 3, runs 2, top 2 and bottom 9 - 7 =
    // 2.
    for (int r = 0; r < h; ++r) {
        if (!image.rows[r][c]) continue;
        ++ink;
        lowest = r;
        if (r == 0 || !image.rows[r - 1][c]) {
            if (runs == 0) top = r;
            ++runs;
        }
    }
    block.colInk[c] = ink;
    block.colRuns[c] = runs;
    block.colTop[c] = ink ? top : h - 1;
    block.colBottom[c] = ink ? h - 1 - lowest : h - 1;
}

// A column is a good place to cut when few strokes cross it and the top profile is
// steady around it; the weight is high where a cut would break a character.
void computeCutWeights(BlockObject& block) {
    const int width = block.width;
    const int32_t* ink = block.colInk;
    const int32_t* runs = block.colRuns;
    const int32_t* top = block.colTop;
    int32_t* weight = block.colWeight;
    // Raw weights come first because the loop below divides each column by what its neighbours
    // weigh. The 64-bit products keep tall, busy columns from wrapping before the cap.
    for (int c = 0; c < width; ++c) weight[c] = saturated(int64_t(runs[c]) * runs[c] * ink[c]);
    // The loop overwrites weights from left to right, so the raw value of the left neighbour must
    // be carried along, while the right neighbour is still raw in the array.
    int64_t previousOld = weight[0];
    for (int c = 1; c <= width - 2; ++c) {
        const int64_t old = weight[c];
        const int64_t left = std::abs(top[c] - top[c - 1]) + previousOld;
        const int64_t right = std::abs(top[c] - top[c + 1]) + weight[c + 1];
        // The floor of 1 prevents a division by zero between blank columns. With ink 4, 2 runs,
        // equal neighbours and a level top, both sides are 16, d is 8 and the weight becomes 16 *
        // 4 / 8 = 8.
        const int64_t d = std::max<int64_t>(std::max(left, right) / 2, 1);
        weight[c] = saturated(int64_t(ink[c]) * ink[c] * runs[c] * runs[c] / d);
        previousOld = old;
    }
    // The edge columns have one neighbour and get a plain product. They are set after the loop,
    // which still needs the raw weight of the last column.
    weight[0] = saturated(int64_t(runs[0]) * ink[0]);
    weight[width - 1] = saturated(int64_t(runs[width - 1]) * ink[width - 1]);
}

// ---- Cell finding --------------------------------------------------------------------

// Limits of the cell scan: runs of inked rows that make a character stroke, the ink a
// speck group may hold, and the size of a cell too thin to be anything.
struct CellLimits {
    int run;     // R
    int noise;   // N
    int thin;    // T
};

// The identity card mode is tested first and overrides the language. BLK_PrepareBlock finds cells
// before it estimates heights, so charHeight here is the value the block held beforehand; below 72
// the noise limit is 5, at 96 it is 8.
CellLimits cellLimits(const BlockObject& block) {
    if (block.idCardMode) return {3, 4, 1};
    if (isDoubleByteKind(block.language)) return {5, 6, 2};
    return {4, std::max(block.charHeight / 12, 5), 2};
}

// The group of consecutive inked rows from r in one direction, cut off at R rows.
struct RowGroup {
    int rows;    // inked rows counted
    int end;     // the first empty row after them (or the first row outside the range)
    int ink;     // their ink
};

// The range test stands before the rowInk read, so the group never reads outside its limits.
// Reaching run rows stops the count, and end may then still be an inked row; on an empty start row
// the result is 0 rows with end equal to r.
RowGroup groupFrom(const BlockObject& block, int r, int step, int limitRow, int run) {
    RowGroup group{0, r, 0};
    while (group.rows < run && (step > 0 ? group.end <= limitRow : group.end >= limitRow) &&
           block.rowInk[group.end] > 0) {
        group.ink += block.rowInk[group.end];
        ++group.rows;
        group.end += step;
    }
    return group;
}

struct CellSpan {
    int x0, x1;
    int width() const { return x1 - x0 + 1; }
};

bool groupHasInk(const BlockObject& block, int fromRow, int toRow, int x0, int x1) {
    for (int y = fromRow; y <= toRow; ++y)
        for (int x = x0; x <= x1; ++x)
            if (block.image->rows[y][x]) return true;
    return false;
}

// Ink at the right edge of a cell with an empty left part is the stem of the character
// (a "d" or "J" top), not a speck.
bool isRightStemTop(const BlockObject& block, CellSpan cell, int r, int e) {
    // The left three quarters of the cell must be empty in the group's rows: for columns 10 to 29
    // that is 10 to 24. The stem is sought at x1 - 1 because findCells normally ends a cell on the
    // blank column after its ink.
    const int w = cell.width(), h = block.height;
    return !groupHasInk(block, r, e - 1, cell.x0, cell.x0 + 3 * w / 4 - 1) && cell.x1 - 1 >= 0 &&
           block.colInk[cell.x1 - 1] >= h / 2;
}

bool isLeftStemTop(const BlockObject& block, CellSpan cell, int r, int e, int noise) {
    const int w = cell.width(), h = block.height;
    if (groupHasInk(block, r, e - 1, cell.x0 + w / 2, cell.x1 - 1)) return false;
    // The group's last row and the row above it must both hold little ink. The test on e comes
    // first so that e - 2 cannot index before the array.
    if (e <= 1 || block.rowInk[e - 1] > noise || block.rowInk[e - 2] > noise) return false;
    const auto tallColumn = [&](int x) { return x <= cell.x1 && block.colInk[x] >= h / 2; };
    return tallColumn(cell.x0 + 2) || tallColumn(cell.x0 + 3);
}

// Returns the first row to keep. Groups that are short, light and not the top of a stem are passed
// over, and the scan goes on below them until a group qualifies as part of the character.
int trimTop(const BlockObject& block, CellSpan cell, const CellLimits& limits) {
    const int h = block.height, w = cell.width();
    int r = 0;
    while (r < h) {
        if (block.rowInk[r] == 0 && r != h - 2) {
            ++r;
            continue;
        }
        // Narrow cells keep their first inked row, so a dot over a thin stem is not cut away. With
        // 30 rows and a run of 5 this covers cells up to 10 columns wide.
        if (w <= std::max(h / 3, limits.run) || r >= h - 4) return r;
        const RowGroup group = groupFrom(block, r, 1, h - 1, limits.run);
        if (group.rows >= limits.run || group.end > h - 1) return r;
        const int e = group.end;
        if (isRightStemTop(block, cell, r, e) || isLeftStemTop(block, cell, r, e, limits.noise)) return r;
        if (group.ink >= limits.noise) return r;
        r = e + 1;
    }
    // Reached when specks alone were met down to the last row; the cell then keeps its full height
    // at the top.
    return 0;
}

// Bottom specks hold less ink than this, whatever the language.
constexpr int kBottomSpeckInk = 6;

// Mirrors trimTop from below but without the stem tests, and never goes above y0, so trimTop must
// run first. The result lies one row under the lowest kept ink, limited to the block: ink down to
// row 25 of 30 gives 26.
int trimBottom(const BlockObject& block, CellSpan cell, const CellLimits& limits, int y0) {
    const int h = block.height, w = cell.width();
    int lastSkipped = -1;
    for (int r = h - 1; r >= y0 + 1;) {
        const bool counts = block.rowInk[r] > 0 || r == 2 || r == y0 + 1;
        if (!counts) {
            --r;
            continue;
        }
        if (w <= std::max(h / 3, limits.run) || r <= 4) return std::min(r + 1, h - 1);
        const RowGroup group = groupFrom(block, r, -1, y0, limits.run);
        if (group.rows >= limits.run || group.ink >= kBottomSpeckInk) return std::min(r + 1, h - 1);
        lastSkipped = r;
        // The row at group.end is already known to be blank or out of range, so the scan skips it.
        // A blank stop row such as y0 + 1 yields a group of no rows, and stepping from r itself
        // keeps the loop moving.
        r = (group.rows > 0 ? group.end : r) - 1;
    }
    return lastSkipped >= 0 ? std::min(lastSkipped + 1, h - 1) : h - 1;
}

// Both trims read block.rowInk, which still holds the preceding cell's counts, so this must run
// for each new cell before they do.
void fillRowInk(BlockObject& block, CellSpan cell) {
    for (int r = 0; r < block.height; ++r) {
        int n = 0;
        for (int x = cell.x0; x <= cell.x1; ++x) n += block.image->rows[r][x] != 0;
        block.rowInk[r] = n;
    }
}

void setBox(CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    // Clears the whole record, including code, scores and candidates, so a slot reused after a
    // dropped cell carries nothing over. Fields such as cellIndex have to be set after this call.
    box = CharBoxRecord{};
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
    box.cx = int16_t((x0 + x1) / 2), box.cy = int16_t((y0 + y1) / 2);
}

// Columns a small cell must keep from the one before it to count as a stray speck.
constexpr int kIsolatedSpeckGap = 6;
// Sizes of a speck at the block's bottom edge.
constexpr int kEdgeSpeckSide = 8;

bool isDroppedCell(const BlockObject& block, const CharBoxRecord& cell, const CharBoxRecord* previous,
                   const CellLimits& limits) {
    // These differences are one less than the cell's sides: a thin limit of 2 drops cells up to 3
    // columns by 4 rows. previous is the last cell kept, so a dropped speck does not shorten the
    // distance measured for the next one.
    const int dx = cell.x1 - cell.x0, dy = cell.y1 - cell.y0;
    const bool thin = dx <= limits.thin && dy <= limits.thin + 1;
    const int columnsBefore = previous ? cell.x0 - previous->x1 - 1 : cell.x0;
    const bool isolatedSpeck = dx < limits.run && dy < limits.run && columnsBefore >= kIsolatedSpeckGap;
    if (thin || isolatedSpeck) return true;
    if (!previous) return false;
    const int h = block.height;
    return dx <= kEdgeSpeckSide && dy <= kEdgeSpeckSide && cell.y1 + block.y >= h - 1 &&
           cell.y0 + block.y >= std::max(h - kEdgeSpeckSide, 0) && cell.y0 >= previous->y1 + 2;
}

// At most this many cells are made; the array keeps one spare record.
constexpr int kMaxCells = kCellCapacity - 1;

void findCells(BlockObject& block) {
    const CellLimits limits = cellLimits(block);
    const int width = block.width;
    int count = 0;
    for (int x = 0; x < width && count < kMaxCells; ++x) {
        if (block.colInk[x] == 0) continue;
        // The span runs on to the first blank column after the ink, or to the block's last column.
        // Ink in columns 5 to 9 gives the span 5 to 10, and the scan resumes at 11.
        CellSpan cell{x, x};
        while (cell.x1 < width - 1 && block.colInk[cell.x1] != 0) ++cell.x1;
        fillRowInk(block, cell);
        const int y0 = trimTop(block, cell, limits);
        const int y1 = trimBottom(block, cell, limits, y0);
        // The record is written before the cell is judged; a dropped cell leaves count unchanged
        // and the next one overwrites the slot.
        CharBoxRecord& record = block.cells[count];
        setBox(record, cell.x0, y0, cell.x1, y1);
        record.cellIndex = int16_t(count);
        if (!isDroppedCell(block, record, count > 0 ? &block.cells[count - 1] : nullptr, limits)) ++count;
        x = cell.x1;
    }
    block.cellCount = int16_t(count);
    // Gaps need a second pass because dropped cells must not take part. As x1 is normally the
    // blank column after the ink, the difference equals the number of blank columns: ink ending at
    // 9 and starting again at 14 gives 4.
    for (int k = 0; k < count; ++k) {
        CharBoxRecord& cell = block.cells[k];
        cell.gapLeft = int16_t(k == 0 ? cell.x0 : cell.x0 - block.cells[k - 1].x1);
        cell.gapRight = int16_t((k + 1 < count ? block.cells[k + 1].x0 : width) - cell.x1);
        cell.wordIndex = 0;
    }
}

// ---- Word gap ------------------------------------------------------------------------

// A weighted mean: wide cells weigh more, so a few narrow marks do not decide.
struct WeightedMean {
    long sum = 0;
    long units = 0;
    void add(long value, long weight) { sum += value * weight, units += weight; }
    int mean(int fallback) const { return units ? int(sum / units) : fallback; }
};

// The measures are filled in stages that build on each other. A is the mean over the taller cells'
// gaps, B the mean of those not above A (gaps inside words), and E an estimate of the gap between
// words.
struct GapMeasures {
    int n;
    int H;
    int unit;          // U: 3H/2, at least 1
    int largest = 0;   // G1
    int second = 0;    // G2
    long wideUnits = 0;  // V
    int A = 0, B = 0, E = 0;
    int smallUnits = 0;
    int smallLargest = 0;  // Bmax
    int gmax = 0;          // Gmax
    // Starts at 1 because measureWideGap seeds the matching sum with halfH as a first sample.
    int middleCount = 1;
    bool spacingFlag = false;  // F
};

void measureLargestGaps(const BlockObject& block, GapMeasures& m) {
    for (int k = 1; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        const int g = cell.gapLeft;
        if (g > m.largest)
            m.largest = g;
        else
            m.second = std::max(m.second, g);
        if (cell.w >= m.unit) m.wideUnits += cell.w / m.unit;
    }
}

// With a unit of 30, a cell 20 wide weighs 1 and one 70 wide weighs 3. The unit must be at least
// 1, which BLK_EstimateWordGap ensures.
int weightOf(const CharBoxRecord& cell, int unit) { return cell.w / unit + 1; }

void measureMeanGap(const BlockObject& block, GapMeasures& m) {
    int limit = 6 * m.H;
    // One gap far beyond the others is kept out of the mean. With H 20, halfH 10, a largest gap of
    // 60 and a second of 15, the limit drops from 120 to 59.
    if (m.largest >= 5 * m.H / 2 && m.second > block.halfH && 3 * m.second <= m.largest) limit = m.largest - 1;
    WeightedMean a;
    const CharBoxRecord& first = block.cells[0];
    if (first.w > m.unit) a.units = first.w / m.unit + 1;
    for (int k = 1; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        const int g = cell.gapLeft;
        // Taken before the tests below, so gmax also covers gaps at low cells and gaps over the
        // limit.
        m.gmax = std::max(m.gmax, g);
        if (cell.h < block.halfH || g > limit) continue;
        // Wider gaps count twice, which moves A up between the two kinds of gap. For gaps 2, 2, 2,
        // 20 at equal weight and thirdH 10, A is 46 / 5 = 9, and the second pass then finds B = 2.
        const int times = g >= block.thirdH ? 2 : 1;
        for (int t = 0; t < times; ++t) a.add(g, weightOf(cell, m.unit));
    }
    m.A = a.mean(block.quarterH);

    WeightedMean b;
    for (int k = 1; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        const int g = cell.gapLeft;
        if (cell.h < block.halfH || g > m.A) continue;
        b.add(g, weightOf(cell, m.unit));
        m.smallLargest = std::max(m.smallLargest, g);
    }
    m.B = b.mean(0);
    m.smallUnits = int(b.units);
}

void measureWideGap(const BlockObject& block, GapMeasures& m) {
    const int H = m.H;
    // The seeds act as one sample of halfH each and steady the mean when few wide gaps exist. With
    // halfH 15 and gaps of 20 and 25 above A, E is 60 / 3 = 20.
    long farSum = block.halfH, middleSum = block.halfH, thirdSum = 0;
    int farCount = 1, thirdCount = 0;
    bool anyWide = false;
    const int start = block.cells[0].h <= block.thirdH ? 2 : 1;
    for (int k = start; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        const int g = cell.gapLeft;
        if (cell.h < block.halfH) continue;
        if (g > m.A) {
            anyWide = true;
            if (g > 3 * H && g <= 4 * H) {
                farSum += g, ++farCount;
            } else if (g <= 3 * H) {
                middleSum += g, ++m.middleCount;
            }
        } else if (g > 2 * m.B && g >= block.halfH) {
            thirdSum += g, ++thirdCount;
        }
    }
    // Gaps up to 3H are preferred, then the larger ones not above A, then those between 3H and 4H.
    // A gap over 4H sets anyWide but enters no sum.
    if (!anyWide)
        m.E = block.halfH;
    else if (m.middleCount >= 2)
        m.E = int(middleSum / m.middleCount);
    else if (thirdCount > 0)
        m.E = int(thirdSum / thirdCount);
    else
        m.E = int(farSum / farCount);
}

void decideSpacing(const BlockObject& block, GapMeasures& m) {
    const int n = m.n, H = m.H;
    const bool fewWide = m.wideUnits < 3 * n / 4;
    // If neither condition holds, E stays as measured. Otherwise either the line is flagged, which
    // eases the even-spacing test later, or E is raised to at least halfH.
    if (!((fewWide && (m.B > 1 || m.E < block.thirdH)) || (m.E / 4 < m.smallLargest && m.smallLargest > 2))) return;
    if (block.quarterH < m.gmax && m.B < 2 && m.gmax <= 2 * H / 5 && n > 11 && block.halfH <= 3 * m.E)
        m.spacingFlag = true;
    else
        m.E = std::max<int>(m.E, block.halfH);
}

int firstGapEstimate(const BlockObject& block, const GapMeasures& m) {
    const int n = m.n, H = m.H, B = m.B, E = m.E, gmax = m.gmax;
    // Starts midway between the two kinds of gap; each rule below works on the X left by the one
    // before. With H 30, thirdH 10, B 2, E 20 and gmax 20, X is 11 and the next rule pulls it down
    // to (2 + 22) / 3 = 8.
    int X = (E + B) / 2;
    if (block.thirdH < gmax && B < H / 8 && 4 * B < X && X > 6) X = (B + 2 * X) / 3;
    if (m.wideUnits < 3 * n / 4 && n > 6 &&
        ((B == 0 && m.middleCount >= 3 * n / 4 && E < block.quarterH) ||
         (m.smallUnits < 2 && m.middleCount > 4 * n / 5)))
        X = 4 * E / 3;
    if (3 * gmax < H && X < gmax / 2 && 2 * X <= E && B / 5 < gmax && B == 1) X = (gmax + 1 + E) / 3;
    // Wide gaps inside words push the limit up, tested from the widest down so that one factor
    // applies. With H 30, B 6 and X 14 the last branch gives 16.
    if (B >= block.halfH)
        X = 3 * X / 2;
    else if (B >= block.thirdH)
        X = 4 * X / 3;
    else if (B >= H / 6)
        X = 8 * X / 7;
    return X;
}

struct GapSpread {
    int largest = 0;   // Gmax'
    int smallest = 0;  // Gmin'
};

// Evenly spaced narrow cells with gaps above the estimate are separate words (a spaced
// out line of digits or capitals): the estimate moves above their gaps.
int evenSpacingGap(const BlockObject& block, const GapMeasures& m, int X, GapSpread& spread) {
    if (X >= block.halfH) return X;
    int P = 0, Q = 0;
    // The extremes are seeded so that the first gap replaces both. The loop runs at least twice,
    // since BLK_EstimateWordGap has already returned for fewer than three cells.
    spread.largest = std::numeric_limits<int>::min();
    spread.smallest = std::numeric_limits<int>::max();
    for (int k = 1; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        const int g = cell.gapLeft;
        if (cell.w < block.doubleH && g > X) {
            // P counts sides with a gap above X, up to two per narrow cell, while Q counts cells,
            // wide ones double. Five narrow cells open on both sides give P 10 against a required
            // 4.
            ++P;
            if (cell.gapRight > X) ++P;
        }
        Q += cell.w >= block.doubleH ? 2 : 1;
        spread.largest = std::max(spread.largest, g);
        spread.smallest = std::min(spread.smallest, g);
    }
    const bool even = P >= std::max(4 * Q / 5, 3) || (m.spacingFlag && P >= std::max(Q / 2, 3));
    if (!even) return X;
    const int range = spread.largest - spread.smallest;
    // BLK_BuildWords splits only where gapLeft exceeds the word gap, so one more than the largest
    // gap leaves the line in one piece. With H 30 and gaps from 12 to 14, the range 2 is below 6
    // and the result is 15.
    if (range < m.H / 5) return spread.largest + 1;
    if (range > block.thirdH && 2 * X >= spread.largest) return X;
    return block.halfH;
}

int smallGapCorrection(const BlockObject& block, const GapMeasures& m, int X, const GapSpread& spread) {
    if (X >= block.quarterH || spread.largest < block.halfH) return X;
    for (int k = 1; k < m.n; ++k) {
        const CharBoxRecord& cell = block.cells[k];
        if (cell.h >= block.halfH && cell.gapLeft > X) {
            // One raise is enough: without the break, X would grow again at each later gap still
            // above it. For X 3, halfH 15 and gaps from 1 to 20, this gives 4 and the rule after
            // the loop then gives 15.
            X = std::min<int>(3 * X / 2, block.halfH);
            break;
        }
    }
    if (3 * spread.smallest < spread.largest && X < 5) X = std::min<int>(spread.largest - 1, block.halfH);
    return X;
}

// ---- Stroke density ------------------------------------------------------------------

int median3(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

std::vector<int> smoothedRuns(const BlockObject& block) {
    const int width = block.width;
    std::vector<int> runs(block.colRuns, block.colRuns + width);
    if (width < 3) return runs;
    std::vector<int> smooth = runs;
    // Medians are taken from the unsmoothed copy, so a changed column does not affect the next.
    // Runs 1, 9, 2 give 2 in the middle, which removes single-column peaks; empty columns stay 0.
    for (int c = 1; c <= width - 2; ++c)
        if (runs[c]) smooth[c] = median3(runs[c - 1], runs[c], runs[c + 1]);
    if (runs[0]) smooth[0] = smooth[1];
    if (runs[width - 1]) smooth[width - 1] = smooth[width - 2];
    return smooth;
}

}  // namespace

int BLK_ColumnProfiles(BlockObject* block) {
    if (!block || !block->image || !block->image->rows || block->height < 1) return 0;
    for (int c = 0; c < block->width; ++c) measureColumn(*block, c);
    // The weights need an inner column with two neighbours; at a width of 1 or 2 colWeight is left
    // untouched.
    if (block->width > 2) computeCutWeights(*block);
    return 1;
}

// The order matters: cells are cut from colInk, heights come from the cells, the width and gap
// estimates use the thresholds set with the heights, and words need the gap. The result is 0 when
// no cell was kept.
int BLK_PrepareBlock(BlockObject* block) {
    if (!block || !block->image || !block->image->rows) return 0;
    BLK_ColumnProjection(block->image->rows, block->colInk, block->width, block->height);
    findCells(*block);
    BLK_EstimateHeights(block);
    BLK_EstimateCharWidth(block);
    BLK_EstimateWordGap(block);
    return BLK_BuildWords(block) > 0 ? 1 : 0;
}

void BLK_EstimateHeights(BlockObject* block) {
    BlockObject& b = *block;
    const int n = b.cellCount, hb = b.height;
    const bool gbk = isDoubleByteKind(b.language);
    int t = hb / 3;
    long S = 0, all = 0;
    int K = 0, tallest = 0, low = 0;
    for (int k = 0; k < n; ++k) {
        const int h = b.cells[k].h;
        if (h >= t) S += h, ++K;
        all += h;
        tallest = std::max(tallest, h);
        if (h < hb / 3) ++low;
    }
    // Lines of small letters with a few capitals: the x-height counts as tall too.
    if (3 * tallest / 2 < hb && low > std::max(n / 4, 3)) {
        t = hb / 4;
        for (int k = 0; k < n; ++k)
            if (b.cells[k].h >= t) S += b.cells[k].h, ++K;
    }
    // Without a cell reaching t the mean of all cells serves, and without any cell two thirds of
    // the block height.
    int U = K ? int(S / K) : n ? int(all / n) : 2 * hb / 3;

    long lowSum = 0;
    int lowCount = 0;
    for (int k = 0; k < n; ++k) {
        const int h = b.cells[k].h;
        if (h >= t && h <= U) lowSum += h, ++lowCount;
    }
    const int L = lowCount ? int(lowSum / lowCount) : 4 * U / 5;

    // Outside the GBK languages, cells over 5/4 of the first mean are left out of the tall mean.
    // For heights 30, 30, 20, 20 in a 36-row block, U is first 25 and L 20; U then becomes 30 and
    // the reference height 25, or 23 for GBK.
    const int upper = gbk ? hb : std::min(hb, 5 * U / 4);
    long tallSum = 0;
    int tallCount = 0;
    for (int k = 0; k < n; ++k) {
        const int h = b.cells[k].h;
        if (h >= U && h <= upper) tallSum += h, ++tallCount;
    }
    if (tallCount) U = int(tallSum / tallCount);

    b.tallHeight = b.tallHeightSaved = int16_t(U);
    b.shortHeight = int16_t(L);
    b.charHeight = int16_t(std::max((U + L) / 2, 4));
    if (gbk) b.charHeight = int16_t((U + 2 * L) / 3);
    // The width and gap estimates read these thresholds, so they must be derived again whenever
    // charHeight changes.
    BLK_SetSizeThresholds(block);
}

void BLK_EstimateCharWidth(BlockObject* block) {
    BlockObject& b = *block;
    const int H = b.charHeight;
    const int wideLimit = b.latinPassSwitch ? b.doubleH : 3 * H;
    long sum = 0;
    int count = 0;
    for (int k = 0; k < b.cellCount; ++k) {
        const CharBoxRecord& cell = b.cells[k];
        // A cell of two touching characters gives two widths.
        if (cell.w > 5 * H / 3 && cell.w < 7 * H / 3 && cell.h >= H) {
            // This test stands first because such a cell would also pass the next one as a single
            // wide character. With H 30, a cell 60 wide and at least 30 tall adds two widths of
            // 30.
            sum += cell.w, count += 2;
        } else if (cell.w > b.twoThirdsH && cell.w < wideLimit) {
            sum += cell.w, ++count;
        }
    }
    if (count >= 2)
        b.charWidth = int16_t(sum / count);
    else
        b.charWidth = int16_t(b.latinPassSwitch ? 5 * H / 4 : H);
}

void BLK_EstimateWordGap(BlockObject* block) {
    BlockObject& b = *block;
    GapMeasures m{b.cellCount, b.charHeight, std::max<int>(b.threeHalvesH, 1)};
    // Fewer than three cells leave at most one gap between them, too little to tell two kinds
    // apart.
    if (m.n < 3) {
        b.wordGap = b.quarterH;
        b.charGap = 0;
        return;
    }
    measureLargestGaps(b, m);
    measureMeanGap(b, m);
    b.charGap = int16_t(m.B);
    measureWideGap(b, m);
    decideSpacing(b, m);
    int X = firstGapEstimate(b, m);
    GapSpread spread;
    X = evenSpacingGap(b, m, X, spread);
    X = smallGapCorrection(b, m, X, spread);
    b.wordGap = int16_t(X);
}

// Shrinks gapLeft of narrow cells in place, so it belongs after BLK_EstimateWordGap, and a second
// call on the same cells would shrink them again: 10 becomes 8, then 6.
int BLK_BuildWords(BlockObject* block) {
    BlockObject& b = *block;
    const int n = b.cellCount;
    b.wordCount = 0;
    if (n < 1) return 0;
    int words = 0;
    int first = 0;
    auto closeWord = [&](int last) {
        WordEntry& word = b.words[words];
        word = WordEntry{};
        word.x0 = b.cells[first].x0;
        word.x1 = b.cells[last].x1;
        word.y0 = 0x7fff;
        word.y1 = 0;
        for (int k = first; k <= last; ++k) {
            word.y0 = std::min(word.y0, b.cells[k].y0);
            word.y1 = std::max(word.y1, b.cells[k].y1);
            b.cells[k].wordIndex = int16_t(words);
        }
        word.width = int16_t(word.x1 - word.x0 + 1);
        word.height = int16_t(word.y1 - word.y0 + 1);
        word.firstCell = int16_t(first);
        word.lastCell = int16_t(last);
        ++words;
    };
    // The table keeps one spare entry, so at most this many words are made.
    constexpr int kMaxWords = kWordCapacity - 1;
    bool full = false;
    for (int k = 0; k < n; ++k) {
        CharBoxRecord& cell = b.cells[k];
        // A narrow mark (a comma, an "i") sits closer to its word than its box says.
        if (cell.w <= b.thirdH) cell.gapLeft = int16_t(cell.gapLeft * 4 / 5);
        // The first cell's gapLeft is the margin of the block, not a gap between cells, so it
        // never closes a word.
        if (k > 0 && cell.gapLeft > b.wordGap) {
            closeWord(k - 1);
            first = k;
            if (words == kMaxWords) {
                // After 80 words the loop stops and the closing call below is skipped, which keeps
                // the spare entry unused. The cells from k on belong to no entry.
                full = true;
                break;
            }
        }
    }
    if (!full) closeWord(n - 1);
    b.wordCount = int16_t(words);
    return words;
}

int BLK_HasManyRuns(const BlockObject* block) {
    if (!block || block->width < 1) return 0;
    const std::vector<int> runs = smoothedRuns(*block);
    long n = 0, cubes = 0;
    int largest = 0;
    for (int r : runs) {
        if (!r) continue;
        ++n;
        cubes += long(r) * r * r;
        largest = std::max(largest, r);
    }
    if (n == 0) return 0;
    // Cubing lets columns crossed by many strokes dominate. If all columns have 2 runs, v is 800
    // but the largest count is too low, so the answer is 0; with 3 runs throughout, v is 2700 and
    // the answer is 1.
    const long v = 100 * cubes / n;
    return v >= 700 && largest < 11 && (largest > 6 || v >= 2000) ? 1 : 0;
}

int BLK_IsSquareCharBlock(const BlockObject* block) {
    if (!block || block->cellCount < 2) return 0;
    const int n = block->cellCount, tall = block->tallHeight;
    int N = 0, M = 0, W = 0;
    for (int k = 0; k < n; ++k) {
        const CharBoxRecord& cell = block->cells[k];
        const bool empty = cell.x1 < cell.x0 || cell.y1 < cell.y0 ||
                           (cell.x0 == 0 && cell.y0 == 0 && cell.x1 == 0 && cell.y1 == 0);
        if (empty) break;
        if (cell.h < tall / 4) continue;
        ++N;
        const int w = cell.x1 - cell.x0 + 1;
        // The width must lie within a tenth of the tall height: 27 to 33 for 30.
        if (cell.h > block->charHeight && 10 * w >= 9 * tall && 10 * w <= 11 * tall) ++M;
        // Counts inner cells whose right gap is over 4/3 of the left one; the end cells are left
        // out because one of their gaps is a block margin. Two such uneven cells rule the block
        // out, whatever M is.
        if (k > 0 && k < n - 1 && 3 * cell.gapRight > 4 * cell.gapLeft) ++W;
    }
    if (W >= 2) return 0;
    if (M > 10) return 1;
    return M > N / 2 ? 1 : 0;
}

int BLK_IsThinMark(uint8_t code, int w, int h, int height) {
    const bool oneLike = TXT_IsOneLike(code);
    // For a height of 20, a one-like shape is thin when narrower than 8 and at most 10 tall; for
    // 12 the limits are 6 and 7.
    if (oneLike && w < std::min(height / 2, 8) && h <= std::min(height / 2 + 1, 10)) return 1;
    if (code == '.' || code == ',' || code == '\'' || code == '-') return 1;
    if (!oneLike && code != '>' && code != '7' && code != ')' && code != 'y') return 0;
    // These shapes count as marks only when clearly lower than the line, at any width: for a
    // height of 24, below 16.
    return h < 2 * height / 3 ? 1 : 0;
}

}  // namespace qx
