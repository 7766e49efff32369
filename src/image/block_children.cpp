// The child-list operations of the layout splitters.
#include "image/block_children.h"

namespace qx {

LytBlock* appendChild(LytBlock& parent, int x, int y, int w, int h, int type) {
    const int count = parent.children ? parent.childCount : 0;
    LytBlock** slots = RGN_ResizeChildren(&parent, count + 1, count);
    if (!slots) return nullptr;
    LytBlock* child = RGN_NewNode(x, y, w, h, type);
    // The array already counts the new, still empty slot. Releasing the children hands that null
    // to RGN_Free, which ignores it, and leaves the parent a leaf.
    if (!child) {
        RGN_FreeChildren(&parent);
        return nullptr;
    }
    slots[count] = child;
    return child;
}

std::span<LytBlock*> childrenOf(const LytBlock& block) {
    // A null array with a nonzero count also gives an empty span.
    if (isLeaf(block)) return {};
    return {block.children, block.childCount};
}

}  // namespace qx
