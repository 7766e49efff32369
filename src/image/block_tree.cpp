// The layout tree: creation of nodes, resizing of a node's child array and release of
// whole subtrees with everything they own.
#include "image/block_tree.h"

#include <algorithm>

#include "image/line_table.h"
#include "base/memory.h"

namespace qx {
namespace {

LytBlock** newChildArray(int count) { return MEM_New<LytBlock*>(count); }

void freeFirstChildren(LytBlock& block, int count) {
    for (int i = 0; i < count; ++i) RGN_Free(block.children[i]);
}

void dropChildArray(LytBlock& block) {
    MEM_Free(block.children);
    block.children = nullptr;
    block.childCount = 0;
}

}  // namespace

LytBlock* RGN_NewNode(int x, int y, int w, int h, int type) {
    auto* block = MEM_New<LytBlock>();
    if (!block) return nullptr;
    block->x = static_cast<int16_t>(x);
    block->y = static_cast<int16_t>(y);
    block->w = static_cast<uint16_t>(w);
    block->h = static_cast<uint16_t>(h);
    block->type = static_cast<uint8_t>(type);
    block->active = 1;
    block->marks = kMarkTextCandidate;
    return block;
}

void RGN_Free(LytBlock* block) {
    if (!block) return;
    LINE_FreeTable(&block->lines);
    RGN_FreeBuffer(block->buf1);
    RGN_FreeBuffer(block->buf2);
    RGN_FreeChildren(block);
    // Recognition owns the side record and frees it with its node tree.
    block->side = nullptr;
    MEM_Free(block);
}

void RGN_FreeChildren(LytBlock* block) {
    if (!block) return;
    if (block->children) freeFirstChildren(*block, block->childCount);
    dropChildArray(*block);
}

LytBlock** RGN_ResizeChildren(LytBlock* block, int newCount, int oldCount) {
    if (!block) return nullptr;
    // The caller states that the array holds no children.
    if (oldCount <= 0 && block->children) dropChildArray(*block);
    // The array holds childCount pointers; a larger old count would read past it.
    const int held = block->children ? std::min<int>(oldCount, block->childCount) : 0;
    // An array of no slots cannot be allocated: like any failed allocation, it ends with
    // the kept children freed.
    LytBlock** resized = newCount > 0 ? newChildArray(newCount) : nullptr;
    if (!resized) {
        if (block->children) freeFirstChildren(*block, held);
        dropChildArray(*block);
        return nullptr;
    }
    if (block->children) std::copy_n(block->children, std::min(newCount, held), resized);
    MEM_Free(block->children);
    block->children = resized;
    block->childCount = static_cast<uint16_t>(newCount);
    return resized;
}

void RGN_FreeBuffer(void* buffer) {
    if (buffer) MEM_Free(buffer);
}

}  // namespace qx
