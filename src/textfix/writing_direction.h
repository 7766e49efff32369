// Whether the text of the page lies on its side: the page's writing direction is settled
// on the first block that looks like a row of square Chinese characters, by reading its
// cells under both directions; and the letter statistics that decide which blocks get
// that test.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// Settles or applies the page's writing direction for the block; 1, or 0 when the test
// ran and kept the page's direction.
int ChaVID(LrcContext* context, BlockObject* block);
// Counts the code bytes of confident first readings into *confidentBytes and the doubtful
// tall boxes into *doubtfulCount; 1 when no tall, confidently read Latin box was found.
int LSP_CountAlphaChars(LrcContext* context, BlockObject* block, int* confidentBytes, int* doubtfulCount);

}  // namespace qx
