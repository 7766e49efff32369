// Word tests on address lines: whether a line reads like an address, the place suffixes
// 省, 县 and 镇 restored from recognition candidates, and character-boundary tests.
#pragma once

namespace qx {

struct FieldEntry;

// 1 when the text reads like an address.
int IDC_IsAddressText(const char* text);
// Replaces the misread place suffixes in the entry's text from its candidates; 1, 0 for null.
int IDC_FixPlaceSuffixChars(FieldEntry* entry);
// 1 when p points at the first byte of a character of text (at least 2 bytes from p).
int IDC_IsCharBoundary(const char* text, const char* p);
// 1 when every two-byte character of chars occurs in text, in order.
int IDC_ContainsAllChars(const char* text, const char* chars);

}  // namespace qx
