// The rebuild of a recognised block's working box list before the repair passes: the
// first readings of the cells (identity cards) or of the labelled boxes (other cards) are
// copied into boxes, doubtful ones are read again with the Chinese reader, and box by box
// the reading that the block text will use is chosen.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// Rebuilds boxes from the cells start.. (identity cards) or through SvLaSp; the cells
// processed when the line reads as a labelled field, else 0.
int LSP_RemergePass(LrcContext* context, BlockObject* block, int start);
// The same rebuild from the labelled boxes, for every card but identity cards.
int SvLaSp(LrcContext* context, BlockObject* block);
// Per box, keeps the Chinese re-reading or goes back to the first reading by the letters
// and sizes around it; 1.
int LSP_ChooseReading(LrcContext* context, BlockObject* block);
// The cell where a line of large characters gives way to smaller ones below it, 0 when
// there is none.
int LSP_CheckWideGap(const BlockObject* block);
// Sets *flag to 1 when the cell, after two Chinese output boxes (k is the output index),
// should be read again as one character; 1.
int LSP_TestPrevHanziPair(const BlockObject* block, int cell, int* flag, int k);
// The same test for a labelled box of compBoxes; 1.
int LSP_TestPrevHanziPair2(const BlockObject* block, int rawBox, int* flag, int k);
// A telephone or mail label in the first boxes followed by confident digits: with check 0
// the block text becomes the label and the saved text after it (1); with check 1 only the
// answer. 0 when there is no such label.
int LSP_CheckWordPair(LrcContext* context, BlockObject* block, int i, int check);
// Writes the rest of a company or address word after its first character ("有" gives
// "限公司", "地" gives "址", kind 2 "理") into the boxes from *box on, from the cells from
// *cell on; both indices move past what was written. 1.
int LSP_FixCompanyWords(BlockObject* block, int* cell, int* box, int n, int kind);

}  // namespace qx
