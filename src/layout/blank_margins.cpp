// Blank margins: recognition cuts a line image out of its block, and two blank rows or
// cells around the ink keep the strokes at the edge whole.
#include <algorithm>

#include "image/block_children.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

constexpr int kMargin = 2;

// Both ends of the ranges are included.
bool blank(int left, int top, int right, int bottom, unsigned char** rows, int W, int H) {
    return LYT_IsBlankRect(rectOf(left, top, right, bottom), rows, W, H) == 1;
}

// The sides are handled in the order top, bottom, left, right, and each test uses the rectangle as
// already grown, so the side strips cover the new rows too.
void addMargins(LytBlock& b, unsigned char** rows, int W, int H) {
    const int right = b.x + b.w - 1;
    const int columnsRight = std::min(right, W - 1);
    // A block at row 1 leaves a strip of one row, which LYT_IsBlankRect rejects; the top therefore
    // moves by the full margin or not at all, and y and h stay in step.
    const int above = std::max(b.y - kMargin, 0);
    if (blank(b.x, above, columnsRight, b.y - 1, rows, W, H)) {
        b.y = static_cast<int16_t>(above);
        b.h = static_cast<uint16_t>(b.h + kMargin);
    }
    const int below = b.y + b.h;
    if (blank(b.x, std::min(below, H - 1), columnsRight, std::min(below + kMargin, H - 1), rows, W, H))
        b.h = static_cast<uint16_t>(b.h + kMargin);
    const int bottom = b.y + b.h - 1;
    const int before = std::max(b.x - kMargin, 0);
    if (blank(before, b.y, b.x - 1, bottom, rows, W, H)) {
        b.x = static_cast<int16_t>(before);
        b.w = static_cast<uint16_t>(b.w + kMargin);
    }
    const int after = b.x + b.w;
    if (blank(std::min(after, W - 1), b.y, std::min(after + kMargin, W - 1), bottom, rows, W, H))
        b.w = static_cast<uint16_t>(b.w + kMargin);
    // Keeps x + w at no more than W - 1 after the growth: with W = 100, x = 10 and w = 90, the
    // width becomes 89. The next line does the same for rows.
    if (b.x + b.w >= W) b.w = static_cast<uint16_t>(W - b.x - 1);
    if (b.y + b.h >= H) b.h = static_cast<uint16_t>(H - b.y - 1);
}

}  // namespace

int LYT_IsBlankRect(const ImageRect& rect, unsigned char** rows, int W, int H) {
    if (!rows) return 0;
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, W - 1);
    const int bottom = std::min<int>(rect.bottom, H - 1);
    // A strip squeezed to one line by the page edge is no margin.
    if (right <= left || bottom <= top) return 0;
    // One nonzero cell is enough to refuse the margin.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rows[y][x]) return 0;
    return 1;
}

// Margins go to leaves alone; inner blocks keep their rectangle, so a child may reach beyond its
// parent afterwards. Vertical leaves are left as they are.
void LYT_AddBlankMargins(LytBlock* block, unsigned char** rows, int W, int H) {
    if (!block || !rows) return;
    if (!isLeaf(*block)) {
        for (LytBlock* child : childrenOf(*block)) LYT_AddBlankMargins(child, rows, W, H);
        return;
    }
    if (!block->vertical) addMargins(*block, rows, W, H);
}

}  // namespace qx
