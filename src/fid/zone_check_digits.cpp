// Check digits of the machine-readable zone: every character has a value (digits their
// own, A..Z 10..35, the filler 0), and the check digit of a group is the sum of the
// values weighted 7, 3, 1, 7, 3, 1 ... from the group's first character, modulo 10.
#include "fid/machine_zone.h"

#include <optional>

#include "base/strings.h"

namespace qx {

namespace {

constexpr char kFiller = '<';
constexpr int kWeights[] = {7, 3, 1};
constexpr int kWeightCount = 3;

constexpr int kDateLength = kZoneDateLength;
constexpr int kNumberLength = kZoneNumberLength;
constexpr int kLongGroupLength = 14;

// The value of a zone character; none for a character the zone never holds.
std::optional<int> zoneValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c == kFiller) return 0;
    return std::nullopt;
}

// The long group tolerates one misreading: a filler read as a small 'c'.
std::optional<int> longGroupValue(const char* text, int i) {
    if (auto value = zoneValue(text[i])) return value;
    const bool misreadFiller = i > 0 && text[i] == 'c' && text[i - 1] == kFiller;
    if (misreadFiller) return 0;
    return std::nullopt;
}

// 1 when the group of length characters and the check digit after it agree.
template <class Value>
int checkGroup(const char* text, int length, Value value) {
    if (STR_LenN(text, length + 1) < length + 1) return 0;
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        const std::optional<int> v = value(text, i);
        if (!v) return 0;
        sum += *v * kWeights[i % kWeightCount];
    }
    const std::optional<int> check = value(text, length);
    if (!check) return 0;
    return sum % 10 == *check ? 1 : 0;
}

std::optional<int> plainValue(const char* text, int i) { return zoneValue(text[i]); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSexLetter(char c) { return c == 'M' || c == 'm' || c == 'n' || c == 'F' || c == 'f'; }

}  // namespace

int IDC_MrzCheckDate(char* text) {
    if (STR_LenN(text, kDateLength + 1) < kDateLength + 1) return 0;
    // A zero in a date is often read as the letter O.
    for (int i = 0; i <= kDateLength; ++i)
        if (text[i] == 'O' || text[i] == 'o') text[i] = '0';
    return checkGroup(text, kDateLength, plainValue);
}

int IDC_MrzCheckNumber(const char* text) { return checkGroup(text, kNumberLength, plainValue); }

int IDC_MrzCheck15(const char* text) { return checkGroup(text, kLongGroupLength, longGroupValue); }

const char* IDC_FindMrzSexPos(const char* text) {
    // The sex letter follows the nationality and the birth date with its check digit:
    // the ten characters before it start at the nationality.
    constexpr int kFirstPosition = 11;
    constexpr int kSpan = 10;
    constexpr int kEnoughLetters = 3;
    const int length = STR_Len(text);
    int letters = 0;  // summed over every candidate tried so far
    for (int i = kFirstPosition; i < length; ++i) {
        if (!isSexLetter(text[i])) continue;
        for (int j = i - kSpan; j <= i; ++j)
            if (!isDigit(text[j])) ++letters;
        if (letters >= kEnoughLetters) return text + i - kSpan;
    }
    return nullptr;
}

}  // namespace qx
