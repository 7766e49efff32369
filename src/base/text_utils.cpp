// Text routines of the correction and field passes: two-character GBK label repair,
// digit counts near a position, the "TEL" + "FAX" merge, trimming, and short copies.
#include "base/text_utils.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/char_classes.h"
#include "base/strings.h"
#include "base/text_string.h"

namespace qx {

namespace {

constexpr unsigned char kLeadByteMin = 129;
constexpr int kGbkCharBytes = 2;
// The digit counts look at most this far from the position, and count among at most
// kDigitWindow characters that are not number punctuation.
constexpr int kDigitReach = 16;
constexpr int kDigitWindow = 11;
// A key's number must follow it within this many digits and spaces.
constexpr int kMaxNumberRun = 20;
constexpr char kTelLabel[] = "TEL";
constexpr char kFaxLabel[] = "FAX";
constexpr char kTelFaxLabel[] = "TEL/FAX";
constexpr int kLabelLength = 3;

bool sameChar(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

void copyChar(char* to, const char* from) {
    to[0] = from[0];
    to[1] = from[1];
}

// The text holds a full second character after its first.
bool hasTwoChars(const char* text) { return text[0] && text[1] && text[2] && text[3]; }

// Spaces and number punctuation that the digit counts pass over.
bool isDigitGap(char ch) { return ch == ' ' || ch == '-' || ch == '.' || ch == ')' || ch == '('; }

// Counts digits over the positions from first towards last (inclusive, by step).
int countDigits(const char* text, int first, int last, int step) {
    int examined = 0;
    int digits = 0;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
        if (text[i] == '\0') break;
        if (isDigitGap(text[i])) continue;
        if (examined++ == kDigitWindow) break;
        if (TXT_IsDigit(static_cast<unsigned char>(text[i]))) ++digits;
    }
    return digits;
}

bool isDigit1To9(char ch) { return ch >= '1' && ch <= '9'; }

}  // namespace

char* GBK_RepairWordPair(const char* word, char* text, int mode) {
    if (!word || !text || !text[0] || !text[1]) return nullptr;
    const char* firstHalf = word;
    const char* secondHalf = word + kGbkCharBytes;
    if (mode <= 0) {
        // The second character is copied over only when the text has one: a text of one
        // character would lose its terminator.
        if (sameChar(text, firstHalf) && hasTwoChars(text)) {
            copyChar(text + kGbkCharBytes, secondHalf);
            return text;
        }
        if (mode < 0) return nullptr;
    }
    if (hasTwoChars(text) && sameChar(text + kGbkCharBytes, secondHalf)) {
        copyChar(text, firstHalf);
        return text;
    }
    return nullptr;
}

int TXT_CountDigitsBefore(const char* text, int position) {
    if (!text || position < 1) return 0;
    return countDigits(text, position - 1, std::max(position - kDigitReach, 0), -1);
}

int TXT_CountDigitsAfter(const char* text, int position, int length) {
    if (!text || position < -1) return 0;
    return countDigits(text, position + 1, std::min(position + kDigitReach, length - 1), 1);
}

int TXT_MergeTelFax(char* text, int length, int language) {
    if (!text) return length;
    // Language 1 steps over double-byte characters while searching.
    char* tel = TXT_FindNoCase(text, kTelLabel, 1, nullptr, 1, kFoldBoth);
    if (!tel) return length;
    char* fax = TXT_FindNoCase(tel, kFaxLabel, 1, nullptr, 1, kFoldBoth);
    if (!fax) return length;

    const char* gapStart = tel + kLabelLength;
    const int between = static_cast<int>(fax - gapStart);
    if (between < 0 || between > 4) return length;
    const int faxPosition = static_cast<int>(fax - text);
    if (TXT_CountDigitsAfter(text, faxPosition + kLabelLength - 1, length) < 6) return length;

    int spaces = 0;
    bool hasLetter = false;
    for (int i = 0; i < between; ++i) {
        if (gapStart[i] == ' ') ++spaces;
        if (TXT_IsLetterByLang(static_cast<unsigned char>(gapStart[i]), language)) hasLetter = true;
    }
    if ((hasLetter && spaces == 0) || between - spaces > 2) return length;

    // "TEL/FAX" is one byte longer than "TEL" and "FAX"; the tail moves by 1 - between.
    const char* tail = fax + kLabelLength;
    MEM_Move(tel + STR_Len(kTelFaxLabel), tail, STR_Len(tail) + 1L);
    for (int i = 0; kTelFaxLabel[i]; ++i) tel[i] = kTelFaxLabel[i];
    return length + 1 - between;
}

int TXT_IsMostlyDigits(const char* text) {
    const int length = STR_Len(text);
    if (length == 0) return 0;
    int digits = 0;
    for (int i = 0; i < length; ++i)
        if (isDigit1To9(text[i])) ++digits;
    return 2 * digits > length ? 1 : 0;
}

int TXT_CountChars(const char* text) {
    if (!text) return 0;
    int count = 0;
    for (const char* p = text; *p; ++p, ++count)
        if (static_cast<unsigned char>(*p) >= kLeadByteMin && p[1]) ++p;
    return count;
}

int TXT_TrimTrailingSpaces(char* text) {
    if (!text) return 0;
    int length = STR_Len(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    return length > 0 ? 1 : 0;
}

int TXT_ClearTrailingSpaces(char* text) { return TXT_TrimTrailingSpaces(text); }

char* TXT_TrimLeadingNonAlnum(char* text) {
    if (!text) return nullptr;
    int skip = 0;
    while (text[skip] && !TXT_IsAlnum(static_cast<unsigned char>(text[skip]))) ++skip;
    if (skip > 0) STR_Copy(text, text + skip);
    return text;
}

char* TXT_TrimTrailingNonAlnum(char* text) {
    if (!text) return nullptr;
    int length = STR_Len(text);
    while (length > 0 && !TXT_IsAlnum(static_cast<unsigned char>(text[length - 1]))) text[--length] = '\0';
    return text;
}

int TXT_ReadNumberAfter(const char* text, const char* key, int fallback) {
    const char* found = STR_Find(text, key);
    if (!found || !key[0]) return fallback;
    const char* run = found + STR_Len(key);
    int runLength = 0;
    while (run[runLength] == ' ' || TXT_IsDigit(static_cast<unsigned char>(run[runLength]))) {
        if (++runLength >= kMaxNumberRun) return fallback;
    }
    char number[kMaxNumberRun];
    STR_CopyN(number, run, runLength);
    return STR_ToInt(number);
}

int STR_EqualN(const char* a, const char* b, int n) {
    if (!a || !b) return 0;
    if (n < 1) return STR_Cmp(a, b) == 0 ? 1 : 0;
    // n counts characters for one and two, bytes beyond.
    const int bytes = n == 1 ? 2 : n == 2 ? 3 : n;
    return STR_CmpN(a, b, bytes) == 0 ? 1 : 0;
}

int STR_CopyChar(char* target, const char* source) { return STR_CopyN(target, source, 3); }

int STR_CopyBytesZ(char* target, const char* source, int n) {
    if (!target) return 0;
    if (!source) {
        target[0] = '\0';
        return 0;
    }
    if (n == 0) return STR_Copy(target, source);
    if (n < 0) n = 0;
    for (int i = 0; i < n; ++i) target[i] = source[i];
    target[n] = '\0';
    return n;
}

int UTL_CountAtLeast(const int32_t* values, int from, int to, int threshold) {
    if (!values) return 0;
    int count = 0;
    for (int i = from; i < to; ++i)
        if (values[i] >= threshold) ++count;
    return count;
}

long UTL_IntPower(int base, int power) {
    if (power < 0) return 0;
    long result = 1;
    for (int i = 0; i < power; ++i) result *= base;
    return result;
}

int UTL_CountNaturalLog(long value) {
    constexpr double kE = 2.718281828459045;
    int count = 0;
    for (double rest = static_cast<double>(value); rest >= kE; rest /= kE) ++count;
    return count;
}

int IMG_CountRowInk(const unsigned char* const* rows, int y, int x0, int x1) {
    if (!rows || x0 > x1 || !rows[y]) return 0;
    int ink = 0;
    for (int x = x0; x <= x1; ++x)
        if (rows[y][x]) ++ink;
    return ink;
}

int IMG_CountColumnInk(const unsigned char* const* rows, int x, int y0, int y1) {
    if (!rows || y0 > y1) return 0;
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
        if (rows[y] && rows[y][x]) ++ink;
    return ink;
}

}  // namespace qx
