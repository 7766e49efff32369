// The relabel pass of a Latin-path block: it turns the labelled components, each read
// once as a whole, into the working character boxes. It decides per component whether
// it stays whole or is cut, cuts it, re-estimates the character height and the letter
// case from the new boxes, re-reads the pieces, and splits boxes whose reading is
// doubtful. This header also holds the small tests that its steps share.
#pragma once

namespace qx {

struct BlockObject;
struct LrcContext;

// Records the dictionary word pass walks.
constexpr int kDictWalkComponents = 0;  // compBoxes from the first component on
constexpr int kDictWalkBoxes = 1;       // boxes from 0 on

// Cuts the components into boxes and improves them; returns the new boxCount.
int BLK_ReLabPass(LrcContext* context, BlockObject* block);
// Re-estimates charHeight, the height means and capitalsFlag from the boxes; returns
// the estimate before the adjustment for the GBK languages.
int BLK_ReestimateHeights(BlockObject* block);
// Protects the records of words found in the default dictionary (skipFlag); mode is
// kDictWalkComponents or kDictWalkBoxes; 1.
int BLK_DictWordPass(LrcContext* context, BlockObject* block, int mode);
// Settles (score 1) the tall, poorly read components in front of a narrow colon near the
// start of the block, so that they are not cut; 1.
int BLK_FreezeColonPrefix(BlockObject* block);
// 1 when a single-byte code cannot stand in a box of height h, with R the reference
// character height; 0 otherwise (w is not looked at).
int BLK_CodeMisfitsSize(const char* code, int w, int h, int refHeight, int language);
// 1 for the wide Latin and code-page 1251 letters (w W M m N % @ and the wide Cyrillic).
int TXT_IsWideCyrillic(unsigned char ch);
// 1 for the six widest Cyrillic letters only (ж ш щ Ж Ш Щ).
int TXT_IsWideCyrillicCore(unsigned char ch);
// A case-alike letter in its capital form when h > refHeight, else in its small form,
// through the context's line-correction passes; c unchanged when they are not there.
unsigned char foldCaseByHeight(const LrcContext* context, unsigned char c, int h, int refHeight);

}  // namespace qx
