// Case maps of one byte by code page, the look-alike maps recognition uses to move a
// reading between letters and digits, and the accented vowels of code page 1252.
#include "base/char_classes.h"

#include <cstddef>

namespace qx {

namespace {

constexpr int kAsciiCaseStep = 'a' - 'A';
constexpr int kCodePageCaseStep = 32;  // 192.. against 224.. in all three code pages
constexpr int kCaronCaseStep = 16;     // the letters with carons below 192 sit 16 apart

unsigned char shifted(unsigned char ch, int step) { return static_cast<unsigned char>(ch + step); }

bool inRange(unsigned char ch, int low, int high) { return ch >= low && ch <= high; }

template <size_t N>
bool isOneOf(unsigned char ch, const unsigned char (&set)[N]) {
    for (unsigned char member : set)
        if (ch == member) return true;
    return false;
}

unsigned char lower1252(unsigned char ch) {
    constexpr unsigned char kCaronCapitals[] = {138, 140, 142};
    if (inRange(ch, 192, 221)) return shifted(ch, kCodePageCaseStep);
    if (isOneOf(ch, kCaronCapitals)) return shifted(ch, kCaronCaseStep);
    if (ch == 159) return 255;
    return ch;
}

unsigned char upper1252(unsigned char ch) {
    constexpr unsigned char kCaronSmall[] = {154, 156, 158};
    if (inRange(ch, 224, 253)) return shifted(ch, -kCodePageCaseStep);
    if (isOneOf(ch, kCaronSmall)) return shifted(ch, -kCaronCaseStep);
    if (ch == 255) return 159;
    return ch;
}

unsigned char lower1251(unsigned char ch) {
    if (inRange(ch, 192, 223)) return shifted(ch, kCodePageCaseStep);
    if (ch == 168) return 184;
    return ch;
}

unsigned char upper1251(unsigned char ch) {
    if (inRange(ch, 224, 255)) return shifted(ch, -kCodePageCaseStep);
    if (ch == 184) return 168;
    return ch;
}

unsigned char lower1250(unsigned char ch) {
    constexpr unsigned char kCaronCapitals[] = {138, 140, 141, 142, 143, 163, 170, 175};
    if (inRange(ch, 192, 222)) return shifted(ch, kCodePageCaseStep);
    if (isOneOf(ch, kCaronCapitals)) return shifted(ch, kCaronCaseStep);
    if (ch == 165) return 185;
    if (ch == 188) return 190;
    return ch;
}

unsigned char upper1250(unsigned char ch) {
    constexpr unsigned char kCaronSmall[] = {154, 156, 157, 158, 159, 179, 186, 191};
    if (inRange(ch, 224, 254)) return shifted(ch, -kCodePageCaseStep);
    if (isOneOf(ch, kCaronSmall)) return shifted(ch, -kCaronCaseStep);
    if (ch == 185) return 165;
    if (ch == 190) return 188;
    return ch;
}

bool hasCodePage(int language) {
    return language == kLanguageWestern || language == kLanguageCyrillic || language == kLanguageCentral;
}

// Without a code page only ASCII letters change, and the trail byte of a double-byte
// character is stepped over: it may lie in a..z.
char* mapText(char* text, int language, unsigned char (*map)(unsigned char, int)) {
    if (!text) return nullptr;
    const bool singleByte = hasCodePage(language);
    for (char* p = text; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        *p = static_cast<char>(map(ch, language));
        if (!singleByte && ch > 128 && p[1]) ++p;
    }
    return text;
}

// Vowel classes of code page 1252: the byte range of each.
struct VowelRange {
    unsigned char first;
    unsigned char last;
    int vowelClass;
};

constexpr VowelRange kVowelRanges[] = {
    {192, 197, 2}, {224, 229, 3}, {200, 203, 4}, {232, 235, 5}, {210, 214, 6},
    {242, 246, 7}, {217, 220, 8}, {249, 252, 9}, {204, 207, 10}, {236, 239, 11},
};

constexpr int kClassCapitalA = 2;
constexpr int kClassSmallA = 3;
constexpr int kClassCapitalO = 6;
constexpr int kClassSmallO = 7;
constexpr int kClassCapitalI = 10;
constexpr int kClassSmallI = 11;
constexpr int kAccentGrave = 2;
constexpr int kAccentDiaeresis = 5;
constexpr int kAccentRing = 7;

// Code page 1252 orders A and O as grave, acute, circumflex, tilde, diaeresis (and ring
// for A), while the accent codes put the diaeresis before the tilde.
constexpr unsigned char kAccentedA[] = {192, 193, 194, 196, 195, 197};
constexpr unsigned char kAccentedSmallA[] = {224, 225, 226, 228, 227, 229};
constexpr unsigned char kAccentedO[] = {210, 211, 212, 214, 213};
constexpr unsigned char kAccentedSmallO[] = {242, 243, 244, 246, 245};

template <size_t N>
unsigned char byAccent(const unsigned char (&bytes)[N], int accent, unsigned char fallback) {
    const int index = accent - kAccentGrave;
    return index >= 0 && index < static_cast<int>(N) ? bytes[index] : fallback;
}

}  // namespace

unsigned char TXT_ToUpper(unsigned char ch) {
    return inRange(ch, 'a', 'z') ? shifted(ch, -kAsciiCaseStep) : ch;
}

unsigned char TXT_ToLower(unsigned char ch) {
    return inRange(ch, 'A', 'Z') ? shifted(ch, kAsciiCaseStep) : ch;
}

unsigned char TXT_ToUpperByLang(unsigned char ch, int language) {
    if (ch < 128) return TXT_ToUpper(ch);
    if (language == kLanguageWestern) return upper1252(ch);
    if (language == kLanguageCyrillic) return upper1251(ch);
    if (language == kLanguageCentral) return upper1250(ch);
    return ch;
}

unsigned char TXT_ToLowerByLang(unsigned char ch, int language) {
    if (ch < 128) return TXT_ToLower(ch);
    if (language == kLanguageWestern) return lower1252(ch);
    if (language == kLanguageCyrillic) return lower1251(ch);
    if (language == kLanguageCentral) return lower1250(ch);
    return ch;
}

unsigned char TXT_ToUpper1252(unsigned char ch) {
    constexpr unsigned char kDivisionSign = 247;
    return ch == kDivisionSign ? ch : TXT_ToUpperByLang(ch, kLanguageWestern);
}

char* TXT_ToUpper1252String(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p) *p = static_cast<char>(TXT_ToUpper1252(static_cast<unsigned char>(*p)));
    return text;
}

char* STR_ToUpperByLang(char* text, int language) { return mapText(text, language, TXT_ToUpperByLang); }

char* STR_ToLowerByLang(char* text, int language) { return mapText(text, language, TXT_ToLowerByLang); }

unsigned char TXT_ToUpperLookalike(unsigned char ch) {
    if (ch == '0' || ch == 'o') return 'O';
    if (ch == 'l') return 'I';
    return TXT_ToUpper(ch);
}

unsigned char TXT_ToUpperLookalikeByLang(unsigned char ch, int language) {
    if (ch == '0' || ch == 'o') return 'O';
    if (ch == '1' || ch == 'l') return 'I';
    return TXT_ToUpperByLang(ch, language);
}

unsigned char TXT_ToLowerLookalike(unsigned char ch) {
    if (ch == '0' || ch == 'O') return 'o';
    if (ch == '1' || ch == 'I') return 'l';
    return TXT_ToLower(ch);
}

unsigned char TXT_ToLowerLookalikeByLang(unsigned char ch, int language) {
    if (ch == '0' || ch == 'O') return 'o';
    if (ch == '1' || ch == 'I') return 'l';
    return TXT_ToLowerByLang(ch, language);
}

unsigned char TXT_ToDigitLookalike(unsigned char ch) {
    switch (ch) {
        case 'O': case 'o': return '0';
        case 'I': case 'l': return '1';
        case 'z': case 'Z': return '2';
        case 'B': return '8';
        case 'g': return '9';
        default: return ch;
    }
}

unsigned char TXT_DropDescender(unsigned char ch) {
    switch (ch) {
        case 'p': return 'P';
        case 'j': return 'i';
        case 'g': return '9';
        default: return ch;
    }
}

unsigned char TXT_AddDescender(unsigned char ch) {
    switch (ch) {
        case 'P': return 'p';
        case 'i': return 'j';
        case '9': return 'g';
        default: return ch;
    }
}

int TXT_AccentedVowelClass(unsigned char ch) {
    for (const VowelRange& range : kVowelRanges)
        if (inRange(ch, range.first, range.last)) return range.vowelClass;
    return 0;
}

unsigned char TXT_ComposeAccented(int accent, int vowelClass, unsigned char fallback) {
    if (vowelClass == 1) vowelClass = kClassSmallI;
    switch (vowelClass) {
        case kClassCapitalA: return accent == 0 ? 'A' : byAccent(kAccentedA, accent, fallback);
        case kClassSmallA: return byAccent(kAccentedSmallA, accent, fallback);
        case kClassCapitalO: return byAccent(kAccentedO, accent, fallback);
        case kClassSmallO: return byAccent(kAccentedSmallO, accent, fallback);
        default: break;
    }
    if ((vowelClass == kClassCapitalI || vowelClass == kClassSmallI) && accent == kAccentRing) return 'i';
    for (const VowelRange& range : kVowelRanges)
        if (range.vowelClass == vowelClass && accent >= kAccentGrave && accent <= kAccentDiaeresis)
            return static_cast<unsigned char>(range.first + (accent - kAccentGrave));
    return fallback;
}

}  // namespace qx
