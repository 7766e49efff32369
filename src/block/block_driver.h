// The block recognition driver: cuts one layout line node into block rectangles and
// turns each into text through labelling, reading and the repair passes, storing every
// block's text as a line of the node.
#pragma once

#include "qxbcr.h"

namespace qx {

struct LrcContext;
struct LytBlock;

// Recognises the node on the page image (set with ENG_SetInputImage). 1 when every
// rectangle was handled, 0 when preparing the lines, creating a block or measuring it
// failed, 3 when the host cancelled. The fourth argument of some callers is not read.
int BlockRecog(LrcContext* context, LytBlock* node, TMastImage* image, int unused = 0);

}  // namespace qx
