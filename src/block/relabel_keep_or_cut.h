// Whether a labelled component is one character (maybe with a repaired code) or a run of
// touching characters to be cut, and the building of the working boxes from the
// components and the cut list.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// The pass mark of the pieces of a cut component.
constexpr int kCutPieceMark = 1;

// Applies the keep-or-cut rules to component i (it may rewrite the component's code and
// score); true when the component is to be cut.
bool shouldCutComponent(LrcContext* context, BlockObject* block, int i);
// Makes boxes from the components and the cut list (at most kBoxCapacity - 1); returns
// their number and leaves it in boxCount.
int buildBoxesFromComponents(const LrcContext* context, BlockObject* block);
// Writes the piece xa..xb of component i, tightened to the component's ink, as box n;
// n + 1, or n when the box array is full. The fourth argument is not used.
int BLK_AddPieceBox(BlockObject* block, int n, int i, int unused, int xa, int xb, int ya,
                    int yb, int mark);

}  // namespace qx
