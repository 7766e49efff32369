// The touching-character splitter: a wide box of upright-stem letters (i l r t n u v m w)
// that labelling left in one piece is read from its stems, without the classifier. The
// stems are counted, and a reader for that count decides from the shape of each stem and
// of the joints between neighbours which letters the stems form and where to cut.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;

// Bytes of the caller's text buffer for a stem reading (readers clear 8 or 12 of them).
constexpr int kStemTextBytes = 12;
// Cut columns a caller passes room for; a reading writes at most six.
constexpr int kStemCutCapacity = 10;
// Stems the splitter's own count accepts; the quoted rewrite is handed up to 13.
constexpr int kStemCountCapacity = 20;

// Counts the stems of box x..x+w-1, y..y+h-1 into *count (in: capacity of starts and
// ends) with their start and end columns; 0 (and *count 0) for a stem wider than h/2 or
// at capacity, 0 with *count untouched when a gap between stems fails the joint test.
int SPL_EstimateCount(int x, int y, int w, int h, const BlockObject* block, int* count,
                      int* starts, int* ends);

// Letters of a wide box read from its stems into text (kStemTextBytes); the letter count,
// 0 for none. The cut columns are not passed back.
int SPL_SplitTouching(int x, int y, int w, int h, BlockObject* block, char* text);
// Reads the union (x, y, w, h) of boxes first..last, whose stems the caller counted, and
// puts one box per letter in their place; the number of new boxes, 0 when unchanged.
int SPL_SplitTouchingQuoted(int x, int y, int w, int h, BlockObject* block, int first,
                            int last, int stemCount);

// The readers by stem count. Each fills text (kStemTextBytes) with the letters, the
// letter count and letter count - 1 cut columns (both may be null) and returns a reading
// number, 0 for none. The numbers of the two- and three-stem readers name the reading
// (listed with their rules); for the others only nonzero counts. The two- and three-stem
// readers may mark the dot box of an "i" deleted.
int SPL_SplitInto2(int x, int y, int w, int h, BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto3(int x, int y, int w, int h, BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto4(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto5(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto6(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto7(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto8(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto9(int x, int y, int w, int h, const BlockObject* block, char* text,
                   int* letterCount, int* cuts);
int SPL_SplitInto10(int x, int y, int w, int h, const BlockObject* block, char* text,
                    int* letterCount, int* cuts);
int SPL_SplitInto11(int x, int y, int w, int h, const BlockObject* block, char* text,
                    int* letterCount, int* cuts);
int SPL_SplitInto12(int x, int y, int w, int h, const BlockObject* block, char* text,
                    int* letterCount, int* cuts);
int SPL_SplitInto13(int x, int y, int w, int h, const BlockObject* block, char* text,
                    int* letterCount, int* cuts);

}  // namespace qx
