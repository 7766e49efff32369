// Digit-or-letter token repair: glyphs that read as either a digit or a letter (O 0,
// l 1 I, S 5 s, Z 2 z, 7 T) are settled alone by their neighbours, and runs of them by
// reading each run twice, as digits and as letters, and writing back the reading that
// the context, the scores or the general dictionary supports. The text length never
// changes.
#pragma once

namespace qx {

struct BlockObject;
struct OppEntry;

// One pass over the block's text, its terminator included.
void OPP_ResolveMixedTokens(BlockObject* block, const OppEntry* entry);

}  // namespace qx
