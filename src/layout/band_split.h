// The band and column passes of the generic layout: a block is cut into horizontal
// bands and vertical columns by the projections of its ink, and the pieces are handed
// on to one another and finally to the line splitter.
#pragma once

#include <vector>

#include "image/image_record.h"
#include "layout/layout_page.h"
#include "layout/profile_segments.h"

namespace qx {

struct LytBlock;
struct LytContext;

// Modes of the wide-page splitter.
enum WideSplitMode : int {
    kSplitAtWideGaps = 0,   // columns at every wide gap
    kSplitAtWidestGap = 1,  // one cut at the widest gap
};

// The band splitter: bands at blank row runs, each handed to the line splitter, the
// wide splitter or the band column analysis. The last pass's result, 1 when none ran,
// 0 for a null block or component list or without memory.
int SEG_ProcessBlock(LytContext* ctx, LytBlock* block, const LayoutPage& page);
// The wide-page splitter: columns at wide blank column runs. The last pass's result, 1
// when none ran, 0 for missing arguments or without memory.
int LYT_SplitBlocksWide(LytContext* ctx, LytBlock* block, const LayoutPage& page, int mode);
// The column analysis of one band: cuts it where the lines on the two sides of a gap
// are not the same lines, then hands each part to the line splitter.
void LYT_SplitMergeByProjection(LytContext* ctx, LytBlock* parent, LytBlock* band, const LayoutPage& page);
// True when the block consists of columns of vertical text; their column ranges (page
// cells) are returned in columns. counts are the block's column ink counts capped at 3.
bool LYT_DetectVerticalColumns(unsigned char** rows, const ImageRect& rect, const int* counts, RangeList& columns);

// Column passes of the whole-page layout: leaves whose pieces form separate columns
// are split.
int LYT_SplitPassB(LytContext* ctx, LytBlock* root, const LayoutPage& page);
int LYT_SplitPassC(LytContext* ctx, LytBlock* root, const LayoutPage& page);
// Splits leaves with a blank stretch from the left edge in their middle rows into an
// upper left, a lower left and a right part.
void LYT_ArrangeBlocks(LytContext* ctx, LytBlock* block, const LayoutPage& page);
// Replaces children left with a single non-empty child by it and drops empty ones.
void LYT_CleanEmptyGrandchildren(LytBlock* block);

}  // namespace qx
