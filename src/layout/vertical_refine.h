// Columns of vertically written text: a block marked vertical is cut into its separate
// text columns. Three more passes of the whole-page layout stand here: page-wide
// leaves cut into lines, tall leaves cut at the line pitch, and a count of tall and
// flat leaves.
#pragma once

#include "layout/layout_page.h"

namespace qx {

struct LytBlock;
struct LytContext;

// Cuts a vertical leaf into its text columns at blank column runs; H is the page height.
void LYT_RefineBlocks(LytBlock* block, unsigned char** rows, int H);
// Runs the line splitter on every leaf wider than nine tenths of the page and wider
// than tall; 0 for a null root, a tree without leaves or without memory.
int LYT_SplitPassD(LytContext* ctx, LytBlock* root, const LayoutPage& page);
// Cuts tall leaves into strips at the line pitch of the page; 0 when no pitch can be
// estimated.
int LYT_CutLinesByPitch(LytContext* ctx);
// Adds 1 to flat for every leaf at most 8 times as tall as wide, to tall for the others.
void LYT_CountTallWide(const LytBlock* block, int* flat, int* tall);

}  // namespace qx
