// Non-text removal in four passes over the components of the byte-cell page: outsized
// and solid shapes, shapes that hold a long horizontal run (rules, dark blocks), specks
// at the edge of the page's ink, and small specks with nothing near them. Widths are in
// cells (8 pixels), heights in rows; m, the smaller side of the page, is in pixels.
#include "g2b/preprocess_nontext.h"

#include <algorithm>
#include <span>

#include "g2b/components.h"
#include "g2b/preprocess_component_shape.h"
#include "g2b/preprocess_context.h"
#include "g2b/preprocess_edge_runs.h"
#include "g2b/preprocess_ink_band.h"
#include "g2b/run_table.h"
#include "g2b/work_array.h"

namespace qx {
namespace {

// Size limits derived from the page.
struct Limits {
    int hMax;   // taller than this is no text: 3/16 of m
    int hTall;  // a tall shape: half the page, at least 150 rows
    int wThin;  // a thin one: m/40 pixels, in cells
    int wWide;  // a wide one: half the page, at least 20 cells
    int hFlat;  // a flat one: m/40 rows
};

Limits limitsFor(int W, int H) {
    const int m = std::min(8 * W, H);
    return {3 * m / 16, std::max(H / 2, 150), (m / 40) / 8, std::max(W / 2, 20), m / 40};
}

// Rows of a speck sweep: candidates up to `columns` cells wide, reach `reach` cells to
// one side.
struct SpeckSweep {
    int columns;
    int reach;
};
constexpr SpeckSweep kSpeckSweeps[] = {{1, 3}, {2, 6}};
constexpr int kSpeckSteps = 10;
// Pages with more components than this are crowded: there a speck among several other
// tiny pieces is dropped too.
constexpr int kCrowdedPage = 5000;

class Removal {
public:
    Removal(PreContext& ctx, std::span<uint32_t> work)
        : ctx_(ctx),
          page_{ctx.image->rows, ctx.image->width, ctx.image->height},
          list_(*ctx.comps),
          work_(work),
          limits_(limitsFor(page_.width, page_.height)) {}

    void run() {
        dropOutsizedAndSolid();
        dropShapesWithLongRuns();
        dropEdgeSpecks();
        for (const SpeckSweep& sweep : kSpeckSweeps)
            for (int step = 1; step <= kSpeckSteps; ++step) dropSmallSpecks(sweep, step);
    }

private:
    void reject(ComponentEntry& c) { SEG_EraseComponent(&c, page_.rows); }

    template <class Test>
    void rejectLiveWhere(Test test) {
        for (ComponentEntry& c : list_.entries)
            if (!c.removed && test(c)) reject(c);
    }

    bool solid(const ComponentEntry& c, SliceMode mode) const { return PRE_IsSolidComponent(c, mode, work_); }

    bool inTopOrBottomBand(const ComponentEntry& c) const {
        const int H = page_.height;
        const bool top = c.y0 == 0 && c.y1 <= H / 8;
        const bool bottom = c.y1 == H - 1 && c.y0 >= H - 1 - H / 8;
        return top || bottom;
    }

    // Borders, frames, tall bars, long rules and solid blots.
    bool outsizedOrSolid(const ComponentEntry& c) const {
        const Limits& l = limits_;
        if (c.height > l.hMax) return true;
        if (c.height > l.hTall && c.width < l.wThin) return true;
        if (c.width > l.wWide) {
            if (c.height < l.hFlat || solid(c, kSliceColumns)) return true;
        } else if (inTopOrBottomBand(c) && solid(c, kSliceColumns)) {
            return true;
        }
        const bool pieceOfLeftEdge = c.x0 == 0 && c.x1 <= page_.width / 8;
        return (c.height > l.hTall || pieceOfLeftEdge) && solid(c, kSliceRows);
    }

    void dropOutsizedAndSolid() {
        rejectLiveWhere([&](const ComponentEntry& c) { return outsizedOrSolid(c); });
    }

    // A long component inside the margins shaped like a line of text needs no run test.
    bool looksLikeTextLine(const ComponentEntry& c) const {
        const int W = page_.width, H = page_.height;
        const bool insideMargins = c.y0 > H / 16 && c.y1 < H - H / 16;
        const bool lineHeight = c.height >= 16 && c.height < 200;
        const bool narrowerThanPage = c.width < W - W / 16;
        const bool wide = 8 * c.width > 3 * c.height;
        return insideMargins && lineHeight && narrowerThanPage && wide && PRE_IsTextLineShape(c, work_);
    }

    // A failed test (no page, no memory) finds no run, and the component stays.
    bool holdsLongRun(const ComponentEntry& c) {
        if (!RUN_BuildForRect(&ctx_, c.x0, c.y0, c.x1, c.y1)) return false;
        return ctx_.runs && ctx_.runs->count > 0;
    }

    void dropShapesWithLongRuns() {
        const int W = page_.width, H = page_.height;
        const int minWidth = (8 * W > H ? W : H) / 64;
        rejectLiveWhere([&](const ComponentEntry& c) {
            if (c.width < minWidth || looksLikeTextLine(c)) return false;
            return holdsLongRun(c);
        });
    }

    ComponentsBox boxOfAll() const {
        ComponentsBox box{page_.height, 0, page_.width, 0};
        for (const ComponentEntry& c : list_.entries) {
            box.top = std::min<int>(box.top, c.y0);
            box.bottom = std::max<int>(box.bottom, c.y1);
            box.left = std::min<int>(box.left, c.x0);
            box.right = std::max<int>(box.right, c.x1);
        }
        return box;
    }

    // A flat dash with nothing above, below or beside it: a stray stroke, not a
    // character's.
    bool isLoneDash(const ComponentEntry& c) const {
        if (!(c.width > c.height && c.height <= 5)) return false;
        const long ink = page_.inkIn(c.x0 - c.width / 2, c.y0 - 8 * c.height, c.x1 + c.width / 2, c.y1 + 8 * c.height);
        return ink == static_cast<long>(c.count);
    }

    void dropEdgeSpecks() {
        const ComponentsBox all = boxOfAll();
        rejectLiveWhere([&](const ComponentEntry& c) { return isLoneDash(c) || PRE_IsStraySpeck(c, page_, all); });
    }

    bool aloneOnOneSide(const ComponentEntry& c, int reach, int vertical) const {
        const long count = c.count;
        const long toTheRight = page_.inkIn(c.x0 - 4, c.y0 - vertical, c.x1 + reach, c.y1 + vertical);
        const long toTheLeft = page_.inkIn(c.x0 - reach, c.y0 - vertical, c.x1 + 4, c.y1 + vertical);
        if (toTheRight != count && toTheLeft != count) return false;
        return LYT_TestInkBandBelow(c.x0, c.y0, c.width, c.height, page_.rows, page_.width, page_.height,
                                    kInkBandAbove) == 0;
    }

    // Other live pieces of at most 2 cells by 10 rows wholly inside the window.
    int tinyNeighbours(const ComponentEntry& c, int vertical) const {
        const CellWindow window = page_.clip(c.x0 - 4, c.y0 - vertical, c.x1 + 4, c.y1 + vertical);
        int found = 0;
        for (const ComponentEntry& other : list_.entries) {
            if (&other == &c || other.removed || other.height > 10 || other.width > 2) continue;
            if (other.x0 >= window.x0 && other.x1 <= window.x1 && other.y0 >= window.y0 && other.y1 <= window.y1)
                ++found;
        }
        return found;
    }

    void dropSmallSpecks(const SpeckSweep& sweep, int step) {
        const int vertical = 2 * step - 1;
        const bool crowded = list_.count() > kCrowdedPage;
        for (ComponentEntry& c : list_.entries) {
            const bool candidate = !c.removed && static_cast<int>(c.count) <= sweep.columns * step &&
                                   c.width <= sweep.columns && c.height <= step;
            if (!candidate) continue;
            if (aloneOnOneSide(c, sweep.reach, vertical)) reject(c);
            if (crowded && tinyNeighbours(c, vertical) > 3) reject(c);
        }
    }

    PreContext& ctx_;
    CellPage page_;
    ComponentList& list_;
    std::span<uint32_t> work_;
    Limits limits_;
};

}  // namespace

int PRE_RemoveNonText(PreContext* ctx) {
    if (!ctx || !ctx->image || !ctx->image->rows) return 0;
    TMastImage& image = *ctx->image;
    const int W = image.width, H = image.height;
    if (W < 1 || H < 1) return 0;
    WorkArray<uint32_t> work(3L * std::max(W, H));
    if (!work) return 0;
    PRE_ClearEdgeRuns(image.rows, W, H);
    if (!ctx->comps) ctx->comps = SEG_ExtractComponents(image.rows, W, H, 1);
    if (!ctx->comps) return 0;
    Removal(*ctx, work.span()).run();
    return 1;
}

}  // namespace qx
