// Small tests of the ink inside a box that the merge, split and correction passes decide
// by: where the ink starts on a few probe rows, how the top profile behaves at a box's
// ends, whether a wide box holds three stems, a stem beside a bulge; with them the
// candidate tests and box-array edits that go with these decisions.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

// First ink columns on the rows at h/2 and h/3 (the larger counts), three quarters down
// and the last two rows: 0 when one of the first three probes is empty, 1 when the
// three-quarter row starts left of the upper probe and of both bottom rows, else 2.
int BLK_CompareLowerLeftEdge(int x, int y, int w, int h, const BlockObject* block);
// First ink columns on the rows a quarter, half and three quarters down: 0 when one is
// empty, 1 when the middle row starts right of both others, else 2.
int BLK_IsMiddleIndented(int x, int y, int w, int h, const BlockObject* block);
// 2 when the top profile steps by more than max(h/12, 2) and less than h/3 over two
// columns somewhere in the left third of the box, else 1.
int BLK_HasLeftProfileStep(int x, int y, int w, int h, const BlockObject* block);
// 2 when the top profile rises toward the left over two steps at the right end of the
// box, 1 when it rises toward the right at the left end, else 0.
int BLK_TestProfileEnds(int x, int y, int w, int h, const BlockObject* block);
// 1 when, of the first three stems counted from the right, the rightmost is short (starts
// in the lower half) and the middle one is not; 0 otherwise.
int BLK_HasThreeStems(int x, int y, int w, int h, const BlockObject* block);
// Stem test beside a box's left side (side >= 0; side > 0 only the left) and right side
// (side <= 0); repaints a bulge next to the stem with the box's label. Answer 0 or 1.
int BLK_TestLeftStem(BlockObject* block, const CharBoxRecord* box, int side);

// 1 when one of the list's entries starts with the byte.
int BLK_HasCandidate(const ShortCandidates* list, int byte);
// The replacement code for the box behind text position: mode 1 a letter candidate of a
// box no taller than charHeight + 2, mode 0 a digit candidate of a box at least
// charHeight - 1 tall, mode 2 a Cyrillic candidate; else the code itself.
int BLK_PickCandByHeight(const uint8_t* map, int code, int position, int unused,
                         BlockObject* block, int mode);
// Positions below n where the ASCII capital of a[i] equals b[i]; 0 when all n match.
int TXT_CountUpperMatches(const char* a, int n, const char* b);

// Opens a copy of the record at index (0 <= index < count, index < 149) and raises the
// count; 0 when refused.
int BLK_InsertBoxRecord(CharBoxRecord* boxes, int index, int* count);
// Removes the record at index (0 <= index < count - 1, index < 149), clears the freed
// last record and lowers the count; 0 when refused.
int BLK_RemoveBoxRecord(CharBoxRecord* boxes, int index, int* count);
// 1 when a < b / 2, else whether the byte is a delimiter.
int TXT_IsShortOrDelimiter(int byte, int a, int b);

}  // namespace qx
