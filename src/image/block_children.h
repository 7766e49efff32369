// Small operations on a block's child list that every splitter of the layout shares:
// appending a child and walking the leaves of a tree.
#pragma once

#include <span>

#include "image/block_tree.h"

namespace qx {

// Appends a new child; null when memory runs out, and then every child of the parent
// has been released.
LytBlock* appendChild(LytBlock& parent, int x, int y, int w, int h, int type = kBlockOrdinary);
// The block's children as a span (empty for a leaf).
std::span<LytBlock*> childrenOf(const LytBlock& block);
// A leaf has no children or no child array.
inline bool isLeaf(const LytBlock& block) { return block.childCount == 0 || block.children == nullptr; }

}  // namespace qx
