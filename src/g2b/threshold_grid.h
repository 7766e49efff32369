// The block-threshold grid shared by the card binarisers and the quick binariser: the
// image is sampled on cells of 4 x 3 pixels, cells on strong edges receive a local
// gray threshold, the thresholds are spread over the text bands, and every pixel is
// compared with its cell's threshold, giving 0 (ink) or 255.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/work_array.h"

namespace qx {

constexpr int kGridCellWidth = 4;
constexpr int kGridCellHeight = 3;
constexpr int kGridLeastCells = 5;   // the grid needs at least 5 x 5 cells
constexpr int kGridLeastSamples = 100;

enum class RunRule { Card, Quick };
enum class CleanUp { None, Card, Quick };

// How a binariser runs the shared stages.
struct GridSettings {
    bool edgeCells;   // thresholds for the four cell columns at each side
    int edgeBase;     // their acceptance base: k * 9 > base + 7j for the j-th column in
    int gapLimit;     // bands this close (in cell rows) meet in the middle
    RunRule runRule;
    CleanUp cleanUp;
};

// The binarisers that run the grid, and the settings each runs it with.
enum class GridMember { Card, CardRaw, Quick, QuickWithEdgeCells };

// Cell thresholds of the edge levels by quarter of the grid: top left, top right, bottom
// left, bottom right.
using QuarterThresholds = std::array<int, 4>;

struct GridBand {
    int start, end;  // cell rows, both inclusive
};

class ThresholdGrid {
public:
    // Forms the grid over the area and allocates its maps; false for a grid under
    // 5 x 5 cells or short memory.
    bool form(const ClipRect& area);

    int cols() const { return gw_; }
    int rows() const { return gh_; }
    const ClipRect& area() const { return area_; }
    int32_t* histogram() { return hist_.data(); }
    CellMap& levels() { return level_; }
    CellMap& thresholds() { return threshold_; }

    // Calls visit(x, y, r, c, dv, dh) for every sample point, row by row: rows 1, 4, 7,
    // ... and columns 1, 5, 9, ... of the area, each with a pixel on every side.
    template <class Visit>
    void forEachSample(const TMastImage& image, Visit&& visit) const {
        forEachSampleRow(image, [&](int y, int r, const unsigned char* above, const unsigned char* row,
                                    const unsigned char* below, int left, int right) {
            for (int c = 0;; ++c) {
                const int x = left + 1 + kGridCellWidth * c;
                if (x >= right) break;
                const int dv = std::abs(below[x] - above[x]);
                const int dh = std::abs(row[x + 1] - row[x - 1]);
                visit(x, y, r, c, dv, dh);
            }
        });
    }

    // Sampling: the level map and the sample count; each sample's two gradients go to
    // gradients(x, y, dv, dh).
    template <class Sink>
    int sample(const TMastImage& image, Sink&& gradients) {
        int n = 0;
        forEachSampleRow(image, [&](int y, int r, const unsigned char* above, const unsigned char* row,
                                    const unsigned char* below, int left, int right) {
            // The level row in a local: a byte stored through the map could otherwise be
            // any of the grid's or the image's fields, and every sample would read them
            // again.
            uint8_t* levels = level_.row(r);
            for (int c = 0;; ++c) {
                const int x = left + 1 + kGridCellWidth * c;
                if (x >= right) break;
                const int dv = std::abs(below[x] - above[x]);
                const int dh = std::abs(row[x + 1] - row[x - 1]);
                gradients(x, y, dv, dh);
                levels[c] = meanOfNeighbours(above, row, below, x);
                ++n;
            }
        });
        return n;
    }

    // Stages 3 to 9: edge levels, border cells, the threshold map, text bands and their
    // fill, and the pixels against their cells' thresholds.
    void binarise(TMastImage& image, const QuarterThresholds& gradient, const GridSettings& settings);

private:
    // The sample rows with the rows above and below them and the area's sides, which
    // the loops over a row's samples then hold in locals.
    template <class RowVisit>
    void forEachSampleRow(const TMastImage& image, RowVisit&& visitRow) const {
        const int left = area_.left, right = area_.right, top = area_.top, bottom = area_.bottom;
        for (int r = 0; r < gh_; ++r) {
            const int y = top + 1 + kGridCellHeight * r;
            if (y >= bottom) break;
            visitRow(y, r, image.rows[y - 1], image.rows[y], image.rows[y + 1], left, right);
        }
    }

    // The mean of the eight pixels around column x of the middle row, at least 1 (0
    // marks a cell without a level).
    static uint8_t meanOfNeighbours(const unsigned char* above, const unsigned char* row, const unsigned char* below,
                                    int x) {
        const int sum = above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x + 1] + below[x - 1] + below[x] +
                        below[x + 1];
        const int mean = sum >> 3;
        return static_cast<uint8_t>(mean == 0 ? 1 : mean);
    }
    void markEdgeLevels(const QuarterThresholds& gradient);
    void fillBorderCells();
    void buildThresholdMap(const GridSettings& settings);
    std::vector<GridBand> activeBands() const;
    void fillBox(int top, int bottom, int left, int right);
    void fillCardRuns(const GridBand& band);
    void fillQuickRuns(const GridBand& band);
    void applyThresholds(TMastImage& image) const;

    ClipRect area_{};
    int gw_ = 0, gh_ = 0;
    WorkArray<int32_t> hist_;
    CellMap level_;
    CellMap threshold_;
};

// The member's settings for a formed grid (the gap limits depend on its height).
GridSettings settingsFor(GridMember member, const ThresholdGrid& grid);

// Cells from..to of one inner cell row (from at least 1, to at most the row's
// length - 2) of the edge levels at threshold t: 0 where both the vertical and the horizontal
// difference of the neighbours are below t, else the rounded mean of the 3 x 3 block.
// The plain form, a cell at a time, is the one the vector form is checked against.
void edgeLevelCells(const uint8_t* above, const uint8_t* middle, const uint8_t* below, uint8_t* out, int from, int to,
                    int t);
void edgeLevelCellsPlain(const uint8_t* above, const uint8_t* middle, const uint8_t* below, uint8_t* out, int from,
                         int to, int t);

// (count / 2 + sum) / count, the rounded mean of count cells (count above 0) with the
// given sum, as the threshold map and the band fill take it.
int roundedMean(int count, int sum);

// The threshold map of a level map: the thresholds of the inner rows of a map of its size from
// the 5 x 9 windows of nonzero levels (the side columns as the settings say), and the
// active cells of each row in activity (at least one entry a map row, entry 0 the
// total; the whole span is cleared first). The plain form adds up the five rows of
// every window; the other slides them a row at a time.
void buildThresholdMap(const CellMap& levels, CellMap& map, std::span<int32_t> activity, const GridSettings& settings);
void buildThresholdMapPlain(const CellMap& levels, CellMap& map, std::span<int32_t> activity,
                            const GridSettings& settings);

// The band fill of the cells top..bottom x left..right of a threshold map: every zero cell
// takes the rounded mean of the nonzero cells in the 17 rows by 16 columns around it
// inside the box, the cells filled before it counting. The plain form adds up the
// window of every cell; the other moves it a column at a time.
void fillThresholdBox(CellMap& map, int top, int bottom, int left, int right);
void fillThresholdBoxPlain(CellMap& map, int top, int bottom, int left, int right);

// Clean-up: removes single-pixel defects of a 0/255 area in place.
void cleanUpBinary(TMastImage& image, const ClipRect& area, CleanUp rules);

// The same, pixel by pixel: the form the faster one is checked against.
void cleanUpBinaryPlain(TMastImage& image, const ClipRect& area, CleanUp rules);

}  // namespace qx
