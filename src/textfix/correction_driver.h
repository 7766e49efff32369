// The correction of one recognised text block: measures the reference sizes that every
// repair pass bases its size tests on, runs the repair passes over the working boxes in
// their fixed order, builds the block text and hands it to the text repairs.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;
struct LytBlock;

// Runs the repair passes over the block and builds its text; the node is not read. 1.
int LSP_CorrectBlockText(LrcContext* context, LytBlock* node, BlockObject* block);
// The height of the block's confidently read, square Chinese characters (their mean, or
// their maximum when it stays close to the mean); stored in charHeight and returned.
int LSP_MeasureRefHeight(BlockObject* block);
// The width of the block's confidently read Chinese characters; stored in charWidth and
// returned.
int LSP_MeasureRefWidth(BlockObject* block);

}  // namespace qx
