// Separating text lines that stand too close for a row projection: separator paths are
// traced from the part of a leaf where its lines stand clearly apart along the emptiest
// rows, and the leaf is cut into the bands between them.
#pragma once

#include "layout/layout_page.h"

namespace qx {

struct LytBlock;

// Walks the tree; a leaf that is not vertical, at least 40 rows high and a sixth of the
// page wide, whose components have no column gap wider than an eighth of it and spread
// over at least a fifth of the page, is cut into one child per line when at least two
// separators could be traced through it.
void LYT_SplitCrowdedLines(const LayoutPage& page, LytBlock* block);

}  // namespace qx
