// Chinese characters and Latin letters or digits that only the context tells apart
// ("丁" and "T", "十" and "+", "入人八" and "A", "口" and "0"): settled box by box from
// the two readings of each box, the sizes of its neighbours and the column profiles,
// without reading any box again.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// Repairs look-alikes between neighbours ("有P良" to "有限", "T"/"丁", "十"/"+", "间"/"问");
// the driver runs it twice with the same rules. 1.
int LSP_FixSimilarChars(LrcContext* context, BlockObject* block);
// Chooses between the first reading and the re-reading of each box by its Latin or
// Chinese neighbours (the "A" of "入人八", digits read as "口乙丫尸"). 1.
int LSP_SimilarShapeFix(LrcContext* context, BlockObject* block);

}  // namespace qx
