// Counters of character classes and the blank compaction of recognised line texts.
#include "fid/text_classes.h"

#include <cstring>

#include "base/char_classes.h"
#include "base/strings.h"

namespace qx {

namespace {

using Byte = unsigned char;

constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;
constexpr int kLanguageDoubleByte = 8;

bool isDigit(Byte c) { return c >= '0' && c <= '9'; }
Byte at(const char* text, int i) { return static_cast<Byte>(text[i]); }

// Lead bytes of a double-byte character by the lead-byte rules of the language; single
// byte languages have none.
bool isLeadByte(Byte c, int language) {
    if (language == kLanguageGbk || language == kLanguageDoubleByte) return c >= 129 && c <= 254;
    if (language == kLanguageJapanese) return (c >= 129 && c <= 159) || (c >= 224 && c <= 252);
    return false;
}

// Removes count bytes at position i of a zero-terminated text.
void eraseAt(char* text, int i, int count = 1) {
    const int length = STR_Len(text);
    if (i + count > length) count = length - i;
    if (count <= 0) return;
    std::memmove(text + i, text + i + count, static_cast<size_t>(length - i - count + 1));
}

// Keeps the bytes that the filter accepts, in order; the filter sees the text and the
// position of the byte.
template <class Keep>
char* keepBytes(char* text, Keep keep) {
    if (!text) return nullptr;
    int out = 0;
    for (int i = 0; text[i]; ++i)
        if (keep(text, i, out)) text[out++] = text[i];
    text[out] = 0;
    return text;
}

bool isSpacedLetterStart(Byte p, Byte n, char first, char second) {
    return (p == first || p == first + 32) && (n == second || n == second + 32);
}

// "T E L" and "F A X" written with single blanks: the next letter moves onto the blank;
// true when the text was changed.
bool joinSpacedLabel(char* s, int i) {
    const Byte p = i > 0 ? at(s, i - 1) : at(s, i);
    const Byte c = at(s, i);
    const Byte n = s[i + 1] ? at(s, i + 1) : c;
    if (c != ' ' || !s[i + 1] || s[i + 2] != ' ') return false;
    const bool tel = isSpacedLetterStart(p, n, 'T', 'E');
    const bool fax = isSpacedLetterStart(p, n, 'F', 'A');
    if (!tel && !fax) return false;
    s[i] = static_cast<char>(n);
    s[i + 1] = ' ';
    const Byte third = at(s, i + 3);
    const bool thirdLetter = tel ? (third == 'l' || third == 'L' || third == 'i' || third == 'I')
                                 : (third == 'x' || third == 'X');
    if (thirdLetter) {
        s[i + 1] = static_cast<char>(third);
        s[i + 3] = ' ';
    }
    return true;
}

}  // namespace

int BCK_CountDigits(const char* text) {
    if (!text) return 0;
    int digits = 0;
    for (int i = 0; text[i]; ++i)
        if (isDigit(at(text, i))) ++digits;
    return digits;
}

int BCK_CountDoubleByte(const char* text, int language) {
    if (!isDoubleByteKind(language) || !text) return 0;
    const int length = STR_Len(text);
    if (length < 2) return 0;
    const int leadFrom = language == kLanguageJapanese ? 130 : 128;
    int count = 0;
    for (int i = 0; i < length - 1; ++i) {
        if (at(text, i) >= leadFrom) {
            ++count;
            ++i;
        }
    }
    return count;
}

int BCK_IsLetter(int byte, int language) {
    const Byte c = static_cast<Byte>(byte);
    if (c == 0) return 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    if (language == kLanguageWestern || language == kLanguageCyrillic)
        return c >= 192 || c == 168 || c == 184;
    return 0;
}

int BCK_CountWords(const char* text, int language) {
    if (!text) return 0;
    const bool doubleByte = isDoubleByteKind(language);
    int words = 0;
    int run = 0;
    for (int i = 0; text[i]; ++i) {
        const Byte c = at(text, i);
        if (doubleByte && c >= 130) {
            if (text[i + 1]) ++i;
            continue;
        }
        if (BCK_IsLetter(c, language)) {
            ++run;
        } else if (isDigit(c)) {
            // digits neither end nor lengthen a run
        } else if (run >= 2) {
            ++words;
            run = 0;
        }
    }
    return run >= 2 ? words + 1 : words;
}

int BCK_LongestDigitRun(const char* text) {
    if (!text) return -1;
    static constexpr char kInsideRun[] = "-_+./&?()";
    int longest = 0;
    int run = 0;
    for (int i = 0; text[i]; ++i) {
        const Byte c = at(text, i);
        if (isDigit(c) || c == 'x' || c == 'X') {
            ++run;
            if (run > longest) longest = run;
        } else if (!(run > 0 && std::strchr(kInsideRun, c))) {
            run = 0;
        }
    }
    return longest;
}

int BCK_IsSeparator(int byte) {
    static constexpr char kSeparators[] = ",:;.()/\\?$#[]!%*><\"_+-={}@";
    const Byte c = static_cast<Byte>(byte);
    if (c < 33) return 1;
    return std::strchr(kSeparators, c) ? 1 : 0;
}

char* BCK_CompactBlanks(char* text, int digitRule, int pairRule) {
    if (!text) return nullptr;
    char* s = text;
    while (*s == ' ') ++s;
    int i = 0;
    while (s[i]) {
        if (joinSpacedLabel(s, i)) continue;
        const Byte c = at(s, i);
        const Byte p = i > 0 ? at(s, i - 1) : c;
        const bool last = s[i + 1] == 0;
        const Byte n = last ? c : at(s, i + 1);

        if (BCK_IsSeparator(c) && p != 0 && n == ' ') {
            const bool bracketAfterDigit = c == ')' && isDigit(p);
            if (!bracketAfterDigit) {
                // The terminator is never removed: at the last position n only stands for c.
                if (!last) eraseAt(s, i + 1);
                if (c == ' ' && p >= 130) eraseAt(s, i);
            }
            ++i;
            continue;
        }
        if (pairRule && c >= 130 && p >= 130 && !last && s[i + 2] == ' ') {
            eraseAt(s, i + 2);
            i += 2;
            continue;
        }
        const bool blankBeforeSeparator = c == ' ' && n != '#' && n < 123 && BCK_IsSeparator(n) && p != 0;
        const bool blankBetweenDigits = digitRule && c == ' ' && isDigit(p) && isDigit(n);
        if (blankBeforeSeparator || blankBetweenDigits) {
            if (isDigit(p) && n == '(') {
                ++i;
                continue;
            }
            const bool blankTwoAhead = !last && s[i + 2] == ' ';
            eraseAt(s, i);
            if (!blankTwoAhead) ++i;
            continue;
        }
        ++i;
    }

    if (s[0] == '.' && s[1] == 'l') s[1] = 'j';
    if (s[0] == ':' || s[0] == '.') eraseAt(s, 0);
    const int length = STR_Len(s);
    if (length >= 6 && s[length - 3] == ' ' && at(s, length - 2) >= 130 && at(s, length - 2) != 239) {
        s[length - 3] = s[length - 2];
        s[length - 2] = s[length - 1];
        s[length - 1] = ' ';
    }
    if (s != text) std::memmove(text, s, static_cast<size_t>(STR_Len(s) + 1));
    return text;
}

int BCK_CountOccurrences(const char* text, const char* word) {
    if (!text || !word || !*word) return 0;
    int count = 0;
    for (const char* hit = STR_Find(text, word); hit; hit = STR_Find(hit + 1, word)) ++count;
    return count;
}

char* BCK_SkipToDigitOrLetter(char* text, int language) {
    if (!text) return nullptr;
    int i = 0;
    while (text[i] && !isDigit(at(text, i)) && !BCK_IsLetter(at(text, i), language)) ++i;
    eraseAt(text, 0, i);
    return text;
}

char* BCK_KeepDigitsAndDash(char* text) {
    return keepBytes(text, [](const char* t, int i, int) { return isDigit(at(t, i)) || t[i] == '-'; });
}

char* BCK_KeepDoubleByte(char* text) {
    if (!text) return nullptr;
    int out = 0;
    for (int i = 0; text[i]; ++i) {
        if (at(text, i) > 128 && text[i + 1]) {
            text[out++] = text[i];
            text[out++] = text[++i];
        }
    }
    text[out] = 0;
    return text;
}

int BCK_IsShortWordList(const char* text, int language) {
    if (!text || BCK_CountDigits(text) >= 2) return 0;
    if (isDoubleByteKind(language)) language = 1;
    int commas = 0;
    for (int i = 0; text[i]; ++i) {
        const char c = text[i];
        if (c == ',') ++commas;
        if (c != ' ' && c != ',' && c != '&') continue;
        int k = i + 1;
        while (text[k] == ' ' || text[k] == ',' || text[k] == '&') ++k;
        if (text[k] && BCK_IsLetter(at(text, k), language) && !TXT_IsUpperByLang(at(text, k), language))
            return 0;
    }
    return commas <= 1 ? 1 : 0;
}

char* BCK_LettersToDigits(char* text) {
    if (!text) return nullptr;
    struct Lookalike {
        const char* letters;
        char digit;
    };
    static constexpr Lookalike kLookalikes[] = {
        {"DOco", '0'}, {"ILl", '1'}, {"Z", '2'}, {"E", '3'}, {"Ss", '5'},
        {"T", '7'},    {"B", '8'},   {"Qgq", '9'}, {"Gb", '6'},
    };
    if (BCK_CountDigits(text) < 5) {
        for (int i = 0; text[i]; ++i)
            for (const Lookalike& l : kLookalikes)
                if (std::strchr(l.letters, text[i])) text[i] = l.digit;
    }
    return keepBytes(text, [](const char* t, int i, int out) {
        return isDigit(at(t, i)) || (t[i] == '-' && out > 0);
    });
}

int BCK_ToUpperByLang(int byte, int language) {
    const Byte c = static_cast<Byte>(byte);
    if (c >= 'a' && c <= 'z') return c - 32;
    if (!isDoubleByteKind(language) && c > 223) return c - 32;
    if (language == kLanguageCyrillic && c == 184) return 168;
    return c;
}

const char* BCK_LastDigitBefore(const char* start, const char* end, int language) {
    if (!start || !end) return nullptr;
    const char* lastDigit = nullptr;
    for (const char* p = start; p < end && *p; ++p) {
        if (isLeadByte(static_cast<Byte>(*p), language)) {
            if (p[1]) ++p;
            continue;
        }
        if (isDigit(static_cast<Byte>(*p))) lastDigit = p;
    }
    return lastDigit;
}

const char* BCK_FindBefore(const char* text, const char* end, const char* word, int language) {
    if (!text || !end || !word || !*word) return nullptr;
    const int length = STR_Len(word);
    for (const char* p = text; *p && p + length <= end; ++p) {
        if (STR_CmpN(p, word, length) == 0) return p;
        if (isLeadByte(static_cast<Byte>(*p), language) && p[1]) ++p;
    }
    return nullptr;
}

int BCK_DropPrefix(char** text, int n) {
    if (!text || !*text) return 0;
    if (STR_Len(*text) < n) {
        **text = 0;
        return 0;
    }
    eraseAt(*text, 0, n);
    return 1;
}

int BCK_CountLetters(const char* text, int language) {
    if (!text) return 0;
    int letters = 0;
    for (int i = 0; text[i]; ++i) {
        if (language == kLanguageJapanese && at(text, i) >= 131) {
            if (text[i + 1]) ++i;
            continue;
        }
        if (BCK_IsLetter(at(text, i), language)) ++letters;
    }
    return letters;
}

int BCK_CountDigitsInRange(const char* start, const char* end, int language) {
    if (!start || !end) return 0;
    int digits = 0;
    for (const char* p = start; p < end && *p; ++p) {
        if (isLeadByte(static_cast<Byte>(*p), language)) {
            if (p[1]) ++p;
            continue;
        }
        if (isDigit(static_cast<Byte>(*p))) ++digits;
    }
    return digits;
}

int BCK_CountSeparators(const char* text) {
    if (!text) return 0;
    static constexpr char kCounted[] = ";,-()@#:+/\\<>";
    int count = 0;
    for (int i = 0; text[i]; ++i)
        if (std::strchr(kCounted, text[i])) ++count;
    return count;
}

int BCK_FirstDigitIndex(const char* text) {
    if (!text || !*text) return -1;
    int i = 0;
    while (text[i] && !isDigit(at(text, i))) ++i;
    if (!text[i]) return -1;
    if (i > 0 && text[i - 1] == '(') --i;
    if (i > 0 && text[i - 1] == '+') --i;
    return i;
}

int BCK_CountNarrowLetters(const char* text) {
    if (!text) return 0;
    int count = 0;
    for (int i = 0; text[i]; ++i)
        if (std::strchr("1litTLI", text[i])) ++count;
    return count;
}

char* BCK_JoinDoubleByte(char* text) {
    if (!text || STR_Len(text) < 5) return text;
    for (int i = 0; text[i]; ++i) {
        if (at(text, i) > 128 && text[i + 1]) {
            ++i;
            if (text[i + 1] == ' ' && at(text, i + 2) > 128) eraseAt(text, i + 1);
        }
    }
    return text;
}

char* BCK_CleanPhoneText(char* text, int language) {
    (void)language;
    if (!text) return nullptr;
    int out = 0;
    for (int i = 0; text[i];) {
        if (STR_CmpNNoCase(text + i, "LINE", 4) == 0) {
            for (int k = 0; k < 4; ++k) text[out++] = text[i++];
            continue;
        }
        const char c = text[i++];
        if (c == 'O') text[out++] = '0';
        else if (isDigit(static_cast<Byte>(c)) || std::strchr("/+-(),", c)) text[out++] = c;
    }
    text[out] = 0;
    return text;
}

char* BCK_BlankDoubleByte(char* text, int mode) {
    if (!text) return nullptr;
    const int length = STR_Len(text);
    if (mode == 1) {
        int runStart = -1;
        for (int i = 0; i < length; ++i) {
            if (at(text, i) > 128 && i + 1 < length) {
                if (runStart < 0) runStart = i;
                ++i;
            } else {
                runStart = -1;
            }
        }
        if (runStart >= 0) std::memset(text + runStart, ' ', static_cast<size_t>(length - runStart));
        return text;
    }
    int i = 0;
    while (i < length && (at(text, i) > 128 || text[i] == ' ')) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        text[i] = at(text, i) == 129 ? '.' : ' ';
        if (i + 1 < length) text[i + 1] = ' ';
        i += 2;
    }
    if (mode == 3) {
        for (; i < length; ++i) {
            if (at(text, i) > 128 && i + 1 < length) {
                text[i] = ' ';
                text[++i] = ' ';
            }
        }
    }
    return text;
}

int BCK_CutBeforeDigits(char* text) {
    const int first = BCK_FirstDigitIndex(text);
    if (first < 0) return -1;
    eraseAt(text, 0, first);
    return first;
}

namespace {

bool isOneOf(Byte c, const char* set) { return c && std::strchr(set, c); }

// Pairs of (text byte, word byte) that the tolerant search takes as equal beyond equal
// bytes; each names the misreading it forgives.
bool forgivenPair(Byte t, Byte w, const char* word, int wordLength, bool textHas010, int language) {
    if (wordLength >= 3 && wordLength <= 8 && t == '8' && w == 'B' && STR_Cmp(word, "BB") != 0 &&
        STR_Cmp(word, "B B") != 0)
        return true;
    if (wordLength < 3) return false;
    if (isOneOf(t, "IL1") && isOneOf(w, "IL1")) return true;
    if (language < 3 && !textHas010 && (w == 'O' || w == 'D') && isOneOf(t, "OD0")) return true;
    if ((t == 'C' && w == 'G') || (t == 'G' && w == 'C')) return true;
    if (language >= 3) {
        if ((t == 'E' && w == 200) || (t == 200 && w == 'E')) return true;
        auto roundish = [](Byte c) { return c == 'O' || c == '0' || c == 211 || c == 214; };
        if (!textHas010 && roundish(t) && roundish(w)) return true;
    }
    return false;
}

// Length of the match of word at text position p, 0 when it does not match there.
int tolerantMatchAt(const char* p, const char* word, int wordLength, bool textHas010, int language) {
    int ti = 0;
    int wi = 0;
    if (p[0] == ' ' && word[0] != ' ') ti = 1;
    while (word[wi]) {
        if (!p[ti]) return 0;
        const Byte t = static_cast<Byte>(BCK_ToUpperByLang(static_cast<Byte>(p[ti]), language));
        const Byte w = static_cast<Byte>(BCK_ToUpperByLang(static_cast<Byte>(word[wi]), language));
        if (t == w || forgivenPair(t, w, word, wordLength, textHas010, language)) {
            ++ti;
            ++wi;
            continue;
        }
        // "M" read for the two letters "IN" or "RN".
        const Byte w2 = static_cast<Byte>(BCK_ToUpperByLang(static_cast<Byte>(word[wi + 1]), language));
        if (wordLength >= 3 && t == 'M' && (w == 'I' || w == 'R') && w2 == 'N') {
            ++ti;
            wi += 2;
            continue;
        }
        return 0;
    }
    return ti;
}

}  // namespace

const char* BCK_FindNoCase(const char* text, const char* word, int language) {
    if (!text || !word || !*word) return nullptr;
    const int wordLength = STR_Len(word);
    const bool textHas010 = STR_Find(text, "010") != nullptr;
    for (const char* p = text; *p; ++p) {
        if (tolerantMatchAt(p, word, wordLength, textHas010, language) > 0)
            return (p[0] == ' ' && word[0] != ' ') ? p + 1 : p;
    }
    // 部 at the end of a word may be read as 郜 at the end of the text.
    static constexpr char kDepartment[] = "部";
    static constexpr char kMisreadDepartment[] = "郜";
    const int textLength = STR_Len(text);
    if (language == kLanguageGbk && wordLength >= 2 && textLength >= wordLength &&
        STR_Cmp(word + wordLength - 2, kDepartment) == 0 &&
        STR_Cmp(text + textLength - 2, kMisreadDepartment) == 0 &&
        STR_CmpN(text + textLength - wordLength, word, wordLength - 2) == 0)
        return text + textLength - wordLength;
    return nullptr;
}

const char* BCK_FindLast(const char* text, const char* word, int language) {
    if (!text || !word || !*word) return nullptr;
    const int length = STR_Len(word);
    const char* last = nullptr;
    for (const char* p = text; *p; ++p) {
        if (STR_CmpN(p, word, length) == 0) last = p;
        if (isLeadByte(static_cast<Byte>(*p), language) && p[1]) ++p;
    }
    return last;
}

const char* BCK_FindWord(const char* text, const char* word, int language) {
    if (!text || !word || !*word) return nullptr;
    if (STR_Cmp(word, "@") == 0) return STR_Find(text, word);
    const int length = STR_Len(word);
    for (const char* hit = STR_Find(text, word); hit; hit = STR_Find(hit + 1, word)) {
        const bool letterBefore = hit > text && BCK_IsLetter(static_cast<Byte>(hit[-1]), language);
        const Byte after = static_cast<Byte>(hit[length]);
        const bool letterAfter = after != ':' && BCK_IsLetter(after, language);
        if (!letterBefore && !letterAfter) return hit;
    }
    return nullptr;
}

int BCK_FindNearEnd(const char* text, const char* word, int language) {
    (void)language;
    const char* hit = STR_Find(text, word);
    if (!hit || !*word) return 0;
    const int length = STR_Len(text);
    const char* after = hit + STR_Len(word);
    const int following = length - static_cast<int>(after - text);
    if (following <= length / 8 + 2) return 1;
    return (length > 0 && text[length - 1] == ')' && *after == '(') ? 1 : 0;
}

}  // namespace qx
