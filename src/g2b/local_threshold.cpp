// Local-threshold binarisation on a grid of 4 x 3 pixel cells. One point per cell is
// sampled; the statistics of the samples decide whether one global threshold is
// enough; otherwise cells on strong edges receive the mean level around them, that
// surface is averaged over a wide window and capped by four quadrant thresholds taken
// from the gray levels on both sides of strong edges, every pixel is compared with its
// cell's value, and specks and one-pixel lines are removed. Light text on a dark
// ground reverses the comparisons.
#include "g2b/local_threshold.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/dominant_band.h"
#include "g2b/gradient_split.h"
#include "g2b/global_threshold.h"
#include "g2b/histogram_threshold.h"
#include "g2b/pack_rows.h"
#include "g2b/speck_removal.h"
#include "g2b/work_array.h"

namespace qx {
namespace {

constexpr int kCellWidth = 4;
constexpr int kCellHeight = 3;
// Entry 256 follows the 256 gradient bins, so the sample count cannot collide with a bin.
constexpr int kSampleCountEntry = 256;
constexpr int kSideHistograms = 3;     // all, left half, right half
// The buffer covers rows r - 2 to r + 3 of the edge map, so row r sits at index 2.
constexpr int kRowBufferRows = 6;

enum class Variant { Plain, Chinese, Packed };

constexpr PixelValues kByteBinary{1, 0};
constexpr PixelValues kInkZero{0, 255};

// Scratch data shared by the passes, with several arrays serving twice. `level` holds cell levels
// until surfacePass overwrites it with the edge map; `edge` holds edge values first and the
// threshold surface afterwards; `gradient` is the gradient histogram until edgePass clears it and
// counts edge values there. Moving a pass changes what the next one reads.
struct LocalWork {
    ClipRect rect{};
    int nc = 0, nr = 0;                    // cell columns and rows
    int sampledCols = 0, sampledRows = 0;  // cells whose 3 x 3 neighbourhood lies inside
    CellMap level, median, edge, savedLevel, rowBuffer;
    WorkArray<G2BLevelStats> stats;
    WorkArray<int32_t> gradient;
    WorkArray<int32_t> sides;
    int64_t levelSum = 0;

    // A sample point is the second pixel of its cell in both directions, which leaves cell 0 the
    // one-pixel margin its patch reads. With left = 10, cell 2 is sampled at x = 10 + 1 + 8 = 19.
    int sampleX(int c) const { return rect.left + 1 + kCellWidth * c; }
    int sampleY(int r) const { return rect.top + 1 + kCellHeight * r; }
    int32_t* sideHistogram(int which) { return sides.data() + which * kLevels; }
};

enum Side { kAllSides = 0, kLeftSide = 1, kRightSide = 2 };

bool allocate(LocalWork& work, const ClipRect& rect, Variant variant) {
    work.rect = rect;
    // Rounded up, so that a partial cell at the right or bottom still gets a threshold. A width of
    // 10 gives 3 columns but 11 / 4 = 2 sampled ones: the third point, at offset 9, would need a
    // pixel at offset 10.
    work.nc = (rect.width() + 3) / kCellWidth;
    work.nr = (rect.height() + 2) / kCellHeight;
    // A sample point needs a pixel on each side inside the rectangle.
    work.sampledCols = (rect.width() + 1) / kCellWidth;
    work.sampledRows = rect.height() / kCellHeight;
    // samplePass increments the histograms without clearing them, so they have to start at zero.
    const bool ok = work.level.allocate(work.nr, work.nc) && work.median.allocate(work.nr, work.nc) &&
                    work.edge.allocate(work.nr, work.nc) && work.rowBuffer.allocate(kRowBufferRows, work.nc) &&
                    work.stats.reset(1) && work.gradient.reset(kGradientEntries) &&
                    work.sides.reset(kSideHistograms * kLevels);
    if (!ok) return false;
    // The Chinese variant needs a second copy of the cell levels, because its dominant-band test
    // runs after surfacePass has overwritten `level`.
    return variant != Variant::Chinese || work.savedLevel.allocate(work.nr, work.nc);
}

// The 3 x 3 pixels around a sample point, p[dy + 1][dx + 1].
struct Patch {
    int p[3][3];
    int at(int dx, int dy) const { return p[dy + 1][dx + 1]; }
};

// There is no bounds check here: x and y must lie at least one pixel inside the image, which the
// sampledCols and sampledRows limits ensure.
Patch patchAt(const TMastImage& image, int x, int y) {
    Patch patch{};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) patch.p[dy + 1][dx + 1] = image.rows[y + dy][x + dx];
    return patch;
}

// A patch that is one level all over, on at least one side column, counts toward the
// flat-patch histogram: such levels are printed areas, not edges.
bool isFlatPatch(const Patch& q, int gradient) {
    const int centre = q.at(0, 0);
    // A zero gradient already means top equals bottom and left equals right, so comparing the
    // centre with the top and left pixels covers all four direct neighbours.
    if (gradient != 0 || centre != q.at(0, -1) || centre != q.at(-1, 0)) return false;
    const bool leftFlat = centre == q.at(-1, -1) && centre == q.at(-1, 1);
    const bool rightFlat = centre == q.at(1, -1) && centre == q.at(1, 1);
    return leftFlat || rightFlat;
}

// Zero marks an empty cell in the edge map and the surface, so cell levels start at 1. The rounded
// 3 x 3 mean of such levels is then at least (9 + 4) / 9 = 1, and an edge in a black area still
// leaves a mark.
uint8_t nonZeroLevel(int level) { return static_cast<uint8_t>(level == 0 ? 1 : level); }

// Fills both candidate level maps in one pass, because the mode that chooses between them is
// decided later from the histograms gathered here. The histograms count the raw centre pixel,
// while the maps hold smoothed values.
void samplePass(LocalWork& work, const TMastImage& image) {
    G2BLevelStats& stats = work.stats[0];
    for (int r = 0; r < work.sampledRows; ++r) {
        for (int c = 0; c < work.sampledCols; ++c) {
            const Patch q = patchAt(image, work.sampleX(c), work.sampleY(r));
            const int dv = std::abs(q.at(0, -1) - q.at(0, 1));
            const int dh = std::abs(q.at(-1, 0) - q.at(1, 0));
            const int g = std::max(dv, dh);
            const int centre = q.at(0, 0);
            if (isFlatPatch(q, g)) ++stats.flat[centre];

            std::array<int, 10> nine{};
            int neighbours = 0;
            for (int i = 0; i < 9; ++i) {
                nine[i] = q.p[i / 3][i % 3];
                if (i != 4) neighbours += nine[i];
            }
            // The tenth element tells G2B_Median how many values to sort.
            nine[9] = 9;
            work.median.at(r, c) = nonZeroLevel(G2B_Median(nine));
            // The sum leaves out the centre, so the shift divides by exactly eight neighbours.
            work.level.at(r, c) = nonZeroLevel(neighbours >> 3);

            ++stats.counts[centre];
            work.levelSum += centre;
            ++work.gradient[g];
        }
    }
}

struct EdgeStats {
    int64_t flatCount = 0, flatSum = 0;
    int64_t edgeCount = 0, edgeSum = 0;
    int topLeft = 0, topRight = 0;
    bool topTaken = false;
    int64_t edgeMean() const { return edgeCount ? edgeSum / edgeCount : 0; }
};

// Gray levels just across a strong edge, for the quadrant thresholds.
void countAcrossEdge(LocalWork& work, const TMastImage& image, int r, int c, bool acrossColumns) {
    const int side = c < work.nc / 2 ? kLeftSide : kRightSide;
    auto count = [&](int rr, int cc) {
        const int level = image.rows[work.sampleY(rr)][work.sampleX(cc)];
        ++work.sideHistogram(kAllSides)[level];
        ++work.sideHistogram(side)[level];
    };
    if (acrossColumns) {
        count(r, c - 1);
        count(r, c + 1);
    } else {
        count(r - 1, c);
        count(r + 1, c);
    }
}

// Marks cells whose gradient reaches te with their 3 x 3 mean level and gathers the statistics the
// later steps use. It clears `gradient` for reuse as the edge-value histogram, so te must be
// derived before this call.
EdgeStats edgePass(LocalWork& work, const TMastImage& image, int te, const int32_t* flatList) {
    EdgeStats stats;
    std::fill(work.gradient.data(), work.gradient.data() + kGradientEntries, 0);
    work.sides.clear();
    work.edge.clear();
    int32_t* edgeHist = work.gradient.data();
    const CellMap& L = work.level;
    // The two-cell margin lets strokeInteriors take a 3 x 3 mean around each neighbour of an edge
    // cell. With fewer than five sampled rows or columns nothing is visited and the edge map stays
    // empty.
    for (int r = 2; r <= work.sampledRows - 3; ++r) {
        for (int c = 2; c <= work.sampledCols - 3; ++c) {
            const int dv = std::abs(L.at(r + 1, c) - L.at(r - 1, c));
            const int dh = std::abs(L.at(r, c - 1) - L.at(r, c + 1));
            int g = std::max(dv, dh);
            // The list is passed only when `level` holds medians. Those are real pixel levels,
            // apart from 0 raised to 1, so an exact comparison with listed levels makes sense; a
            // mean of eight pixels could miss them.
            if (flatList && G2B_HasFlatLevel(L.row(r - 1) + c, L.row(r) + c, L.row(r + 1) + c, flatList)) g = 0;
            if (g < te) {
                ++stats.flatCount;
                stats.flatSum += L.at(r, c);
            } else {
                const int v = (L.sum3x3(r, c) + 4) / 9;
                work.edge.at(r, c) = static_cast<uint8_t>(v);
                ++stats.edgeCount;
                stats.edgeSum += v;
                ++edgeHist[v];
            }
            // Only edges at one and a half times te count here: te = 7 needs g >= 10. A larger
            // horizontal difference means a vertical edge, so the cells to its left and right are
            // taken.
            if (g >= te + te / 2) countAcrossEdge(work, image, r, c, dv < dh);
            // Runs once, at the first visited cell below row nr / 2 and after that cell's own
            // counts went in. The left and right histograms lie side by side, so one fill restarts
            // both for the bottom half, while the whole-area histogram runs on.
            if (r > work.nr / 2 && !stats.topTaken) {
                stats.topLeft = G2B_HistThreshold(work.sideHistogram(kLeftSide));
                stats.topRight = G2B_HistThreshold(work.sideHistogram(kRightSide));
                std::fill(work.sideHistogram(kLeftSide), work.sideHistogram(kLeftSide) + 2 * kLevels, 0);
                stats.topTaken = true;
            }
        }
    }
    return stats;
}

struct Quadrants {
    int topLeft, topRight, bottomLeft, bottomRight;
    int of(int r, int c, const LocalWork& work) const {
        const bool left = c < work.nc / 2;
        if (r < work.nr / 2) return left ? topLeft : topRight;
        return left ? bottomLeft : bottomRight;
    }
};

// Each quadrant weighs its own threshold 4, the whole area 2 and its two adjacent quadrants 1
// each, leaving out the diagonal one. Own 120, whole 100 and neighbours 90 and 110 give (480 + 200
// + 90 + 110) >> 3 = 110, which avoids hard steps between quadrants.
Quadrants quadrantThresholds(LocalWork& work, const EdgeStats& stats) {
    const int all = G2B_HistThreshold(work.sideHistogram(kAllSides));
    // The whole-area value stands in for a top half that was never closed or a split at level 0.
    // An empty side histogram does not take this path, since G2B_HistThreshold gives 80 for it.
    auto orAll = [all](int t, bool taken) { return taken && t >= 1 ? t : all; };
    const int tL1 = orAll(stats.topLeft, stats.topTaken);
    const int tR1 = orAll(stats.topRight, stats.topTaken);
    const int tL2 = orAll(G2B_HistThreshold(work.sideHistogram(kLeftSide)), true);
    const int tR2 = orAll(G2B_HistThreshold(work.sideHistogram(kRightSide)), true);
    return {(4 * tL1 + 2 * all + tL2 + tR1) >> 3, (4 * tR1 + 2 * all + tR2 + tL1) >> 3,
            (4 * tL2 + 2 * all + tR2 + tL1) >> 3, (4 * tR2 + 2 * all + tL2 + tR1) >> 3};
}

// Percentile levels of the edge-value histogram.
struct EdgeLevels {
    bool lightText;  // edges brighter than flat areas
    int p30, p70;
};

// Reads the histogram edgePass left in `gradient`. With 200 edge cells, p30 is the first level
// whose running count passes 60 and p70 the first to pass 140, so p30 <= p70. Without edge cells
// both stay 0.
EdgeLevels edgeLevels(const LocalWork& work, const EdgeStats& stats) {
    EdgeLevels levels{false, 0, 0};
    if (stats.flatCount && stats.edgeCount)
        levels.lightText = stats.edgeSum / stats.edgeCount > stats.flatSum / stats.flatCount;
    int64_t running = 0;
    bool p30Found = false;
    for (int v = 0; v < kLevels; ++v) {
        running += work.gradient[v];
        if (!p30Found && running * 100 > 30 * stats.edgeCount) {
            levels.p30 = v;
            p30Found = true;
        }
        if (running * 100 > 70 * stats.edgeCount) {
            levels.p70 = v;
            break;
        }
    }
    return levels;
}

// Cells next to an edge that are darker (lighter for light text) than the edge, such
// as the inside of thick strokes, receive a threshold too. The pre-pass values of the
// edge map come from a rolling buffer of six rows.
void strokeInteriors(LocalWork& work, const EdgeLevels& levels, int64_t edgeMean) {
    if (work.nr < kRowBufferRows) return;
    CellMap& E = work.edge;
    CellMap& buffer = work.rowBuffer;
    const CellMap& L = work.level;
    for (int i = 0; i < kRowBufferRows - 1; ++i) std::copy_n(E.row(i), work.nc, buffer.row(i));
    // Edges are looked up in the buffer, not in E, because E already holds cells filled for
    // earlier rows and columns. Taking those for edges would let the fill spread cell by cell
    // through a stroke.
    for (int r = 2; r + 3 < work.nr; ++r) {
        // Row r + 3 is still unchanged here, since this pass has written no further than row r.
        std::copy_n(E.row(r + 3), work.nc, buffer.row(kRowBufferRows - 1));
        for (int c = 2; c <= work.nc - 3; ++c) {
            const int e = buffer.at(2, c);
            if (e == 0) continue;
            E.at(r, c) = static_cast<uint8_t>(e);
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    const int v = L.at(r + i, c + j);
                    // All three limits must be passed. For dark text with e = 120, p30 = 110 and
                    // an edge mean of 118, a cell at 60 is filled and one at 115 is not.
                    const bool inside = levels.lightText ? v > e && v > levels.p70 && v > edgeMean
                                                         : v < levels.p30 && v < e && v < edgeMean;
                    if (inside) E.at(r + i, c + j) = static_cast<uint8_t>((L.sum3x3(r + i, c + j) + 4) / 9);
                }
            }
        }
        for (int i = 0; i + 1 < kRowBufferRows; ++i) std::copy_n(buffer.row(i + 1), work.nc, buffer.row(i));
    }
}

// The full window is 2 x half + 1 cells in each direction.
struct Window {
    int halfRows, halfCols;
};

// Cells the surface pass keeps and drops, for the page polarity.
struct SurfaceTally {
    int64_t keptSum = 0, keptCount = 0;
    int64_t droppedSum = 0, droppedCount = 0;
    // Kept cells brighter than dropped ones: light text on a dark ground.
    bool lightText() const {
        return keptCount && droppedCount && keptSum / keptCount > droppedSum / droppedCount;
    }
};

// Averages the non-empty cells only, so that empty ones do not pull the mean toward 0. The caller
// keeps r and c at least two cells from the border.
int meanOf5x5(const CellMap& L, int r, int c) {
    int sum = 0, count = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            if (const int v = L.at(r + i, c + j)) {
                sum += v;
                ++count;
            }
    return count ? sum / count : 0;
}

// Averages the edge cells over a wide window into the threshold surface. L holds the
// edge map on entry; the new surface goes to E.
SurfaceTally surfacePass(LocalWork& work, const TMastImage& image, Window w) {
    SurfaceTally tally;
    CellMap& L = work.level;
    CellMap& E = work.edge;
    // From here on `level` no longer holds gray levels but the edge map, which must stay unchanged
    // while E receives the results.
    L.copyFrom(E);
    E.clear();
    constexpr int kLeastCells = 7;
    auto drop = [&](int r, int c) {
        E.at(r, c) = 0;
        // This reads gray pixels, so the pass has to run before the image is binarised.
        tally.droppedSum += image.rows[work.sampleY(r)][work.sampleX(c)];
        ++tally.droppedCount;
    };
    // Column totals over the window's rows are built once per row r; the window then slides
    // sideways by adding one column and removing another instead of summing all its cells again.
    std::vector<int> colCount(work.nc), colSum(work.nc);
    for (int r = w.halfRows; r <= work.nr - w.halfRows - 1; ++r) {
        for (int c = 0; c < work.nc; ++c) {
            colCount[c] = colSum[c] = 0;
            for (int i = r - w.halfRows; i <= r + w.halfRows; ++i)
                if (const int v = L.at(i, c)) {
                    ++colCount[c];
                    colSum[c] += v;
                }
        }
        int count = 0, sum = 0;
        for (int c = 0; c <= 2 * w.halfCols; ++c) {
            count += colCount[c];
            sum += colSum[c];
        }
        const int first = w.halfCols;
        // The first window needs at least eight edge cells, the later ones seven. This column
        // matters for the polarity tally only, as extendSurfaceToBorders replaces its value with
        // that of the next column.
        if (count > kLeastCells) {
            E.at(r, first) = static_cast<uint8_t>((sum + count / 2) / count);
            tally.keptSum += E.at(r, first);
            ++tally.keptCount;
        } else {
            drop(r, first);
        }
        for (int c = first + 1; c <= work.nc - w.halfCols - 1; ++c) {
            // With halfCols = 2, moving to c = 3 adds column 5 and removes column 0.
            count += colCount[c + w.halfCols] - colCount[c - w.halfCols - 1];
            sum += colSum[c + w.halfCols] - colSum[c - w.halfCols - 1];
            if (count < kLeastCells) {
                drop(r, c);
                continue;
            }
            const int v = (sum + count / 2) / count;
            ++tally.keptCount;
            tally.keptSum += v;
            E.at(r, c) = static_cast<uint8_t>(v);
            // A cell that is itself an edge leans toward its surroundings: a third 5 x 5 mean,
            // half window mean, a sixth own value. For 100, 120 and 90 that is 33 + 60 + 15 = 108.
            // The tally above keeps the unblended 120.
            if (const int own = L.at(r, c))
                E.at(r, c) = static_cast<uint8_t>((2 * meanOf5x5(L, r, c)) / 6 + (3 * v) / 6 + own / 6);
        }
    }
    return tally;
}

// The window's cells at the grid's border copy the nearest computed ones.
void extendSurfaceToBorders(LocalWork& work, Window w) {
    CellMap& E = work.edge;
    for (int r = 0; r < work.nr; ++r) {
        uint8_t* row = E.row(r);
        // Copies from column halfCols + 1, the first one computed by sliding, over column halfCols
        // as well.
        std::fill(row, row + w.halfCols + 1, row[w.halfCols + 1]);
        std::fill(row + work.nc - w.halfCols, row + work.nc, row[work.nc - w.halfCols - 1]);
    }
    for (int r = 0; r < w.halfRows; ++r) std::copy_n(E.row(w.halfRows), work.nc, E.row(r));
    for (int r = work.nr - w.halfRows; r < work.nr; ++r)
        std::copy_n(E.row(work.nr - w.halfRows - 1), work.nc, E.row(r));
}

// Grids too small for the window have no surface: nothing becomes ink.
bool holdsWindow(const LocalWork& work, Window w) {
    // The extra column is the one extendSurfaceToBorders copies from on the left. The 9 x 5 window
    // thus needs 9 rows and 6 columns of cells, the 5 x 9 one 5 rows and 10 columns.
    return work.nr >= 2 * w.halfRows + 1 && work.nc >= 2 * w.halfCols + 2;
}

// A portrait rectangle averages over 9 cell rows by 5 columns, any other 5 by 9.
Window surfaceWindow(const ClipRect& rect) {
    return rect.width() < rect.height() ? Window{4, 2} : Window{2, 4};
}

// Overwrites gray pixels with the two output values, reading each before it is replaced. The end
// limits cut the last cells off at the rectangle's edge.
void thresholdPixels(LocalWork& work, TMastImage& image, const Quadrants& q, bool lightText,
                     PixelValues values) {
    const ClipRect& rect = work.rect;
    for (int r = 0; r < work.nr; ++r) {
        for (int c = 0; c < work.nc; ++c) {
            const int m = work.edge.at(r, c);
            const int tq = q.of(r, c, work);
            const int yEnd = std::min(rect.top + kCellHeight * (r + 1), rect.bottom + 1);
            const int xEnd = std::min(rect.left + kCellWidth * (c + 1), rect.right + 1);
            for (int y = rect.top + kCellHeight * r; y < yEnd; ++y) {
                unsigned char* row = image.rows[y];
                for (int x = rect.left + kCellWidth * c; x < xEnd; ++x) {
                    const int p = row[x];
                    // A pixel must pass both the local surface and its quadrant's threshold, the
                    // latter loosened by an eighth of the remaining range. With tq = 120 dark ink
                    // may reach 120 + 135 / 8 = 136, and light ink must be at least 120 - 15 =
                    // 105. A cell without a surface value stays background.
                    bool ink = false;
                    if (m != 0)
                        ink = lightText ? p >= m && p >= tq - tq / 8 : p <= m && p <= tq + (255 - tq) / 8;
                    row[x] = ink ? values.ink : values.background;
                }
            }
        }
    }
}

int finishByteBinary(TMastImage& image) {
    IMG_SetKindByteBinary(&image);
    return 1;
}

// Runs the passes in their required order and stops early when one threshold suffices. Returns -1
// for a missing image or row table, 0 when the pixels, the rectangle or the allocation rule the
// work out, and 1 when done.
int binarizeLocal(TMastImage* image, ImageRect rect, Variant variant, bool pack) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    LocalWork work;
    if (!allocate(work, area, variant)) return 0;
    G2BLevelStats& stats = work.stats[0];

    samplePass(work, *image);
    const int samples = work.sampledRows * work.sampledCols;
    // Only a result of 1 means the image has been binarised; after 0 or 2 it is still gray and the
    // normal path goes on.
    if (variant == Variant::Chinese &&
        G2B_HistValleyThreshold(image->rows, work.level.row(0), stats.counts, samples, image->width,
                                image->height, work.nc, work.nr) == 1)
        return finishByteBinary(*image);

    // Scoring rescales the visited bins in place, so the mode decision and the edge threshold
    // below work on rescaled counts. It leaves entry 256 alone, which is filled next.
    const int shapeScore = G2B_GradientShapeScore(work.gradient.data());
    work.gradient[kSampleCountEntry] = samples;
    stats.sampleCount = samples;

    G2BModeDecision decision{};
    G2B_DecideMode(&stats, stats.flat, work.gradient.data(), &decision);
    if (decision.mode == kModeGlobal) {
        stats.levelSum = static_cast<int32_t>(work.levelSum);
        G2B_OtsuThreshold(&stats, &decision);
        G2B_ApplyThreshold(decision.threshold, decision.inverted, image);
        return finishByteBinary(*image);
    }
    const int32_t* flatList = nullptr;
    if (decision.mode == kModeLocalFlat) {
        // On pages with flat printed levels the medians replace the means; G2B_DecideMode has by
        // now turned `stats.flat` from counts into the level list.
        work.level.copyFrom(work.median);
        flatList = stats.flat;
    }
    // Saved after the possible switch to medians, so the copy matches the levels the edge pass
    // uses.
    if (variant == Variant::Chinese) work.savedLevel.copyFrom(work.level);

    // Packs the gradient histogram in place and clears the rest, including the sample count, so it
    // must follow G2B_DecideMode.
    const int te = localEdgeThreshold(work.gradient.data(), shapeScore);
    const EdgeStats edges = edgePass(work, *image, te, flatList);
    const Quadrants quadrants = quadrantThresholds(work, edges);
    strokeInteriors(work, edgeLevels(work, edges), edges.edgeMean());

    const Window window = surfaceWindow(area);
    bool lightText = false;
    if (holdsWindow(work, window)) {
        // This polarity decides the output. The one from edgeLevels only steers which cells
        // strokeInteriors fills.
        lightText = surfacePass(work, *image, window).lightText();
    } else {
        work.edge.clear();
    }
    if (variant == Variant::Chinese) {
        int threshold = 0;
        // The image is still gray at this point, so a global threshold can replace the surface
        // altogether.
        if (G2B_DominantBandThreshold(stats.counts, &threshold, samples, lightText ? 1 : 0,
                                      work.savedLevel.row(0), work.nc, work.nr) == 1) {
            G2B_ApplyThreshold(threshold, lightText ? 1 : 0, image);
            return finishByteBinary(*image);
        }
    }
    if (holdsWindow(work, window)) extendSurfaceToBorders(work, window);

    const PixelValues values = variant == Variant::Packed ? kInkZero : kByteBinary;
    // The packed variant knows only dark text.
    if (variant == Variant::Packed) lightText = false;
    thresholdPixels(work, *image, quadrants, lightText, values);
    removeSpecks(*image, area, values);
    // The packed variant returns without marking the image as byte binary, whether or not its rows
    // are packed.
    if (variant != Variant::Packed) return finishByteBinary(*image);
    if (pack) packInkRows(*image);
    return 1;
}

}  // namespace

int G2B_Median(std::array<int, 10>& values) {
    // The clamp keeps the sort off the count in the last element. The values are reordered in the
    // caller's array.
    const int n = std::clamp(values[9], 0, 9);
    if (n == 0) return values[0];
    std::sort(values.begin(), values.begin() + n);
    // Takes the lower middle value for even counts: n = 9 gives index 4, n = 4 gives index 1.
    return values[(n + 1) / 2 - 1];
}

// The three pointers address the centre column, so each row must have a valid cell on both sides.
int G2B_HasFlatLevel(const uint8_t* above, const uint8_t* at, const uint8_t* below,
                     const int32_t* flatList) {
    if (!above || !at || !below || !flatList) return 0;
    const int n = std::clamp(flatList[255], 0, 255);
    for (const uint8_t* row : {above, at, below})
        for (int j = -1; j <= 1; ++j)
            for (int i = 0; i < n; ++i)
                if (row[j] == flatList[i]) return 1;
    return 0;
}

int G2B_BinarizeLocal(TMastImage* image, ImageRect rect) {
    return binarizeLocal(image, rect, Variant::Plain, false);
}

int G2B_BinarizeLocal2(TMastImage* image, ImageRect rect) {
    return binarizeLocal(image, rect, Variant::Chinese, false);
}

int G2B_BinarizeLocal2B(TMastImage* image, ImageRect rect) { return G2B_BinarizeLocal2(image, rect); }

int G2B_BinarizeLocalPacked(TMastImage* image, ImageRect rect, int pack) {
    return binarizeLocal(image, rect, Variant::Packed, pack != 0);
}

}  // namespace qx
