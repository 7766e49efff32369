// Digits and numbers in text: how many digits stand near a position, whether a text is
// mostly digits, and the number written after a key.
#pragma once

namespace qx {

// Digits among up to 11 characters before position (looking back at most 16, passing
// over spaces, '-', '.', ')' and '(').
int TXT_CountDigitsBefore(const char* text, int position);
// The same forward from position + 1, never beyond length - 1.
int TXT_CountDigitsAfter(const char* text, int position, int length);
// 1 when more than half of the bytes are the digits 1 to 9.
int TXT_IsMostlyDigits(const char* text);
// The number in the run of digits and spaces after key; fallback when key is absent or
// the run reaches 20 characters.
int TXT_ReadNumberAfter(const char* text, const char* key, int fallback);

}  // namespace qx
