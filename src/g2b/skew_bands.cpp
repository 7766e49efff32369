// Bands of text rows for the page skew estimate.
#include "g2b/skew_bands.h"

#include <algorithm>
#include <vector>

#include "image/block_tree.h"

namespace qx {
namespace {

// Bands shorter than this are no text line worth probing.
constexpr int kMinChildRows = 20;

bool rowHasInk(const unsigned char* row, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        if (row[x]) return true;
    return false;
}

bool columnHasInk(unsigned char** raster, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        if (raster[y][x]) return true;
    return false;
}

// Neighbouring bands can share a row. With a single blank row 31 between them, the first band ends
// at row 31 and the next one starts there.
struct BandRecord {
    int start;        // first row, relative to the projection
    int length;       // rows
    int blankBefore;  // blank rows before the band
};

// Walks the rows once: a row above the blank limit opens a band and the next blank row closes it.
// Each band takes in one blank row on either side where there is one, so ink in rows 5..30 gives
// start 4 and length 28.
std::vector<BandRecord> findBands(const int* p, int n, int blank, int minGap, int minLength) {
    std::vector<BandRecord> bands;
    bool inBand = false;
    int blankRun = 0;
    BandRecord open{};
    const auto close = [&](int i) {
        open.length = std::min(n, i - open.start + 1);
        // Tested before the merge, so a band that is too short does not extend the one before it.
        if (minLength > 0 && open.length < minLength) return;
        // The first two kept bands stay apart whatever their gap. A merge stretches the last band
        // over the gap to row i: start 40, closed at row 90, makes 51 rows.
        if (minGap > 0 && bands.size() >= 2 && open.blankBefore < minGap) {
            bands.back().length = i - bands.back().start + 1;
            return;
        }
        bands.push_back(open);
    };
    for (int i = 0; i < n; ++i) {
        const bool inked = p[i] > blank;
        if (!inBand && inked) {
            open = {std::max(i - 1, 0), 0, blankRun};
            blankRun = 0;
            inBand = true;
        } else if (!inBand) {
            ++blankRun;
        } else if (!inked) {
            close(i);
            inBand = false;
        }
    }
    // Ink in the last row leaves the band open, and it ends there with no blank row below.
    if (inBand) close(n - 1);
    return bands;
}

// Counting first gives the child array its exact size. Having no band long enough is a success
// that leaves the block as it was; the type changes only once every child exists.
bool addChildren(LytBlock& block, const std::vector<BandRecord>& bands, int originX, int originY) {
    int count = 0;
    for (const BandRecord& band : bands)
        if (band.length >= kMinChildRows) ++count;
    if (count == 0) return true;
    if (!RGN_ResizeChildren(&block, count, 0)) return false;
    int i = 0;
    for (const BandRecord& band : bands) {
        if (band.length < kMinChildRows) continue;
        block.children[i] = RGN_NewNode(originX, originY + band.start, block.w, band.length, kBlockOrdinary);
        if (!block.children[i++]) {
            RGN_FreeChildren(&block);
            return false;
        }
    }
    block.type = kBlockSplit;
    return true;
}

// The leaf must already lie inside the raster, because its pixels are read before the cut. A leaf
// without ink keeps its box and is only cut.
void shrinkLeaf(LytBlock& leaf, unsigned char** raster, int lastColumn, int lastRow) {
    ImageRect box{leaf.x, leaf.y, static_cast<int16_t>(leaf.x + leaf.w - 1), static_cast<int16_t>(leaf.y + leaf.h - 1)};
    if (leaf.w > 0 && leaf.h > 0 && PRE_ShrinkRectToInk(raster, box)) {
        leaf.x = box.left;
        leaf.y = box.top;
        leaf.w = static_cast<uint16_t>(box.right - box.left + 1);
        leaf.h = static_cast<uint16_t>(box.bottom - box.top + 1);
    }
    // With x = 10, w = 50 and lastColumn = 40 the width becomes 31. The floor of 0 keeps a
    // negative width from wrapping in the unsigned field.
    if (leaf.x + leaf.w - 1 > lastColumn) leaf.w = static_cast<uint16_t>(std::max(lastColumn - leaf.x + 1, 0));
    if (leaf.y + leaf.h - 1 > lastRow) leaf.h = static_cast<uint16_t>(std::max(lastRow - leaf.y + 1, 0));
}

}  // namespace

// The projection needs bottom - top + 1 entries; entry 0 belongs to the box's top row.
void PRE_RowProjection(unsigned char** raster, int* projection, const ImageRect& box) {
    if (!raster || !projection) return;
    for (int y = box.top; y <= box.bottom; ++y) {
        int ink = 0;
        for (int x = box.left; x <= box.right; ++x)
            if (raster[y][x]) ++ink;
        projection[y - box.top] = ink;
    }
}

int PRE_ShrinkRectToInk(unsigned char** raster, ImageRect& box) {
    if (!raster || box.right < box.left || box.bottom < box.top) return 0;
    int top = box.top, bottom = box.bottom;
    while (top <= bottom && !rowHasInk(raster[top], box.left, box.right)) ++top;
    // Past this test row top holds ink, which stops the three unbounded loops below.
    if (top > bottom) return 0;
    while (!rowHasInk(raster[bottom], box.left, box.right)) --bottom;
    int left = box.left, right = box.right;
    while (!columnHasInk(raster, left, top, bottom)) ++left;
    while (!columnHasInk(raster, right, top, bottom)) --right;
    box = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom)};
    return 1;
}

// On success the box's columns are cells, no longer pixels: 80..639 is searched as 10..72.
int PRE_ShrinkRectToInkBytes(unsigned char** rows, ImageRect& box) {
    ImageRect cells{static_cast<int16_t>(box.left / 8), static_cast<int16_t>(box.top + 1),
                    static_cast<int16_t>(box.right / 8 - 7), static_cast<int16_t>(box.bottom - 1)};
    if (!PRE_ShrinkRectToInk(rows, cells)) return 0;
    box = cells;
    return 1;
}

// Two bands are required before the 20-row filter, so bands of 12 and 40 rows still give one
// child.
int PRE_SplitTextBands(const int* projection, int n, LytBlock* block, int originX, int originY, int blank, int minGap,
                       int minLength) {
    if (!projection || !block || n < 1) return 0;
    const std::vector<BandRecord> bands = findBands(projection, n, blank, minGap, minLength);
    // One band is the whole block: nothing to split.
    if (bands.size() < 2) return 0;
    if (!addChildren(*block, bands, originX, originY)) return 0;
    return block->childCount;
}

// Only leaves change; a node with children keeps its own box.
void PRE_ShrinkTreeToInk(LytBlock* block, unsigned char** raster, int lastColumn, int lastRow) {
    if (!block || !raster) return;
    if (block->childCount > 0 && block->children) {
        for (int i = 0; i < block->childCount; ++i) PRE_ShrinkTreeToInk(block->children[i], raster, lastColumn, lastRow);
        return;
    }
    shrinkLeaf(*block, raster, lastColumn, lastRow);
}

}  // namespace qx
