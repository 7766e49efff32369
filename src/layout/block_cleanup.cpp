// The closing passes of a layout: pixel units and the removal of empty blocks.
#include "image/block_children.h"
#include "layout/tree_passes.h"

namespace qx {

// Rows are already pixels, so y and h stay. It must run once per tree, as a second run would scale
// again; x has to stay below 4096 to fit 16 bits.
void LYT_ScaleToPixels(LytBlock* block) {
    if (!block) return;
    block->x = static_cast<int16_t>(block->x * 8);
    block->w = static_cast<uint16_t>(block->w * 8);
    for (LytBlock* child : childrenOf(*block)) LYT_ScaleToPixels(child);
}

// An inner block returns true whatever it holds, which merely makes its parent look for flagged
// children.
bool LYT_RemoveEmptyBlocks(LytBlock* block) {
    if (!block) return false;
    if (isLeaf(*block)) return block->empty == 1;
    bool reported = false;
    for (LytBlock* child : childrenOf(*block))
        if (LYT_RemoveEmptyBlocks(child)) reported = true;
    if (reported) LYT_DropFlaggedChildren(block, 0);
    return true;
}

// An n of 0 asks for a count first; another value skips it.
void LYT_DropFlaggedChildren(LytBlock* block, int n) {
    if (!block || isLeaf(*block)) return;
    if (n == 0) {
        for (LytBlock* child : childrenOf(*block))
            if (child && child->empty) ++n;
        if (n == 0) return;
    }
    // Survivors move forward in place, as kept never passes the slot being read: A, empty, B
    // becomes A, B, null.
    int kept = 0;
    for (LytBlock* child : childrenOf(*block)) {
        if (child && child->empty) RGN_Free(child);
        else block->children[kept++] = child;
    }
    for (int i = kept; i < block->childCount; ++i) block->children[i] = nullptr;
    block->childCount = static_cast<uint16_t>(kept);
    if (kept == 0) RGN_FreeChildren(block);
}

}  // namespace qx
