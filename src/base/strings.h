// The engine's own routines on zero-terminated byte strings (ASCII and GBK text).
// Every routine accepts null pointers: lengths and counts give 0, comparisons -1,
// searches null. Copy and append routines return the number of bytes written, without
// the terminator. Bytes are compared as unsigned values.
#pragma once

#include <cstdint>

namespace qx {

// Length in bytes; 0 for null.
int STR_Len(const char* text);
// Length, but never more than n.
int STR_LenN(const char* text, int n);

// Copies src with its terminator and returns its length; a null src empties dst.
// Copying a tail of a buffer onto its front works.
int STR_Copy(char* dst, const char* src);
// Copies at most n bytes, stopping at src's terminator, and terminates (dst holds n + 1).
int STR_CopyN(char* dst, const char* src, int n);
// STR_CopyN with the limit passed by address; the number copied is stored back.
int STR_CopyCounted(char* dst, int* limit, const char* src);
// Appends all of src; returns the number appended.
int STR_Cat(char* dst, const char* src);
// Appends at most n bytes of src and terminates; returns the number appended.
int STR_CatN(char* dst, const char* src, int n);
// A copy in a new block of the memory layer; null for a null or empty text.
char* STR_Dup(const char* text);
// Copies one character (at most 3 bytes, stopping at the terminator) and terminates.
int STR_CopyChar(char* target, const char* source);
// Copies n bytes (n = 0: the whole text) and terminates.
int STR_CopyBytesZ(char* target, const char* source, int n);

// Difference of the first differing bytes, 0 when equal.
int STR_Cmp(const char* a, const char* b);
// STR_Cmp over at most n bytes; 0 for n = 0.
int STR_CmpN(const char* a, const char* b, int n);
// STR_Cmp with ASCII small letters taken as capitals; where one text ends, the
// difference of the raw bytes there.
int STR_CmpNoCase(const char* a, const char* b);
// STR_CmpN with ASCII small letters taken as capitals.
int STR_CmpNNoCase(const char* a, const char* b, int n);
// Compares a and b: n = 1 compares 2 bytes (one GBK character), n = 2 three bytes,
// n < 1 the whole texts, n > 2 the first n bytes. 1 when equal, else 0.
int STR_EqualN(const char* a, const char* b, int n);
// Compares text with the bytes [begin, end): 0 when equal, the difference of the first
// differing bytes, or 1 when one is a proper prefix of the other; -1 for null or
// end < begin.
int STR_CmpRange(const char* text, const char* begin, const char* end);

// First occurrence of pattern; null for a null or empty text; an empty pattern gives text.
const char* STR_Find(const char* text, const char* pattern);
// STR_Find ignoring the case of ASCII letters.
const char* STR_FindNoCase(const char* text, const char* pattern);
// First occurrence of the bytes [begin, end); null when absent or begin >= end.
const char* STR_FindRange(const char* text, const char* begin, const char* end);
// First occurrence of pattern that starts before end.
const char* STR_FindBefore(const char* text, const char* pattern, const char* end);
// First position of the byte; byte 0 gives the terminator.
const char* STR_Chr(const char* text, int byte);
// Last position of the byte; null when absent.
const char* STR_RChr(const char* text, int byte);

// ASCII case change in place; both return the text.
char* STR_ToUpper(char* text);
char* STR_ToLower(char* text);
// Characters of the text: for languages 2 and 6 a byte of 129 or above and the byte
// after it count as one; otherwise the length.
int STR_CharCount(const char* text, int language);
// Characters of a GBK text, a byte of 129 and above and its follower counting as one.
int TXT_CountChars(const char* text);
// 1 for null, empty, or only spaces, tabs, CR and LF.
int STR_IsBlank(const char* text);
// Skips spaces, tabs, commas, CR and LF, and whole lines that begin with "#" or "//".
const char* STR_SkipBlanksAndComments(const char* text);

// Spaces and tabs, an optional '-', then decimal digits up to the first non-digit; 0
// for null.
int STR_ToInt(const char* text);
// The same number under a second name.
int STR_ToDecimal(const char* text);
// The first n characters (fewer at the terminator) taken as decimal digits, unchecked.
int STR_ToIntN(const char* text, int n);
// Reads the next integer token after blanks and comment lines into value (0 when the
// token has 20 bytes or more); returns the position after the token.
const char* STR_ReadIntToken(const char* text, int* value);
const char* STR_ReadIntToken(const char* text, uint32_t* value);
// Skips the next integer token as STR_ReadIntToken does, without converting it.
const char* STR_SkipIntToken(const char* text);
// Copies the next token after blanks and comment lines, at most size - 1 bytes, and
// returns the position after it.
const char* STR_ReadToken(const char* text, char* buffer, int size);

// The engine's formatted print: text with exactly one integer conversion
// ("%d", "%5d", "%-4d", "%04d"; the sign stands before the field). Returns the length.
int STR_Printf(char* target, const char* format, int value);
// The same for exactly one "%s" conversion with width and '-' flag, filled with spaces.
int STR_PrintfString(char* target, const char* format, const char* text);

// Path separators rewritten in place ("/" to "\\", or back), line feeds and the CR
// of a CR LF pair dropped; both return the text.
char* STR_ToBackslashes(char* text);
char* STR_ToSlashes(char* text);

// Non-const forms of the searches, for callers that edit what they find.
inline char* STR_Find(char* text, const char* pattern) {
    return const_cast<char*>(STR_Find(static_cast<const char*>(text), pattern));
}
inline char* STR_FindNoCase(char* text, const char* pattern) {
    return const_cast<char*>(STR_FindNoCase(static_cast<const char*>(text), pattern));
}
inline char* STR_FindRange(char* text, const char* begin, const char* end) {
    return const_cast<char*>(STR_FindRange(static_cast<const char*>(text), begin, end));
}
inline char* STR_Chr(char* text, int byte) {
    return const_cast<char*>(STR_Chr(static_cast<const char*>(text), byte));
}
inline char* STR_RChr(char* text, int byte) {
    return const_cast<char*>(STR_RChr(static_cast<const char*>(text), byte));
}

}  // namespace qx
