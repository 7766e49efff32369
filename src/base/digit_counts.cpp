// Digit counts near a position, mostly-digit texts and the number after a key.
#include "base/digit_counts.h"

#include <algorithm>

#include "base/char_classes.h"
#include "base/strings.h"

namespace qx {

namespace {

// The digit counts look at most this far from the position, and count among at most
// kDigitWindow characters that are not number punctuation.
constexpr int kDigitReach = 16;
constexpr int kDigitWindow = 11;
// A key's number must follow it within this many digits and spaces.
constexpr int kMaxNumberRun = 20;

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

int TXT_CountDigitsBefore(const char* text, int position) {
    if (!text || position < 1) return 0;
    return countDigits(text, position - 1, std::max(position - kDigitReach, 0), -1);
}

int TXT_CountDigitsAfter(const char* text, int position, int length) {
    if (!text || position < -1) return 0;
    return countDigits(text, position + 1, std::min(position + kDigitReach, length - 1), 1);
}

int TXT_IsMostlyDigits(const char* text) {
    const int length = STR_Len(text);
    if (length == 0) return 0;
    int digits = 0;
    for (int i = 0; i < length; ++i)
        if (isDigit1To9(text[i])) ++digits;
    return 2 * digits > length ? 1 : 0;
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

}  // namespace qx
