// Digit-or-letter token repair. A run of glyphs that read as digits or letters alike
// (O 0, l 1 I, S 5 s, Z 2 z, 7 T) is read twice, once as digits and once as letters, and
// the reading its neighbours, the recognition scores or the general dictionary supports
// is written back over it. A lone l, 1 or I is settled by its neighbours alone.
#include "postproc/token_repair.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/glyph_rules.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"
#include "postproc/word_tries.h"

namespace qx {
namespace {

constexpr int kTokenCapacity = 63;        // characters of one token
constexpr int kConfidentCapitalI = 800;   // an I read above this before a consonant is a capital
constexpr int kClearLetterScore = 850;
constexpr int kDigitMargin = 80;          // a digit or letter this far ahead decides the glyph
constexpr int kSevenOverT = 100;          // a 7 less than this ahead of T may be a T
constexpr int kTrusted7 = 900;
constexpr int kConfident7 = 800;

bool isLetterOrDigit(uint8_t c) { return OPP_CharClass(c) != kClassNone; }
bool isUpperClass(uint16_t c) { return c == kClassUpper || c == kClassUpperAccent; }
bool isOneOf(std::string_view set, uint8_t c) { return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos; }

// The run being read: its digit and letter readings and what the context said so far.
struct Token {
    char digits[kTokenCapacity + 1] = {};
    char letters[kTokenCapacity + 1] = {};
    int start = 0;
    int length = 0;
    bool lettersPreferred = false;
    bool digitsPreferred = false;
    bool letterEvidence = false;
    bool holdsZero = false;

    void append(int p, char digit, char letter) {
        if (length == 0) start = p;
        digits[length] = digit;
        letters[length] = letter;
        ++length;
        digits[length] = letters[length] = 0;
    }
    void preferDigits() {
        digitsPreferred = true;
        lettersPreferred = false;
    }
    void preferLetters() {
        lettersPreferred = true;
        digitsPreferred = false;
    }
};

struct Pass {
    BlockObject& block;
    const OppEntry& entry;
    Token token;

    uint8_t at(int p) const { return p >= 0 && p < kBlockTextBytes ? static_cast<uint8_t>(block.text[p]) : 0; }
    const CharBoxRecord* boxOf(int p) const {
        const int index = block.textMap[p];
        const int count = std::clamp<int>(block.boxCount, 0, kBoxCapacity);
        return index < kMapFirstNonBox && index < count ? &block.boxes[index] : nullptr;
    }
    uint16_t score(int p, uint8_t letter) const {
        const CharBoxRecord* box = boxOf(p);
        return box ? OPP_BoxLetterScore(letter, *box) : 0;
    }
    int boxScore(int p) const {
        const CharBoxRecord* box = boxOf(p);
        return box ? box->cands.scores[0] : 0;
    }
    void write(const char* reading) {
        std::memcpy(block.text + token.start, reading, static_cast<size_t>(token.length));
    }
};

bool isLoneI(const Pass& pass, int p) {
    const uint8_t c = pass.at(p);
    if (!isOneOf("l1I", c)) return false;
    return !isLetterOrDigit(pass.at(p + 1)) && (p == 0 || !isLetterOrDigit(pass.at(p - 1)));
}

void settleLoneI(Pass& pass, int p) {
    const auto digitAt = [&](int q) { return OPP_CharClass(pass.at(q)) == kClassDigit; };
    const bool nextExists = pass.at(p + 1) != 0;
    if (p > 1 && digitAt(p - 2) && pass.at(p - 1) != ' ') {
        pass.block.text[p] = '1';
    } else if (nextExists && digitAt(p + 2) && pass.at(p + 1) != ' ') {
        pass.block.text[p] = '1';
    } else if (p != 1 && nextExists && pass.entry.language == kOppEnglish) {
        // The English pronoun; the box is marked so later passes leave it.
        pass.block.text[p] = 'I';
        const int index = pass.block.textMap[p];
        if (index < kMapFirstNonBox && index < std::clamp<int>(pass.block.boxCount, 0, kBoxCapacity))
            pass.block.boxes[index].passMark = 1;
    }
}

void readZero(Pass& pass, int p) {
    Token& t = pass.token;
    const bool inside = t.length > 0;
    t.append(p, '0', 'O');
    t.holdsZero = true;
    if (inside && OPP_CharClass(pass.at(p + 1)) == kClassLower) t.preferDigits();
}

char letterForOne(Pass& pass, int p) {
    Token& t = pass.token;
    const uint8_t next = pass.at(p + 1);
    const uint8_t before = p > 0 ? pass.at(p - 1) : 0;
    constexpr std::string_view kRoundCapitals = "OIZS";
    if (isUpperClass(OPP_CharClass(next)) && !isOneOf(kRoundCapitals, next)) {
        t.lettersPreferred = true;
        return 'I';
    }
    if (p > 0 && isUpperClass(OPP_CharClass(before))) {
        if (p > 1 && isUpperClass(OPP_CharClass(pass.at(p - 2)))) {
            if (isOneOf(kRoundCapitals, before) && isOneOf(kRoundCapitals, pass.at(p - 2))) return 'l';
            t.lettersPreferred = true;
            return 'I';
        }
        return 'l';
    }
    if (p > 0 && !isLetterOrDigit(before)) {
        if (pass.score(p, 'I') > kConfidentCapitalI && OPP_IsConsonant(next)) {
            t.lettersPreferred = true;
            return 'I';
        }
        return 'l';
    }
    return 'l';
}

void readOne(Pass& pass, int p) {
    const char letter = letterForOne(pass, p);
    pass.token.append(p, '1', letter);
}

// S 5 s and Z 2 z: the digit and the two letters' scores decide.
void readSOrZ(Pass& pass, int p, char digit, char capital, char small) {
    Token& t = pass.token;
    const uint8_t c = pass.at(p);
    const int d5 = pass.score(p, static_cast<uint8_t>(digit));
    const int ds = pass.score(p, static_cast<uint8_t>(small));
    const int dS = pass.score(p, static_cast<uint8_t>(capital));
    const char asLetter = c == static_cast<uint8_t>(digit) ? capital : static_cast<char>(c);
    if (d5 == 0 && c == static_cast<uint8_t>(digit) && ds <= kClearLetterScore && dS <= kClearLetterScore) {
        t.preferDigits();
        t.append(p, digit, digit);
        return;
    }
    const bool letterAtOnce = ds == 0 && dS == 0 && c != static_cast<uint8_t>(digit) && d5 < kClearLetterScore;
    const auto margin = static_cast<int16_t>(d5 - std::max(ds, dS));
    if (!letterAtOnce && margin > kDigitMargin) {
        t.preferDigits();
        t.append(p, digit, digit);
        return;
    }
    if (!letterAtOnce && margin >= -kDigitMargin) {
        if (c == static_cast<uint8_t>(small)) t.letterEvidence = true;
        t.append(p, digit, asLetter);
        return;
    }
    // A number followed by its separator and then a letter: the separator ends the number
    // and the rest reads as letters.
    if (t.length > 1 && t.digitsPreferred && (t.digits[t.length - 1] == ',' || t.digits[t.length - 1] == '.'))
        std::memcpy(t.letters, t.digits, static_cast<size_t>(t.length));
    t.append(p, asLetter, asLetter);
    t.preferLetters();
}

void readSmallO(Pass& pass, int p) {
    Token& t = pass.token;
    if (t.digitsPreferred) {
        t.append(p, '0', 'o');
    } else {
        t.letterEvidence = true;
        t.append(p, 'o', 'o');
    }
}

void readSeven(Pass& pass, int p) {
    Token& t = pass.token;
    const int boxScore = pass.boxScore(p);
    const bool mayBeT = pass.score(p, '7') - pass.score(p, 'T') < kSevenOverT && boxScore < kTrusted7;
    const bool atStart = t.length == 0;
    t.append(p, '7', mayBeT ? 'T' : '7');
    const uint8_t before = p > 0 ? pass.at(p - 1) : 0;
    const uint8_t after = pass.at(p + 1);
    if (p == 0 || boxScore >= kConfident7) {
        t.preferDigits();
    } else if (before == ' ' && OPP_CharClass(after) != kClassDigit) {
        t.preferLetters();
    } else if (!OPP_IsAlpha(before)) {
        t.preferDigits();
    } else if (atStart && (after == ' ' || after == 0)) {
        // A 7 ending a word is the shape of a question mark.
        t.preferLetters();
        t.letters[0] = '?';
    } else {
        t.preferDigits();
    }
}

void readOtherDigit(Pass& pass, int p) {
    Token& t = pass.token;
    if (t.letterEvidence) {
        pass.write(t.letters);
        t = Token{};
    }
    t.preferDigits();
    const char c = static_cast<char>(pass.at(p));
    t.append(p, c, c);
}

// Appends the byte at p to the token when it is a token glyph; false otherwise.
bool readTokenGlyph(Pass& pass, int p) {
    const uint8_t c = pass.at(p);
    Token& t = pass.token;
    switch (c) {
        case '.':
        case ',':
            if (t.length == 0 || !OPP_IsDigitLike(pass.at(p + 1))) return false;
            t.append(p, static_cast<char>(c), static_cast<char>(c));
            return true;
        case 'O':
        case '0': readZero(pass, p); return true;
        case '1':
        case 'l':
        case 'I': readOne(pass, p); return true;
        case 'S':
        case '5':
        case 's': readSOrZ(pass, p, '5', 'S', 's'); return true;
        case 'Z':
        case '2':
        case 'z': readSOrZ(pass, p, '2', 'Z', 'z'); return true;
        case 'o': readSmallO(pass, p); return true;
        case '7': readSeven(pass, p); return true;
        case '3':
        case '4':
        case '6':
        case '8':
        case '9': readOtherDigit(pass, p); return true;
        default: return false;
    }
}

// The reading written back when the byte at p ends the token.
const char* chooseReading(const Pass& pass, int p) {
    const Token& t = pass.token;
    const uint8_t ending = pass.at(p);
    if (t.letterEvidence || t.lettersPreferred) return t.letters;
    if (t.digitsPreferred) return t.digits;
    if (t.holdsZero && t.length > 1 && !isLetterOrDigit(ending)) return t.digits;
    if (t.length == 1 && !OPP_IsAlpha(ending) && p > 2 && !OPP_IsAlpha(pass.at(t.start - 1))) return t.digits;
    if (OPP_IsAlpha(ending) && p > 2 && OPP_IsAlpha(pass.at(p - 2))) return t.letters;
    return OPP_WalkWord(&pass.entry, kNoNode, t.letters, kKindGeneral) == kNoNode ? t.digits : t.letters;
}

void endToken(Pass& pass, int p) {
    if (pass.token.length >= 1) pass.write(chooseReading(pass, p));
    pass.token = Token{};
}

}  // namespace

void OPP_ResolveMixedTokens(BlockObject* block, const OppEntry* entry) {
    if (!block || !entry) return;
    block->text[kBlockTextBytes - 1] = 0;
    Pass pass{*block, *entry, Token{}};
    const int length = static_cast<int>(strnlen(block->text, kBlockTextBytes - 1));
    for (int p = 0; p <= length; ++p) {
        if (p < length && isLoneI(pass, p)) {
            settleLoneI(pass, p);
            continue;
        }
        if (p < length && pass.token.length < kTokenCapacity && readTokenGlyph(pass, p)) continue;
        endToken(pass, p);
    }
}

}  // namespace qx
