// Operations on character boxes that every box pass shares: reading one box with the
// character recogniser, taking over the reader's short candidate list, writing a
// corrected code into a box, tightening a box or a row range to its ink, telling where
// a box's horizontal bar lies, and looking a word up in a dictionary.
#pragma once

#include <cstdint>

#include "block/block_object.h"
#include "qxbcr.h"

namespace qx {

struct DictionaryRecord;
struct LrcContext;

// Boxes from this index on are never written by BLK_AssignBoxCode.
constexpr int kAssignableBoxes = 150;
// Bytes of a word that MatchDIC compares.
constexpr int kMatchWordBytes = 29;

// Reads the rectangle x0..x1, y0..y1 (inclusive) of image with the English reader:
// label -1 takes all ink of the rectangle. Writes the best code (at most three bytes,
// zero-terminated; code needs four bytes) and its score, refreshes the reader's short
// list and stores the read mode in the context. unusedHeight and tag are not read. 1.
int BLK_RecognizeBox(LrcContext* context, char* code, uint16_t* score, TMastImage* image, int16_t x0, int16_t y0,
                     int16_t x1, int16_t y1, int16_t label, int16_t unusedHeight, int16_t secondLabel,
                     const char* tag);
// Copies the reader's short list (distinct codes of the last reading, best first) into
// destination, usually a box's cands.
void BLK_CopyCandidates(const LrcContext* context, ShortCandidates* destination);
// Copies the first five entries of the main recogniser's list, repeats included, with
// their scores and the count into destination.
void BLK_CopyFullCandidates(const LrcContext* context, ShortCandidates* destination);
// Writes the first byte of text into box index of boxes (kBoxCapacity records); modes
// 1/2 and -1/-2 also take over the next or previous one or two boxes, 4 and -4 write the
// neighbour's first byte. 0 when index is out of range or the box holds a two-byte code.
int BLK_AssignBoxCode(CharBoxRecord* boxes, int index, int textPosition, const char* text, int mode);
// Moves y0 and y1 of the box to the ink of labels a and b (a = -1: any ink), dropping
// specks cut off by an empty row. 0 for a box too small to work on, else 1.
int BLK_TightenBox(BlockObject* block, int a, int b, int* x0, int* y0, int* x1, int* y1);
// Shrinks top..bottom to the rows with ink in columns x0..x1; an empty range gives
// bottom = top - 1.
void BLK_TightenRowRange(const TMastImage* image, int x0, int x1, int* top, int* bottom);
// Where the box's bar lies: -1 the top band holds the widest row of ink, 1 the bottom
// band, 0 neither or h < 4.
int BLK_HasInkInRange(const TMastImage* image, int x, int y, int w, int h);
// Index of the dictionary entry that equals word (upper-cased by the dictionary's
// language, first 29 bytes); 0 when none or for a null or empty argument.
int MatchDIC(const char* word, const DictionaryRecord* dictionary);
// MatchDIC on the default dictionary of the context's recognition resources.
int DIC_MatchDefault(const char* word, const LrcContext* context);

}  // namespace qx
