// The stages of the block-threshold grid after sampling: edge levels, border cells,
// the threshold map with its row activity, the text bands and their fill, the pixel
// thresholds, and the clean-up rules of the binarisers that use it.
#include "g2b/threshold_grid.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

constexpr int kMapHalfWindow = 2;  // the threshold map averages 5 x 9 cells
constexpr int kMapHalfWidth = 4;
constexpr int kFillHalfRows = 8;   // the band fill averages 17 rows by 16 columns
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;

// The largest count of cells a mean is taken over: the band fill's 17 x 16 window.
constexpr int kMaxMeanCells = (2 * kFillHalfRows + 1) * 16;

// Division by a count of at most kMaxMeanCells as a multiplication: with m = 2^32 / d + 1
// (rounded down) the error m d - 2^32 is at most d, and n (m d - 2^32) stays below 2^32
// for every n the means divide (at most 255 kMaxMeanCells plus half of it), so the
// product's high word is exactly n / d.
constexpr std::array<uint64_t, kMaxMeanCells + 1> kReciprocals = [] {
    std::array<uint64_t, kMaxMeanCells + 1> table{};
    for (int d = 1; d <= kMaxMeanCells; ++d) table[d] = (uint64_t{1} << 32) / d + 1;
    return table;
}();

}  // namespace

int roundedMean(int count, int sum) {
    const int n = count / 2 + sum;
    if (count <= 0 || count > kMaxMeanCells || sum < 0 || sum > 255 * kMaxMeanCells) return n / count;
    return static_cast<int>((static_cast<uint64_t>(n) * kReciprocals[count]) >> 32);
}

bool ThresholdGrid::form(const ClipRect& area) {
    area_ = area;
    gw_ = area.width() / kGridCellWidth + 1;
    gh_ = area.height() / kGridCellHeight + 1;
    if (gw_ < kGridLeastCells || gh_ < kGridLeastCells) return false;
    return hist_.reset(std::max(gh_, kLevels)) && level_.allocate(gh_, gw_) && threshold_.allocate(gh_, gw_);
}

namespace {

uint8_t edgeLevel(const uint8_t* above, const uint8_t* middle, const uint8_t* below, int c, int t) {
    const int dv = std::abs(below[c] - above[c]);
    const int dh = std::abs(middle[c - 1] - middle[c + 1]);
    if (dv < t && dh < t) return 0;
    const int sum = above[c - 1] + above[c] + above[c + 1] + middle[c - 1] + middle[c] + middle[c + 1] + below[c - 1] +
                    below[c] + below[c + 1];
    return static_cast<uint8_t>((sum + 4) / 9);
}

constexpr int kVectorCells = 16;

__m128i loadCells(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

__m128i byteDistance(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }

// The 3 x 3 sums of sixteen cells, as the low and the high eight in 16 bits.
struct BlockSums {
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    void add(__m128i cells) {
        const __m128i zero = _mm_setzero_si128();
        low = _mm_add_epi16(low, _mm_unpacklo_epi8(cells, zero));
        high = _mm_add_epi16(high, _mm_unpackhi_epi8(cells, zero));
    }
};

// (sum + 4) / 9 as the high half of a 16-bit product: 7282 is 2^16 / 9 rounded up, and
// its error of 2 in 2^16 leaves every quotient of a sum up to 9 x 255 exact.
__m128i roundedNinths(__m128i sums) {
    return _mm_mulhi_epu16(_mm_add_epi16(sums, _mm_set1_epi16(4)), _mm_set1_epi16(7282));
}

// Sixteen cells from c on: a cell is quiet where both distances are below the threshold
// (the threshold's saturating difference from them is not 0).
void edgeLevelSpan(const uint8_t* above, const uint8_t* middle, const uint8_t* below, uint8_t* out, int c,
                   __m128i threshold) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = loadCells(above + c), down = loadCells(below + c);
    const __m128i left = loadCells(middle + c - 1), right = loadCells(middle + c + 1);
    const __m128i loud = _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(threshold, byteDistance(down, up)), zero),
                                      _mm_cmpeq_epi8(_mm_subs_epu8(threshold, byteDistance(left, right)), zero));
    BlockSums sums;
    for (const uint8_t* row : {above, middle, below}) {
        sums.add(loadCells(row + c - 1));
        sums.add(loadCells(row + c));
        sums.add(loadCells(row + c + 1));
    }
    const __m128i means = _mm_packus_epi16(roundedNinths(sums.low), roundedNinths(sums.high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_and_si128(loud, means));
}

}  // namespace

void edgeLevelCells(const uint8_t* above, const uint8_t* middle, const uint8_t* below, uint8_t* out, int from, int to,
                    int t) {
    int c = from;
    // A threshold outside 1..255 is not a byte the vector test can take.
    if (t >= 1 && t <= 255) {
        const __m128i threshold = _mm_set1_epi8(static_cast<char>(t));
        for (; c + kVectorCells - 1 <= to; c += kVectorCells) edgeLevelSpan(above, middle, below, out, c, threshold);
    }
    for (; c <= to; ++c) out[c] = edgeLevel(above, middle, below, c, t);
}

void edgeLevelCellsPlain(const uint8_t* above, const uint8_t* middle, const uint8_t* below, uint8_t* out, int from,
                         int to, int t) {
    for (int c = from; c <= to; ++c) out[c] = edgeLevel(above, middle, below, c, t);
}

// Edge levels: a cell whose neighbours differ by at least its quarter's gradient
// threshold takes the mean of its 3 x 3 block, any other inner cell 0. The values come
// from the map as it was before the stage, kept in the threshold map meanwhile.
void ThresholdGrid::markEdgeLevels(const QuarterThresholds& gradient) {
    CellMap& before = threshold_;
    before.copyFrom(level_);
    // Columns c with 2c < gw_ take the left quarters' thresholds.
    const int lastLeft = std::min(gw_ - 2, (gw_ - 1) / 2);
    for (int r = 1; r <= gh_ - 2; ++r) {
        const uint8_t* above = before.row(r - 1);
        const uint8_t* middle = before.row(r);
        const uint8_t* below = before.row(r + 1);
        uint8_t* out = level_.row(r);
        const int rowQuarter = 2 * r < gh_ ? 0 : 2;
        edgeLevelCells(above, middle, below, out, 1, lastLeft, gradient[rowQuarter]);
        edgeLevelCells(above, middle, below, out, lastLeft + 1, gw_ - 2, gradient[rowQuarter + 1]);
    }
}

// Outer cells: the outer rows and columns take the mean of the nonzero cells next to them
// one step inside; the corners keep their sampled levels.
void ThresholdGrid::fillBorderCells() {
    auto meanOfNonZero = [](std::initializer_list<int> values) {
        int count = 0, sum = 0;
        for (const int v : values)
            if (v) {
                ++count;
                sum += v;
            }
        return static_cast<uint8_t>(count ? sum / count : 0);
    };
    CellMap& L = level_;
    for (int c = 1; c <= gw_ - 2; ++c) {
        L.at(0, c) = meanOfNonZero({L.at(1, c - 1), L.at(1, c), L.at(1, c + 1)});
        L.at(gh_ - 1, c) = meanOfNonZero({L.at(gh_ - 2, c - 1), L.at(gh_ - 2, c), L.at(gh_ - 2, c + 1)});
    }
    for (int r = 1; r <= gh_ - 2; ++r) {
        L.at(r, 0) = meanOfNonZero({L.at(r - 1, 1), L.at(r, 1), L.at(r + 1, 1)});
        L.at(r, gw_ - 1) = meanOfNonZero({L.at(r - 1, gw_ - 2), L.at(r, gw_ - 2), L.at(r + 1, gw_ - 2)});
    }
}

namespace {

struct WindowStats {
    int count, sum;
    uint8_t meanIf(bool enough) const { return static_cast<uint8_t>(enough ? roundedMean(count, sum) : 0); }
};

// The nonzero levels of five cell rows as running sums along the row, so that any run
// of columns is counted at once. Column ranges are clipped to the grid, so that grids
// narrower than the 9-column window are read only inside. Each column keeps its count
// and sum over the five rows, so that the band of the next centre row only drops the
// row that leaves it and adds the one that enters; a band that does not slide adds up
// all five rows for every centre row.
enum class BandLoad { Slide, Whole };

class RowBand {
public:
    RowBand(int cols, BandLoad how)
        : slides_(how == BandLoad::Slide), columnCount_(cols), columnSum_(cols), count_(cols + 1), sum_(cols + 1) {}
    void load(const CellMap& levels, int centre) {
        if (slides_ && centre == centre_ + 1) {
            addRow(levels.row(centre - kMapHalfWindow - 1), -1);
            addRow(levels.row(centre + kMapHalfWindow), 1);
        } else {
            std::fill(columnCount_.begin(), columnCount_.end(), 0);
            std::fill(columnSum_.begin(), columnSum_.end(), 0);
            for (int i = -kMapHalfWindow; i <= kMapHalfWindow; ++i) addRow(levels.row(centre + i), 1);
        }
        centre_ = centre;
        const int columns = static_cast<int>(columnCount_.size());
        const int* columnCounts = columnCount_.data();
        const int* columnSums = columnSum_.data();
        int* counts = count_.data();
        int* sums = sum_.data();
        for (int c = 0; c < columns; ++c) {
            counts[c + 1] = counts[c] + columnCounts[c];
            sums[c + 1] = sums[c] + columnSums[c];
        }
    }
    // Running totals: entry c + 1 minus entry f counts columns f..c.
    const int* counts() const { return count_.data(); }
    const int* sums() const { return sum_.data(); }
    WindowStats columns(int from, int to) const {
        from = std::max(from, 0);
        to = std::min(to, static_cast<int>(count_.size()) - 2);
        if (to < from) return {0, 0};
        return {count_[to + 1] - count_[from], sum_[to + 1] - sum_[from]};
    }

private:
    // A zero level adds nothing to the sum, so only the count needs the test, taken
    // without a branch (levels are set too irregularly to be guessed).
    void addRow(const uint8_t* cells, int sign) {
        const int columns = static_cast<int>(columnCount_.size());
        int* columnCounts = columnCount_.data();
        int* columnSums = columnSum_.data();
        for (int c = 0; c < columns; ++c) {
            const int v = cells[c];
            columnCounts[c] += sign * (v != 0 ? 1 : 0);
            columnSums[c] += sign * v;
        }
    }

    bool slides_;
    std::vector<int> columnCount_, columnSum_;
    std::vector<int> count_, sum_;
    int centre_ = -2;
};

// Threshold map: every inner cell row averages the nonzero edge levels of a window of 5 rows
// by 9 columns; a window needs 7 of them (8 at column 4), and the side columns, when
// the member wants them, a count that grows toward the border. The same pass counts
// the active cells of each row (text two cell rows below) into the activity counts.
void buildThresholdMapWith(BandLoad how, const CellMap& levels, CellMap& map, std::span<int32_t> activity,
                           const GridSettings& settings) {
    map.clear();
    std::fill(activity.begin(), activity.end(), 0);
    const int gw = levels.cols(), gh = levels.rows();
    RowBand band(gw, how);
    const int marginCols = gw / 32, marginRows = gh / 32;
    for (int r = kMapHalfWindow; r <= gh - 1 - kMapHalfWindow; ++r) {
        band.load(levels, r);
        uint8_t* out = map.row(r);
        if (settings.edgeCells) {
            for (int j = 0; j < kMapHalfWidth && j < gw; ++j) {
                const WindowStats left = band.columns(0, j + kMapHalfWidth);
                out[j] = left.meanIf(left.count * 9 > settings.edgeBase + 7 * j);
            }
            for (int j = 0; j < kMapHalfWidth && j < gw; ++j) {
                const int c = gw - 1 - j;
                const WindowStats right = band.columns(c - kMapHalfWidth, gw - 1);
                out[c] = right.meanIf(right.count * 9 > settings.edgeBase + 7 * j);
            }
        }
        const WindowStats first = band.columns(0, 2 * kMapHalfWidth);
        out[kMapHalfWidth] = first.meanIf(first.count >= 8);
        // The windows of these columns lie inside the grid, so they are read from the
        // running sums directly, through locals: a byte written to the map could
        // otherwise be any of the band's fields, and every cell would read them again.
        const int* counts = band.counts();
        const int* sums = band.sums();
        const uint8_t* below = levels.row(r + kMapHalfWindow);
        const bool innerRow = marginRows < r && r < gh - marginRows;
        int active = 0;
        for (int c = kMapHalfWidth + 1; c <= gw - 1 - kMapHalfWidth; ++c) {
            const WindowStats w{counts[c + kMapHalfWidth + 1] - counts[c - kMapHalfWidth],
                                sums[c + kMapHalfWidth + 1] - sums[c - kMapHalfWidth]};
            out[c] = w.meanIf(w.count >= 7);
            const bool inner = marginCols < c && c < gw - marginCols && innerRow;
            if (inner && below[c] != 0) ++active;
        }
        activity[r] += active;
        activity[0] += active;
    }
}

}  // namespace

void buildThresholdMap(const CellMap& levels, CellMap& map, std::span<int32_t> activity, const GridSettings& settings) {
    buildThresholdMapWith(BandLoad::Slide, levels, map, activity, settings);
}

void buildThresholdMapPlain(const CellMap& levels, CellMap& map, std::span<int32_t> activity,
                            const GridSettings& settings) {
    buildThresholdMapWith(BandLoad::Whole, levels, map, activity, settings);
}

void ThresholdGrid::buildThresholdMap(const GridSettings& settings) {
    qx::buildThresholdMap(level_, threshold_, hist_.span(), settings);
}

// Text bands: runs of at least 9 rows whose activity is not below a quarter of the mean.
std::vector<GridBand> ThresholdGrid::activeBands() const {
    std::vector<GridBand> bands;
    const int margin = gh_ / 32;
    const int lim = (hist_[0] / gh_) >> 2;
    int start = -1;
    for (int r = margin + 1; r < gh_ - margin; ++r) {
        if (start < 0) {
            if (hist_[r] > lim) start = r;
        } else if (hist_[r] < lim) {
            if (r - start > 8) bands.push_back({start, r});
            start = -1;
        }
    }
    return bands;
}

// Band fill: zero cells of the box take the rounded mean of the nonzero thresholds in
// 17 rows by 16 columns around them inside the box; earlier fills count. Each column of
// the box keeps the count and sum of its nonzero cells in the current 17-row window; a
// fill joins its column's totals at once, as the later cells of the box must see it.
namespace {

constexpr int kFillLeftColumns = 8;   // the 16 columns: 8 to the left, 7 to the right
constexpr int kFillRightColumns = 7;

// The column totals of the 17-row window around each row of a box.
class FillColumns {
public:
    FillColumns(const CellMap& map, int top, int bottom, int left, int right)
        : map_(map), top_(top), bottom_(bottom), left_(left), count_(right - left + 1), sum_(right - left + 1) {
        for (int i = top; i <= std::min(bottom, top + kFillHalfRows); ++i) addRow(i, 1);
    }
    // Moves the window from row r - 1 to row r.
    void advanceTo(int r) {
        if (r - kFillHalfRows - 1 >= top_) addRow(r - kFillHalfRows - 1, -1);
        if (r + kFillHalfRows <= bottom_) addRow(r + kFillHalfRows, 1);
    }
    int count(int c) const { return count_[c - left_]; }
    int sum(int c) const { return sum_[c - left_]; }
    void addFill(int c, int v) {
        ++count_[c - left_];
        sum_[c - left_] += v;
    }

private:
    void addRow(int r, int sign) {
        const uint8_t* cells = map_.row(r);
        for (size_t j = 0; j < count_.size(); ++j) {
            const int v = cells[left_ + static_cast<int>(j)];
            count_[j] += v != 0 ? sign : 0;
            sum_[j] += sign * v;
        }
    }
    const CellMap& map_;
    int top_, bottom_, left_;
    std::vector<int> count_, sum_;
};

}  // namespace

// The window of a cell moves one column a cell, so its totals take the column that
// enters and lose the one that leaves, and a fill joins them as it joins its column.
void fillThresholdBox(CellMap& map, int top, int bottom, int left, int right) {
    if (bottom < top || right < left) return;
    FillColumns columns(map, top, bottom, left, right);
    for (int r = top; r <= bottom; ++r) {
        if (r > top) columns.advanceTo(r);
        uint8_t* cells = map.row(r);
        int count = 0, sum = 0;
        for (int j = left; j <= std::min(right, left + kFillRightColumns); ++j) {
            count += columns.count(j);
            sum += columns.sum(j);
        }
        for (int c = left; c <= right; ++c) {
            if (c > left) {
                if (c + kFillRightColumns <= right) {
                    count += columns.count(c + kFillRightColumns);
                    sum += columns.sum(c + kFillRightColumns);
                }
                if (c - kFillLeftColumns - 1 >= left) {
                    count -= columns.count(c - kFillLeftColumns - 1);
                    sum -= columns.sum(c - kFillLeftColumns - 1);
                }
            }
            if (cells[c] || !count) continue;
            cells[c] = static_cast<uint8_t>(roundedMean(count, sum));
            columns.addFill(c, cells[c]);
            ++count;
            sum += cells[c];
        }
    }
}

void fillThresholdBoxPlain(CellMap& map, int top, int bottom, int left, int right) {
    if (bottom < top || right < left) return;
    FillColumns columns(map, top, bottom, left, right);
    for (int r = top; r <= bottom; ++r) {
        if (r > top) columns.advanceTo(r);
        uint8_t* cells = map.row(r);
        for (int c = left; c <= right; ++c) {
            if (cells[c]) continue;
            int count = 0, sum = 0;
            for (int j = std::max(left, c - kFillLeftColumns); j <= std::min(right, c + kFillRightColumns); ++j) {
                count += columns.count(j);
                sum += columns.sum(j);
            }
            if (!count) continue;
            cells[c] = static_cast<uint8_t>(roundedMean(count, sum));
            columns.addFill(c, cells[c]);
        }
    }
}

void ThresholdGrid::fillBox(int top, int bottom, int left, int right) { fillThresholdBox(threshold_, top, bottom, left, right); }

namespace {

int nonZeroInColumn(const CellMap& m, int c, int top, int bottom) {
    int n = 0;
    for (int r = top; r <= bottom; ++r) n += m.at(r, c) != 0;
    return n;
}

int nonZeroInRow(const CellMap& m, int r, int left, int right) {
    int n = 0;
    for (int c = left; c <= right; ++c) n += m.at(r, c) != 0;
    return n;
}

}  // namespace

// Card run rule: columns with at least 2 thresholds in the band form runs; a run at
// least 4 columns wide is filled between its first and last row with 2 thresholds,
// unless it is mostly empty rows in a tall band.
void ThresholdGrid::fillCardRuns(const GridBand& band) {
    const CellMap& M = threshold_;
    const int s = band.start, e = band.end;
    const int tallBand = 2 * (gh_ / 32);
    int runStart = -1;
    for (int c = 0; c < gw_; ++c) {
        const int cnt = nonZeroInColumn(M, c, s, e);
        if (runStart < 0) {
            if (cnt >= 2) runStart = c;
            continue;
        }
        if (cnt >= 2) continue;
        const int from = runStart;
        runStart = -1;
        if (c - from < 4) continue;
        int empty = 0, top = s;
        bool topFound = false;
        for (int r = s; r <= e; ++r) {
            const int inRow = nonZeroInRow(M, r, from, c - 1);
            if (inRow == 0) ++empty;
            if (!topFound && inRow >= 2) {
                top = std::max(r - 1, s);
                topFound = true;
            }
        }
        if (empty * 100 > (e - s) * 85 && e - s > tallBand) continue;
        int last = e;
        for (int r = e; r >= s; --r)
            if (nonZeroInRow(M, r, from, c - 1) >= 2) {
                last = std::min(r + 1, e);
                break;
            }
        if (top <= last) fillBox(top, last, from, c);
    }
}

// Quick run rule: columns with at least 4 thresholds in the band form runs, and every
// closed run is filled over the whole band.
void ThresholdGrid::fillQuickRuns(const GridBand& band) {
    int runStart = -1;
    for (int c = 0; c < gw_; ++c) {
        const int cnt = nonZeroInColumn(threshold_, c, band.start, band.end);
        if (runStart < 0) {
            if (cnt >= 4) runStart = c;
        } else if (cnt < 4) {
            fillBox(band.start, band.end, runStart, c);
            runStart = -1;
        }
    }
}

namespace {

// Pixel i of a row takes the value of cell i / kGridCellWidth, a whole cell's pixels at
// once (four copies of a byte are the byte times 0x01010101).
void spreadCells(const uint8_t* cells, uint8_t* pixels, int width) {
    static_assert(kGridCellWidth == 4, "a cell's pixels are written as one 32-bit word");
    const int whole = width / kGridCellWidth;
    for (int c = 0; c < whole; ++c) {
        const uint32_t four = cells[c] * 0x01010101u;
        std::memcpy(pixels + c * kGridCellWidth, &four, sizeof four);
    }
    for (int i = whole * kGridCellWidth; i < width; ++i) pixels[i] = cells[i / kGridCellWidth];
}

}  // namespace

// Thresholding: a pixel below its cell's threshold is ink (0); cells without one are white.
void ThresholdGrid::applyThresholds(TMastImage& image) const {
    // The thresholds of a cell row spread over its pixels once; a cell without one holds
    // 0 there, which no pixel is below, so it gives white by the same comparison.
    const int width = area_.right - area_.left + 1;
    if (width < 1) return;
    std::vector<uint8_t> pixelThresholds(static_cast<size_t>(width));
    int spreadRow = -1;
    for (int y = area_.top; y <= area_.bottom; ++y) {
        const int cellRow = (y - area_.top) / kGridCellHeight;
        if (cellRow != spreadRow) {
            spreadCells(threshold_.row(cellRow), pixelThresholds.data(), width);
            spreadRow = cellRow;
        }
        unsigned char* row = image.rows[y] + area_.left;
        const uint8_t* t = pixelThresholds.data();
        for (int i = 0; i < width; ++i) row[i] = row[i] < t[i] ? kBlack : kWhite;
    }
}

void ThresholdGrid::binarise(TMastImage& image, const QuarterThresholds& gradient, const GridSettings& settings) {
    markEdgeLevels(gradient);
    fillBorderCells();
    buildThresholdMap(settings);
    std::vector<GridBand> bands = activeBands();
    // Band join: bands separated by a small gap meet in its middle.
    for (size_t i = 1; i < bands.size(); ++i) {
        if (bands[i].start - bands[i - 1].end <= settings.gapLimit) {
            bands[i - 1].end = (bands[i].start + bands[i - 1].end) >> 1;
            bands[i].start = bands[i - 1].end + 1;
        }
    }
    for (const GridBand& band : bands) {
        if (settings.runRule == RunRule::Card)
            fillCardRuns(band);
        else
            fillQuickRuns(band);
    }
    applyThresholds(image);
    cleanUpBinary(image, area_, settings.cleanUp);
}

namespace {

// The neighbours of a pixel X, named a b c / d X e / f g h, and the pixels two to the
// right (X2) and two below (G2), as bits of a mask.
enum Neighbour : int { kA, kB, kC, kD, kE, kF, kG, kH, kX2, kG2, kNeighbours };
constexpr int kOffsets[kNeighbours][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},
                                          {-1, 1},  {0, 1},  {1, 1},  {2, 0},  {0, 2}};

constexpr unsigned bits(std::initializer_list<Neighbour> list) {
    unsigned mask = 0;
    for (const Neighbour n : list) mask |= 1u << n;
    return mask;
}

// Which neighbours are white and which black; a gray value is neither.
struct Surround {
    unsigned white = 0, black = 0;
    bool allWhite(unsigned mask) const { return (white & mask) == mask; }
    bool allBlack(unsigned mask) const { return (black & mask) == mask; }
};

Surround surroundOf(unsigned char** rows, int x, int y, int reach) {
    Surround s;
    for (int n = 0; n < reach; ++n) {
        const unsigned char v = rows[y + kOffsets[n][1]][x + kOffsets[n][0]];
        if (v == kWhite) s.white |= 1u << n;
        if (v == kBlack) s.black |= 1u << n;
    }
    return s;
}

// K1: a pixel hanging from a stroke below with white on both sides of it.
bool isSpur(const Surround& s) { return s.allWhite(bits({kD, kE, kF, kH})) && s.allBlack(bits({kG})); }

// K2: no pair of opposite sides holds the pixel, unless it tops a stem going down.
bool isLoose(const Surround& s) {
    auto white = [&](Neighbour p, Neighbour q) { return s.allWhite(bits({p, q})); };
    const bool loose = (white(kD, kA) || white(kE, kH)) && (white(kD, kF) || white(kE, kC)) &&
                       (white(kB, kA) || white(kG, kH)) && (white(kB, kC) || white(kG, kF));
    const bool topsStem = s.allBlack(bits({kG})) && s.allWhite(bits({kD, kB, kA})) &&
                          (s.allBlack(bits({kF})) || s.allBlack(bits({kH})));
    return loose && !topsStem;
}

// A white pixel closed in by black turns black, and with it the one white neighbour
// named by the rule (kNeighbours for none). The first rule that matches applies.
struct HoleRule {
    unsigned white;
    unsigned black;
    int alsoFill;
};
constexpr HoleRule kHoleRules[] = {
    {0, bits({kA, kB, kC, kD, kE, kF, kG, kH}), kNeighbours},
    {bits({kA}), bits({kB, kC, kD, kE, kF, kG, kH}), kA},
    {bits({kC}), bits({kA, kB, kD, kE, kF, kG, kH}), kC},
    {bits({kH}), bits({kA, kB, kC, kD, kE, kF, kG}), kH},
    {bits({kF}), bits({kA, kB, kC, kD, kE, kG, kH}), kF},
    {bits({kE}), bits({kB, kC, kD, kG, kH, kX2}), kE},
    {bits({kG}), bits({kB, kD, kE, kF, kH, kG2}), kG},
    {bits({kA, kF}), bits({kB, kC, kE, kG, kH}), kNeighbours},
    {bits({kC, kH}), bits({kA, kB, kD, kF, kG}), kNeighbours},
    {bits({kA, kC}), bits({kD, kE, kF, kG, kH}), kNeighbours},
    {bits({kF, kH}), bits({kA, kB, kC, kD, kE}), kNeighbours},
};

void fillHole(unsigned char** rows, int x, int y) {
    // Every rule needs black above or below the pixel.
    if (rows[y - 1][x] != kBlack && rows[y + 1][x] != kBlack) return;
    const Surround s = surroundOf(rows, x, y, kNeighbours);
    for (const HoleRule& rule : kHoleRules) {
        if (!s.allWhite(rule.white) || !s.allBlack(rule.black)) continue;
        rows[y][x] = kBlack;
        if (rule.alsoFill != kNeighbours) rows[y + kOffsets[rule.alsoFill][1]][x + kOffsets[rule.alsoFill][0]] = kBlack;
        return;
    }
}

}  // namespace

GridSettings settingsFor(GridMember member, const ThresholdGrid& grid) {
    const int gap = grid.rows() / 32;
    switch (member) {
        case GridMember::Card: return {true, 35, gap / 2, RunRule::Card, CleanUp::Card};
        case GridMember::CardRaw: return {true, 35, gap / 2, RunRule::Card, CleanUp::None};
        case GridMember::Quick: return {false, 28, gap, RunRule::Quick, CleanUp::Quick};
        case GridMember::QuickWithEdgeCells: return {true, 28, gap, RunRule::Quick, CleanUp::Quick};
    }
    return {};
}

namespace {

// The rules at one pixel, as they find its neighbourhood now.
void cleanPixel(unsigned char** rows, int x, int y, CleanUp rules) {
    const unsigned char p = rows[y][x];
    if (p == kBlack) {
        // Both rules need white on the left or on the right of the pixel.
        if (rows[y][x - 1] == kBlack && rows[y][x + 1] == kBlack) return;
        const Surround around = surroundOf(rows, x, y, kX2);
        if ((rules == CleanUp::Card && isSpur(around)) || isLoose(around)) rows[y][x] = kWhite;
    } else if (p == kWhite && rules == CleanUp::Card) {
        fillHole(rows, x, y);
    }
}

constexpr int kVectorPixels = 16;

__m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The sixteen pixels from x on with their eight neighbours, as masks of the lanes
// where each is white or black (a gray value is neither).
struct SurroundLanes {
    __m128i pixelWhite, pixelBlack;
    __m128i wA, wB, wC, wD, wE, wF, wG, wH;  // white neighbours, named as in Neighbour
    __m128i bB, bD, bE, bG;                  // black ones that the tests below need
};

SurroundLanes surroundLanes(unsigned char** rows, int x, int y) {
    const __m128i white = _mm_set1_epi8(static_cast<char>(kWhite));
    const __m128i black = _mm_setzero_si128();
    auto isWhite = [&](const unsigned char* p) { return _mm_cmpeq_epi8(load16(p), white); };
    auto isBlack = [&](const unsigned char* p) { return _mm_cmpeq_epi8(load16(p), black); };
    const unsigned char* up = rows[y - 1] + x;
    const unsigned char* row = rows[y] + x;
    const unsigned char* down = rows[y + 1] + x;
    return {isWhite(row),      isBlack(row),      isWhite(up - 1),  isWhite(up),       isWhite(up + 1),
            isWhite(row - 1),  isWhite(row + 1),  isWhite(down - 1), isWhite(down),    isWhite(down + 1),
            isBlack(up),       isBlack(row - 1),  isBlack(row + 1),  isBlack(down)};
}

// Bit i is set when some rule may change pixel x + i. A black pixel must be loose
// (isLoose without its stem exception) or, for the card rules, a spur; a white one,
// for the card rules only, needs black above or below and black on its left or right,
// which every hole rule asks for. Every pixel left out is one cleanPixel leaves alone.
// Reads one pixel on either side of the sixteen in the rows above, at and below them.
unsigned candidatePixels(unsigned char** rows, int x, int y, CleanUp rules) {
    // Most of a card is paper with no ink above or below: nothing there for any rule.
    const __m128i black = _mm_setzero_si128();
    const __m128i paper = _mm_cmpeq_epi8(load16(rows[y] + x), _mm_set1_epi8(static_cast<char>(kWhite)));
    const __m128i inkAboveOrBelow =
        _mm_or_si128(_mm_cmpeq_epi8(load16(rows[y - 1] + x), black), _mm_cmpeq_epi8(load16(rows[y + 1] + x), black));
    if (_mm_movemask_epi8(paper) == 0xFFFF && _mm_movemask_epi8(inkAboveOrBelow) == 0) return 0;
    const SurroundLanes s = surroundLanes(rows, x, y);
    auto both = [](__m128i a, __m128i b) { return _mm_and_si128(a, b); };
    auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
    const __m128i loose = both(both(either(both(s.wD, s.wA), both(s.wE, s.wH)), either(both(s.wD, s.wF), both(s.wE, s.wC))),
                               both(either(both(s.wB, s.wA), both(s.wG, s.wH)), either(both(s.wB, s.wC), both(s.wG, s.wF))));
    __m128i candidates = both(s.pixelBlack, loose);
    if (rules == CleanUp::Card) {
        const __m128i spur = both(both(both(s.wD, s.wE), both(s.wF, s.wH)), s.bG);
        const __m128i hole = both(s.pixelWhite, both(either(s.bB, s.bG), either(s.bD, s.bE)));
        candidates = either(either(candidates, both(s.pixelBlack, spur)), hole);
    }
    return static_cast<unsigned>(_mm_movemask_epi8(candidates));
}

int cleanUpMargin(CleanUp rules) { return rules == CleanUp::Card ? 2 : 1; }

}  // namespace

void cleanUpBinary(TMastImage& image, const ClipRect& area, CleanUp rules) {
    if (rules == CleanUp::None) return;
    unsigned char** rows = image.rows;
    const int margin = cleanUpMargin(rules);
    const int last = area.right - margin;
    for (int y = area.top + margin; y <= area.bottom - margin; ++y) {
        for (int x = area.left + margin; x <= last; ++x) {
            // Sixteen pixels at a time up to the next one a rule may change. The search
            // starts again after each pixel the rules ran on, so it sees their changes
            // (a pixel's rules may change its right neighbour and the rows beside it).
            while (x + kVectorPixels - 1 <= last) {
                const unsigned candidates = candidatePixels(rows, x, y, rules);
                if (candidates) {
                    x += std::countr_zero(candidates);
                    break;
                }
                x += kVectorPixels;
            }
            if (x > last) break;
            cleanPixel(rows, x, y, rules);
        }
    }
}

void cleanUpBinaryPlain(TMastImage& image, const ClipRect& area, CleanUp rules) {
    if (rules == CleanUp::None) return;
    const int margin = cleanUpMargin(rules);
    for (int y = area.top + margin; y <= area.bottom - margin; ++y)
        for (int x = area.left + margin; x <= area.right - margin; ++x) cleanPixel(image.rows, x, y, rules);
}

}  // namespace qx
