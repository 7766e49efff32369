// Small questions the correction passes and block recognition ask of a recognised line:
// is a two-byte character in a set, does the line begin with a field label or hold a
// Chinese field keyword, are the boxes of a span digits, which boxes a span covers; with
// them the repair of Chinese labels next to numbers, word-case unification, dictionary
// look-ups over candidate pairs, the rebuild of the cells from the final boxes, and two
// splits that cut a box, or re-read a span of boxes, with fresh readings.
#pragma once

#include <cstdint>

#include "block/block_object.h"

namespace qx {

struct DictionaryRecord;
struct LrcContext;

// A rectangle of four i16, inclusive.
struct BoxRect {
    int16_t x0, y0, x1, y1;
};

// 1 when the two-byte character is one of the list's pairs (a zero-terminated string of
// two-byte characters); 0 for an empty list.
int GBK_CharInList(const char* character, const char* list);
// 1 for the characters of simple shape that the recogniser confuses with one another.
int GBK_IsSimilarShapeChar(const char* character);
// 1 when the text begins with a Chinese contact word (e-mail, pager, extension, ...).
int BCR_IsContactWordCn(const char* text);
// 1 when the text holds a Chinese business-card field keyword anywhere.
int BCR_HasFieldKeywordCn(const char* text);
// 1 when, after leading spaces and dots, the text begins with an English field label.
int BCR_StartsWithFieldLabel(const char* text);
// 1 when the text is a web or e-mail line, or begins with an English field keyword.
int BCR_HasEnglishFieldKeyword(const char* text);
// Repairs Chinese telephone, fax and post-code labels next to numbers in place; text is a
// block text buffer (kBlockTextBytes), within which the repair may lengthen it; 1.
int BCR_RepairLineCn(char* text, int length);
// 1 when the block's line reads as a labelled field, or has too many weak boxes.
int BCR_CountLabelChars(const BlockObject* block);
// Gives each ASCII word one case for its case-alike letters, by the clues it holds; 1.
int TXT_UnifyWordCase(char* text);
// 6 when six digit-like characters (digits, l I 1, o O 0) follow each other, else 0.
int TXT_HasDigitLikeRun6(const char* text);
// 1 when more than max(boxCount / 8, 2) working boxes with score 0 are taller than
// charHeight.
int BLK_HasEnoughTallBoxes(const BlockObject* block);
// 1 when five of the (at most 11) boxes from first on read digit-like in code2.
int BLK_HasDigitLikeRun(const BlockObject* block, int first);
// Mean width of the confidently re-read boxes between H and 3H/2 wide; 0 when none.
int BLK_AvgConfidentWidth(const BlockObject* block);
// 1 when the first box of boxes (one of the block's arrays) holding the rectangle is
// unread or alphanumeric; 0 when none before the rectangle's right edge holds it.
int BLK_IsRectInAlnumBox(const BoxRect& rect, const CharBoxRecord* boxes, const BlockObject* block);
// For the first box of boxes holding the rectangle: 0 when its score2 is below 300, else
// 1 when its code2 is a two-byte code; 0 when no box holds it.
int BLK_IsRectInCjkBox(const BoxRect& rect, const CharBoxRecord* boxes, const BlockObject* block);
// The working boxes (of from..to-1) that span final boxes a..b; 1.
int BLK_FindBoxSpan(const BlockObject* block, int from, int to, int a, int b, int* first, int* last);
// For k = 1..n-1: when (A's long candidate k, B's code2) is a word, A's long score k plus
// B's score2; 0 when none is.
int DIC_MatchCandWithNext(const DictionaryRecord* dictionary, const CharBoxRecord* a,
                          const CharBoxRecord* b, int n);
// From *indexA + 1 on, the first (A's long candidate, one of B's first four) that is a
// word: stores both indices and returns the sum of their long scores; 0 when none.
int DIC_MatchCandPair(const DictionaryRecord* dictionary, const CharBoxRecord* a,
                      const CharBoxRecord* b, int* indexB, int* indexA);
// Gathers the final boxes of cells from..to-1 into them again; with from >= 1 also sets
// the reference sizes to the mean cell width and derives the thresholds again; 1.
int LSP_RebuildCells(BlockObject* block, int from, int to);

// Tries to cut the box at its heaviest inner column into two characters read again; on
// success *outCount is 2, the halves stand in the scratch records boxCount + 2 and
// boxCount + 3 of the working boxes, and the answer is 1. 0 (and no change) otherwise.
int ReSplits(LrcContext* context, BlockObject* block, const CharBoxRecord* box, int* outCount);
// Reads again the final boxes from the one starting at the box's x0 up to the box's x1,
// joining a weak half of a middle split with its partner, and copies them behind the
// working boxes (from boxCount + the number visited on); *outCount is the number
// visited. 1, or 0 when the span has no start or a box alone reads too weakly.
int SvSp(LrcContext* context, BlockObject* block, const CharBoxRecord* box, int* outCount);

}  // namespace qx
