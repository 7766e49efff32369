// Shrinking leaves to the box of their ink. Only the page's cells are read: a block
// that reaches past the page sees blank cells there.
#include <algorithm>

#include "image/block_children.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

struct Page {
    unsigned char** rows;
    int W, H;

    bool rowHasInk(int y, int left, int right) const {
        if (y < 0 || y >= H) return false;
        const unsigned char* row = rows[y];
        for (int x = std::max(left, 0); x <= std::min(right, W - 1); ++x)
            if (row[x]) return true;
        return false;
    }
    bool columnHasInk(int x, int top, int bottom) const {
        if (x < 0 || x >= W) return false;
        for (int y = std::max(top, 0); y <= std::min(bottom, H - 1); ++y)
            if (rows[y][x]) return true;
        return false;
    }
};

void markEmpty(LytBlock& block) {
    block.empty = 1;
    block.w = 0;
    block.h = 0;
}

// Fits the rows; false when no ink row is left or the block is taller than the page.
bool shrinkRows(LytBlock& block, const Page& page) {
    const int left = block.x;
    const int right = block.x + block.w - 1;
    const int bottom = block.y + block.h - 1;
    int top = block.y;
    while (top <= bottom && !page.rowHasInk(top, left, right)) ++top;
    block.y = static_cast<int16_t>(top);
    block.h = static_cast<uint16_t>(bottom - top + 1);
    if (block.h == 0 || block.h >= page.H) return false;
    int last = bottom;
    while (last > top && !page.rowHasInk(last, left, right)) --last;
    block.h = static_cast<uint16_t>(last - top + 1);
    if (block.h == 0 || block.h >= page.H) return false;
    if (block.y + block.h - 1 >= page.H) block.h = static_cast<uint16_t>(page.H - block.y - 1);
    return true;
}

// Fits the columns over the block's rows; false when no ink column is left.
bool shrinkColumns(LytBlock& block, const Page& page) {
    const int top = block.y;
    const int bottom = block.y + block.h - 1;
    const int right = block.x + block.w - 1;
    int left = block.x;
    while (left <= right && !page.columnHasInk(left, top, bottom)) ++left;
    block.x = static_cast<int16_t>(left);
    block.w = static_cast<uint16_t>(right - left + 1);
    if (block.w == 0 || block.w >= page.W) return false;
    int last = right;
    while (last > left && !page.columnHasInk(last, top, bottom)) --last;
    block.w = static_cast<uint16_t>(last - left + 1);
    if (block.w == 0 || block.w >= page.W) return false;
    if (block.x + block.w - 1 >= page.W) block.w = static_cast<uint16_t>(page.W - block.x - 1);
    return true;
}

void shrinkLeaf(LytBlock& block, const Page& page) {
    if (!shrinkRows(block, page) || !shrinkColumns(block, page)) markEmpty(block);
}

}  // namespace

int LYT_ShrinkToInk(LytBlock* block, unsigned char** rows, int W, int H) {
    if (!block || !rows) return 0;
    if (isLeaf(*block)) {
        shrinkLeaf(*block, Page{rows, W, H});
        return 1;
    }
    for (LytBlock* child : childrenOf(*block))
        if (!LYT_ShrinkToInk(child, rows, W, H)) return 0;
    return 1;
}

}  // namespace qx
