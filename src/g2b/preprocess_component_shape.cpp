// Shape tests of the non-text removal. All sizes are in byte cells across and rows down.
#include "g2b/preprocess_component_shape.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "g2b/preprocess_ink_band.h"

namespace qx {
namespace {

// Views into the caller's work buffer, valid only until that buffer is used again.
struct Slices {
    std::span<uint32_t> count, lowest, highest;
};

Slices sliceProfiles(const ComponentEntry& c, SliceMode mode, std::span<uint32_t> work) {
    const int n = mode == kSliceColumns ? c.width : c.height;
    Slices s{work.subspan(0, n), work.subspan(n, n), work.subspan(2 * n, n)};
    for (int i = 0; i < n; ++i) {
        s.count[i] = 0;
        // Starting at the largest value lets the first pixel of a slice set its lowest position; a
        // slice without pixels keeps it.
        s.lowest[i] = std::numeric_limits<uint32_t>::max();
        s.highest[i] = 0;
    }
    for (uint32_t p = 0; p < c.count; ++p) {
        const ComponentPoint& at = c.points[p];
        const int i = mode == kSliceColumns ? at.x - c.x0 : at.y - c.y0;
        const uint32_t along = mode == kSliceColumns ? at.y : at.x;
        ++s.count[i];
        s.lowest[i] = std::min(s.lowest[i], along);
        s.highest[i] = std::max(s.highest[i], along);
    }
    return s;
}

// Per-row and per-column pixel counts of the component; the row profile has one zero
// entry past the last row.
struct Profiles {
    std::span<uint32_t> rows, columns;
};

Profiles shapeProfiles(const ComponentEntry& c, std::span<uint32_t> work) {
    // The extra row entry stays 0, because the plateau test reads one entry past the last row.
    Profiles p{work.subspan(0, c.height + 1), work.subspan(c.height + 1, c.width)};
    for (uint32_t& v : p.rows) v = 0;
    for (uint32_t& v : p.columns) v = 0;
    for (uint32_t i = 0; i < c.count; ++i) {
        ++p.rows[c.points[i].y - c.y0];
        ++p.columns[c.points[i].x - c.x0];
    }
    return p;
}

// A print block has columns with next to no ink in many places; a text line does not.
bool hasManyEmptyColumns(const ComponentEntry& c, const Profiles& p) {
    int sparse = 0;
    // Under 10 rows of height the limit is 0, so only columns without a pixel count as sparse.
    for (uint32_t v : p.columns)
        if (static_cast<int>(v) <= c.height / 10) ++sparse;
    return sparse > c.width / 2;
}

// Few light rows: the row profile has nothing to show a plateau with.
bool hasFewLightRows(const ComponentEntry& c, const Profiles& p) {
    int light = 0;
    for (int i = 0; i + 1 < c.height; ++i)
        if (static_cast<int>(p.rows[i]) <= c.width / 15) ++light;
    return light < c.height / 4;
}

// A plateau edge: the row profile steps sharply into a flat stretch or out of one.
bool hasPlateauEdge(const ComponentEntry& c, const Profiles& p) {
    const int w = c.width, h = c.height;
    const auto d = [&](int i) { return static_cast<int>(p.rows[i + 1]) - static_cast<int>(p.rows[i]); };
    // i stops at h - 2, where d(i + 1) reads the zero entry p.rows[h]. A flat stretch reaching the
    // last row therefore ends in a drop of that row's whole count.
    for (int i = 1; i < h - 1; ++i) {
        if (std::abs(d(i)) > w / 15) continue;
        // With w = 60 the limits are 4 and 12: row counts 40, 40, 42, 20 step by 0, 2, -22 and
        // show a drop after a flat stretch; 10, 30, 31, 29 step by 20, 1, -2 and show a flat one
        // after a rise.
        const bool dropsAfterFlat = d(i - 1) >= 0 && d(i + 1) < -(w / 5);
        const bool flatAfterRise = d(i - 1) > w / 5 && d(i + 1) <= w / 15;
        if (dropsAfterFlat || flatAfterRise) return true;
    }
    return false;
}

// The window may reach past the page; inkIn cuts it before counting.
CellWindow isolationWindow(const ComponentEntry& c, IsolationMode mode) {
    constexpr int kSideCells = 10;  // five steps of 2 cells
    constexpr int kReachRows = 50;  // five margins of 10 rows
    switch (mode) {
        case kIsolatedColumn: return {c.x0, c.y0 - kReachRows, c.x1, c.y1 + kReachRows};
        case kIsolatedRow: return {c.x0 - kSideCells, c.y0, c.x1 + kSideCells, c.y1};
        default: return {c.x0 - kSideCells, c.y0 - kReachRows, c.x1 + kSideCells, c.y1 + kReachRows};
    }
}

}  // namespace

bool PRE_IsSolidComponent(const ComponentEntry& c, SliceMode mode, std::span<uint32_t> work) {
    const int n = mode == kSliceColumns ? c.width : c.height;
    if (static_cast<long>(work.size()) < 3L * n) return false;
    const Slices s = sliceProfiles(c, mode, work);
    int broken = 0;
    for (int i = 0; i < n; ++i)
        if (s.count[i] > 0 && s.highest[i] - s.lowest[i] + 1 > s.count[i]) ++broken;
    // Under 8 slices the limit is 0 and the answer is false; from 8 to 15 no broken slice is
    // allowed, from 16 on one is.
    return broken < std::min(n / 8, 2);
}

bool PRE_IsTextLineShape(const ComponentEntry& c, std::span<uint32_t> work) {
    if (static_cast<long>(work.size()) < static_cast<long>(c.width) + c.height + 1) return false;
    const Profiles p = shapeProfiles(c, work);
    if (hasManyEmptyColumns(c, p)) return false;
    if (hasFewLightRows(c, p) || c.height < 3) return true;
    return !hasPlateauEdge(c, p);
}

bool PRE_IsIsolated(const ComponentEntry& c, const CellPage& page, IsolationMode mode) {
    const CellWindow window = isolationWindow(c, mode);
    // The window covers the whole box, so the component's own pixels account for c.count and a
    // larger total means foreign ink. The page must still hold the component: once it is erased
    // the totals differ.
    if (page.inkIn(window.x0, window.y0, window.x1, window.y1) != static_cast<long>(c.count)) return false;
    // This looks further than the window for taller boxes: at height 8 the band below runs from 16
    // to 96 rows under the box's top, and with a light band there, ink up to 80 rows above also
    // rejects.
    return LYT_TestInkBandBelow(c.x0, c.y0, c.width, c.height, page.rows, page.width, page.height,
                                kInkBandAbove) == 0;
}

bool PRE_IsStraySpeck(const ComponentEntry& c, const CellPage& page, const ComponentsBox& all) {
    const int w = c.width, h = c.height;
    const int dT = c.y0 - all.top, dB = all.bottom - c.y1;
    const int dL = c.x0 - all.left, dR = all.right - c.x1;
    // Tenths of the box that are ink, rounded down: in a 5 by 10 box 9 pixels give 1 and 10 give
    // 2.
    const long fill = 10L * c.count / (static_cast<long>(w) * h);

    bool stray = false;
    if ((dT < 6 || dB < 6) && h < 11) stray = PRE_IsIsolated(c, page, kIsolatedColumn);
    // Only ever sets stray, so a success of the column test above is kept.
    if ((dL < 2 || dR < 2) && w < 3 && PRE_IsIsolated(c, page, kIsolatedRow)) stray = true;
    const bool awayFromTopAndBottom = dT > 5 && dB > 5;
    const bool awayFromSides = dL > 1 && dR > 1;
    // The wider test is left for a sparse component near a corner of the ink box, close to the top
    // or bottom and to a side at once.
    if (awayFromTopAndBottom || awayFromSides || fill >= 2) return stray;
    return PRE_IsIsolated(c, page, kIsolatedAround) || stray;
}

}  // namespace qx
