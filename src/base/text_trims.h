// Trimming a text in place: trailing spaces, and characters other than ASCII letters
// and digits at either end.
#pragma once

namespace qx {

// Cut trailing spaces in place; 1 when characters remain.
int TXT_TrimTrailingSpaces(char* text);
int TXT_ClearTrailingSpaces(char* text);
// Remove leading or trailing characters other than ASCII letters and digits; both
// return the text.
char* TXT_TrimLeadingNonAlnum(char* text);
char* TXT_TrimTrailingNonAlnum(char* text);

}  // namespace qx
