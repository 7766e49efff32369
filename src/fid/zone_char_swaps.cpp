// Letters and digits that recognition confuses in the machine-readable zone, and the
// repair that tries them one position at a time until a check digit holds.
#include "fid/machine_zone.h"

#include <string>

#include "base/strings.h"

namespace qx {

namespace {

struct Swap {
    char from;
    char to;
};

// A letter read where the zone holds a digit.
constexpr Swap kLetterToDigit[] = {{'O', '0'}, {'o', '0'}, {'S', '5'}, {'s', '5'}, {'I', '1'}, {'i', '1'},
                                   {'l', '1'}, {'Z', '2'}, {'z', '2'}, {'B', '8'}, {'q', '9'}, {'G', '6'},
                                   {'b', '6'}, {'U', 'W'}, {'W', 'U'}};
// A digit read where the zone holds a letter; 3 stands for a misread 5.
constexpr Swap kDigitToLetter[] = {{'0', 'O'}, {'5', 'S'}, {'1', 'I'}, {'2', 'Z'}, {'6', 'G'}, {'8', 'B'}};
constexpr Swap kThreeForFive = {'3', '5'};

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <size_t N>
char swapped(const Swap (&table)[N], char c) {
    for (const Swap& s : table)
        if (s.from == c) return s.to;
    return c;
}

// The characters at which the repair tries a swap.
constexpr char kSwappable[] = "OSGIZBWU0123568";

bool isSwappable(char c) { return c != 0 && STR_Chr(kSwappable, c) != nullptr; }

bool checkHolds(char* text, int field) {
    return field == kZoneDocumentNumber ? IDC_MrzCheckNumber(text) == 1 : IDC_MrzCheckDate(text) == 1;
}

int swapSpan(int field) {
    switch (field) {
    case kZoneDocumentNumber: return kZoneNumberLength;
    case kZoneBirthDate:
    case kZoneExpiryDate: return kZoneDateLength;
    default: return 0;
    }
}

}  // namespace

int IDC_SwapMrzChar(char* character) {
    if (!character) return 0;
    const char c = *character;
    if (isLetter(c)) {
        *character = swapped(kLetterToDigit, c);
        return 1;
    }
    if (isDigit(c)) {
        *character = c == kThreeForFive.from ? kThreeForFive.to : swapped(kDigitToLetter, c);
        return 1;
    }
    return 0;
}

int IDC_DigitToLetter(char* character) {
    if (!character) return 0;
    *character = swapped(kDigitToLetter, *character);
    return 1;
}

int IDC_DigitsToLetters(char* text) {
    if (!text) return 0;
    for (char* p = text; *p; ++p) IDC_DigitToLetter(p);
    return 1;
}

int IDC_TryZoneCharSwaps(char* text, int field) {
    const int span = swapSpan(field);
    if (!text || span == 0) return 0;
    // The date check writes its O as 0 in place, so every trial starts from the text as read.
    const std::string original(text);
    const int positions = STR_LenN(text, span);
    for (int i = 0; i < positions; ++i) {
        const char c = original[i];
        if (!isSwappable(c)) continue;
        std::string trials;
        char swappedChar = c;
        IDC_SwapMrzChar(&swappedChar);
        trials += swappedChar;
        if (c == 'S') trials += '3';  // an S also stands for a misread 3
        for (const char replacement : trials) {
            text[i] = replacement;
            if (checkHolds(text, field)) return 1;
            STR_Copy(text, original.c_str());
        }
    }
    STR_Copy(text, original.c_str());
    return 0;
}

}  // namespace qx
