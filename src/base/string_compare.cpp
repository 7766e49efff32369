// Comparisons and searches of zero-terminated strings, bytes taken as unsigned.
#include "base/strings.h"

namespace qx {

namespace {

unsigned char byteAt(const char* text, int i) { return static_cast<unsigned char>(text[i]); }

unsigned char asCapital(unsigned char ch) { return ch >= 'a' && ch <= 'z' ? ch - ('a' - 'A') : ch; }

// Shared walk of the four comparisons; limit < 0 means no limit.
int compareBytes(const char* a, const char* b, int limit, bool ignoreCase) {
    if (!a || !b) return -1;
    for (int i = 0; limit < 0 || i < limit; ++i) {
        const unsigned char x = byteAt(a, i);
        const unsigned char y = byteAt(b, i);
        // Where one text ends the raw bytes decide, so a shorter text sorts first.
        if (x == 0 || y == 0) return x - y;
        const int difference = ignoreCase ? asCapital(x) - asCapital(y) : x - y;
        if (difference != 0) return difference;
    }
    return 0;
}

bool matchesAt(const char* text, const char* pattern, bool ignoreCase) {
    for (int i = 0; pattern[i]; ++i) {
        const unsigned char x = byteAt(text, i);
        if (x == 0) return false;
        const unsigned char y = byteAt(pattern, i);
        if (ignoreCase ? asCapital(x) != asCapital(y) : x != y) return false;
    }
    return true;
}

const char* findPattern(const char* text, const char* pattern, bool ignoreCase) {
    if (!text || !pattern || !text[0]) return nullptr;
    if (!pattern[0]) return text;
    for (const char* p = text; *p; ++p)
        if (matchesAt(p, pattern, ignoreCase)) return p;
    return nullptr;
}

bool rangeMatchesAt(const char* text, const char* begin, const char* end) {
    for (const char* q = begin; q < end; ++q, ++text)
        if (*text == '\0' || *text != *q) return false;
    return true;
}

}  // namespace

int STR_Cmp(const char* a, const char* b) { return compareBytes(a, b, -1, false); }

int STR_CmpN(const char* a, const char* b, int n) {
    if (n <= 0) return a && b ? 0 : -1;
    return compareBytes(a, b, n, false);
}

int STR_CmpNoCase(const char* a, const char* b) { return compareBytes(a, b, -1, true); }

int STR_CmpNNoCase(const char* a, const char* b, int n) {
    if (n <= 0) return a && b ? 0 : -1;
    return compareBytes(a, b, n, true);
}

int STR_CmpRange(const char* text, const char* begin, const char* end) {
    if (!text || !begin || !end || end < begin) return -1;
    int i = 0;
    for (const char* q = begin; q < end; ++q, ++i) {
        const unsigned char x = byteAt(text, i);
        const unsigned char y = static_cast<unsigned char>(*q);
        if (x == 0) return 1;  // the text is a proper prefix of the range
        if (x != y) return x - y;
    }
    return text[i] ? 1 : 0;  // the range is a proper prefix of the text
}

const char* STR_Find(const char* text, const char* pattern) { return findPattern(text, pattern, false); }

const char* STR_FindNoCase(const char* text, const char* pattern) {
    return findPattern(text, pattern, true);
}

const char* STR_FindRange(const char* text, const char* begin, const char* end) {
    if (!text || !begin || !end || begin >= end) return nullptr;
    for (const char* p = text; *p; ++p)
        if (rangeMatchesAt(p, begin, end)) return p;
    return nullptr;
}

const char* STR_FindBefore(const char* text, const char* pattern, const char* end) {
    const char* match = STR_Find(text, pattern);
    return match && match < end ? match : nullptr;
}

const char* STR_Chr(const char* text, int byte) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(byte);
    for (const char* p = text;; ++p) {
        if (*p == wanted) return p;
        if (*p == '\0') return nullptr;
    }
}

const char* STR_RChr(const char* text, int byte) {
    if (!text || byte == 0) return nullptr;
    const char wanted = static_cast<char>(byte);
    const char* last = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == wanted) last = p;
    return last;
}

int STR_EqualN(const char* a, const char* b, int n) {
    if (!a || !b) return 0;
    if (n < 1) return STR_Cmp(a, b) == 0 ? 1 : 0;
    // n counts characters for one and two, bytes beyond.
    const int bytes = n == 1 ? 2 : n == 2 ? 3 : n;
    return STR_CmpN(a, b, bytes) == 0 ? 1 : 0;
}

}  // namespace qx
