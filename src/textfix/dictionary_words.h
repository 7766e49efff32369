// Pairs of neighbouring Chinese characters that form no word of the word dictionary,
// while a pair of their long candidates does, take those candidates; the pair across
// the end of the previous block and the start of this one is tried once per block.
#pragma once

namespace qx {

struct BlockObject;
struct DictionaryRecord;
struct LrcContext;

// Walk directions of LSP_DictWordMatch.
constexpr int kDictWalkBlock = 1;      // the pairs of the block
constexpr int kDictAcrossBlocks = -1;  // only the pair (previous block's last box, first box)

// The dictionary step of the block correction; sets the dictionary's language to the
// block's first. 1.
int LSP_DictWordPass(DictionaryRecord* dictionary, BlockObject* block, LrcContext* context);
// Replaces misread pairs by candidate pairs that are words, walking in direction; 1, 0
// without a dictionary or with too few boxes.
int LSP_DictWordMatch(DictionaryRecord* dictionary, int direction, BlockObject* block, LrcContext* context);

}  // namespace qx
