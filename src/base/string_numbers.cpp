// Decimal numbers and tokens of the configuration and data files.
#include "base/strings.h"

namespace qx {

namespace {

// Tokens this long or longer are no numbers the engine writes.
constexpr int kMaxNumberToken = 20;

bool endsToken(char ch) {
    return ch == '\0' || ch == ' ' || ch == '\t' || ch == ',' || ch == '\r' || ch == '\n';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digits accumulate in unsigned arithmetic, so an overlong number wraps instead of
// overflowing.
int parseInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    unsigned value = 0;
    for (; isDigit(*p); ++p) value = value * 10u + static_cast<unsigned>(*p - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

const char* tokenEnd(const char* p) {
    while (!endsToken(*p)) ++p;
    return p;
}

}  // namespace

int STR_ToInt(const char* text) { return parseInt(text); }

int STR_ToDecimal(const char* text) { return parseInt(text); }

int STR_ToIntN(const char* text, int n) {
    if (!text) return 0;
    unsigned value = 0;
    for (int i = 0; i < n && text[i]; ++i) value = value * 10u + static_cast<unsigned>(text[i] - '0');
    return static_cast<int>(value);
}

const char* STR_ReadIntToken(const char* text, int* value) {
    if (value) *value = 0;
    if (!text) return nullptr;
    const char* start = STR_SkipBlanksAndComments(text);
    const char* end = tokenEnd(start);
    if (end - start < kMaxNumberToken && value) {
        char token[kMaxNumberToken];
        STR_CopyN(token, start, static_cast<int>(end - start));
        *value = STR_ToInt(token);
    }
    return end;
}

const char* STR_ReadIntToken(const char* text, uint32_t* value) {
    int number = 0;
    const char* end = STR_ReadIntToken(text, &number);
    if (value) *value = static_cast<uint32_t>(number);
    return end;
}

const char* STR_SkipIntToken(const char* text) {
    if (!text) return nullptr;
    return tokenEnd(STR_SkipBlanksAndComments(text));
}

const char* STR_ReadToken(const char* text, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!text) return nullptr;
    const char* start = STR_SkipBlanksAndComments(text);
    const char* end = tokenEnd(start);
    if (buffer && size > 0) {
        const int length = static_cast<int>(end - start);
        STR_CopyN(buffer, start, length < size - 1 ? length : size - 1);
    }
    return end;
}

}  // namespace qx
