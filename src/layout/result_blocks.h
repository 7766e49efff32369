// The result blocks of a layout: the leaves of the finished tree that recognition works
// through, collected depth-first, with stacked pieces of Chinese text joined, a shape
// test on what stands after the join, and isolated lines marked. Block coordinates are
// pixels here; the page is the packed page whose width field holds its bytes per row.
#pragma once

#include "qxbcr.h"

namespace qx {

struct LytBlock;

// What a leaf must measure to be collected.
struct LeafLimits {
    int minSide;  // pixels both ways
};

// Adds 1 for every leaf of the tree, empty and inactive ones included.
void LYT_CountLeaves(const LytBlock* root, int* count);
// The limits for leaves of the page.
LeafLimits LYT_GetLeafLimits(const TMastImage* page);
// Appends every acceptable leaf, depth-first, to the array (room for every leaf) and
// counts it; a leaf that is left out gets active 0 and a size of 0. Without a page the
// shape test is not made here (the layout stage makes it after the join).
void LYT_CollectLeaves(LytBlock* root, LytBlock** array, const TMastImage* page, int* count, const LeafLimits& limits);
// The shape test on the packed page: true refuses the block (rules, stripes, noise).
bool LYT_RejectLeaf(const LytBlock& block, const TMastImage& page);
// Joins the stacked pieces of one Chinese line into the upper one (language codes 6
// and 2 only; 0 for others, else 1).
int LYT_JoinLineBlocks(LytBlock** array, int count, const TMastImage* page, int languageCode);
// The shape test over the array after the stacked pieces are joined: a refused block gets
// active 0 and a size of 0 and leaves the array, which keeps its order; blocks a join
// emptied keep their slots. The number of blocks left.
int LYT_DropRefusedBlocks(LytBlock** array, int count, const TMastImage& page);
// Marks the blocks that stand alone as isolated lines; 1, or 0 for a null array or a
// count of 0.
int LYT_MarkIsolatedBlocks(LytBlock** array, int count, int languageCode);

// A simpler isolated-line mark: a block without a like block just above it.
int LYT_MarkIsolatedSimple(LytBlock** array, int count);
// Joins two narrow blocks stacked exactly above each other with nothing else inside the
// join; the number of joins.
int LYT_JoinStackedNarrow(LytBlock** array, int count, const TMastImage* page, int languageCode);
// LYT_JoinStackedNarrow for double-byte languages, then joins blocks that overlap
// strongly; the number of joins.
int LYT_JoinOverlapping(LytBlock** array, int count, const TMastImage* page, int languageCode);
// 100 x the mean length of the thinner horizontal ink runs on five rows of the block.
int LYT_StrokeWidthScore(const LytBlock& block, const TMastImage& page);

}  // namespace qx
