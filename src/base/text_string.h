// The counted string TextString: a text with its buffer size, length and language,
// searched and compared by the rules of its language (double-byte characters are
// never matched at their trail byte; case folding follows the language's code page).
#pragma once

#include <cstdint>

namespace qx {

// Built by its users, usually on the stack, over a buffer they own.
struct TextString {
    uint16_t capacity;    // bytes of the text buffer, terminator included
    uint16_t length;      // bytes of the text
    uint32_t language;    // 1, 2, 6 and 8 are double-byte text for searching
    char* text;           // zero-terminated
    TextString* scratch;  // buffer for case-folded copies (text in the first half,
                          // pattern in the second), or null
};

// Fold flags of the case-free searches.
constexpr int kFoldHaystack = 1;
constexpr int kFoldNeedle = 2;
constexpr int kFoldBoth = kFoldHaystack | kFoldNeedle;

// True for the languages whose text is searched character by character.
bool isDoubleByteLanguage(uint32_t language);

// The first (first = 1) or last (first = 0) match of needle inside haystack's text.
const char* TSTR_Find(const TextString* haystack, const TextString* needle, int first);
// TSTR_Find on upper-cased copies (fold bit 0: the haystack, bit 1: the needle); the
// match points into haystack's own text.
const char* TSTR_FindNoCase(const TextString* haystack, const TextString* needle, int first,
                            int fold);
const char* TSTR_FindFirst(const TextString* haystack, const TextString* needle);
const char* TSTR_FindLast(const TextString* haystack, const TextString* needle);
const char* TSTR_FindNoCaseFirst(const TextString* haystack, const TextString* needle, int fold);
const char* TSTR_FindLastNoCase(const TextString* haystack, const TextString* needle, int fold);
// flag 0: source itself; else target, describing an upper-cased copy of source in
// buffer (at most size - 1 bytes).
const TextString* TSTR_UpperCopy(TextString* target, const TextString* source, char* buffer,
                                 int size, int flag);
// Case change of the text in place by its language; the record, null for a null record
// or text.
TextString* TSTR_ToUpper(TextString* record);
TextString* TSTR_ToLower(TextString* record);

// The first or last byte of the text whose upper case by language is that of ch.
const char* TSTR_ScanCharNoCase(const TextString* record, unsigned char ch, int first);
const char* TSTR_FindCharNoCase(const TextString* record, unsigned char ch);
const char* TSTR_FindLastCharNoCase(const TextString* record, unsigned char ch);
// First or last position of a byte, never a trail byte of a double-byte character.
const char* TSTR_Chr(const TextString* record, unsigned char ch);
const char* TSTR_RChr(const TextString* record, unsigned char ch);

// Copies and appends bounded by the target's capacity; they set its length and return
// the number of bytes written.
int TSTR_Copy(TextString* target, const TextString* source);
int TSTR_CopyN(TextString* target, const TextString* source, int n);
int TSTR_Cat(TextString* target, const TextString* source);
int TSTR_CatN(TextString* target, const TextString* source, int n);
// Length of the text, and the same capped at n.
int TSTR_Length(const TextString* record);
int TSTR_LengthAtMost(const TextString* record, int n);

// Comparisons of the texts; n < 1 compares whole texts. The case-free ones compare
// copies folded as TSTR_FindNoCase folds them.
int TSTR_Cmp(const TextString* a, const TextString* b);
int TSTR_CmpN(const TextString* a, const TextString* b, int n);
int TSTR_CmpNoCase(const TextString* a, const TextString* b);
int TSTR_CmpNNoCase(const TextString* a, const TextString* b, int n);
int TSTR_CompareFolded(const TextString* a, const TextString* b, int n, int fold);

// Wraps text and pattern as TextStrings and calls TSTR_FindNoCase; the match points
// into text.
const char* TXT_FindNoCase(const char* text, const char* pattern, int language,
                           TextString* scratch, int first, int fold);
// The same with copies of its own (512 bytes of text, 100 of pattern), no scratch.
const char* TXT_FindNoCaseDirect(const char* text, const char* pattern, int language,
                                 int first, int fold);
// First byte of text that equals ch ignoring case by language.
const char* TXT_FindCharNoCase(const char* text, unsigned char ch, int language);

inline char* TXT_FindNoCase(char* text, const char* pattern, int language, TextString* scratch,
                            int first, int fold) {
    return const_cast<char*>(
        TXT_FindNoCase(static_cast<const char*>(text), pattern, language, scratch, first, fold));
}

}  // namespace qx
