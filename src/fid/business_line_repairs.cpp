// Repairs of the business-card lines that carry an address for a machine: e-mail and web
// addresses lose their label and foreign bytes and get their misread endings mended, and
// telephone numbers keep only digits, their separators and an extension word.
#include "fid/business_lines.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

constexpr int kShortestRepairable = 8;
constexpr int kLanguageCyrillic = 4;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLetter(char c) { return isCapital(c) || (c >= 'a' && c <= 'z'); }
bool isAlnum(char c) { return isDigit(c) || isAsciiLetter(c); }
unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

bool repairable(const char* text) { return text && STR_Len(text) >= kShortestRepairable; }

void toUpper(std::string& s, int language) {
    for (char& c : s) c = static_cast<char>(BCK_ToUpperByLang(byteOf(c), language));
}

void toLower(std::string& s) {
    for (char& c : s)
        if (isCapital(c)) c = static_cast<char>(c + 32);
}

void removeBlanks(std::string& s) { std::erase(s, ' '); }

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Writes the repaired text back over the text it was given.
void store(char* text, const std::string& s) { STR_Copy(text, s.c_str()); }

// ---- domain endings ----

struct EndingRepair {
    std::initializer_list<std::string_view> misread;
    std::string_view ending;
    int window;  // the misread ending starts within this many last bytes
};

// Misread endings after a dot and what they stand for.
const EndingRepair kEndingRepairs[] = {
    {{"LW", "1W", "IW"}, "TW", 3},
    {{"ONG", "OLG", "OIG", "0NG", "0LG", "0IG"}, "ORG", 6},
    {{"NGL", "NGI", "NG1", "NEL"}, "NET", 3},
    {{"LR", "KT", "HR"}, "KR", 2},
};

// The misread ending standing right after a dot within the window; npos when none.
size_t endingAfterDot(const std::string& s, std::string_view misread, int window) {
    const size_t from = s.size() > static_cast<size_t>(window) ? s.size() - window : 0;
    for (size_t at = s.find(misread, from); at != std::string::npos; at = s.find(misread, at + 1))
        if (at > 0 && s[at - 1] == '.') return at;
    return std::string::npos;
}

void repairEndings(std::string& s) {
    for (const EndingRepair& rule : kEndingRepairs) {
        for (std::string_view misread : rule.misread) {
            const size_t at = endingAfterDot(s, misread, rule.window);
            // Endings that must close the text: their window is their own length.
            const bool closes = rule.window == static_cast<int>(misread.size());
            if (at != std::string::npos && (!closes || at + misread.size() == s.size()))
                s.replace(at, misread.size(), rule.ending);
        }
    }
}

// ".CONL" reads ".COM" and a blank; ".COR" and ".CON" read ".COm", and a character
// after them is cut. Only the last dot's ending
// within the last five bytes is read so, never a word such as ".CONSULT".
void repairComEnding(std::string& s) {
    constexpr size_t kEndingReach = 5;
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot + kEndingReach < s.size()) return;
    const std::string_view ending = std::string_view(s).substr(dot);
    if (ending == ".CONL") {
        s.replace(dot + 3, 2, "M ");
        return;
    }
    if (!ending.starts_with(".COR") && !ending.starts_with(".CON")) return;
    s[dot + 3] = 'm';
    s.erase(dot + 4);
}

void repairTailMarks(std::string& s) {
    const size_t n = s.size();
    // ".IP" or ",Ip" near the end is Japan.
    for (std::string_view misread : {".IP", ",Ip"})
        if (size_t at = s.find(misread, n > 4 ? n - 4 : 0); at != std::string::npos) s[at + 1] = 'J';
    if (size_t at = s.find(" COM"); at != std::string::npos) s[at] = '.';
    if (n >= 3 && s[n - 3] == ' ' && isAsciiLetter(s[n - 2]) && isAsciiLetter(s[n - 1])) s[n - 3] = '.';
    for (std::string_view misread : {".IL", ".IR"})
        if (size_t at = s.find(misread, n > 3 ? n - 3 : 0); at != std::string::npos) s[at + 2] = 'T';
}

void repairDomain(std::string& s) {
    repairEndings(s);
    repairComEnding(s);
    repairTailMarks(s);
}

// ---- e-mail ----

// "MAIL:" and the like before the address; language 4 keeps a "(" text whole.
void dropMailLabel(std::string& s, int language) {
    constexpr size_t kLabelReach = 7;
    constexpr size_t kLeastMailboxLength = 4;
    const size_t colon = s.find(':');
    const size_t at = s.find('@');
    if (colon == std::string::npos || colon >= kLabelReach || at == std::string::npos || at <= colon + kLeastMailboxLength)
        return;
    if (language == kLanguageCyrillic && s.find('(') != std::string::npos) return;
    s.erase(0, colon + 1);
}

bool keepsInMail(char c) { return isAlnum(c) || c == '@' || c == '.' || c == '-' || c == '_'; }

void blankForeignMailBytes(std::string& s) {
    for (char& c : s) {
        if (c == ',') c = '.';
        else if (!keepsInMail(c)) c = ' ';
    }
}

void blankNonLettersAtEnds(std::string& s) {
    for (char& c : s) {
        if (isAsciiLetter(c)) break;
        c = ' ';
    }
    for (auto c = s.rbegin(); c != s.rend(); ++c) {
        if (isAsciiLetter(*c)) break;
        *c = ' ';
    }
}

// ---- web ----

// The scheme marks of "HTTP://" as recognition misreads them: H (or IL), two of T or L
// (an N for both), P or D, the colon, and the slashes (or 1s); five of six will do.
// Returns the length of the scheme read at the position, 0 when it is none.
size_t fuzzySchemeAt(const std::string& s, size_t start) {
    constexpr int kEnoughMarks = 5;
    auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
    auto slash = [](char c) { return c == '/' || c == '1'; };
    size_t i = start;
    int marks = 0;
    if (at(i) == 'H') {
        ++marks, ++i;
    } else if (at(i) == 'I' && at(i + 1) == 'L') {
        ++marks, i += 2;
    } else {
        ++i;
    }
    if (at(i) == 'N') {
        marks += 2, ++i;
    } else {
        for (int k = 0; k < 2; ++k, ++i)
            if (at(i) == 'T' || at(i) == 'L') ++marks;
    }
    if (at(i) == 'P' || at(i) == 'D') ++marks;
    ++i;
    if (at(i) == ':') ++marks;
    ++i;
    if (slash(at(i)) && slash(at(i + 1))) ++marks;
    i += 2;
    if (marks < kEnoughMarks || i > s.size()) return 0;
    return i - start;
}

void repairScheme(std::string& s) {
    // "TP:" a few bytes in has lost its "HT".
    const size_t tp = s.find("TP:");
    if (tp != std::string::npos && tp >= 2 && tp <= 4 && s.find("HTTP:") == std::string::npos) s.insert(tp, "HT");
    for (size_t start = 0; start < s.size(); ++start) {
        if (start > 0 && s[start - 1] != ' ') continue;
        if (const size_t length = fuzzySchemeAt(s, start)) {
            s.replace(start, length, "HTTP://");
            return;
        }
    }
}

// Code-page 1251 letters that a Cyrillic web line keeps.
bool isCyrillicLetter(unsigned char c) { return c == 168 || c == 184 || c >= 192; }

void blankForeignWebBytes(std::string& s, int language) {
    const bool keepSlash = s.find("HTTP") != std::string::npos;
    std::string out;
    for (const char c : s) {
        const unsigned char b = byteOf(c);
        if (b >= 128) {
            out += (language == kLanguageCyrillic && isCyrillicLetter(b)) ? c : ' ';
        } else if (c == '/') {
            if (keepSlash) out += c;
        } else if (c == ',') {
            out += '.';
        } else {
            out += (isAlnum(c) || c == '.' || c == '-' || c == '_' || c == ':') ? c : ' ';
        }
    }
    s = out;
}

void dropShortLabel(std::string& s) {
    constexpr size_t kLabelReach = 4;
    const size_t colon = s.find(':');
    if (colon != std::string::npos && colon < kLabelReach) s.erase(0, colon + 1);
}

// "WW.", "VWW" and the like: two of the three leading letters are W.
void repairWww(std::string& s) {
    if (s.size() < 3) return;
    const int ws = (s[0] == 'W') + (s[1] == 'W') + (s[2] == 'W');
    if (ws < 2) return;
    s.replace(0, 3, "WWW");
    if (s.size() > 3 && s[3] != '.') s.insert(3, ".");
}

// A label such as "SITE" before the address goes with everything before it; without a
// label only a short prefix goes.
void dropWebLabel(std::string& s) {
    size_t address = s.find("HTTP:");
    if (address == std::string::npos) address = s.find("WWW.");
    if (address == std::string::npos || address == 0) return;
    constexpr size_t kShortPrefix = 5;
    const std::string_view before(s.data(), address);
    const bool labelled = before.find("SITE") != std::string_view::npos || before.find("PAGE") != std::string_view::npos ||
                          before.find("URL") != std::string_view::npos;
    if (labelled || address <= kShortPrefix) s.erase(0, address);
}

// ---- telephone ----

// Words that introduce an extension, in the order they are looked for.
constexpr const char* kExtensionWords[] = {"EXTS", "EXT", "LINES", "LINE", "EX", "转", "内线", "分机", "总机",
                                           "呼",   "线",  "机",    "CON",  "AT LINE"};
constexpr const char* kCyrillicExtensionWords[] = {"\xc4\xce" /* ДО */, "ADD"};

// The digit a letter is read as, as the letters-to-digits rewrite reads it; 0 for none.
char letterReadAsDigit(char c) {
    char one[2] = {c, 0};
    BCK_LettersToDigits(one);
    return isDigit(one[0]) ? one[0] : 0;
}

// A double-byte character starts here under the language; single-byte code pages
// (1251 among them) have none, so their high bytes stand alone.
bool startsDoubleByte(const std::string& s, size_t i, int language) {
    if (i + 1 >= s.size()) return false;
    const char pair[3] = {s[i], s[i + 1], 0};
    return BCK_CountDoubleByte(pair, language) == 1;
}

bool keepsInPhone(char c) {
    return c != 0 && std::string_view("-+/).\\,~#(").find(c) != std::string_view::npos;
}

// The first extension word found, as position and length; length 0 when none.
std::pair<size_t, size_t> extensionWord(const std::string& s, int language) {
    auto find = [&](const char* word) -> std::pair<size_t, size_t> {
        const size_t at = s.find(word);
        return at == std::string::npos ? std::pair<size_t, size_t>{0, 0} : std::pair<size_t, size_t>{at, STR_Len(word)};
    };
    for (const char* word : kExtensionWords)
        if (auto hit = find(word); hit.second) return hit;
    if (language == kLanguageCyrillic)
        for (const char* word : kCyrillicExtensionWords)
            if (auto hit = find(word); hit.second) return hit;
    return {0, 0};
}

}  // namespace

int BCK_RepairDomainSuffix(char* text) {
    if (!repairable(text)) return 0;
    std::string s(text);
    repairDomain(s);
    store(text, s);
    return 1;
}

int BCK_RepairEmailAddress(char* text, int reserved, int language) {
    if (!repairable(text)) return 0;
    std::string s(text);
    toUpper(s, language);
    repairDomain(s);
    dropMailLabel(s, language);
    replaceAll(s, ".(OM", ".COM");
    blankForeignMailBytes(s);
    blankNonLettersAtEnds(s);
    removeBlanks(s);
    toLower(s);
    store(text, s);
    return 1;
}

int BCK_RepairWebAddress(char* text, int capacity, char* scratch, int language) {
    if (!repairable(text) || capacity <= 0) return 0;
    std::string s(text);
    toUpper(s, language);
    repairScheme(s);
    blankForeignWebBytes(s, language);
    if (size_t at = s.find(" COM"); at != std::string::npos) s[at] = '.';
    removeBlanks(s);
    dropShortLabel(s);
    repairWww(s);
    if (s.size() >= kShortestRepairable) repairDomain(s);
    dropWebLabel(s);
    toLower(s);
    // A repaired address that no longer fits the buffer is not written at all: a cut
    // address would be a wrong one.
    if (s.size() >= static_cast<size_t>(capacity)) return 0;
    store(text, s);
    return 1;
}

int BCK_CleanPhoneNumber(char* text, int keepExtension, char* scratch, int language) {
    if (!repairable(text)) return 0;
    std::string s(text);
    const size_t start = s.find_first_of("0123456789+(");
    s.erase(0, start == std::string::npos ? s.size() : start);
    const auto [wordAt, wordLength] = keepExtension ? extensionWord(s, language) : std::pair<size_t, size_t>{0, 0};
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (wordLength && i == wordAt) {
            out.append(s, i, wordLength);
            i += wordLength - 1;
        } else if (startsDoubleByte(s, i, language)) {
            out += ' ';
            ++i;  // the trail byte goes with it
        } else if (byteOf(c) >= 128) {
            out += ' ';
        } else if (isDigit(c) || c == ' ' || keepsInPhone(c)) {
            out += c;
        } else if (const char digit = letterReadAsDigit(c)) {
            out += digit;
        } else {
            out += ' ';
        }
    }
    store(text, out);
    return 1;
}

}  // namespace qx
