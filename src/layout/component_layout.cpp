// The default layout: no projections, only the page's connected components. The parts
// of one character are joined, neighbouring characters of one line are linked into a
// group, every group and every pair of overlapping boxes becomes one box, and the boxes
// in reading order become the root's children.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "g2b/components.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/layout_context.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// Parts of one character lie within this many rows of each other.
constexpr int kStackedRows = 5;
constexpr int kNoLabel = -1;

struct BoxRecord {
    int left, right;   // right is one past the last column
    int top, bottom;   // bottom is one past the last row
    int height, width;
    int label;

    void fitSizes() {
        height = bottom - top;
        width = right - left;
    }
    void unite(const BoxRecord& o) {
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        fitSizes();
    }
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

using Boxes = std::vector<BoxRecord>;

// Merges record j into record i: the last record takes j's place.
void merge(Boxes& boxes, size_t i, size_t j) {
    boxes[i].unite(boxes[j]);
    boxes[j] = boxes.back();
    boxes.pop_back();
}

// Runs the pair scan, merging each pair the rule accepts and starting again from the
// first pair after every merge.
template <class Rule>
void mergeWhile(Boxes& boxes, Rule rule) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (rule(boxes[i], boxes[j])) {
                    merge(boxes, i, j);
                    merged = true;
                    break;
                }
    }
}

int smallerHeight(const BoxRecord& a, const BoxRecord& b) { return std::min(a.height, b.height); }

bool stackedParts(const BoxRecord& a, const BoxRecord& b) {
    const int half = smallerHeight(a, b) >> 1;
    const bool sameColumns = std::abs(a.left - b.left) < half && std::abs(a.right - b.right) < half;
    const bool touching = std::abs(b.top - a.bottom) < kStackedRows || std::abs(a.top - b.bottom) < kStackedRows;
    return sameColumns && touching;
}

bool sameLineNeighbours(const BoxRecord& a, const BoxRecord& b) {
    const int m = smallerHeight(a, b);
    const int eighth = m >> 3;
    const bool level = std::abs(a.top - b.top) < m / 2 && std::abs(a.bottom - b.bottom) < m / 2;
    const bool close = std::abs(b.left - a.right) < eighth || std::abs(a.left - b.right) < eighth;
    return level && close;
}

bool cornerInside(const BoxRecord& a, const BoxRecord& b) {
    return b.holds(a.left, a.top) || b.holds(a.right, a.top) || b.holds(a.left, a.bottom) ||
           b.holds(a.right, a.bottom);
}

bool overlapping(const BoxRecord& a, const BoxRecord& b) { return cornerInside(a, b) || cornerInside(b, a); }

void readingOrder(Boxes& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[j].top < boxes[i].top) std::swap(boxes[i], boxes[j]);
            const bool sameLine = std::abs(boxes[j].top - boxes[i].top) < smallerHeight(boxes[i], boxes[j]);
            if (sameLine && boxes[j].left < boxes[i].left) std::swap(boxes[i], boxes[j]);
        }
}

void labelLines(Boxes& boxes) {
    int next = 1;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!sameLineNeighbours(boxes[i], boxes[j])) continue;
            BoxRecord& a = boxes[i];
            BoxRecord& b = boxes[j];
            if (a.label == kNoLabel && b.label == kNoLabel) {
                a.label = b.label = next++;
            } else if (a.label == kNoLabel) {
                a.label = b.label;
            } else if (b.label == kNoLabel) {
                b.label = a.label;
            } else if (a.label != b.label) {
                const int old = b.label;
                for (BoxRecord& r : boxes)
                    if (&r != &b && r.label == old) r.label = a.label;
                b.label = a.label;
            }
        }
}

Boxes recordsOf(const ComponentList& comps, const TMastImage& image, const LytBlock& root) {
    Boxes boxes;
    const int rootRight = root.x + root.w;
    const int rootBottom = root.y + root.h;
    for (const ComponentEntry& c : comps.entries) {
        if (c.removed || c.x0 > image.width || c.x1 > image.width || c.y0 > image.height || c.y1 > image.height)
            continue;
        BoxRecord r{std::max(c.x0 - 1, 0), std::min(c.x1 + 1, rootRight), std::max(c.y0 - 1, 0),
                    std::min(c.y1 + 1, rootBottom), 0, 0, kNoLabel};
        r.fitSizes();
        boxes.push_back(r);
    }
    return boxes;
}

}  // namespace

int LYT_LayoutByComponents(LytContext* ctx) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->image->rows || !ctx->comps) return 0;
    LytBlock& root = *ctx->root;
    LYT_ShrinkToInk(&root, ctx->image->rows, pageCells(*ctx), pageRows(*ctx));
    Boxes boxes = recordsOf(*ctx->comps, *ctx->image, root);

    mergeWhile(boxes, stackedParts);
    readingOrder(boxes);
    labelLines(boxes);
    mergeWhile(boxes, [](const BoxRecord& a, const BoxRecord& b) { return a.label != kNoLabel && a.label == b.label; });
    mergeWhile(boxes, overlapping);
    readingOrder(boxes);
    if (boxes.size() <= 1) return 0;

    RGN_FreeChildren(&root);
    for (const BoxRecord& r : boxes)
        if (!appendChild(root, r.left, r.top, r.width, r.height)) break;
    root.type = kBlockSplit;
    root.x = 0;
    root.y = 0;
    return 1;
}

}  // namespace qx
