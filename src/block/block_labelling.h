// Component labelling and first reading: the block's connected components become
// component boxes, one per character or per piece, with their labels written into the
// block image and small pieces merged into their characters; then every component box
// is read once.
#pragma once

#include "block/block_object.h"

namespace qx {

struct ComponentList;
struct LrcContext;

// Assigns the components of *list (labelled anew when list or *list is null) to the
// cells, writes the new labels into the block image and merges pieces. mode 1 joins
// more cells into one box. compCount (2 or more), or 0 on failure (compCount is then 0).
int BLK_ImageLabeling(BlockObject* block, int mode, ComponentList** list);
// Reads every component box from index 2 that no earlier pass scored 700 or more and
// stores code, score, read mode and candidates; 1.
int ReLabs(LrcContext* context, BlockObject* block);
// Gives a group of boxes cut from one component the component's reading back when that
// scored better than the group; unused is not read. 1.
int BLK_AdoptComponentReading(int unused, BlockObject* block);

}  // namespace qx
