// The split of boxes too wide for one character: how many characters a wide box holds,
// where to cut it, whether its pieces read better than the whole, and the halving of a
// dash that spans two character widths.
#pragma once

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct LrcContext;

// The split pass over the working boxes; 1.
int LSP_SplitWideChars(LrcContext* context, BlockObject* block);
// The number of characters box c holds (0: not worth splitting); c may be widened over
// its neighbour n (and nn) or p, which then count as part of it. Neighbours may be null.
int LSP_EstimateSplitWidth(const BlockObject* block, CharBoxRecord* c, const CharBoxRecord* n,
                           const CharBoxRecord* p, const CharBoxRecord* nn);
// Fills cuts with k - 1 columns of least ink that part c into k equal pieces; 1 when
// found, 0 for pieces too narrow or (with checkWidth) a width that is no k characters.
int LSP_FindSplitColumns(const BlockObject* block, const CharBoxRecord* c, int* cuts, int k, int checkWidth);
// Reads the k pieces of c between the cuts into the scratch records after the working
// boxes; 1 when they are accepted (modes 0 to 3 set how strict), else 0.
int NSpReok(LrcContext* context, BlockObject* block, const CharBoxRecord* c, const int* cuts, int k, int mode,
            const CharBoxRecord* p);
// Cuts box i (c) in two at the column of lowest top ink when both halves read
// confidently; 1 when done (the right half is inserted after it).
int LSP_SplitWideBoxes(LrcContext* context, BlockObject* block, CharBoxRecord* c, int i);

}  // namespace qx
