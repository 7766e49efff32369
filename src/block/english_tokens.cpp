// Token repair of a block's Latin text. Business cards are full of short tokens that a
// character-by-character reading gets wrong in typical ways: "www" read "WWW", "com"
// read "corn", "http" read "bttp", "GmbH" in capitals, telephone numbers with 'O', 'l'
// and 'S' in them, words with a '1' or '0' inside. The text is cut into tokens, each is
// classed as a number, a word or a capitals word, and its characters are rewritten
// toward that class; the boxes behind them (through the text map) give sizes and
// candidates, and every rewritten character is also stored in its box.
#include "block/english_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/char_classes.h"
#include "base/digit_counts.h"
#include "base/strings.h"
#include "block/block_text_rules.h"
#include "block/bowl_stem_tests.h"
#include "block/candidate_pickers.h"
#include "block/gbk_sets.h"
#include "block/projection_shapes.h"
#include "block/shape_tests.h"

namespace qx {
namespace {

enum TokenClass { kNone = 0, kNumber = 1, kWord = 2, kCapitals = 3 };

constexpr unsigned char kPattern1252Capital = 0xC0;  // capital A grave

bool digit(int ch) { return TXT_IsDigit(byteOf(ch)); }
bool oneLike(int ch) { return TXT_IsOneLike(byteOf(ch)); }
bool zeroLike(int ch) { return TXT_IsZeroLike(byteOf(ch)); }
bool digitLike(int ch) { return TXT_IsDigitLike(byteOf(ch)); }
bool asciiLetter(int ch) { return TXT_IsAsciiLetter(byteOf(ch)); }

// The text being repaired with the boxes behind it.
struct TokenText {
    BlockObject& block;
    uint8_t* map;
    char* text;
    int language;
    int H;

    int length() const { return static_cast<int>(strnlen(text, kTextLimit)); }
    int at(int k) const { return k >= 0 && k < kBlockTextBytes ? byteOf(text[k]) : 0; }
    CharBoxRecord* boxAt(int k) const {
        if (k < 0 || k >= kTextLimit || map[k] >= kMapFirstNonBox || map[k] >= block.boxCount) return nullptr;
        return &block.boxes[map[k]];
    }
    int boxIndex(int k) const { return map[k]; }
    // The neighbours of the box at k; a neighbour that does not exist (before the first
    // box, after the last) reads as the box itself, as everywhere in the block passes.
    CharBoxRecord* prevBox(int k) const {
        const int b = map[k];
        return &block.boxes[b > 0 ? b - 1 : b];
    }
    CharBoxRecord* nextBox(int k) const {
        const int b = map[k];
        return &block.boxes[b + 1 < block.boxCount ? b + 1 : b];
    }
    bool lower(int ch) const { return TXT_IsLowerByLang(byteOf(ch), language); }
    bool upper(int ch) const { return TXT_IsUpperByLang(byteOf(ch), language); }
    bool lookalike(int ch) const { return TXT_IsDigitLookalikeByLang(byteOf(ch), language); }
    bool letter(int ch) const { return TXT_IsLetterByLang(byteOf(ch), language); }

    // Writes v at k and into the byte of the box's code that position k stands for.
    void set(int k, int v) {
        text[k] = static_cast<char>(v);
        CharBoxRecord* box = boxAt(k);
        if (box == nullptr) return;
        int offset = 0;
        while (k - offset - 1 >= 0 && map[k - offset - 1] == map[k]) ++offset;
        if (offset < kCandCodeBytes - 1) box->code[offset] = static_cast<char>(v);
    }
};

struct Token {
    int s = 0, e = 0, n = 0;
    int digits = 0, ambiguous = 0, lookalikes = 0, capitals = 0, smalls = 0;
    int caseCapitals = 0, caseSmalls = 0;
    bool allNumeric = false;  // every character a digit, ambiguous or a look-alike
    bool done = false;        // settled while classed: no repair runs on it
};

struct LineState {
    int prevClass = kNone, prevPrevClass = kNone;
    int numbers = 0;
    bool address = false;
    bool tallBoxes = false;
    bool hasWww = false;
};

bool isAtDelimiter(const TokenText& t, int p, int n) {
    const CharBoxRecord* box = t.boxAt(p);
    if (p == n - 1 || box == nullptr) return true;
    if (asciiLetter(t.at(p + 1)) && (asciiLetter(t.at(p - 1)) || asciiLetter(t.at(p + 2)))) return true;
    return box->h >= t.H + 2 && box->w >= t.H;
}

bool endsToken(const TokenText& t, int p, int n) {
    const int ch = t.at(p);
    if (p >= n) return true;
    if (ch == '\'') return true;
    if (ch == '@') return isAtDelimiter(t, p, n);
    return TXT_IsDelimiter(byteOf(ch));
}

void countToken(const TokenText& t, Token& tok) {
    tok.allNumeric = true;
    for (int k = tok.s; k < tok.e; ++k) {
        const int c = t.at(k);
        const CharBoxRecord* box = t.boxAt(k);
        const int h = box != nullptr ? box->h : t.H;
        const int w = box != nullptr ? box->w : 0;
        const bool tallRound = (c == 'o' || c == 'O') && box != nullptr && h >= t.H && w < 3 * h / 4;
        const bool ambiguous = (TXT_IsOneOrZeroLike(byteOf(c)) && !tallRound) || (c == '8' && h < t.H - 2) ||
                               (t.language == kLanguageJapanese && (c == 'D' || c == 'B'));
        const bool isDigit = (digit(c) && !ambiguous) || tallRound;
        const bool lowAE = (c == 'a' || c == 'e') && h < t.H - 2;
        const bool look = t.lookalike(c) && !lowAE;
        tok.digits += isDigit;
        tok.ambiguous += ambiguous && !isDigit;
        tok.lookalikes += look;
        tok.capitals += t.upper(c);
        tok.smalls += t.lower(c);
        if (TXT_IsCaseAlikeByLang(byteOf(c), t.language)) {
            tok.caseCapitals += t.upper(c);
            tok.caseSmalls += t.lower(c);
        }
        if (!(isDigit || ambiguous || look)) tok.allNumeric = false;
    }
}

std::string tokenText(const TokenText& t, const Token& tok) { return std::string(t.text + tok.s, tok.n); }

// Shortens the text by count bytes at position from, the map with it.
void removeBytes(TokenText& t, int from, int count) {
    const int n = t.length();
    std::memmove(t.text + from, t.text + from + count, n - from - count + 1);
    std::memmove(t.map + from, t.map + from + count, kTextLimit - from - count);
    std::fill(t.map + kTextLimit - count, t.map + kTextLimit, kMapPastEnd);
}

// "www" read as capitals or with a 'v' in it, in front of a dot.
bool repairWww(TokenText& t, Token& tok) {
    const int n = tok.n;
    if (n < 3 || n > 5 || tok.s <= 0 || t.at(tok.s - 1) == '.' || !(t.at(tok.e) == '.' || t.at(tok.e) == ',')) return false;
    const char* pattern = n == 3 ? "WWW" : (n == 4 ? "WWWW" : "WWWWW");
    const int m = TXT_CountUpperMatches(t.text + tok.s, n, pattern);
    const int last = t.at(tok.e - 1);
    const bool byLast = (last == 'W' || last == 'w') && m > 1;
    const bool afterHttp = t.at(tok.s - 1) == '/' && STR_FindNoCase(t.text, "HTTP") != nullptr && m == 1;
    if (!byLast && !afterHttp) return false;
    for (int k = 0; k < 3; ++k) t.set(tok.s + k, 'w');
    if (n > 3) removeBytes(t, tok.s + 3, n - 3);
    tok.e = tok.s + 3;
    tok.n = 3;
    return true;
}

// A token of digits and their look-alikes is a number, and so is one that numbers stand
// around; "to" and a "Tel" label are words.
std::optional<int> classByDigits(const TokenText& t, const Token& tok, const LineState& line) {
    const int n = tok.n, s = tok.s, e = tok.e;
    const int before2 = t.at(s - 2), afterDelim = t.at(e + 1);
    if (tok.digits >= 1 && tok.allNumeric && tok.digits > n / 6 &&
        (n >= 3 || (n == 2 && (line.prevClass == kNumber || digit(before2) || digit(afterDelim)))))
        return kNumber;
    if (n == 2 && t.at(s - 1) == '(' && t.at(e) == ')' && tok.lookalikes + tok.digits == 2) return kNumber;
    if (n >= 2 && tok.digits >= n / 4 &&
        (tok.digits == n || (tok.allNumeric && (line.prevClass == kNumber || digit(afterDelim) ||
                                                (line.prevPrevClass == kNumber && digit(before2)))))) {
        const std::string word = tokenText(t, tok);
        if (word == "to") return kWord;
        if (n == 3 && word[0] == 'T' && (word[1] == 'e' || zeroLike(word[1])) && (oneLike(word[2]) || word[2] == 'i'))
            return kWord;  // a "Tel" label
        return kNumber;
    }
    return std::nullopt;
}

// A single character: a digit, or a zero-like after a number, which is settled here.
std::optional<int> classOfSingle(TokenText& t, Token& tok, const LineState& line) {
    if (tok.n != 1) return std::nullopt;
    const int s = tok.s, afterDelim = t.at(tok.e + 1);
    const int c = t.at(s);
    if (line.prevClass == kNumber && zeroLike(c)) {
        t.set(s, '0');
        tok.done = true;
        return kNone;
    }
    if (TXT_IsDigit2To9(byteOf(c))) return kNumber;
    if (t.lookalike(c) && digit(afterDelim) && line.prevClass == kNumber) return kNumber;
    return std::nullopt;
}

// Two characters that are no number: "jp" after a dot, a one-like after a small letter,
// a tall '1' before a small letter.
void repairPair(TokenText& t, const Token& tok, const LineState& line) {
    const int s = tok.s;
    const int c0 = t.at(s), c1 = t.at(s + 1);
    if (t.language == kLanguageJapanese && c0 == 'i' && (c1 == 'p' || c1 == 'P') &&
        (t.at(s - 1) == '.' || (t.at(s - 1) == ' ' && t.at(s - 2) == '.')))
        t.set(s, 'j');
    const bool accentedCapitalI = t.language == kLanguageWestern && c1 >= 204 && c1 <= 207;
    if ((oneLike(c1) || accentedCapitalI) && t.lower(c0)) t.set(s + 1, TXT_ToLowerLookalikeByLang(byteOf(c1), t.language));
    const CharBoxRecord* b0 = t.boxAt(s);
    const CharBoxRecord* b1 = t.boxAt(s + 1);
    if (c0 == '1' && t.lower(c1) && b0 != nullptr && b1 != nullptr && b0->h - b1->h >= t.H / 4 &&
        line.prevClass != kNumber)
        t.set(s, 'l');
}

// "www" and "GmbH" as they are misread; true when the token was rewritten.
bool repairKnownForms(TokenText& t, Token& tok) {
    bool rewritten = repairWww(t, tok);
    if (tok.n == 4 && (t.at(tok.s) == 'G' || t.at(tok.s + 3) == 'H') &&
        TXT_CountUpperMatches(t.text + tok.s, 4, "GMBH") > 2) {
        const char* form = "GmbH";
        for (int k = 0; k < 4; ++k) t.set(tok.s + k, form[k]);
        rewritten = true;
    }
    return rewritten;
}

// A single Western character takes no class; an accented capital A and an 'ó' between
// digits are mended. False for any other token.
bool settleWesternSingle(TokenText& t, const Token& tok, const LineState& line) {
    if (!(t.language == kLanguageWestern && tok.n == 1)) return false;
    const int c = t.at(tok.s);
    if (c == kPattern1252Capital || c == kPattern1252Capital + 1) t.set(tok.s, 'A');
    else if (c == 0xF3 && line.prevClass == kNumber && digit(t.at(tok.s + 2))) t.set(tok.s, '6');
    return true;
}

// A Russian address ending in "ru" lost its dot.
void restoreRuDot(TokenText& t, const Token& tok, const LineState& line) {
    if (t.language == kLanguageCyrillic && line.address && tok.e == t.length() && tok.n >= 2 &&
        t.at(tok.e - 2) == 'r' && t.at(tok.e - 1) == 'u' && tok.e + 1 < kTextLimit) {
        const int k = tok.e - 2;
        t.text[k] = '.';
        t.text[k + 1] = 'r';
        t.text[k + 2] = 'u';
        t.text[k + 3] = 0;
        t.map[k + 2] = t.map[k + 1];
        t.map[k + 1] = t.map[k];
        t.map[k] = kMapNoBox;
    }
}

// A token of three or more: more letters than digits makes a word or a capitals word by
// the counts of small and capital letters; otherwise a number, but for "0lD" and "Dl0".
int classByLetters(TokenText& t, const Token& tok, const LineState& line) {
    const int d = tok.digits, L = tok.smalls, U = tok.capitals, CU = tok.caseCapitals, CL = tok.caseSmalls;
    const int first = t.at(tok.s);
    if (d < L + U) {
        if (L > U) {
            restoreRuDot(t, tok, line);
            return kWord;
        }
        if (L == U - 1 && t.upper(first) && CL == 0 && CU > 0) return kWord;
        if (L < U) {
            const CharBoxRecord* b0 = t.boxAt(tok.s);
            const CharBoxRecord* b1 = t.boxAt(tok.s + 1);
            if (U - CU - 1 <= L - CL && t.upper(first) && b0 != nullptr && b1 != nullptr && b0->h - b1->h >= 3)
                return kWord;
            return kCapitals;
        }
        return (U - CU <= L - CL || t.upper(first)) ? kWord : kCapitals;
    }
    if (tok.n == 3 && (tok.s < 3 || t.at(tok.e) == ':')) {
        const int a = t.at(tok.s), b = t.at(tok.s + 1), c = t.at(tok.s + 2);
        if (oneLike(b) && ((zeroLike(a) && c == 'D') || (a == 'D' && zeroLike(c)))) return kCapitals;
    }
    return kNumber;
}

int classifyToken(TokenText& t, Token& tok, LineState& line) {
    if (const auto cls = classByDigits(t, tok, line)) return *cls;
    if (const auto cls = classOfSingle(t, tok, line)) return *cls;
    if (tok.n == 2) {
        if (digit(t.at(tok.s)) && digit(t.at(tok.s + 1))) return kNumber;
        repairPair(t, tok, line);
    }
    // A rewritten token is classed by what it reads now.
    if (repairKnownForms(t, tok)) {
        tok = Token{tok.s, tok.e, tok.n};
        countToken(t, tok);
    }
    if (settleWesternSingle(t, tok, line)) return kNone;
    if (tok.n <= 2) return kNone;
    return classByLetters(t, tok, line);
}

// ---- Tokens of no class ----

void repairUnclassed(TokenText& t, const Token& tok, const LineState& line) {
    if (line.address)
        for (int k = tok.s; k < tok.e; ++k)
            if (TXT_IsLetter1252Ext(byteOf(t.at(k))))
                if (CharBoxRecord* box = t.boxAt(k)) t.set(k, BLK_PickAlnumCand(box->cands, t.at(k)));
    if (tok.n == 2) {
        const int c0 = t.at(tok.s), c1 = t.at(tok.s + 1);
        if (t.language == kLanguageWestern && c0 == 'A' && c1 == '8') t.set(tok.s + 1, 'B');
        if (t.language == kLanguageWestern && c0 == 'A' && c1 == '6') t.set(tok.s + 1, 'G');
        if (c0 == 'I' && TXT_IsLowerVowel(byteOf(c1))) t.set(tok.s, 'l');
    }
    if (tok.n == 1) {
        const int k = tok.s, c = t.at(k);
        const CharBoxRecord* box = t.boxAt(k);
        if ((c == '8' || c == '6') && t.at(k + 1) == '.' && (t.at(k + 2) == 'V' || t.at(k + 2) == 'v')) t.set(k, 'B');
        else if (c == '0' && box != nullptr && box->h <= 5 * box->w / 4) t.set(k, 'o');
        else if ((c == 'o' || c == 'O') && box != nullptr && box->h > 4 * box->w / 3) t.set(k, '0');
        else if (t.language == kLanguageJapanese && t.at(k - 1) == ' ' && digit(t.at(k - 2))) {
            if (c == 's' || c == 'S') t.set(k, '5');
            else if (c == 'B') t.set(k, '8');
            else if (c == 'D') t.set(k, '0');
        }
    }
}

// ---- Token forms of classed tokens; true when the token is done ----

bool repairTokenForms(TokenText& t, Token& tok, int cls, const LineState& line, int& repairFrom) {
    const int s = tok.s, e = tok.e, n = tok.n;
    repairFrom = s;
    if (cls == kNumber && t.at(e) == '-' && digit(t.at(e + 1))) {
        const CharBoxRecord* dash = t.boxAt(e);
        if (dash != nullptr && dash->w > 4 * t.H / 5 && BLK_HasCandidate(&dash->cands, '~')) t.set(e, '~');
    }
    const int end = t.at(e);
    const bool addressContext = n >= 3 && n <= 5 && (end == ' ' || end == 0 || end == '.') &&
                                (line.address || t.at(s - 1) == '.' || t.at(s - 2) == '.');
    if (addressContext) {
        const std::string word = tokenText(t, tok);
        if (n == 5 && (word[0] == 'c' || word[0] == 'C') && zeroLike(word[1]) &&
            (word[2] == 'r' || (oneLike(word[2]) && oneLike(word[3]) && oneLike(word[4])))) {
            for (int k = 0; k < 5; ++k) t.set(s + k, " com "[k]);
        } else if (n == 4) {
            for (const char* form : {"CORN", "CONL", "COCN", "CORU"}) {
                const char* hit = STR_FindNoCase(word.c_str(), form);
                if (hit == nullptr) continue;
                const int at = s + static_cast<int>(hit - word.c_str());
                for (int k = 0; k < 4; ++k) t.set(at + k, " com"[k]);
                break;
            }
        } else if (n == 3 && t.at(s - 1) != '@' && TXT_CountUpperMatches(t.text + s, 3, "COM") == 2) {
            for (int k = 0; k < 3; ++k) t.set(s + k, "com"[k]);
            return true;
        }
    }
    if (n == 3) {
        const int a = t.at(s), b = t.at(s + 1), c = t.at(s + 2);
        if ((a == 'T' || a == 't') && oneLike(c) && TXT_CountDigitsAfter(t.text, s + 2, t.length()) > 4) t.set(s + 1, 'e');
        else if (a == 'L' && oneLike(b) && (c == 'd' || c == 'D')) t.set(s + 1, 't');
        if (t.language == kLanguageJapanese &&
            (STR_CmpNNoCase(t.text + s, "DlD", 3) == 0 || STR_CmpNNoCase(t.text + s, "DID", 3) == 0))
            return true;
    }
    if (n == 4 && !addressContext && (end == ':' || s <= 1 || t.at(s - 1) == ' ') &&
        STR_CmpNNoCase(t.text + s, "bttp", 4) == 0)
        t.set(s, 'h');
    if (cls == kWord && tok.digits > 0) {
        const char* fax = STR_FindNoCase(t.text + s, "FAX");
        if (fax != nullptr) {
            const int at = static_cast<int>(fax - t.text);
            if (at < e && at + 3 > e) return true;
        }
    }
    if (cls == kNumber) {
        for (const char* label : {"Fax", "FAX", "TEL", "Tel"})
            if (STR_CmpN(t.text + s, label, 3) == 0) repairFrom = s + 3;
    }
    return false;
}

// ---- Numbers ----

int runsAt(const BlockObject& block, int x) { return x >= 0 && x < block.width ? block.colRuns[x] : 0; }

void repairNumberChar(TokenText& t, const Token& tok, int k, const LineState& line) {
    CharBoxRecord& box = *t.boxAt(k);
    const int c = t.at(k), pc = t.at(k - 1), nc = t.at(k + 1);
    const int H = t.H, w = box.w, h = box.h;
    if (c == 'o' || c == 'O') {
        const bool narrow = w <= 4 * h / 5 && (!t.letter(pc) || w <= 2 * h / 3);
        const bool amongDigits = digitLike(pc) && (digitLike(nc) || digitLike(t.at(k - 2)));
        if (!(line.prevClass == kNumber || narrow || box.code[1] != 0 || amongDigits)) return;
    }
    if (c == 'g') {
        const CharBoxRecord* p = t.prevBox(k);
        const CharBoxRecord* n = t.nextBox(k);
        const bool level = (p != nullptr && box.y1 - p->y1 < 4) || (n != nullptr && box.y1 - n->y1 < 4);
        if (!(t.boxIndex(k) == 0 || level)) return;
    }
    int v = TXT_ToDigitLookalike(byteOf(c));
    if (v == 'h') return;
    if (c == 'i') {
        const int cx = (box.x0 + box.x1) / 2;
        if (runsAt(t.block, cx + 1) == 1) {
            t.set(k, '1');
            return;
        }
        if (runsAt(t.block, cx) == 2) return;
    } else if (c == 'e' && (digit(nc) || zeroLike(nc))) {
        t.set(k, BLK_PickDigitCand(box.cands, 'e'));
        return;
    }
    if (v != c) {
        t.set(k, v);
        return;
    }
    const CharBoxRecord* next = t.nextBox(k);
    const bool tallEnough = h >= H - 1 &&
                            (h > H || (h == H && next != nullptr && next->h - h <= 2) || digit(pc) ||
                             line.prevClass == kNumber || pc == '(' || !asciiLetter(nc) || oneLike(nc) || zeroLike(nc));
    if (!tallEnough) return;
    if (t.letter(v) || TXT_IsLetter1252Ext(byteOf(v)) || v == '@') {
        if (TXT_IsAccentedI1252(byteOf(v))) v = '1';
        if (k != 1 && (!t.letter(pc) || !t.letter(nc) || t.lookalike(v)))
            v = BLK_PickCandByHeight(t.map, v, k, tok.e, &t.block, 0);
    }
    if (v == '7' && 3 * w <= h) v = '1';
    else if (v == 'S' || v == 's') v = '5';
    else if (v == 'a' && k != tok.e - 1) v = '6';
    else if (v == 'e') v = '8';
    else if (v == 't' && !(k == tok.e - 2 && t.at(k + 1) == 'h')) v = '1';
    else if (v == 0xDB || v == 'Q') v = '0';
    if (v != c) t.set(k, v);
}

void repairNumber(TokenText& t, const Token& tok, int from, const LineState& line) {
    for (int k = from; k < tok.e; ++k) {
        const int c = t.at(k);
        if (TXT_ToDigitLookalike(byteOf(c)) == 'E' && (t.at(k + 1) == 'X' || t.at(k + 1) == 'x')) return;  // "EXT"
        if (c == 'T' || t.boxAt(k) == nullptr) continue;
        const bool near = tok.n < 9 || k >= tok.e - 4 || digit(c) || digit(t.at(k + 1)) || digit(t.at(k + 2)) ||
                          digit(t.at(k + 3)) || (digitLike(c) && digitLike(t.at(k + 1)) && digitLike(t.at(k + 2)));
        if (!near) {
            k += 2;
            continue;
        }
        repairNumberChar(t, tok, k, line);
    }
}

// ---- Words ----

// A zero-like between digits of equal height is a zero; a tall low '9' among letters a 'g'.
void zeroOrNineInWord(TokenText& t, const Token& tok, int k) {
    CharBoxRecord& box = *t.boxAt(k);
    const int c = t.at(k);
    const CharBoxRecord* p = t.prevBox(k);
    const CharBoxRecord* n = t.nextBox(k);
    if (zeroLike(c) && digit(t.at(k - 1)) && t.boxIndex(k) > 0 && p != nullptr && std::abs(box.h - p->h) < 3 &&
        digitLike(t.at(k + 1)) && n != nullptr && std::abs(box.h - n->h) < 3 && box.w < 7 * box.h / 8) {
        t.set(k, '0');
        if (k + 1 == tok.e - 1 && zeroLike(t.at(k + 1))) t.set(k + 1, '0');
    } else if (c == '9' && box.h >= t.H && p != nullptr && box.y1 > p->y1 + 1 && p->h > 4 * t.H / 5) {
        t.set(k, 'g');
    }
}

bool repairWordShapes(TokenText& t, const Token& tok, int k, const LineState& line) {
    CharBoxRecord& box = *t.boxAt(k);
    const int c = t.at(k), pc = t.at(k - 1), nc = t.at(k + 1);
    const int H = t.H, h = box.h, w = box.w;
    const CharBoxRecord* p = t.prevBox(k);
    if (line.tallBoxes && digit(c)) return true;
    if (c == 'I' && nc == 'T' && t.map[k + 1] == t.map[k] && h < H) {
        t.set(k, 'r');
        t.set(k + 1, 'r');
        return true;
    }
    if (c == 'T' && h <= H && t.lower(pc)) t.set(k, 'r');
    else if (c == 'Y' && h < H) t.set(k, 'v');
    else if (c == '2' && h < H - 1 && t.lower(pc) && t.lower(nc)) t.set(k, 'z');
    else if (c == 'J' && w < h / 2 && (t.boxIndex(k) == 0 || (p != nullptr && std::abs(box.y1 - p->y1) <= 3))) t.set(k, 'l');
    else if (c == 'L' && h < H - 1 && (box.code[1] == 'i' || oneLike(box.code[1]))) {
        t.set(k, 'u');
        if (k + 1 < tok.e) t.text[k + 1] = ' ';
    }
    return false;
}

void lowerInWord(TokenText& t, const Token& tok, int k) {
    const CharBoxRecord& box = *t.boxAt(k);
    const int c = t.at(k), pc = t.at(k - 1);
    if (TXT_IsDistinctUpper(byteOf(c))) return;
    const bool endOrDigit = k == tok.e - 1 || digit(t.at(k + 1));
    const bool keptDigit = (c == '0' || c == '1') && endOrDigit && (digit(pc) || (c == '0' && box.h > t.H + 1));
    if (!keptDigit) t.set(k, TXT_ToLowerLookalikeByLang(byteOf(c), t.language));
}

// One character of a word with what stood around it when its repair began. Each rule
// takes the character as the rules before it left it and gives it on.
struct WordChar {
    TokenText& t;
    const Token& tok;
    const int k;
    const LineState& line;
    CharBoxRecord& box;
    const int H, h, w;
    const int pc, nc;
    const CharBoxRecord* const p;
    const CharBoxRecord* const n;
    const bool first;

    WordChar(TokenText& text, const Token& token, int position, const LineState& state)
        : t(text),
          tok(token),
          k(position),
          line(state),
          box(*text.boxAt(position)),
          H(text.H),
          h(box.h),
          w(box.w),
          pc(text.at(position - 1)),
          nc(text.at(position + 1)),
          p(text.prevBox(position)),
          n(text.nextBox(position)),
          first(position == token.s) {}

    // In a long word a '5', '1' or tall '6' away from digits is a letter.
    int digitAsLetterInLongWord(int v) const {
        if (tok.n > 4 && (!digit(nc) || h < H - 1) && !digit(pc)) {
            if (v == '5') v = 's';
            else if (v == '1') v = 'l';
            else if ((t.language == kLanguageWestern || t.language == kLanguageCentral) && v == '6' && h > H + 1) v = 0xF3;
        }
        return v;
    }

    // A low digit, or one of letter height away from digits, takes a letter of the list.
    int digitAmongLetters(int v) const {
        if (digit(v) && (h < H - 1 || (!digit(pc) && !digit(nc) && h <= H + 1 && v != '1')))
            v = BLK_PickCandFromList(box.cands, byteOf(v));
        return v;
    }

    // A capital no taller than the small letters beside it is small.
    int lowCapitalIsSmall(int v) const {
        if (t.upper(v) && (t.lower(pc) || t.lower(nc))) {
            const CharBoxRecord* after2 = t.boxIndex(k) + 2 < t.block.boxCount ? &t.block.boxes[t.boxIndex(k) + 2] : nullptr;
            const bool low = h < H - 2 || (!first && ((p != nullptr && p->h - h > 2) || (after2 != nullptr && after2->h - h > 2)));
            const bool smallNeighbour = (TXT_IsSmallShape(byteOf(pc)) && p != nullptr && h - p->h <= 3) ||
                                        (TXT_IsSmallShape(byteOf(nc)) && n != nullptr && h - n->h <= 3);
            const bool topFits = !first || (n != nullptr && n->y0 - box.y0 <= 2);
            if (low && smallNeighbour && topFits) v = BLK_PickCandFromList(box.cands, byteOf(v));
        }
        return v;
    }

    // In plain Latin a capital between small letters of its height is small, unless both
    // neighbours are tall letters.
    int capitalBetweenSmalls(int v) const {
        if (t.language == kLanguagePlain && t.upper(v) && t.lower(pc) && t.lower(nc) && p != nullptr && n != nullptr &&
            !(TXT_IsTallShape(byteOf(pc), t.language) && TXT_IsTallShape(byteOf(nc), t.language)) && h - p->h <= 2 &&
            h - n->h <= 2)
            v = BLK_PickCandFromList(box.cands, byteOf(v));
        return v;
    }

    // An '8' opening a word, a low 'Y', a 'd' level with its neighbours' tops and a low 'H'.
    int misreadLetter(int v) const {
        if (v == '8' && first && pc == ' ' && !digit(nc)) v = BLK_PickLetterCand(box.cands, '8');
        else if ((v == 'Y' || v == 'y') && h < H - 2 && p != nullptr && box.y1 - p->y1 < 3) v = 'v';
        else if (v == 'd' && std::strcmp(box.code, "d") == 0 && h < H && p != nullptr && n != nullptr &&
                 p->y0 - box.y0 <= 2 && n->y0 - box.y0 <= 2)
            v = 'a';
        else if (v == 'H' && (h < H || (!line.tallBoxes && !first && h <= H + 2 && !(p != nullptr && p->h - h > 2) &&
                                        !(n != nullptr && n->h - h > 2))))
            v = BLK_PickCandFromList(box.cands, 'H');
        return v;
    }

    // An address takes plain letters and digits.
    int addressLetter(int v) const {
        if (line.address && TXT_IsLetter1252Ext(byteOf(v))) {
            if (t.language == kLanguageWestern && (v == 0xE5 || v == 0xE2 || v == 0xE4)) v = 'a';
            v = BLK_PickAlnumCand(box.cands, v);
            if (digit(v) && h < H - 1) v = BLK_PickSmallCand(box.cands, v);
        }
        return v;
    }

    // A tall single stroke is told apart by its stem ('t' only away from digits).
    int stemLetter(int v) const {
        const bool centralStem = t.language == kLanguageCentral && (v == 't' || v == 0xF0);
        if ((v == 'l' || v == 'i' || centralStem) && box.code[1] == 0 && h >= H - 2 &&
            (firstByte(box.code) == v || (oneLike(firstByte(box.code)) && oneLike(v)))) {
            const int stem = BLK_CheckStemLetter(t.block, box, v);
            if (!(stem == 't' && (digit(pc) || digit(nc)))) v = stem;
        }
        return v;
    }

    // A one-like opening a word is 'l' before a vowel, else 'I'; a doubtful bowl letter
    // of a small block is told apart by its bowl.
    int openingStrokeOrBowl(int v) const {
        if (!line.address && oneLike(v) && pc == ' ') return TXT_IsLowerVowel(byteOf(nc)) ? 'l' : 'I';
        const bool bowl = v == 'c' || v == 0xF3 || (t.language == kLanguageCentral && (v == 0xE6 || v == 0xE8 || v == 0xE7));
        if (bowl && box.score < 850 && box.code[1] == 0 && t.block.height < 75) v = BLK_CheckBowlLetter(t.block, box, v);
        return v;
    }

    // A wide tall round letter behind a small one is the '@' of an address.
    int roundLetterIsAt(int v) const {
        if ((v == 'o' || v == 'e' || v == 'a') && box.code[1] == 0 && w > H && h > H && !first && p != nullptr &&
            w > p->w && h > p->h + 1 && !line.hasWww) {
            bool laterAt = false;
            for (int j = 1; j < std::min<int>(box.cands.count, kShortCands); ++j) laterAt |= box.cands.codes[j][0] == '@';
            const bool raised = p->y0 - box.y0 > 3 && STR_Find(t.text, ".com") != nullptr;
            if (laterAt || raised) {
                v = '@';
                box.score = 800;
            }
        }
        return v;
    }

    // A tall Western '8' whose other reading is the sharp s.
    int tallEightIsSharpS(int v) const {
        if (t.language == kLanguageWestern && v == '8' && !first && p != nullptr && h > H + 1 && h > p->h + 2 &&
            BLK_PickAltCode(box.cands, '8') == 0xDF)
            v = 0xDF;
        return v;
    }

    // A short broad one-like (not one of the protected boxes) takes a letter of the list,
    // but not a 't'.
    int shortOneLike(int v) const {
        if (oneLike(v) && h < H - 1 && 2 * h <= 5 * w && box.passMark == 0 && t.boxIndex(k) > 0) {
            const int s = BLK_PickCandFromList(box.cands, byteOf(v));
            v = s == 't' ? t.at(k) : s;
        }
        return v;
    }

    // A low accented letter of a Western or Central line is its plain vowel when the list
    // has it, otherwise a small letter of the list.
    int lowAccentedLetter(int v) const {
        if (t.language == kLanguageCentral && v == 0xBE && h <= H) v = 'r';
        if ((t.language == kLanguageWestern || t.language == kLanguageCentral) && TXT_IsLetter1252Ext(byteOf(v)) &&
            v != 0x9C && h < H) {
            const int vc = TXT_AccentedVowelClass(byteOf(v));
            const int plain = (vc == 2 || vc == 3) ? 'a' : (vc == 6 || vc == 7) ? 'o' : (vc == 4 || vc == 5) ? 'e' : 0;
            if (plain != 0 && BLK_HasCandidate(&box.cands, plain)) {
                v = plain;
            } else {
                v = BLK_PickSmallCand(box.cands, v);
                v = TXT_ToLowerByLang(byteOf(v), t.language);
            }
        }
        return v;
    }
};

void repairWordChar(TokenText& t, const Token& tok, int k, const LineState& line) {
    const WordChar c(t, tok, k, line);
    if (!c.first) {
        if (repairWordShapes(t, tok, k, line)) return;
        lowerInWord(t, tok, k);
    }
    zeroOrNineInWord(t, tok, k);
    int v = t.at(k);
    v = c.digitAsLetterInLongWord(v);
    v = c.digitAmongLetters(v);
    v = c.lowCapitalIsSmall(v);
    v = c.capitalBetweenSmalls(v);
    v = c.misreadLetter(v);
    v = c.addressLetter(v);
    v = c.stemLetter(v);
    v = c.openingStrokeOrBowl(v);
    v = c.roundLetterIsAt(v);
    v = c.tallEightIsSharpS(v);
    v = c.shortOneLike(v);
    v = c.lowAccentedLetter(v);
    if (v != t.at(k)) t.set(k, v);
}

// ---- Capitals words ----

void repairCapitalsChar(TokenText& t, const Token& tok, int k, const LineState& line) {
    CharBoxRecord& box = *t.boxAt(k);
    const int c = t.at(k), pc = t.at(k - 1), nc = t.at(k + 1);
    const int h = box.h, w = box.w;
    const CharBoxRecord* p = t.prevBox(k);
    const CharBoxRecord* n = t.nextBox(k);
    int v = c;
    if (c == 'r' && t.upper(pc) && p != nullptr && p->owner == box.owner) {
        v = 'T';
    } else if (c == 't' && h >= 5 * w / 2 && tok.caseCapitals < tok.capitals) {
        const int topRow = box.x1 - 2 >= 0 && box.x1 - 2 < t.block.width ? t.block.colTop[box.x1 - 2] : t.block.height - 1;
        if (topRow - box.y0 <= 4 || (t.upper(pc) && t.upper(nc) && p != nullptr && box.y0 - p->y0 < 2)) v = 'I';
        else v = TXT_ToUpperLookalikeByLang(byteOf(c), t.language);
    } else if (!(c == '0' && digit(pc) && w <= 7 * h / 8)) {
        v = TXT_ToUpperLookalikeByLang(byteOf(c), t.language);
    }
    if (tok.n > 4 && !digit(nc)) {
        if (v == '5') v = 'S';
        else if (v == '1') v = 'I';
        else if (v == '8') v = 'B';
        else if (v == 0xCF && t.boxIndex(k) > 0 && p != nullptr && p->y0 - box.y0 <= 3 && n != nullptr && n->y0 - box.y0 <= 3)
            v = 'T';
    }
    if (v != c) t.set(k, v);
    if (line.address) {
        if (TXT_IsLetter1252Ext(byteOf(t.at(k)))) t.set(k, BLK_PickAlnumCand(box.cands, t.at(k)));
        return;
    }
    zeroOrNineInWord(t, tok, k);
    const int a = t.at(k);
    if (t.language != kLanguageCyrillic && TXT_IsLetter1252Ext(byteOf(a)) && p != nullptr && n != nullptr &&
        p->y0 - box.y0 <= 2 && n->y0 - box.y0 <= 2)
        t.set(k, TXT_ToUpperLookalikeByLang(byteOf(BLK_PickAlnumCand(box.cands, a)), t.language));
}

void repairClassed(TokenText& t, Token& tok, int cls, const LineState& line) {
    int from = tok.s;
    if (repairTokenForms(t, tok, cls, line, from)) return;
    for (int k = from; k < tok.e; ++k) {
        if (t.boxAt(k) == nullptr) continue;
        if (cls == kWord) repairWordChar(t, tok, k, line);
        else if (cls == kCapitals) repairCapitalsChar(t, tok, k, line);
    }
    if (cls == kNumber) repairNumber(t, tok, from, line);
}

}  // namespace

int BLK_RepairEnglishTokens(BlockObject& block, uint8_t* map, char* text, int language) {
    if (text == nullptr || map == nullptr || text[0] == 0) return 0;
    TokenText t{block, map, text, language, block.charHeight};
    const int entryLength = t.length();
    LineState line;
    const bool gbk = language == kLanguageChinese || language == kLanguageJapanese || language == kLanguageGbk8;
    line.tallBoxes = gbk && BLK_HasEnoughTallBoxes(&block) != 0;
    line.hasWww = STR_Find(text, "www") != nullptr;

    int p = 0;
    while (p < t.length()) {
        const int n = t.length();
        if (t.at(p) == '@' && (language == kLanguageWestern || language == kLanguageCyrillic)) line.address = true;
        if (endsToken(t, p, n)) {
            ++p;
            continue;
        }
        Token tok;
        tok.s = p;
        while (p < n && !endsToken(t, p, n)) ++p;
        tok.e = p;
        tok.n = tok.e - tok.s;
        for (int k = tok.s; k < tok.e; ++k)
            if (t.at(k) == '@' && (language == kLanguageWestern || language == kLanguageCyrillic)) line.address = true;
        if (language == kLanguageWestern &&
            (STR_CmpNNoCase(text + tok.s, "WWW", 3) == 0 || STR_CmpNNoCase(text + tok.s, "MAIL", 4) == 0))
            line.address = true;
        countToken(t, tok);
        const int cls = classifyToken(t, tok, line);
        if (cls == kNumber) ++line.numbers;
        // A token settled while it was classed takes no further repair.
        if (!tok.done) {
            if (cls == kNone) repairUnclassed(t, tok, line);
            else repairClassed(t, tok, cls, line);
        }
        if (line.address && (t.at(tok.e) == '(' || t.at(tok.e) == ')')) {
            if (CharBoxRecord* box = t.boxAt(tok.e)) {
                const int v = BLK_PickAlnumCand(box->cands, t.at(tok.e));
                text[tok.e] = static_cast<char>(v);
                if (box->code[1] == 0) box->code[0] = static_cast<char>(v);
            }
        }
        if (t.at(tok.e) == ' ') line.address = false;
        line.prevPrevClass = line.prevClass;
        line.prevClass = cls;
        p = tok.e;
    }
    return entryLength;
}

}  // namespace qx
