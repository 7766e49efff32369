// The walk that repairs what labelling broke apart: runs of dots, raised marks and
// quotation marks, doubled angle brackets, "()" squeezed into "0", digit runs split into
// digits, and the pieces of one Chinese character merged again.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// One walk over the working boxes, left to right; 1.
int MrBSp(LrcContext* context, BlockObject* block);
// Splits box i into digit boxes at its cut columns: the cuts used, or 0.
int MrSpDig(LrcContext* context, BlockObject* block, int i);
// The digits counted in the run from *i (splitting doubtful boxes after a label); *i ends
// on the run's last digit other than 1 and 0.
int LSP_DigitRunPass(LrcContext* context, BlockObject* block, int* i, int labelSkip);
// The letters and digits of an e-mail, web or path run from box i.
int LSP_ScanAddressRun(BlockObject* block, int i);
// True when box i is a field-label character followed by ':' with four boxes after it.
bool LSP_IsLabelColon(const BlockObject* block, int i);

}  // namespace qx
