// Letter classes of code pages 1252 and 1250 in one table: a byte counts as a letter when
// it is one in either page, so the Latin rules need not know which page a line uses.
#include "postproc/letter_classes.h"

#include <algorithm>
#include <array>

namespace qx {
namespace {

// Capitals and small letters below 192 in one of the two pages (S/Z carons, OE, the
// Polish and Romanian letters with their own bytes).
constexpr std::array<uint8_t, 9> kLowUpperAccents = {138, 140, 141, 142, 143, 163, 165, 170, 175};
constexpr std::array<uint8_t, 9> kLowLowerAccents = {154, 156, 157, 158, 159, 179, 185, 186, 191};
// Bytes of the letter range left out of the classes: the multiplication and division
// signs, and 216 and 248 (O-stroke in one page, R-caron in the other).
constexpr uint8_t kTimesSign = 215;
constexpr uint8_t kUpperOStroke = 216;
constexpr uint8_t kDivisionSign = 247;
constexpr uint8_t kLowerOStroke = 248;
constexpr uint8_t kFirstHighLetter = 192;
constexpr uint8_t kLastHighCapital = 222;
constexpr uint8_t kSharpS = 223;
constexpr uint8_t kFirstHighSmall = 224;
constexpr uint8_t kLastHighSmall = 254;
// Case pairs that are not 32 (or 16) apart.
constexpr uint8_t kUpperOE = 140, kLowerOE = 156;
constexpr uint8_t kUpperAOgonek = 165, kLowerAOgonek = 185;
constexpr int kHighCaseStep = 32;
constexpr int kLowCaseStep = 16;
// Pairs 16 apart below 192 (the OE and A-ogonek pairs are listed apart).
constexpr std::array<uint8_t, 7> kLowCapitalsStep16 = {138, 141, 142, 143, 163, 170, 175};
constexpr std::array<uint8_t, 7> kLowSmallsStep16 = {154, 157, 158, 159, 179, 186, 191};

constexpr uint8_t kCCedilla = 199, kcCedilla = 231, kNTilde = 209, knTilde = 241;

bool isIn(auto const& set, uint8_t c) { return std::find(set.begin(), set.end(), c) != set.end(); }
bool isAsciiLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool isAsciiUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

uint16_t OPP_CharClass(uint8_t c) {
    if (c >= '0' && c <= '9') return kClassDigit;
    if (isAsciiLower(c)) return kClassLower;
    if (isAsciiUpper(c)) return kClassUpper;
    const bool highCapital = c >= kFirstHighLetter && c <= kLastHighCapital && c != kTimesSign && c != kUpperOStroke;
    if (highCapital || isIn(kLowUpperAccents, c)) return kClassUpperAccent;
    const bool highSmall = c >= kSharpS && c != kDivisionSign && c != kLowerOStroke;
    if (highSmall || isIn(kLowLowerAccents, c)) return kClassLowerAccent;
    return kClassNone;
}

uint8_t OPP_ToLower(uint8_t c) {
    if (isAsciiUpper(c)) return static_cast<uint8_t>(c + kHighCaseStep);
    if (c >= kFirstHighLetter && c <= kLastHighCapital && c != kTimesSign) return static_cast<uint8_t>(c + kHighCaseStep);
    if (c == kUpperOE) return kLowerOE;
    if (isIn(kLowCapitalsStep16, c)) return static_cast<uint8_t>(c + kLowCaseStep);
    if (c == kUpperAOgonek) return kLowerAOgonek;
    return c;
}

uint8_t OPP_ToUpper(uint8_t c) {
    if (isAsciiLower(c)) return static_cast<uint8_t>(c - kHighCaseStep);
    if (c >= kFirstHighSmall && c <= kLastHighSmall && c != kDivisionSign) return static_cast<uint8_t>(c - kHighCaseStep);
    if (c == kLowerOE) return kUpperOE;
    if (isIn(kLowSmallsStep16, c)) return static_cast<uint8_t>(c - kLowCaseStep);
    if (c == kLowerAOgonek) return kUpperAOgonek;
    return c;
}

bool OPP_IsLowerLetter(uint8_t c) {
    const uint16_t cls = OPP_CharClass(c);
    return cls == kClassLower || cls == kClassLowerAccent;
}

bool OPP_IsUpperLetter(uint8_t c) {
    const uint16_t cls = OPP_CharClass(c);
    return cls == kClassUpper || cls == kClassUpperAccent;
}

// The accented bytes count as vowels wholesale; only the c-cedillas and n-tildes among
// them are consonants.
bool OPP_IsVowel(uint8_t c) {
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
            return true;
        default:
            break;
    }
    return c >= kFirstHighLetter && c != kCCedilla && c != kcCedilla && c != kNTilde && c != knTilde;
}

bool OPP_IsConsonant(uint8_t c) {
    if (OPP_IsVowel(c)) return false;
    return isAsciiLower(c) || isAsciiUpper(c) || c == kCCedilla || c == kcCedilla || c == kNTilde || c == knTilde;
}

uint8_t OPP_LetterShape(uint8_t c) {
    switch (c) {
        case 'a': case 'c': case 'e': case 'm': case 'n': case 'o': case 'r':
        case 's': case 'u': case 'v': case 'w': case 'x': case 'z': case kLowerOE:
            return kShapeXHeight;
        case 'b': case 'd': case 'f': case 'h': case 'i': case 'j': case 'k': case 'l': case 't':
            return kShapeAscender;
        case 'g': case 'p': case 'q': case 'y': case kcCedilla:
            return kShapeDescender;
        default:
            break;
    }
    return OPP_CharClass(c) == kClassLowerAccent ? kShapeAscender : kShapeUnknown;
}

}  // namespace qx
