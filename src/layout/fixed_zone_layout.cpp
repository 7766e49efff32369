// The fixed-zone layout. Units are cells across and rows down; profiles are taken in
// pixels on the packed page (a pixel-column profile has 8 entries a cell).
#include "layout/fixed_zone_layout.h"

#include <algorithm>
#include <new>
#include <vector>

#include "image/block_children.h"
#include "image/projections.h"
#include "layout/component_profiles.h"
#include "layout/layout_context.h"
#include "layout/layout_page.h"
#include "layout/profile_splitters.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// Row bands: a row with more than this many pixels is ink, bands of fewer rows go.
constexpr int kBandThreshold = 5;
constexpr int kMinBandRows = 10;
// The bottom margin is trimmed in strips of this many rows.
constexpr int kBottomStrip = 10;
// The left margin is tested on this many cell columns.
constexpr int kLeftTestColumns = 2;
// A top run this long and this dense (pixels per cell of width) is text, not margin.
constexpr int kTopTextRows = 9;
constexpr int kTopTextInkPerCell = 4 * 8;

struct Page {
    const LayoutPage& cells;

    // Set pixels of each pixel column of cells x .. x + w - 1 over rows y .. y + h - 1.
    std::vector<int> columnProfile(int x, int y, int w, int h) const {
        std::vector<int> profile(static_cast<size_t>(8 * std::max(w, 0)), 0);
        if (w <= 0 || h <= 0) return profile;
        const int right = std::min(x + w, cells.W);
        const int bottom = std::min(y + h, cells.H);
        LYT_PackedColumnProfile(cells.rows, profile.data(), rectOf(x, y, right, bottom));
        return profile;
    }
    // Set pixels of each row y .. y + h - 1 over cells x .. x + w - 1.
    std::vector<int> rowProfile(int x, int y, int w, int h) const {
        std::vector<int> profile(static_cast<size_t>(std::max(h, 0)), 0);
        if (w <= 0 || h <= 0) return profile;
        LYT_PackedRowProfile(cells.rows, profile.data(), rectOf(x, y, x + w - 1, y + h - 1));
        return profile;
    }
    void shrink(LytBlock& block) const { LYT_ShrinkToInk(&block, cells.rows, cells.W, cells.H); }
};

struct Gap {
    int start = 0, width = 0;
};

Gap widestGap(const std::vector<int>& profile) {
    Gap gap;
    LYT_WidestGap(profile.data(), static_cast<int>(profile.size()), &gap.start, &gap.width);
    return gap;
}

void moveLeftEdge(LytBlock& block, int x) {
    const int right = block.x + block.w;
    block.x = static_cast<int16_t>(x);
    block.w = static_cast<uint16_t>(std::max(right - x, 0));
}

// A wide gap near the left edge separates a left-hand zone (a border, a photo) from the
// text: the root starts one cell before the gap's end. Then cell columns whose rows show
// no text lines (no gap, or one gap over half the height) are trimmed off.
void trimLeft(LytBlock& root, const Page& page) {
    const int pixels = 8 * root.w;
    const Gap gap = widestGap(page.columnProfile(root.x, root.y, root.w, root.h));
    if (gap.width == 0 || gap.start >= pixels / 4 || gap.width <= pixels / 50) return;
    moveLeftEdge(root, root.x + (gap.start + gap.width) / 8 - 1);
    page.shrink(root);
    while (root.w > kLeftTestColumns && !root.empty) {
        const Gap rows = widestGap(page.rowProfile(root.x, root.y, kLeftTestColumns, root.h));
        if (rows.width != 0 && rows.width <= root.h / 2) break;
        moveLeftEdge(root, root.x + 1);
    }
    if (root.x != 0) moveLeftEdge(root, root.x - 1);
}

// Thin runs of ink rows in the upper quarter are margin marks; a tall, dense run is text
// and ends the trimming.
void trimTop(LytBlock& root, const Page& page) {
    const int limit = root.y + root.h / 4;
    while (root.h > 0) {
        const std::vector<int> rows = page.rowProfile(root.x, root.y, root.w, root.h);
        int first = 0;
        while (first < root.h && rows[first] == 0) ++first;
        if (first == root.h || root.y + first >= limit) return;
        int last = first;
        long ink = 0;
        while (last < root.h && rows[last] != 0) ink += rows[last++];
        if (last == root.h) return;  // the run reaches the bottom: nothing would be left
        if (last - first > kTopTextRows && ink >= static_cast<long>(kTopTextInkPerCell) * root.w) return;
        const int newTop = root.y + last;
        root.h = static_cast<uint16_t>(root.y + root.h - newTop);
        root.y = static_cast<int16_t>(newTop);
    }
}

// Strips at the bottom without the gaps of a text line are trimmed off.
void trimBottom(LytBlock& root, const Page& page) {
    while (root.h > kBottomStrip) {
        const int top = root.y + root.h - kBottomStrip;
        const Gap gap = widestGap(page.columnProfile(root.x, top, root.w, kBottomStrip));
        if (gap.width != 0 && gap.width <= 8 * root.w / 2) return;
        root.h = static_cast<uint16_t>(root.h - kBottomStrip);
    }
}

// A band of the upper fifth with a gap wider than three quarters of its height holds
// two zones; it keeps the side away from the gap's half.
void narrowUpperBand(LytBlock& band, const Page& page) {
    while (band.w > 0 && !band.empty) {
        const Gap gap = widestGap(page.columnProfile(band.x, band.y, band.w, band.h));
        if (4 * gap.width <= 3 * band.h) return;
        const int oldX = band.x, oldW = band.w;
        if (gap.start < 8 * band.w / 2) moveLeftEdge(band, band.x + (gap.start + gap.width) / 8);
        else band.w = static_cast<uint16_t>(gap.start / 8);
        page.shrink(band);
        if (band.x == oldX && band.w == oldW) return;
    }
}

bool plausibleSpacing(int s, int reference) { return 145 * s < 85 * reference && 160 * s > 70 * reference; }

void addSlot(SlotTable& slots, const RangeList& runs, int k) {
    if (slots.count == SlotTable::kMaxSlots) return;
    const int start = runs.starts[k] + 1, end = runs.ends[k] - 2;
    if (end < start) return;
    slots.ranges[slots.count++] = {start, end};
}

// Slots as one child each; the slot ranges are pixel columns of the band.
bool cutIntoSlots(LytBlock& band, const SlotTable& slots) {
    const int x = band.x, y = band.y, h = band.h;
    for (int i = 0; i < slots.count; ++i) {
        const SlotTable::Range& r = slots.ranges[i];
        if (!appendChild(band, x + r.start / 8, y, r.end / 8 - r.start / 8 + 1, h)) return false;
    }
    band.type = kBlockSplit;
    return true;
}

bool cutAtWidestGap(LytBlock& band, const std::vector<int>& profile) {
    const Gap gap = widestGap(profile);
    if (gap.width == 0) return true;
    const int x = band.x, right = band.x + band.w;
    const int leftEnd = x + gap.start / 8, rightStart = x + (gap.start + gap.width) / 8;
    if (leftEnd <= x || rightStart >= right) return true;
    if (!appendChild(band, x, band.y, leftEnd - x, band.h)) return false;
    if (!appendChild(band, rightStart, band.y, right - rightStart, band.h)) return false;
    band.type = kBlockSplit;
    return true;
}

struct Zones {
    int left;      // the root's left edge, cells
    int top;       // the first band's top row
    int height;    // the root's height, rows
    int column;    // the zone column: 5/28 of the root's height taken as pixels, in cells

    // Bands of the left-hand zone are kept whole as fixed zones.
    bool isFixedZone(const LytBlock& band) const {
        const int edge = band.x - left;
        const bool upper = 5 * (band.y - top) < 4 * height;
        return edge > column || (upper && edge < column && band.w < 2 * column);
    }
};

// The bands of the row split span the root; each is measured on its own ink.
void cutBand(LytBlock& band, const Page& page, const Zones& zones) {
    page.shrink(band);
    if (band.empty) return;
    if (zones.isFixedZone(band)) {
        band.type = kBlockFixedZone;
        return;
    }
    const std::vector<int> profile = page.columnProfile(band.x, band.y, band.w, band.h);
    const int n = static_cast<int>(profile.size());
    SlotTable byPitch, byWidth;
    LYT_FindSlotsA(profile.data(), n, byPitch, band.h);
    LYT_FindSlotsB(profile.data(), n, byWidth, band.h);
    const SlotTable& best = byPitch.count >= byWidth.count ? byPitch : byWidth;
    if (best.count >= 2) cutIntoSlots(band, best);
    else cutAtWidestGap(band, profile);
}

int layOut(LytContext& ctx) {
    const LayoutPage cells{ctx.image->rows, pageCells(ctx), pageRows(ctx), ctx.runs, ctx.comps};
    const Page page{cells};
    LytBlock& root = *ctx.root;
    root.type = kBlockPageRoot;
    page.shrink(root);
    if (root.w == 0 || root.h == 0) return 0;

    trimLeft(root, page);
    trimTop(root, page);
    trimBottom(root, page);
    if (root.w == 0 || root.h == 0) return 1;

    const Zones partial{root.x, root.y, root.h, 0};
    const std::vector<int> rows = page.rowProfile(root.x, root.y, root.w, root.h);
    LYT_SplitRowsByProfile(rows.data(), root.h, &root, boxOf(root), kBandThreshold, 0, kMinBandRows);
    if (isLeaf(root)) return 1;

    const Zones zones{partial.left, root.children[0]->y, partial.height, 5 * partial.height / 28 / 8};
    for (LytBlock* band : childrenOf(root))
        if (5 * (band->y - zones.top) < zones.height) narrowUpperBand(*band, page);
    for (LytBlock* band : childrenOf(root)) cutBand(*band, page, zones);
    return 1;
}

}  // namespace

int LYT_FindSlotsA(const int* profile, int n, SlotTable& slots, int reference) {
    slots = SlotTable{};
    const RangeList runs = LYT_ProfileRuns(profile, n, 0, 0);
    const int count = runs.count();
    for (int k = 0; k < count; ++k) {
        const bool afterPrevious = k > 0 && plausibleSpacing(runs.starts[k] - runs.starts[k - 1], reference);
        const bool beforeNext = k + 1 < count && plausibleSpacing(runs.starts[k + 1] - runs.starts[k], reference);
        if (afterPrevious || beforeNext) addSlot(slots, runs, k);
    }
    return slots.count;
}

int LYT_FindSlotsB(const int* profile, int n, SlotTable& slots, int reference) {
    slots = SlotTable{};
    const RangeList runs = LYT_ProfileRuns(profile, n, 0, 0);
    for (int k = 0; k < runs.count(); ++k)
        if (plausibleSpacing(runs.length(k), reference)) addSlot(slots, runs, k);
    return slots.count;
}

int LYT_LayoutFixedZones(LytContext* ctx) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->image->rows || !ctx->comps) return 0;
    try {
        return layOut(*ctx);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace qx
