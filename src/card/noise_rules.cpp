// Layout-aware noise rules. The lines are runs of rows that at least four
// character-sized components cross; the densest line and the runner-up, widened by half
// a character height, are the bands the rules of each kind measure against: the
// identity number of the front, the authority and validity lines of the back, the
// number of the temporary card, and the code lines of a zone document.
#include "card/noise_rules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "card/card_kind.h"
#include "card/card_raster.h"
#include "card/remaining_components.h"
#include "card/row_runs.h"
#include "g2b/component_tests.h"
#include "g2b/work_array.h"
#include "image/image_record.h"

namespace qx {
namespace {

constexpr int kColumnAxis = 1;
constexpr int kZoneSolidParts = 16;
// A row belongs to a line when at least this many character-sized components cross it.
constexpr int kLineRowCount = 4;

struct TextLine {
    int start;  // first row of the run
    int end;    // the first row below it
};

// A line with its average count and its band: the run widened by half a character.
struct DenseLine {
    int average = 0;
    int index = 0;
    int top = 0;
    int bottom = 0;
};

struct TypicalSize {
    int Hm, Wm;
};

// What every rule of a kind looks at.
struct CardLines {
    CardLines(InkRaster r, ComponentList& l, TypicalSize s) : raster(r), list(l), Hm(s.Hm), Wm(s.Wm) {}

    InkRaster raster;
    ComponentList& list;
    int Hm = 0, Wm = 0;
    WorkArray<TextLine> lines;
    int N = 0;
    DenseLine best, second;

    const TextLine& line(int k) const { return lines[k]; }
    void erase(ComponentEntry& e) const { SEG_EraseComponent(&e, raster.rows); }
};

std::optional<TypicalSize> typicalSizeOf(const ComponentList& list, int W, int H) {
    long sumH = 0, sumW = 0;
    int n = 0;
    for (const ComponentEntry& e : list.entries) {
        const long h = e.height, w = e.width, count = e.count;
        const bool sized = h >= 11 && w >= 9 && 8 * h < H && 8 * w < W && 10 * h > 7 * w && h < 3 * w;
        const bool filled = 10 * w * h < 100 * count && 100 * count < 85 * w * h;
        if (!sized || !filled) continue;
        sumH += h;
        sumW += w;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return TypicalSize{static_cast<int>(sumH / n), static_cast<int>(sumW / n)};
}

bool isLineCharacter(const ComponentEntry& e, int Hm, int Wm) {
    const int h = e.height, w = e.width;
    return 7 * Hm < 10 * h && 10 * h < 18 * Hm && w < 2 * Wm && 8 * w > Wm && 10 * h > 9 * w && h < 3 * w;
}

void noteLine(CardLines& c, int k, int average) {
    const DenseLine dense{average, k, c.lines[k].start - c.Hm / 2, c.lines[k].end + c.Hm / 2};
    if (average >= c.best.average) {
        if (c.best.average != 0) c.second = c.best;
        c.best = dense;
    } else if (average > c.second.average) {
        c.second = dense;
    }
}

// The lines in their order, each noted against the densest so far.
void findLines(CardLines& c, const WorkArray<int32_t>& rowCount) {
    forEachRowRun(rowCount.span(), kLineRowCount, [&](const RowRun& run) {
        const int k = c.N++;
        c.lines[k] = {run.start, run.stop};
        noteLine(c, k, run.average);
    });
}

// ---- front ---------------------------------------------------------------------------

bool liesWithin(const ComponentEntry& e, int top, int bottom) { return e.y0 >= top && e.y1 <= bottom; }

struct Band {
    int left, right;
};

// The columns the identity number covers, erasing specks and blobs in its band.
Band numberLineExtent(const CardLines& c) {
    const int Hm = c.Hm, Wm = c.Wm;
    Band band{c.raster.width - 1, 0};
    for (ComponentEntry& e : c.list.entries) {
        const int h = e.height, w = e.width;
        const bool small = h <= std::max(Hm / 4, 12) && w <= std::max(Wm / 4, 16);
        if (small && c.raster.isBlank(e.x0, e.y0 - Hm, e.x1, e.y0 - 1) &&
            c.raster.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + Hm))
            continue;
        if (!liesWithin(e, c.best.top, c.best.bottom)) continue;
        if ((2 * h < Hm && 2 * w < Wm) || 5 * h < Hm) {
            c.erase(e);
            continue;
        }
        if (10 * h <= 7 * Hm || 10 * h >= 16 * Hm || w >= 2 * Wm || 8 * w <= Wm) continue;
        if (h > 1.4 * Hm && w > 1.5 * Wm) {
            c.erase(e);
            continue;
        }
        band.left = std::min<int>(band.left, e.x0);
        band.right = std::max<int>(band.right, e.x1);
    }
    return band;
}

// Below the number, hugging its top, alone just above it, or at its right end outside
// its rows: none of it is text of the front.
bool isOffTheFront(const CardLines& c, const ComponentEntry& e, const Band& band) {
    const int Hm = c.Hm, Wm = c.Wm;
    const int top = c.best.top, bottom = c.best.bottom;
    const int h = e.height, w = e.width;
    if (e.y0 > bottom) return true;
    if (top - Hm / 2 < e.y1 && e.y1 < top + Hm / 2) return true;
    if (top - 3 * Hm < e.y1 && e.y1 < top - Hm / 2) {
        const int d = (e.y1 - e.y0) / 8;
        const bool alone = c.raster.isBlank(e.x0 - Wm, e.y0 + d, e.x0 - 1, e.y1 - d) &&
                           c.raster.isBlank(e.x1 + 1, e.y0 + d, e.x1 + Wm, e.y1 - d) &&
                           c.raster.isBlank(e.x0, e.y0 - 11 * Hm / 10, e.x1, e.y0 - 1);
        if (alone) return true;
    }
    if (e.x0 <= band.right - 10 * Wm) return false;
    const bool missesMiddle = e.y1 < top + Hm || e.y0 > bottom - Hm;
    const bool oddShape = 2 * h < Hm || (10 * h > 12 * Hm && w > Wm) || h > 3 * Hm || w > 3 * Wm || 100 * h < 60 * w;
    return (top - 4 * Hm < e.y1 && e.y1 < top + Hm / 2) || e.y0 > bottom - Hm / 2 || (missesMiddle && oddShape);
}

// Between two close lines, a narrow group of marks is a stamp or a speck cluster.
void clearGapsBetweenCloseLines(const CardLines& c) {
    auto& entries = c.list.entries;
    for (int k = 0; k + 1 < c.N; ++k) {
        const TextLine& upper = c.line(k);
        const TextLine& lower = c.line(k + 1);
        if (lower.start - upper.end > 2 * c.Hm) continue;
        int first = -1, stop = -1;
        int minX0 = INT_MAX, maxX1 = INT_MIN;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const ComponentEntry& e = entries[i];
            if (isErased(e)) continue;
            if (e.y1 >= lower.start) {
                stop = i;
                break;
            }
            if (e.y0 > upper.end) {
                if (first < 0) first = i;
                minX0 = std::min<int>(minX0, e.x0);
                maxX1 = std::max<int>(maxX1, e.x1);
            }
        }
        if (stop < 0 || first < 0 || minX0 >= maxX1 || maxX1 - minX0 >= 9 * c.Wm) continue;
        for (int i = first; i < stop; ++i) c.erase(entries[i]);
    }
}

void cleanFront(const CardLines& c) {
    const bool numberLast = c.N >= 4 && c.N <= 9 && c.best.average >= 9 && c.best.index == c.N - 1;
    if (!numberLast) return;
    const Band band = numberLineExtent(c);
    if (band.right - band.left < 4 * c.best.average * c.Wm)
        for (ComponentEntry& e : c.list.entries)
            if (isOffTheFront(c, e, band)) c.erase(e);
    clearGapsBetweenCloseLines(c);
}

// ---- back ----------------------------------------------------------------------------

// The authority and validity lines are the two densest, last and close together.
bool hasBackLinePair(const CardLines& c) {
    const int n = c.N;
    const DenseLine &b = c.best, &s = c.second;
    if (n < 2 || n > 6) return false;
    const bool dense = (b.average >= 8 && s.average >= 5 && b.index == n - 1 && s.index == n - 2) ||
                       (b.average >= 13 && s.average >= 9 && b.index >= n - 2 && s.index >= n - 2);
    const bool close = (b.index == n - 1 && std::abs(b.top - s.bottom) < 1.7 * c.Hm) ||
                       (b.index == n - 2 && std::abs(s.top - b.bottom) < 1.5 * c.Hm);
    return dense && close;
}

void cleanBack(const CardLines& c) {
    if (!hasBackLinePair(c)) return;
    const int Hm = c.Hm, Wm = c.Wm;
    const int top = std::min(c.best.top, c.second.top);
    const int bottom = std::max(c.best.bottom, c.second.bottom);
    for (ComponentEntry& e : c.list.entries) {
        if (e.y1 < top + Hm / 2 || e.y0 > bottom - Hm / 2) {
            c.erase(e);
            continue;
        }
        if (!(top < e.y0 && e.y1 < bottom && 2 * e.height < Hm)) continue;
        // A low mark between the lines with nothing above and below, or beside it.
        const int dx = (e.x1 - e.x0) / 8, dy = (e.y1 - e.y0) / 8;
        const bool aloneVertically = c.raster.isBlank(e.x0 + dx, e.y0 - 2 * Hm, e.x1 - dx, e.y0 - 1) &&
                                     c.raster.isBlank(e.x0 + dx, e.y1 + 1, e.x1 - dx, e.y1 + 2 * Hm);
        const bool aloneSideways = c.raster.isBlank(e.x0 - 2 * Wm, e.y0 + dy, e.x0 - 1, e.y1 - dy) &&
                                   c.raster.isBlank(e.x1 + 1, e.y0 + dy, e.x1 + 2 * Wm, e.y1 - dy);
        if (aloneVertically || aloneSideways) c.erase(e);
    }
}

// ---- temporary card ------------------------------------------------------------------

void cleanTemporary(const CardLines& c) {
    if (c.best.index != c.N - 1) return;
    const int Hm = c.Hm, Wm = c.Wm;
    Band band{c.raster.width - 1, 0};
    for (ComponentEntry& e : c.list.entries) {
        if (!liesWithin(e, c.best.top, c.best.bottom)) continue;
        const int h = e.height, w = e.width;
        if ((2 * h < Hm && 2 * w < Wm) || w > 2 * h) {
            c.erase(e);
        } else if (7 * Hm < 10 * h && 10 * h < 16 * Hm && w < 2 * Wm && 8 * w > Wm && w < h) {
            band.left = std::min<int>(band.left, e.x0);
            band.right = std::max<int>(band.right, e.x1);
        }
    }
    // Below the number, the portrait above its right end, and low marks right of it.
    for (ComponentEntry& e : c.list.entries) {
        const bool below = e.y0 > c.best.bottom - Hm / 2;
        const bool aboveRightEnd = e.x0 > band.right - 2 * Hm && e.y1 < c.best.top;
        const bool lowRightOfNumber = e.x0 > band.right && 10 * e.height < 6 * Hm;
        if (below || aboveRightEnd || lowRightOfNumber) c.erase(e);
    }
}

// ---- zone document -------------------------------------------------------------------

bool rowHasInk(const InkRaster& raster, int y) {
    const unsigned char* row = raster.rows[y];
    return std::any_of(row, row + raster.width, [](unsigned char v) { return v != 0; });
}

// Bands of inked rows lower than a character are rules and hatching.
void eraseThinBands(const CardLines& c) {
    int firstInk = -1;
    for (int y = 0; y < c.raster.height; ++y) {
        const bool ink = rowHasInk(c.raster, y);
        if (ink) {
            if (firstInk < 0) firstInk = y;
            continue;
        }
        if (firstInk < 0) continue;
        if (100 * (y - firstInk) < 95 * c.Hm)
            for (ComponentEntry& e : c.list.entries) {
                if (e.y0 > y) break;
                if (e.y0 >= firstInk && e.y1 <= y) c.erase(e);
            }
        firstInk = -1;
    }
}

void cleanZoneDocument(const CardLines& c) {
    const int n = c.N;
    // Without a line there is no zone to measure against.
    if (n == 0 || c.best.index < n - 2 || c.second.index < n - 2) return;
    const int Hm = c.Hm, Wm = c.Wm;
    eraseThinBands(c);
    const int top = std::min(c.best.top, c.second.top);
    const int bottom = std::max(c.best.bottom, c.second.bottom);
    // The zone's left edge: its leftmost code character with gaps along its columns.
    int zoneLeft = c.raster.width - 1;
    for (ComponentEntry& e : c.list.entries) {
        if (e.y1 < top || e.y0 > bottom) continue;
        const int h = e.height, w = e.width;
        if (10 * h < 6 * Hm || w > 1.5 * Wm)
            c.erase(e);
        else if (10 * h < 16 * Hm && 4 * w > Wm && IMG_HistThresholdCheck(&e, kColumnAxis, kZoneSolidParts) == 0)
            zoneLeft = std::min<int>(zoneLeft, e.x0);
    }
    for (ComponentEntry& e : c.list.entries) {
        const bool aboveZone = e.y1 < top && e.x0 < zoneLeft + 16 * Wm;
        const bool leftOfZone = e.y1 >= top && e.x0 < zoneLeft - Wm;
        if (aboveZone || leftOfZone) c.erase(e);
    }
}

bool hasRules(int kind) {
    return kind == kCardFront || kind == kCardBack || kind == kCardTemporary || kind == kCardZone;
}

}  // namespace

int IMG_RemoveNoiseByCardKind(TMastImage* image, int cardKind) {
    RemainingComponents components(RemainingComponents::Form::Fresh);
    return IMG_RemoveNoiseByCardKind(image, cardKind, components);
}

int IMG_RemoveNoiseByCardKind(TMastImage* image, int cardKind, RemainingComponents& components) {
    if (!hasRules(cardKind) || !image || !image->rows || !IMG_IsByteBinary(image)) return 0;
    const InkRaster raster = InkRaster::of(*image);
    ComponentList* list = components.of(raster);
    if (!list) return 0;
    const std::optional<TypicalSize> size = typicalSizeOf(*list, raster.width, raster.height);
    if (!size) return 0;

    WorkArray<int32_t> rowCount;
    CardLines c(raster, *list, *size);
    if (!rowCount.reset(raster.height) || !c.lines.reset(raster.height)) return 0;
    for (const ComponentEntry& e : list->entries)
        if (isLineCharacter(e, c.Hm, c.Wm))
            countRowsCrossed(e, rowCount.span());
    findLines(c, rowCount);

    switch (cardKind) {
        case kCardFront: cleanFront(c); break;
        case kCardBack: cleanBack(c); break;
        case kCardTemporary: cleanTemporary(c); break;
        default: cleanZoneDocument(c); break;
    }
    return 1;
}

}  // namespace qx
