// 320x240 mode: a frame too coarse for the 4 x 3 cell grid is doubled, and the doubled
// image is binarised against a threshold surface averaged from edge cells of 2 x 2
// pixels. There is no quadrant cap and no speck removal in this mode.
#include "g2b/upscale_320x240.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/histogram_threshold.h"
#include "g2b/work_array.h"

namespace qx {
namespace {

// The last source row and column serve only as right and lower neighbours, so the target must be 2
// * (width - 1) by 2 * (height - 1). With p = 10, right = 20, down = 30 and diagonal = 41 the four
// pixels are 10, 15, 20 and 101 >> 2 = 25. The sum is added to, so the caller starts it at 0.
void doubleInterpolated(const TMastImage& source, TMastImage& target, int64_t& sum) {
    for (int y = 0; y + 1 < source.height; ++y) {
        const unsigned char* row = source.rows[y];
        const unsigned char* next = source.rows[y + 1];
        unsigned char* out = target.rows[2 * y];
        unsigned char* outBelow = target.rows[2 * y + 1];
        for (int x = 0; x + 1 < source.width; ++x) {
            const int p = row[x], right = row[x + 1], down = next[x], diagonal = next[x + 1];
            out[2 * x] = static_cast<unsigned char>(p);
            out[2 * x + 1] = static_cast<unsigned char>((p + right) >> 1);
            outBelow[2 * x] = static_cast<unsigned char>((p + down) >> 1);
            outBelow[2 * x + 1] = static_cast<unsigned char>((p + right + down + diagonal) >> 2);
            sum += out[2 * x] + out[2 * x + 1] + outBelow[2 * x] + outBelow[2 * x + 1];
        }
    }
}

// Leaves out the last row and column as the interpolation does, so one size formula in IMG_Upscale
// fits both. A level of 50 at k = 3 fills nine pixels and adds 450 to the sum.
void repeatPixels(const TMastImage& source, TMastImage& target, int k, int64_t& sum) {
    for (int y = 0; y + 1 < source.height; ++y) {
        const unsigned char* row = source.rows[y];
        for (int x = 0; x + 1 < source.width; ++x) {
            for (int i = 0; i < k; ++i) std::fill_n(target.rows[k * y + i] + k * x, k, row[x]);
            sum += static_cast<int64_t>(row[x]) * k * k;
        }
    }
}

}  // namespace

int IMG_Upscale(TMastImage* image, int k) {
    if (!hasBytePixels(image) || k < 1) return 0;
    const int64_t newWidth = static_cast<int64_t>(image->width - 1) * k;
    const int64_t newHeight = static_cast<int64_t>(image->height - 1) * k;
    // An image of one row or column has no pixel with both neighbours to write.
    if (newWidth < 1 || newHeight < 1 || newWidth > INT16_MAX || newHeight > INT16_MAX) return 0;
    TMastImage* doubled = IMG_NewFilled(static_cast<int>(newWidth), static_cast<int>(newHeight), 255);
    if (!doubled) return 0;
    int64_t sum = 0;
    if (k == 2)
        doubleInterpolated(*image, *doubled, sum);
    else
        repeatPixels(*image, *doubled, k, sum);
    // After the swap the caller's record holds the new pixels and the temporary one the old, so
    // the free below releases the old ones and the caller's pointer stays valid.
    IMG_SwapData(image, doubled);
    IMG_Free(&doubled);
    const int64_t count = newWidth * newHeight;
    return static_cast<int>((count / 2 + sum) / count);
}

namespace {

constexpr int kEdgeScanLimit = 128;
constexpr int kSurfaceHalfRows = 4;   // the surface window is 9 cell rows
constexpr int kSurfaceHalfCols = 8;   // by 17 cell columns

struct HalfGrid {
    ClipRect rect{};
    int nc = 0, nr = 0;
    int sampledCols = 0, sampledRows = 0;
    CellMap levels;     // A: smoothed levels
    CellMap edges;      // B: edge values
    CellMap surface;    // S: threshold surface
    WorkArray<int32_t> gradient;
};

// Weights of 1-2-1 in both directions add up to 16, which the shift divides out, rounding down: an
// even area of 100 gives 1600 >> 4 = 100. The pixel at (x, y) needs a neighbour on every side.
int smoothedLevel(const TMastImage& image, int x, int y) {
    unsigned char** p = image.rows;
    const int corners = p[y - 1][x - 1] + p[y - 1][x + 1] + p[y + 1][x - 1] + p[y + 1][x + 1];
    const int sides = p[y - 1][x] + p[y][x - 1] + p[y][x + 1] + p[y + 1][x];
    return (corners + 2 * sides + 4 * p[y][x]) >> 4;
}

struct GradientTotals {
    int64_t sum = 0;
    int64_t count = 0;
};

GradientTotals sampleHalfGrid(HalfGrid& grid, const TMastImage& image) {
    GradientTotals totals;
    for (int j = 0; j < grid.sampledRows; ++j) {
        const int y = grid.rect.top + 1 + 2 * j;
        for (int i = 0; i < grid.sampledCols; ++i) {
            const int x = grid.rect.left + 1 + 2 * i;
            const int dv = std::abs(image.rows[y - 1][x] - image.rows[y + 1][x]);
            const int dh = std::abs(image.rows[y][x - 1] - image.rows[y][x + 1]);
            ++grid.gradient[dv];
            ++grid.gradient[dh];
            totals.sum += dv + dh;
            totals.count += 2;
            const int level = smoothedLevel(image, x, y);
            // A black cell is stored as 1, so nine sampled levels sum to at least 9 and the
            // rounded mean of an edge cell is never the 0 that means no edge.
            grid.levels.at(j, i) = static_cast<uint8_t>(level == 0 ? 1 : level);
        }
    }
    return totals;
}

// The edge threshold: a mix of the 76th gradient percentile and the best split, kept
// in 7..25 (below 6 becomes 7, above 40 becomes 25).
int halfGridEdgeThreshold(const int32_t* hist, GradientTotals totals) {
    const int64_t n = totals.count;
    const int64_t mean = totals.sum / (n + 1);
    int split = 2;
    int64_t best = 0;
    int64_t count = 0, sum = 0;
    int p76 = 0;
    bool p76Found = false;
    int zeroRun = 0;
    for (int k = 0; k < kEdgeScanLimit; ++k) {
        count += hist[k];
        sum += static_cast<int64_t>(hist[k]) * k;
        // Scores a split between the gradients up to k and those above it: the distance of the
        // lower mean from the overall mean, times that of the upper mean. The + 1 in each divisor
        // keeps an empty side from dividing by zero, at the price of slightly low means.
        const int64_t score = (mean - sum / (count + 1)) * ((totals.sum - sum) / (n - count + 1) - mean);
        if (score > best) {
            best = score;
            split = k;
        }
        if (!p76Found && count * 100 > 76 * n) {
            p76 = k;
            p76Found = true;
        }
        zeroRun = hist[k] == 0 ? zeroRun + 1 : 0;
        if (count * 100 > 99 * n || zeroRun >= 7) break;
    }
    // Mixes the two in eighths, five parts to three: p76 = 12 and split = 8 give (60 + 24) >> 3 =
    // 10.
    const int te = (5 * p76 + 3 * split) >> 3;
    if (te < 6) return 7;
    if (te > 40) return 25;
    return te;
}

// Cells that miss the test are not written and keep the 0 from allocation. The margin of two cells
// keeps the neighbours and the 3 x 3 sum off the last row and column, which have no sample, and a
// grid under five cells either way marks nothing.
void markEdgeCells(HalfGrid& grid, int te) {
    const CellMap& a = grid.levels;
    for (int j = 2; j <= grid.nr - 3; ++j)
        for (int i = 2; i <= grid.nc - 3; ++i)
            if (std::abs(a.at(j + 1, i) - a.at(j - 1, i)) >= te || std::abs(a.at(j, i - 1) - a.at(j, i + 1)) >= te)
                grid.edges.at(j, i) = static_cast<uint8_t>((a.sum3x3(j, i) + 4) / 9);
}

// Averages the edge cells over the window; returns true when the page is light text on
// dark paper (dropped cells darker than kept ones).
bool buildSurface(HalfGrid& grid) {
    const CellMap& b = grid.edges;
    int64_t keptSum = 0, keptCount = 0, droppedSum = 0, droppedCount = 0;
    // Totals per column of the edge cells in the nine rows around j. They are rebuilt for each
    // row; the 17-column window then slides over them by adding one column and subtracting one.
    std::vector<int> colCount(grid.nc), colSum(grid.nc);
    // A cell with enough edge cells in its window gets their rounded mean. Otherwise it gets 0,
    // and its own level goes into the dropped average that helps decide the polarity.
    auto settle = [&](int j, int i, int count, int sum, int least) {
        if (count >= least) {
            const int v = (sum + count / 2) / count;
            grid.surface.at(j, i) = static_cast<uint8_t>(v);
            keptSum += v;
            ++keptCount;
        } else {
            grid.surface.at(j, i) = 0;
            droppedSum += grid.levels.at(j, i);
            ++droppedCount;
        }
    };
    for (int j = kSurfaceHalfRows; j <= grid.nr - kSurfaceHalfRows - 1; ++j) {
        for (int i = 0; i < grid.nc; ++i) {
            colCount[i] = colSum[i] = 0;
            for (int r = j - kSurfaceHalfRows; r <= j + kSurfaceHalfRows; ++r)
                if (const int v = b.at(r, i)) {
                    ++colCount[i];
                    colSum[i] += v;
                }
        }
        int count = 0, sum = 0;
        for (int i = 0; i <= 2 * kSurfaceHalfCols; ++i) {
            count += colCount[i];
            sum += colSum[i];
        }
        settle(j, kSurfaceHalfCols, count, sum, 23);
        for (int i = kSurfaceHalfCols + 1; i <= grid.nc - kSurfaceHalfCols - 1; ++i) {
            count += colCount[i + kSurfaceHalfCols] - colCount[i - kSurfaceHalfCols - 1];
            sum += colSum[i + kSurfaceHalfCols] - colSum[i - kSurfaceHalfCols - 1];
            settle(j, i, count, sum, 22);
        }
    }
    // The averages are whole numbers and both groups must have cells: dropped levels averaging 60
    // against kept thresholds averaging 110 give true, equal averages give false.
    return droppedCount && keptCount && droppedSum / droppedCount < keptSum / keptCount;
}

// Columns go first, so that the rows copied afterwards carry their filled ends into the corners.
// The left fill reads column 9 and the right one column nc - 9; both are settled only when nc is
// at least 18, which the caller checks.
void extendSurface(HalfGrid& grid) {
    CellMap& s = grid.surface;
    for (int j = 0; j < grid.nr; ++j) {
        uint8_t* row = s.row(j);
        std::fill(row, row + kSurfaceHalfCols + 1, row[kSurfaceHalfCols + 1]);
        std::fill(row + grid.nc - kSurfaceHalfCols, row + grid.nc, row[grid.nc - kSurfaceHalfCols - 1]);
    }
    for (int j = 0; j < kSurfaceHalfRows; ++j) std::copy_n(s.row(kSurfaceHalfRows), grid.nc, s.row(j));
    for (int j = grid.nr - kSurfaceHalfRows; j < grid.nr; ++j)
        std::copy_n(s.row(grid.nr - kSurfaceHalfRows - 1), grid.nc, s.row(j));
}

// Each cell's 2 x 2 pixels against its surface value; pixels outside the rectangle,
// such as the last column of an odd width, are left alone.
void thresholdCells(const HalfGrid& grid, TMastImage& image, bool inverted) {
    const ClipRect& rect = grid.rect;
    for (int j = 0; j < grid.nr; ++j) {
        for (int i = 0; i < grid.nc; ++i) {
            const int t = grid.surface.at(j, i);
            for (int y = rect.top + 2 * j; y <= std::min(rect.top + 2 * j + 1, rect.bottom); ++y) {
                unsigned char* row = image.rows[y];
                for (int x = rect.left + 2 * i; x <= std::min(rect.left + 2 * i + 1, rect.right); ++x) {
                    const int p = row[x];
                    // Overwrites the gray value with 1 for ink and 0 otherwise: at t = 100 a pixel
                    // of 100 is ink on light paper, and one of 101 on dark paper. Without a
                    // threshold the result is 0 in both cases.
                    row[x] = t != 0 && (inverted ? p > t : p <= t);
                }
            }
        }
    }
}

}  // namespace

int G2B_BinarizeHalfGrid(TMastImage* image, ImageRect rect) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image)) return 0;
    HalfGrid grid;
    grid.rect = clipToImage(rect, *image);
    if (!grid.rect.holds3x3()) return 0;
    grid.nc = (grid.rect.right - grid.rect.left + 2) / 2;
    grid.nr = (grid.rect.bottom - grid.rect.top + 2) / 2;
    // A sample needs a pixel on both sides, so a width of 10 gives 4 samples, at offsets 1, 3, 5
    // and 7.
    grid.sampledCols = (grid.rect.width() - 1) / 2;
    grid.sampledRows = (grid.rect.height() - 1) / 2;
    // All memory is taken before the first pixel changes, so a 0 returned here leaves the image as
    // it was.
    if (!grid.levels.allocate(grid.nr, grid.nc) || !grid.edges.allocate(grid.nr, grid.nc) ||
        !grid.surface.allocate(grid.nr, grid.nc) || !grid.gradient.reset(kLevels))
        return 0;

    const GradientTotals totals = sampleHalfGrid(grid, *image);
    markEdgeCells(grid, halfGridEdgeThreshold(grid.gradient.data(), totals));
    bool inverted = false;
    // Grids smaller than the window get no surface, so nothing becomes ink.
    if (grid.nr >= 2 * kSurfaceHalfRows + 1 && grid.nc >= 2 * kSurfaceHalfCols + 2) {
        inverted = buildSurface(grid);
        extendSurface(grid);
    }
    thresholdCells(grid, *image, inverted);
    IMG_SetKindByteBinary(image);
    return 1;
}

int G2B_BinarizeUpscaled(TMastImage* image) {
    if (!image || !image->rows) return -1;
    // When the upscale writes nothing, the image keeps its size and is binarised as it is.
    IMG_Upscale(image, 2);
    return G2B_BinarizeHalfGrid(image, wholeImage(*image));
}

}  // namespace qx
