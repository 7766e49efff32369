// In-place case changes, character counts, blank tests and the blank-and-comment skip
// that the configuration and data-file readers share.
#include "base/strings.h"

namespace qx {

namespace {

constexpr unsigned char kLeadByteMin = 129;
constexpr int kLanguageChinese = 2;  // a language whose characters STR_CharCount takes as GBK

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Blanks between tokens of the data files: commas separate numbers too.
bool isTokenGap(char ch) { return isBlank(ch) || ch == ','; }

bool startsComment(const char* p) { return p[0] == '#' || (p[0] == '/' && p[1] == '/'); }

const char* skipLine(const char* p) {
    while (*p && *p != '\n') ++p;
    return p;
}

// Rewrites one separator into another and drops the line ends that path lists carry.
char* rewriteSeparators(char* text, char from, char to) {
    if (!text) return nullptr;
    char* out = text;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') continue;
        if (*p == '\r' && p[1] == '\n') continue;
        *out++ = *p == from ? to : *p;
    }
    *out = '\0';
    return text;
}

}  // namespace

char* STR_ToUpper(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
    return text;
}

char* STR_ToLower(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
    return text;
}

int STR_CharCount(const char* text, int language) {
    if (language != 2 && language != 6) return STR_Len(text);
    if (!text) return 0;
    int count = 0;
    for (const char* p = text; *p; ++p, ++count)
        if (static_cast<unsigned char>(*p) >= kLeadByteMin && p[1]) ++p;
    return count;
}

int STR_IsBlank(const char* text) {
    if (!text) return 1;
    for (const char* p = text; *p; ++p)
        if (!isBlank(*p)) return 0;
    return 1;
}

const char* STR_SkipBlanksAndComments(const char* text) {
    if (!text) return nullptr;
    const char* p = text;
    while (*p) {
        if (isTokenGap(*p)) {
            ++p;
        } else if (startsComment(p)) {
            p = skipLine(p);
        } else {
            break;
        }
    }
    return p;
}

char* STR_ToBackslashes(char* text) { return rewriteSeparators(text, '/', '\\'); }

char* STR_ToSlashes(char* text) { return rewriteSeparators(text, '\\', '/'); }

int TXT_CountChars(const char* text) { return STR_CharCount(text, kLanguageChinese); }

}  // namespace qx
