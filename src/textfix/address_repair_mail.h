// Character repairs of business-card lines that hold e-mail and web addresses,
// telephone numbers and short Latin labels: the e-mail label, a broken http head,
// zeros and ones inside words, brackets read as letters; with two small case routines
// of the re-reading passes.
#pragma once

namespace qx {

struct LrcContext;

// Rewrites the line text (a block text buffer of kBlockTextBytes) in place; the new length.
int LSP_RepairEmail(LrcContext* context, char* text, int language);
// A case-alike letter (C O S U V W X Z ...) as its capital when a > b, else small;
// other bytes unchanged. Callers pass a height and a reference height.
int BLK_FoldCaseByPos(int ch, int a, int b);
// Turns the word into digits, small letters or capitals, whichever class wins; its length.
int TXT_UnifyWordClass(char* word, int language);

}  // namespace qx
