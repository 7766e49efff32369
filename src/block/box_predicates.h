// The small questions and edits that the character-box passes share: is a code in one of
// the fixed GBK sets, does a reading fit the size of its box, how much ink a rectangle of
// the block image holds, the Chinese re-reading of a rectangle with the reload of a box's
// long candidate list, and the two edits of the working box array (fold a run of boxes
// into one, put pieces in place of one box).
#pragma once

#include <cstdint>

#include "block/block_object.h"
#include "qxbcr.h"

namespace qx {

struct LrcContext;

// ---- Character sets and code tests (codes are zero-terminated GBK or ASCII) ----

// 1 for a two-byte code whose lead byte is 0xB0 or above (a Chinese character).
int GBK_IsHanziCode(const char* code);
// 0 below lead byte 0xB0; else 1 unless the code is one of the flat characters, whose
// height says nothing of the line ("一二口白" with swapped axes, "卜日及自月白口目了" else).
int GBK_IsInShapeSet(const char* code, int axesSwapped);
// 1 for a full-width Latin letter (lead 0xA3, trail 0xC1 to 0xFA).
int GBK_IsFullwidthLetter(const char* code);
// 1 for a two-byte small mark: comma, apostrophe, middle dot, full stop.
int GBK_IsSmallPunct(const char* code);
// 1 for a two-byte Chinese punctuation mark, bracket or full-width sign.
int LSP_IsCjkPunct(const char* code);
// 1 for the characters that a wrong merge of two pieces typically reads as.
int GBK_IsFalseMergeChar(const char* code);
// 1 for the characters made of several separate parts (stacked ones with swapped axes,
// side-by-side ones otherwise), which labelling tends to cut apart.
int GBK_IsMultiPartChar(const char* code, int axesSwapped);
// 1 for a code below lead byte 0xB0, "一" or "厂": no Chinese character of full shape.
int LSP_IsNotHanzi(const char* code);
// Over the bytes after the first: letters >= max(non-blank bytes / 4, 2), or exactly one
// letter with fewer than 7 digits.
int TXT_HasEnoughLetters(const char* text);

// ---- Size tests (H the reference character height) ----

// 1 when the box is no larger than H/4 both ways.
int LSP_IsDotBox(const CharBoxRecord& box, int H);
// 1 when the code is a punctuation mark by the size of its box; a "：" wider than H/2 is
// rewritten to "二" on the way (code must be writable).
int LSP_IsPunctBySize(char* code, int w, int h, int H, int axesSwapped);
// 1 when the code may stand for a Chinese character in this box of the block.
int LSP_IsHanziBox(char* code, const CharBoxRecord& box, const BlockObject& block);
// 1 when the reading fits the box (w and h exchanged with swapped axes).
int LSP_CheckPunctBox(const char* code, int w, int h, int H, int axesSwapped);

// ---- Ink and profile tests on the block image (one byte per pixel) ----

// Mode 1: the most ink pixels in one row of the rectangle; else the most in one column.
int BLK_CountInkInRect(const TMastImage* image, int x0, int y0, int x1, int y1, int mode);
// The fewest ink pixels in one row of the rectangle (x1 - x0 when no row has fewer).
int BLK_MinInkInRows(const TMastImage* image, int x0, int y0, int x1, int y1);
// 1 when a dot stands below the box (the dot of '!' or '?'): ink just below it, or, for a
// '9' or a box whose middle column crosses two strokes, an empty row in its lowest quarter.
int BLK_HasInkBelow(const BlockObject* block, int x0, int y0, int x1, int y1, int code);
// For '7': 1 when enough columns of the middle half cross three strokes (the bar of a
// '?'); any other code: BLK_HasInkBelow.
int BLK_CheckSevenBar(const BlockObject* block, int x0, int x1, int y0, int y1, int code);
// 1 when the profile's minimum over the box's left third and over its right half differ
// by at most h/8 (h >= 16) or by less than 3.
int BLK_IsFlatRun(const CharBoxRecord& box, const int32_t* profile);
// Widens a recognition window by one row at the bottom (and one column at the right with
// rightToo) when its last row (column) holds ink and the window is long enough for the
// classifier's normalised size; kept inside the context's current block.
void LSP_FindInkSpan(const LrcContext* context, int x0, int* x1, int y0, int* y1, bool rightToo);

// ---- Re-reading and box-array edits ----

// Reads the rectangle with the Chinese line reader (labels -1: any ink; mode 0 or 4) into
// code (four bytes) and score and keeps the reader's kind byte in the context; a reading
// "夭" is turned into "天" with the candidates swapped. tag is not read. 1.
int BLK_RecognizeBoxEx(LrcContext* context, char* code, uint16_t* score, TMastImage* image, int x0, int y0,
                       int x1, int y1, int label, int secondLabel, int mode, const char* tag);
// Reloads the box's long candidates from the last reading: distinct codes in order, up to
// the first empty one, at most kLongCands.
void LSP_ScanBoxRow(const LrcContext* context, CharBoxRecord* box);
// Box i takes the rows and the right edge of boxes i..i+n-1 (its w and h stay); the boxes
// after the run move down. The new boxCount; nothing changes for a run outside the list.
int LSP_MergeBoxRun(BlockObject* block, int i, int n);
// The boxes after i move up by n - 1 and the n scratch records from boxCount + offset are
// copied to i..i+n-1. The new boxCount; refused (count unchanged) when the list or the
// scratch records would pass the end of the array.
int LSP_InsertBoxes(BlockObject* block, int i, int n, int offset);
// 1.
int LSP_AlwaysTrue();

// The code type (pattern kind) of the Chinese recogniser in use for the block: the one
// the reader prefers, else the one that gave the last reading, else the first of the
// chain; 0 without one.
int chineseCodeType(const LrcContext* context);
// From this code type on the Chinese data read tall boxes best in recognition mode 4.
constexpr int kTallModeCodeType = 8;
constexpr int kReadModeTall = 4;

}  // namespace qx
