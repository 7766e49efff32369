// A Latin letter such as m, n, u or w that labelling cut into two boxes, each read as a
// narrow letter: the box of one text position joined with its previous or next box is
// read again, and a better joined reading rewrites the text, the boxes and the map.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct LrcContext;

// Join directions of MerWrCh's mode.
constexpr int kJoinPreviousOnly = -1;
constexpr int kJoinBoth = 0;
constexpr int kJoinNextOnly = 1;
constexpr int kJoinNextAndDropAfter = 2;  // also deletes the position after the pair

// Tries position p of the word [wordStart, wordEnd) joined with its previous box
// (mode <= 0) or next box (mode >= 0); cyrillic maps the readings to code page 1251. 1
// when text, map or boxes changed, else 0.
int MerWrCh(LrcContext* context, BlockObject* block, uint8_t* map, char* text, int wordStart, int wordEnd,
            int p, int mode, int cyrillic);

}  // namespace qx
