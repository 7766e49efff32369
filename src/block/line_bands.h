// Line band cutting: a layout node holding stacked text lines is cut into one band per
// line at the valleys of its row projection.
#pragma once

#include <cstdint>

#include "block/line_context.h"
#include "qxbcr.h"

namespace qx {

struct LytBlock;

// Bands one node gives at most.
constexpr int kMaxBands = 59;

// Cuts the node into bands of its full width, written to rects (kMaxBands entries). The
// band count (at least 1 for a valid node); 0 for a null argument or without memory.
int BLK_SplitNarrow(const LytBlock* node, const TMastImage* image, LineRect* rects, int language);
// The same scan in its plainer form: band start and end rows (page rows, kMaxBands
// entries each) and the count as the used count of the node's line table. 0.
int BLK_SplitNarrowStarts(LytBlock* node, const TMastImage* image, int* starts, int* ends, int language);

}  // namespace qx
