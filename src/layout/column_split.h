// The column splitter of the generic layout: every leaf is cut into columns where the
// text lines on the two sides of a white gap are not the same lines, and every column
// goes on to the line splitter.
#pragma once

#include "layout/layout_page.h"

namespace qx {

struct LytBlock;
struct LytContext;

// Cuts the leaves of the tree into columns and their columns into lines; 0 for a null
// root or without memory.
int LYT_SplitIntoColumns(LytContext* ctx, LytBlock* root, const LayoutPage& page, int languageCode);

}  // namespace qx
