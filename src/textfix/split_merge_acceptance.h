// Whether neighbouring boxes are pieces of one character: the geometry of a pair, two
// small marks that make one punctuation mark, the re-reading of a pair's union and of a
// group of three to six boxes. A decider that accepts writes the merged reading into the
// first box; the caller folds the group into it.
#pragma once

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct LrcContext;

// What the geometry says of the pair b1, b2 (p before b1, q after b2, either null; A the
// mean confident width): 0 no merge, 1 merge, 2 merge with b1 the main piece.
int LSP_MergeKind(const BlockObject* block, const CharBoxRecord* b1, const CharBoxRecord* b2,
                  const CharBoxRecord* p, const CharBoxRecord* q, int meanWidth);
// 1 when the two small pieces make one punctuation mark, now held by b1.
int IsMr2SpS(LrcContext* context, BlockObject* block, CharBoxRecord* b1, const CharBoxRecord* b2);
// Reads the union of b1 and b2 and judges it against the pieces and their neighbours
// (q after b2, p before b1, either null; kind from LSP_MergeKind): the score of the
// accepted reading, now held by b1, or 0.
int Mr2Spok(LrcContext* context, BlockObject* block, CharBoxRecord* b1, const CharBoxRecord* b2,
            const CharBoxRecord* q, const CharBoxRecord* p, int kind);
// Grows a group of three to six boxes from box i and reads it: the number of boxes merged
// into box i, or 0.
int NSpMr(LrcContext* context, BlockObject* block, int i);

}  // namespace qx
