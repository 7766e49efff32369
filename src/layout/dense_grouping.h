// Two more drivers of the component-grouping family. They build a tall leaf's children
// from its dense cells (bytes with no run of 5 clear bits), which parts touching lines of
// light strokes, and then run the family's merge passes.
#pragma once

#include "layout/layout_page.h"

namespace qx {

struct LytBlock;

// For every ordinary leaf (not vertical, more than 5 cells wide, higher than 50 rows)
// under split blocks: with 20 to 500 dense components of a mean height above 9, whose
// usual ones are at most half the leaf high, each becomes a type 3 child and the merge
// passes run. mergeMode 0 runs the plain passes, any other value adds the group table.
void SEG_GroupComponentsC(LytBlock* block, const LayoutPage& page, int mergeMode);
// The same for leaves higher than 65 rows, starting from the page's components inside the leaf: 2 to 500 of them (a few only
// when they lie together, without a column gap wider than an eighth of the leaf), then
// 20 to 500 dense components whose typical height lies above 9 and within half the leaf.
void SEG_GroupComponentsD(LytBlock* block, const LayoutPage& page, int mergeMode);

}  // namespace qx
