// The merge passes of the component-grouping family, open to the grouping drivers that
// build their children elsewhere: small neighbours, nearest neighbours on a line, the
// group table (when asked for), overlapping children, the cut of tall children (with the
// group table) and the reading order.
#pragma once

#include "layout/layout_page.h"

namespace qx {

struct LytBlock;

// Runs the passes over the leaf's type 3 children; typical is the typical component
// height of the leaf.
void SEG_MergeGroupedChildren(LytBlock& leaf, const LayoutPage& page, int typical, bool withGroupTable);

}  // namespace qx
