// Cutting a vertical block into character cells at its empty rows, and labelling a
// block into components while erasing what is not text: specks, dotted and flat rules,
// and the pieces of neighbouring lines that reach into the block from above or below.
#include "block/block_cutting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/char_classes.h"
#include "base/memory.h"
#include "block/block_object.h"
#include "block/script_languages.h"
#include "g2b/components.h"
#include "g2b/preprocess_ink_band.h"
#include "image/bin_image.h"
#include "image/component_labels.h"
#include "qxbcr.h"

namespace qx {
namespace {

// ---- cells of a vertical block -------------------------------------------------------

struct RowBand {
    int top, bottom;
};

bool rowHasInk(const BlockObject& block, int y) {
    const unsigned char* row = block.image->rows[y];
    return std::any_of(row, row + block.width, [](unsigned char p) { return p != 0; });
}

// First and last ink column of the rows top..bottom.
std::pair<int, int> inkColumns(const BlockObject& block, int top, int bottom) {
    int first = block.width;
    int last = -1;
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* row = block.image->rows[y];
        for (int x = 0; x < block.width; ++x)
            if (row[x]) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    }
    return {first, last};
}

void setCellBox(CharBoxRecord& cell, int x0, int y0, int x1, int y1) {
    cell.x0 = static_cast<int16_t>(x0);
    cell.y0 = static_cast<int16_t>(y0);
    cell.x1 = static_cast<int16_t>(x1);
    cell.y1 = static_cast<int16_t>(y1);
    cell.w = static_cast<int16_t>(x1 - x0 + 1);
    cell.h = static_cast<int16_t>(y1 - y0 + 1);
    cell.cx = static_cast<int16_t>((x0 + x1) / 2);
    cell.cy = static_cast<int16_t>((y0 + y1) / 2);
}

// One cell per band of ink rows. The array holds kCellCapacity cells; a band beyond that
// joins the last cell, so that no ink is left outside the cells.
int cutRowBands(BlockObject& block) {
    int count = 0;
    for (int y = 0; y < block.height;) {
        if (!rowHasInk(block, y)) {
            ++y;
            continue;
        }
        int bottom = y;
        while (bottom + 1 < block.height && rowHasInk(block, bottom + 1)) ++bottom;
        auto [x0, x1] = inkColumns(block, y, bottom);
        if (count < kCellCapacity) {
            CharBoxRecord& cell = block.cells[count++];
            cell = CharBoxRecord{};
            setCellBox(cell, x0, y, x1, bottom);
        } else {
            CharBoxRecord& cell = block.cells[kCellCapacity - 1];
            setCellBox(cell, std::min<int>(cell.x0, x0), cell.y0, std::max<int>(cell.x1, x1), bottom);
        }
        y = bottom + 1;
    }
    return count;
}

struct CellSums {
    long width = 0, height = 0, gap = 0;
    int tallest = 0;
};

CellSums sumCells(BlockObject& block, int n) {
    CellSums sums;
    for (int i = 0; i < n; ++i) {
        CharBoxRecord& cell = block.cells[i];
        cell.gapLeft = static_cast<int16_t>(i == 0 ? 0 : cell.y0 - block.cells[i - 1].y1);
        sums.width += cell.w;
        sums.height += cell.h;
        sums.gap += cell.gapLeft;
        sums.tallest = std::max<int>(sums.tallest, cell.h);
    }
    return sums;
}

// ---- component cleaning --------------------------------------------------------------

// The block image and its components as the cleaning rules see them.
struct Cleaning {
    BlockObject& block;
    ComponentList& list;
    int n;
    int H;  // reference character height

    ComponentEntry& at(int k) { return list.entries[k]; }
    bool exists(int k) const { return k >= 0 && k < n; }

    // Clears the component's own pixels (its label inside its box) and marks it removed;
    // ink of other components that reaches into the box stays.
    void erase(int k) {
        ComponentEntry& c = at(k);
        const unsigned char label = static_cast<unsigned char>(k + 1);
        for (int y = c.y0; y <= c.y1 && y < block.height; ++y) {
            unsigned char* row = block.image->rows[y];
            for (int x = c.x0; x <= c.x1 && x < block.width; ++x)
                if (row[x] == label) row[x] = 0;
        }
        c.removed = 1;
    }
};

int widthOf(const ComponentEntry& c) { return c.x1 - c.x0; }
int heightOf(const ComponentEntry& c) { return c.y1 - c.y0; }

bool isDotLine(const ComponentEntry& c) {
    const int w = widthOf(c), b = heightOf(c);
    return (w < 2 && b == 0) || (w == 0 && b < 2);
}

bool liesAbove(const ComponentEntry& c, const ComponentEntry& other) { return c.y1 < other.y0; }
bool liesBelow(const ComponentEntry& c, const ComponentEntry& other) { return c.y0 > other.y1; }

// A stroke standing under the bar's right end, as under the bar of a T or a 7.
bool standsUnderRightEnd(const ComponentEntry& bar, const ComponentEntry& other) {
    return heightOf(other) > 2 * widthOf(other) && liesBelow(other, bar) && other.x0 <= bar.x1 && bar.x1 <= other.x1;
}

// Underlines, frame lines and rules between lines.
bool isFlatRule(Cleaning& cleaning, int k) {
    const ComponentEntry& c = cleaning.at(k);
    const int H = cleaning.H;
    if (heightOf(c) >= H / 3) return false;
    const int w = widthOf(c);
    if (w > 3 * H) return true;
    if (w <= 2 * H) return false;
    const bool first = k == 0;
    const bool last = k == cleaning.n - 1;
    if (!first && !last) {
        const ComponentEntry& prev = cleaning.at(k - 1);
        const ComponentEntry& next = cleaning.at(k + 1);
        const bool apart = (liesAbove(c, prev) && liesAbove(c, next)) || (liesBelow(c, prev) && liesBelow(c, next));
        if (!apart) return false;
    }
    if (!isDoubleByteKind(cleaning.block.language) && w < 3 * H) {
        for (int j : {k - 1, k + 1})
            if (cleaning.exists(j) && standsUnderRightEnd(c, cleaning.at(j))) return false;
    }
    return true;
}

// What the first walk over the components notes.
struct Landmarks {
    int specks = 0;
    std::optional<int> gapComponent;   // among the first four: the first after a wide gap
    std::optional<int> wideComponent;  // among the first four: the first wider than tall
    std::optional<int> firstBig, lastBig;
};

constexpr int kLandmarkWindow = 4;

Landmarks noteLandmarks(Cleaning& cleaning, int speck, int tall) {
    Landmarks marks;
    const bool doubleByte = isDoubleByteKind(cleaning.block.language);
    for (int k = 0; k < cleaning.n; ++k) {
        ComponentEntry& c = cleaning.at(k);
        c.removed = 0;
        const int w = widthOf(c), b = heightOf(c);
        if (w <= speck && b <= speck) ++marks.specks;
        if (k < kLandmarkWindow) {
            if (k > 0 && !marks.gapComponent && c.x0 - cleaning.at(k - 1).x1 > 5 * cleaning.H) marks.gapComponent = k;
            if (!marks.wideComponent && w > tall) marks.wideComponent = k;
        }
        if (b > tall || (doubleByte && w > tall)) {
            if (!marks.firstBig) marks.firstBig = k;
            marks.lastBig = k;
        }
    }
    return marks;
}

// Pieces of a neighbouring column or label left of the line's first real character.
void eraseLeadingFragments(Cleaning& cleaning, const Landmarks& marks) {
    if (!marks.gapComponent && !marks.firstBig) return;
    const int g = std::max(marks.gapComponent.value_or(-1), marks.firstBig.value_or(-1));
    if (!(g > 1 || marks.gapComponent) || g == cleaning.n - 1) return;
    const ComponentEntry& reference = cleaning.at(g);
    const int end = marks.gapComponent ? g : g - 1;
    for (int j = 0; j < end; ++j) {
        const ComponentEntry& c = cleaning.at(j);
        if (c.removed) continue;
        if (reference.x0 - c.x1 < heightOf(reference)) break;
        cleaning.erase(j);
    }
}

// Pieces after the last real character of a line that runs on with many small ones.
void eraseTrailingFragments(Cleaning& cleaning, const Landmarks& marks) {
    constexpr int kFollowersIdCard = 3;
    constexpr int kFollowers = 8;
    if (!marks.lastBig || marks.lastBig == marks.firstBig) return;
    const int last = *marks.lastBig;
    const int followers = cleaning.n - 1 - last;
    if (followers <= (cleaning.block.idCardMode ? kFollowersIdCard : kFollowers)) return;
    const ComponentEntry& big = cleaning.at(last);
    const int rightEdge = last > 0 ? std::max(big.x1, cleaning.at(last - 1).x1) : big.x1;
    for (int j = cleaning.n - 1; j > last; --j) {
        const ComponentEntry& c = cleaning.at(j);
        if (c.removed) continue;
        if (c.x1 - big.x0 < cleaning.H / 2 || c.x0 < rightEdge) break;
        cleaning.erase(j);
    }
}

// In a block of specks, the tiny ones that no ink band below confirms.
void eraseStraySpecks(Cleaning& cleaning, const Landmarks& marks) {
    constexpr int kManyComponents = 5;
    constexpr int kTinySide = 3;  // pixels
    if (2 * marks.specks <= cleaning.n || cleaning.n <= kManyComponents) return;
    BlockObject& block = cleaning.block;
    for (int k = 0; k < cleaning.n; ++k) {
        const ComponentEntry& c = cleaning.at(k);
        if (c.removed || widthOf(c) + 1 > kTinySide || heightOf(c) + 1 > kTinySide) continue;
        if (!LYT_TestInkBandBelow(c.x0, c.y0, widthOf(c) + 1, heightOf(c) + 1, block.image->rows, block.width,
                                  block.height, kInkBandBeside))
            cleaning.erase(k);
    }
}

// ---- edge fragments ------------------------------------------------------------------

struct EdgeView {
    Cleaning& cleaning;
    int h;  // block height
    int H;  // reference character height
    int e;  // how far a dot may float above its letter

    const ComponentEntry& at(int k) { return cleaning.at(k); }
    bool exists(int k) const { return cleaning.exists(k); }
};

// On one side: wholly above the neighbour, or at least H/4 above the entry beyond it.
bool clearsAbove(EdgeView& view, const ComponentEntry& c, int neighbour, int beyond) {
    if (liesAbove(c, view.at(neighbour))) return true;
    return view.exists(beyond) && c.y1 + view.H / 4 <= view.at(beyond).y0;
}

bool clearsBelow(EdgeView& view, const ComponentEntry& c, int neighbour, int beyond) {
    if (liesBelow(c, view.at(neighbour))) return true;
    return view.exists(beyond) && c.y0 >= view.at(beyond).y1 + view.H / 4;
}

bool isTopFragment(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    return c.y0 == 0 && c.y1 < view.h / 4 && clearsAbove(view, c, k - 1, k - 2) && clearsAbove(view, c, k + 1, k + 2);
}

bool isBottomFragment(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    return c.y0 > 3 * view.h / 4 && view.h - 1 - c.y1 <= view.H / 4 && clearsBelow(view, c, k - 1, k - 2) &&
           clearsBelow(view, c, k + 1, k + 2);
}

int inkInColumn(const BlockObject& block, int x, int top, int bottom) {
    if (x < 0 || x >= block.width) return 0;
    int count = 0;
    for (int y = std::max(top, 0); y <= bottom && y < block.height; ++y)
        if (block.image->rows[y][x]) ++count;
    return count;
}

// A mark over the previous letter, as an accent or the dot of a narrow letter.
bool isAccentOverPrevious(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    const ComponentEntry& prev = view.at(k - 1);
    const bool inside = c.x0 > prev.x0 && c.x1 < prev.x1;
    return inside && prev.y0 - c.y1 <= view.e && heightOf(c) > view.H / 8 && widthOf(c) > view.H / 8;
}

bool overlapsColumns(const ComponentEntry& a, const ComponentEntry& b) { return a.x0 <= b.x1 && b.x0 <= a.x1; }

// The top of a stem that the line's upper edge cut off, or the dot over a stem.
bool isStemTop(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    const BlockObject& block = view.cleaning.block;
    const int middle = (c.x0 + c.x1) / 2;
    for (int j : {k - 1, k + 1}) {
        const ComponentEntry& stem = view.at(j);
        if (heightOf(stem) < 2 * widthOf(stem)) continue;
        if (2 * widthOf(c) < 3 * widthOf(stem) && inkInColumn(block, middle, stem.y0, stem.y1) > view.H / 4) return true;
    }
    if (7 * widthOf(c) >= 8 * heightOf(c)) return false;
    for (int j : {k - 1, k + 1}) {
        const ComponentEntry& stem = view.at(j);
        if (!overlapsColumns(c, stem) || stem.y0 - c.y1 > heightOf(c) + 1) continue;
        const int rows = stem.y1 - stem.y0 + 1;
        if (10 * inkInColumn(block, middle, stem.y0, stem.y1) > 9 * rows) return true;
    }
    return false;
}

bool standsClearBetween(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    return c.x0 > view.at(k - 1).x1 && c.x1 < view.at(k + 1).x0;
}

// One of a row of like pieces: edges and height within 2 pixels of a neighbour's.
bool isLevelPiece(EdgeView& view, int k) {
    constexpr int kTolerance = 2;
    const ComponentEntry& c = view.at(k);
    for (int j : {k - 1, k + 1}) {
        const ComponentEntry& other = view.at(j);
        if (std::abs(c.x0 - other.x0) <= kTolerance && std::abs(c.x1 - other.x1) <= kTolerance &&
            std::abs(heightOf(c) - heightOf(other)) <= kTolerance)
            return true;
    }
    return false;
}

// Chinese text: only a thin fragment, or one lying below its wider neighbourhood, is
// taken for a piece of another line.
bool mayEraseInDoubleByte(EdgeView& view, int k) {
    const ComponentEntry& c = view.at(k);
    const ComponentEntry& prev = view.at(k - 1);
    const bool prevAllows = view.cleaning.block.idCardMode || heightOf(prev) <= 3 * widthOf(prev) || prev.x1 <= c.x0;
    if (widthOf(c) < view.H / 5 && prevAllows) return true;
    for (int j : {k - 3, k - 2, k + 2, k + 3})
        if (view.exists(j) && c.y0 < view.at(j).y1) return false;
    return true;
}

bool staysAsText(EdgeView& view, int k, bool top) {
    if (top && (isAccentOverPrevious(view, k) || isStemTop(view, k))) return true;
    if (!top && standsClearBetween(view, k)) return true;
    if (isLevelPiece(view, k)) return true;
    return isDoubleByteKind(view.cleaning.block.language) && !mayEraseInDoubleByte(view, k);
}

}  // namespace

int BLK_SplitIntoLines(BlockObject* block) {
    constexpr int kMinTallest = 15;
    constexpr int kMinSmall = 6;
    constexpr int kMinWidth = 10;
    if (!block || !block->image || !block->image->rows) return 0;
    const int n = cutRowBands(*block);
    // Joined and dropped cells stay in the array with their deleted flag, so the count
    // keeps naming every record; the live cells are counted apart.
    block->cellCount = static_cast<int16_t>(n);
    if (n < 2) {
        block->cellCount = 0;
        return 0;
    }
    const CellSums sums = sumCells(*block, n);
    const int A = static_cast<int>(sums.width / n);
    const int small = std::max(A / 3, kMinSmall);
    const bool column = sums.tallest >= std::max(A / 2, kMinTallest) && sums.height / n > small &&
                        A > std::max<long>(sums.height / (2 * n), kMinWidth);
    if (!column) {
        block->cellCount = 0;
        return 0;
    }

    block->charHeight = static_cast<int16_t>(A);
    const int G = static_cast<int>(sums.gap / (n - 1));
    int live = n;
    int narrow = 0;
    for (int i = 0; i < n; ++i) {
        CharBoxRecord& cell = block->cells[i];
        if (i > 0) {
            CharBoxRecord& prev = block->cells[i - 1];
            // Two pieces of one character, as the strokes of a character cut at an empty row.
            if (cell.gapLeft < std::max(A / 5, 3 * G / 4) && cell.y1 - prev.y0 < 3 * A / 2) {
                setCellBox(cell, cell.x0, prev.y0, cell.x1, cell.y1);
                prev.deleted = 1;
                --live;
            }
        }
        if (cell.h < small && cell.w < small) cell.deleted = 1;
        if (cell.w < small) ++narrow;
    }
    if (narrow >= 2 && 3 * narrow > live) {
        block->cellCount = 0;
        return 0;
    }
    block->refSize = static_cast<int16_t>(sums.height / live);
    return 1;
}

ComponentList* BLK_LabelBlockImage(BlockObject* block, uint8_t* count, unsigned char** rows) {
    if (count) *count = 0;
    if (!block || block->width < 1 || block->height < 1) return nullptr;
    if (!rows) rows = block->image ? block->image->rows : nullptr;
    if (!rows) return nullptr;
    BinImage view{};
    view.rows = rows;
    view.width = static_cast<uint16_t>(block->width);
    view.height = static_cast<uint16_t>(block->height);
    view.roiRight = static_cast<uint16_t>(block->width - 1);
    view.roiBottom = static_cast<uint16_t>(block->height - 1);
    if (LYT_LabelComponents(&view, 1, 0) < 1) return nullptr;
    uint8_t labels = 0;
    if (!LYT_CollectLabels(&view, &labels) || labels == 0) return nullptr;
    LabelBox* boxes = LYT_LabelRegion(&view, &labels);
    if (!boxes) return nullptr;

    auto* list = new ComponentList;
    list->entries.resize(labels);
    for (int i = 0; i < labels; ++i) {
        const LabelBox& box = boxes[i];
        ComponentEntry& entry = list->entries[i];
        entry.count = box.pixelCount;
        entry.x0 = box.left;
        entry.x1 = box.right;
        entry.y0 = box.top;
        entry.y1 = box.bottom;
        entry.width = static_cast<uint16_t>(box.right - box.left + 1);
        entry.height = static_cast<uint16_t>(box.bottom - box.top + 1);
    }
    MEM_Free(boxes);
    if (count) *count = labels;
    return list;
}

ComponentList* BLK_LabelAndClean(BlockObject* block) {
    constexpr int kSpeckFromHeight = 64;
    constexpr int kSmallBlockSpeck = 3;
    constexpr int kTallFromHeight = 45;
    constexpr int kTallCap = 15;
    if (!block) return nullptr;
    const int h = block->height;
    const int speck = h >= kSpeckFromHeight ? h / 16 : kSmallBlockSpeck;
    const int tall = h < kTallFromHeight ? h / 3 : kTallCap;

    uint8_t count = 0;
    ComponentList* list = BLK_LabelBlockImage(block, &count, nullptr);
    if (!list) {
        block->labelCount = 0;
        return nullptr;
    }
    Cleaning cleaning{*block, *list, count, block->charHeight};
    const Landmarks marks = noteLandmarks(cleaning, speck, tall);
    for (int k = 0; k < cleaning.n; ++k)
        if (isDotLine(cleaning.at(k)) || isFlatRule(cleaning, k)) cleaning.erase(k);
    eraseLeadingFragments(cleaning, marks);
    eraseTrailingFragments(cleaning, marks);
    eraseStraySpecks(cleaning, marks);

    block->labelCount = count;
    // The block driver reads the count as compCount until the labelling proper sets it.
    block->compCount = count;
    BLK_EraseEdgeFragments(block, list, count);
    return list;
}

int BLK_EraseEdgeFragments(BlockObject* block, ComponentList* components, int n) {
    if (!block || !components) return 1;
    n = std::min(n, components->count());
    const int H = block->charHeight;
    const bool latinAccents = block->language == kWesternLanguage || block->language == kCentralLanguage;
    Cleaning cleaning{*block, *components, n, H};
    EdgeView view{cleaning, block->height, H, latinAccents ? (H + H / 4) / 7 : H / 8};

    if (n >= 2) {
        ComponentEntry& last = cleaning.at(n - 1);
        const ComponentEntry& before = cleaning.at(n - 2);
        // A mark floating high after the last character: no longer live, its pixels stay.
        if (before.y0 - last.y0 > view.h / 4 && widthOf(last) < H / 4) last.removed = 1;
    }
    for (int k = 1; k + 1 < n; ++k) {
        if (cleaning.at(k).removed) continue;
        const bool top = isTopFragment(view, k);
        if (!top && !isBottomFragment(view, k)) continue;
        if (!staysAsText(view, k, top)) cleaning.erase(k);
    }
    return 1;
}

}  // namespace qx
