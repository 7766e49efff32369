// Repairs of labels in recognised GBK text: a two-character label completed from its
// matching half, and "TEL" followed closely by "FAX" merged into one label.
#pragma once

namespace qx {

// Completes a two-character label (word, 4 bytes) in text from its matching half.
// Mode <= 0 tries the first half (on a match the second is copied over), mode >= 0 the
// second half; mode 0 tries both in that order. The text when repaired, else null.
char* GBK_RepairWordPair(const char* word, char* text, int mode);

// Rewrites a "TEL" label followed closely by "FAX" and at least six digits as
// "TEL/FAX"; the new length, or length when nothing changed.
int TXT_MergeTelFax(char* text, int length, int language);

}  // namespace qx
