// The last cut of the generic layout: a leaf (a column or a band) is divided into text
// lines by its row projection. Around it stand the test that tells a column of
// vertically written text, the walk that splits every leaf, and small predicates that
// other stages ask of blocks.
#pragma once

#include "image/image_record.h"
#include "layout/layout_page.h"

namespace qx {

struct LytBlock;
struct LytContext;

// Cuts the block into text lines by its row projection; work holds at least h + 100
// ints. In the second pass each line then gets the band column analysis. 0 for a null
// block.
int SEG_SplitComponent(LytContext* ctx, LytBlock* block, const LayoutPage& page, bool secondPass, int* work);
// Runs the line splitter on every leaf of the tree; 0 for a null root or without memory.
int SEG_SplitAllLeaves(LytContext* ctx, LytBlock* root, const LayoutPage& page, bool secondPass);
// Raises width and height to the largest leaf width and height of the tree.
void SEG_MaxLeafSize(const LytBlock* block, int* width, int* height);
// True when an ordinary leaf is a column of vertically written text.
bool SEG_IsVerticalColumn(const LytBlock& block, const LayoutPage& page);
// True when the ink of the rectangle reads as horizontal lines rather than columns.
bool SEG_LooksHorizontal(const ImageRect& rect, const LayoutPage& page);
// A block low against the page (4h at most the page height), not vertical and more
// than twice as wide as high, in the block's own units.
bool SEG_IsShortWideBlock(const TMastImage* page, const LytBlock* block);
// For a leaf: wider than a sixth of the page; for a block with children: one child
// wider than a seventh. pageWidth in pixels, block widths in cells.
bool SEG_HasWideBlock(const LytBlock* block, int pageWidth);
// Hands type 1 of a block with children down to the children; the block becomes split.
void SEG_PropagateType(LytBlock* block);
// Grows every ordinary leaf up, down and to the right over ink that touches it.
void SEG_ExtendToTouchingInk(const LayoutPage& page, LytBlock* block, int languageCode);
// Appends the height of every leaf while count is below capacity; the sum of all leaf
// heights.
long SEG_CollectLeafHeights(const LytBlock* block, int* array, int* count, int capacity);

}  // namespace qx
