// Small text routines shared by recognition, line correction and field identification:
// repair of two-character GBK labels, digit counts around a position, the "TEL" + "FAX"
// label merge, trimming, and byte-string routines sized for one GBK character.
#pragma once

#include <cstdint>

namespace qx {

// Completes a two-character label (word, 4 bytes) in text from its matching half.
// Mode <= 0 tries the first half (on a match the second is copied over), mode >= 0 the
// second half; mode 0 tries both in that order. The text when repaired, else null.
char* GBK_RepairWordPair(const char* word, char* text, int mode);

// Digits among up to 11 characters before position (looking back at most 16, passing
// over spaces, '-', '.', ')' and '(').
int TXT_CountDigitsBefore(const char* text, int position);
// The same forward from position + 1, never beyond length - 1.
int TXT_CountDigitsAfter(const char* text, int position, int length);
// Rewrites a "TEL" label followed closely by "FAX" and at least six digits as
// "TEL/FAX"; the new length, or length when nothing changed.
int TXT_MergeTelFax(char* text, int length, int language);
// 1 when more than half of the bytes are the digits 1 to 9.
int TXT_IsMostlyDigits(const char* text);
// Characters of a text, a byte of 129 and above and its follower counting as one.
int TXT_CountChars(const char* text);

// Cut trailing spaces in place; 1 when characters remain.
int TXT_TrimTrailingSpaces(char* text);
int TXT_ClearTrailingSpaces(char* text);
// Remove leading or trailing characters other than ASCII letters and digits; both
// return the text.
char* TXT_TrimLeadingNonAlnum(char* text);
char* TXT_TrimTrailingNonAlnum(char* text);
// The number in the run of digits and spaces after key; fallback when key is absent or
// the run reaches 20 characters.
int TXT_ReadNumberAfter(const char* text, const char* key, int fallback);

// Compares a and b: n = 1 compares 2 bytes (one GBK character), n = 2 three bytes,
// n < 1 the whole texts, n > 2 the first n bytes. 1 when equal, else 0.
int STR_EqualN(const char* a, const char* b, int n);
// Copies one character (at most 3 bytes, stopping at the terminator) and terminates.
int STR_CopyChar(char* target, const char* source);
// Copies n bytes (n = 0: the whole text) and terminates.
int STR_CopyBytesZ(char* target, const char* source, int n);

// Entries from .. to - 1 of values that are at least threshold.
int UTL_CountAtLeast(const int32_t* values, int from, int to, int threshold);
// base raised to a non-negative power; 0 for a negative power.
long UTL_IntPower(int base, int power);
// The whole part of the natural logarithm of value, counted by dividing by e; 0 for
// values below 1.
int UTL_CountNaturalLog(long value);

// Non-zero bytes of row y in columns x0 .. x1, and of column x in rows y0 .. y1
// (inclusive); 0 for an empty range or a null table.
int IMG_CountRowInk(const unsigned char* const* rows, int y, int x0, int x1);
int IMG_CountColumnInk(const unsigned char* const* rows, int x, int y0, int y1);

}  // namespace qx
