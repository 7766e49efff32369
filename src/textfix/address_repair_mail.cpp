// Character repairs of business-card lines: the e-mail label, web heads, telephone and
// fax labels, digits and letters confused inside words and number groups.
#include "textfix/address_repair_mail.h"

#include <cstring>
#include <string_view>

#include "base/char_classes.h"
#include "base/label_repairs.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/line_context.h"
#include "engine/options.h"

namespace qx {

namespace {

constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;
constexpr unsigned char kSmallEAcute = 0xE9;  // code page 1252
constexpr unsigned char kSmallIAcute = 0xED;  // code page 1250
// One byte of the block text buffer is kept for the terminator.
constexpr int kTextCapacity = kBlockTextBytes - 1;

// The text around position p, a space standing in outside it.
struct Walk {
    char* text;
    // Must match the terminator of text; replace moves both together, so a rule that changes the
    // text's length has to go through it.
    int length;
    int p;
    int language;
    bool idCard;
    int groupRepairs = 0;     // number-grouping repairs so far
    int afterGroupRepair = -1;  // position right after the last one
    bool stop = false;

    // Since places outside the text read as a space, rules can look several characters back or
    // ahead without range checks, and a label at the very start passes a test for a space before
    // it.
    unsigned char at(int k) const { return k >= 0 && k < length ? static_cast<unsigned char>(text[k]) : ' '; }
    unsigned char c() const { return at(p); }
    unsigned char prev(int k = 1) const { return at(p - k); }
    unsigned char next(int k = 1) const { return at(p + k); }
    void set(int k, unsigned char ch) {
        // A place outside the text is ignored, so rules need no check before writing to a
        // neighbour.
        if (k >= 0 && k < length) text[k] = static_cast<char>(ch);
    }

    bool small(unsigned char ch) const { return TXT_IsLowerByLang(ch, language); }
    bool capital(unsigned char ch) const { return TXT_IsUpperByLang(ch, language); }
    bool letter(unsigned char ch) const { return TXT_IsLetterByLang(ch, language); }

    // Replaces count bytes at start by the replacement, keeping the text within its buffer.
    bool replace(int start, int count, std::string_view replacement) {
        // Positive when the text grows: replacing "htp" by "http" gives 1. A replacement that
        // would exceed the buffer is refused and leaves the text as it was.
        const int grow = static_cast<int>(replacement.size()) - count;
        if (start < 0 || start + count > length || length + grow > kTextCapacity) return false;
        // The tail moves first, because a longer replacement would overwrite its start. The extra
        // byte carries the terminator along.
        std::memmove(text + start + replacement.size(), text + start + count,
                     static_cast<size_t>(length - start - count + 1));
        std::memcpy(text + start, replacement.data(), replacement.size());
        length += grow;
        return true;
    }
    void removeAt(int k) { replace(k, 1, ""); }
};

bool delim(unsigned char ch) { return TXT_IsDelimiter(ch); }
bool oneLike(unsigned char ch) { return TXT_IsOneLike(ch); }
bool zeroLike(unsigned char ch) { return TXT_IsZeroLike(ch); }
bool digit(unsigned char ch) { return TXT_IsDigit(ch); }
// strchr also finds the terminating zero of the set, so a zero character is excluded first.
bool oneOf(unsigned char ch, const char* set) { return ch != 0 && std::strchr(set, ch) != nullptr; }
bool equalNoCase(unsigned char a, unsigned char b) { return TXT_ToUpper(a) == TXT_ToUpper(b); }

// ---- the e-mail label at the head of an address ----

int findFirst(const char* text, const char* word) {
    const char* hit = STR_Find(text, word);
    return hit ? static_cast<int>(hit - text) : -1;
}

// Where an e-mail label misread beyond "E-MAIL" starts, or -1.
int mailLabelStart(const char* text, int length) {
    const int dash = findFirst(text, "E-");
    if (dash >= 0) {
        const bool atWordStart = dash == 0 || delim(static_cast<unsigned char>(text[dash - 1]));
        // An "E-" at a word start is taken as a label only if "MAIL" is absent from the whole
        // text, in either case.
        if (!STR_FindNoCase(text, "MAIL") && atWordStart) return dash;
        const char* rest = text + dash;
        // Otherwise a space before it, and both an '@' and a ':' later on, are needed.
        if (dash > 0 && text[dash - 1] == ' ' && STR_Chr(rest, '@') && STR_Chr(rest, ':')) return dash;
    }
    const char* colon = STR_Chr(text, ':');
    // Covers one stray character before a label without "E-": in "(EMall:a@b" the 'E' is at 1 and
    // the colon at 6. Returning 0 includes the stray character, and repairMailLabel turns the text
    // into "E-mail:a@b".
    if (colon && STR_Chr(text, '@') && length >= 2 && text[1] == 'E' && colon - text <= 5 + 2) return 0;
    return -1;
}

// Rewrites a misread label from start on as "E-mail:" when enough of its letters are
// the label's own.
void repairMailLabel(Walk& w, int start) {
    static constexpr char kLabelLetters[] = "aimlMAL";
    int letters = 0;
    int end = -1;
    bool endsAtColon = false;
    // Starts behind the "E-" and looks at six characters at most; without a colon or an accepted
    // space among them, end stays -1 and nothing changes.
    for (int k = start + 2; k <= start + 7 && k < w.length; ++k) {
        const unsigned char ch = w.at(k);
        if (ch == ':') {
            end = k;
            endsAtColon = true;
            break;
        }
        if (ch == ' ') {
            // A space with a colon one or two places on lies inside the label, so the scan goes on
            // to that colon.
            if (w.at(k + 1) == ':' || w.at(k + 2) == ':') continue;
            // Likewise a space between 'i' and a one-like character, as in "mai l", splits the
            // label rather than ending it.
            if (k > 0 && w.at(k - 1) == 'i' && oneLike(w.at(k + 1))) continue;
            end = k;
            break;
        }
        if (oneOf(ch, kLabelLetters)) ++letters;
    }
    // A colon is strong evidence, so one matching letter is enough; a label that ends at a space
    // needs two.
    if (end < 0 || letters < (endsAtColon ? 1 : 2)) return;
    // At least seven bytes are replaced by the seven of "E-mail:", so the text cannot grow here.
    // The end character, colon or space, is replaced too.
    if (end - start + 1 < 7) return;
    w.replace(start, end - start + 1, "E-mail:");
}

void repairMailHead(Walk& w) {
    // A text that already contains a readable label, in either case, is left alone.
    if (STR_FindNoCase(w.text, "EMAIL") || STR_FindNoCase(w.text, "E-MAIL")) return;
    const int misread = findFirst(w.text, "E-MAII");
    if (misread >= 0 && w.length >= 8) {
        if (w.at(misread + 6) != ':' && w.at(misread + 7) != ':') std::memcpy(w.text + misread, "Email:", 6);
        return;
    }
    const int start = mailLabelStart(w.text, w.length);
    if (start >= 0) repairMailLabel(w, start);
}

// ---- the character rules; each returns true when it decided the position ----

using Rule = bool (*)(Walk&);

// Needs small letters on both sides: "b0ok" becomes "book". smallO later accepts a capital before
// the zero.
bool zeroInWord(Walk& w) {
    if (w.c() != '0' || !w.small(w.prev()) || !w.small(w.next())) return false;
    w.set(w.p, 'o');
    return true;
}

bool openingBracket(Walk& w) {
    if (!(w.prev() == ' ' || w.prev() == ':') || !(w.c() == '<' || w.c() == 'C')) return false;
    // Two digits after the character are enough, so "Tel:C021)" becomes "Tel:(021)"; a single zero
    // needs a closing bracket behind it, for which 'J' also counts.
    const bool digitsAfter = digit(w.next()) && digit(w.next(2));
    const bool zeroInBrackets = zeroLike(w.next()) && (w.next(2) == ')' || w.next(2) == 'J');
    if (!digitsAfter && !zeroInBrackets) return false;
    w.set(w.p, '(');
    return true;
}

bool closingBracket(Walk& w) {
    // 'J' is also a plain letter, so it counts only with '(' exactly three places back: "(02J"
    // becomes "(02)". For '>' the two digits before it are enough.
    const bool bracketLike = w.c() == '>' || (w.c() == 'J' && w.prev(3) == '(');
    if (!bracketLike || !digit(w.prev()) || !digit(w.prev(2))) return false;
    w.set(w.p, ')');
    return true;
}

// Turns "HIP:" into "H/P:"; the colon, directly or after one space, is what tells the label from a
// word.
bool handPhoneLabel(Walk& w) {
    if (!delim(w.prev(2)) || w.prev() != 'H' || w.c() != 'I' || w.next() != 'P') return false;
    if (!(w.next(2) == ':' || (w.next(2) == ' ' && w.next(3) == ':'))) return false;
    w.set(w.p, '/');
    return true;
}

bool httpHead(Walk& w) {
    if (w.c() != ':' || w.next() != '/' || w.next(2) != '/' || w.next(3) != 'w' || w.prev() != 'p') return false;
    for (int back : {4, 3, 5}) {
        if (w.prev(back) != 'h' || w.p - back < 0) continue;
        const int start = w.p - back;
        if (!w.replace(start, back, "http")) return false;
        // The colon may have moved; p is put back on it so that the walk goes on right behind it.
        w.p = start + 4;
        return true;
    }
    return false;
}

bool spacedHttp(Walk& w) {
    if (w.p < 5) return false;
    char letters[4];
    int found = 0, k = w.p - 1;
    bool spaced = false;
    for (; k >= 0 && found < 4; --k) {
        if (w.at(k) == ' ') {
            // Only a space between the letters counts, not one between the last letter and p.
            if (found > 0) spaced = true;
            continue;
        }
        // Fills the array from its end, since the scan runs backwards; the letters keep their
        // case.
        letters[3 - found++] = static_cast<char>(w.at(k));
    }
    const int start = k + 1;
    if (found < 4 || !spaced) return false;
    static constexpr char kHttp[] = "http";
    for (int i = 0; i < 4; ++i)
        if (!equalNoCase(static_cast<unsigned char>(letters[i]), static_cast<unsigned char>(kHttp[i]))) return false;
    if (!w.replace(start, w.p - start, std::string_view(letters, 4))) return false;
    // In "h ttp:" the colon moves from 5 to 4, and p follows it so that later rules see the same
    // character.
    w.p = start + 4;
    return false;  // the position itself goes on to the later rules
}

// Looks only at what follows p: with p on the colon of "http:/ /w", the three characters "/ /"
// become "//". Anything but spaces and slashes before the second slash ends the attempt.
bool spacedSlashes(Walk& w) {
    int k = w.p + 1, slashes = 0;
    bool spaced = false;
    for (; k < w.length && slashes < 2; ++k) {
        if (w.at(k) == ' ') {
            spaced = true;
            continue;
        }
        if (w.at(k) != '/') return false;
        ++slashes;
    }
    if (slashes < 2 || !spaced) return false;
    w.replace(w.p + 1, k - (w.p + 1), "//");
    return true;
}

bool colonReadAsI(Walk& w) {
    if (!(w.c() == 'i' || w.c() == 'j') || w.next() != '/' || w.next(2) != '/' || w.p < 4) return false;
    if (!(w.prev(4) == 'h' || w.prev(4) == 'H') || w.prev(3) != 't' || w.prev(2) != 't' || w.prev() != 'p')
        return false;
    w.set(w.p, ':');
    return true;
}

// The letters after an "E" (or "E-") from start to end become "mail", unless they are
// fewer than four and already start with "m".
bool rewriteMailLetters(Walk& w, int e, int end) {
    int from = e + 1;
    if (w.at(from) == '-') ++from;
    // A short remainder that begins with 'm' is kept as it is; a false result lets the other rules
    // look at the position.
    if (end - from < 4 && w.at(from) == 'm') return false;
    if (!w.replace(from, end - from, "mail")) return false;
    return true;
}

bool mailLabelInside(Walk& w) {
    if (w.c() != ':' || w.prev(3) != 'a' || w.prev(2) != 'i' || !(w.prev() == 'l' || w.prev() == '1')) return false;
    // The distance from the colon back to the 'E' is 5 in "Email:", 6 in "E-mail:" and 7 in
    // "E-rnail:".
    for (int back = 5; back <= 7; ++back) {
        const int e = w.p - back;
        if (e < 0 || !(w.at(e) == 'E' || w.at(e) == 'e')) continue;
        if (e > 0 && !delim(w.at(e - 1))) continue;
        const int before = w.length;
        if (!rewriteMailLetters(w, e, w.p)) return false;
        // "E-rnail:" loses one byte when "rnail" becomes "mail", so p goes from 7 to 6 and stays
        // on the colon.
        w.p += w.length - before;
        return true;
    }
    return false;
}

bool mailLabelAtEnd(Walk& w) {
    // Applies when the label is the whole text and has no colon, as in "E-mai1" with its last
    // character at 5.
    if (w.p != w.length - 1 || !(w.p == 5 || w.p == 6)) return false;
    if (!(w.c() == 'l' || w.c() == '1') || w.prev() != 'i' || w.prev(2) != 'a') return false;
    int e = -1;
    // The 'E' may also stand second, behind one stray character.
    if (w.at(0) == 'E' || w.at(0) == 'e') e = 0;
    else if (w.at(1) == 'E' || w.at(1) == 'e') e = 1;
    if (e < 0) return false;
    if (!rewriteMailLetters(w, e, w.length)) return false;
    w.p = w.length - 1;
    return true;
}

bool frenchTelephone(Walk& w) {
    if (w.language != kLanguageWestern || w.c() != 'T' || w.next() != '6' || !oneLike(w.next(2))) return false;
    // Accepted only near either end of the text: "T61" at the start becomes "Tél", with the
    // accented letter as one byte, so the length is kept.
    if (!(w.p < 3 || w.p >= w.length - 4)) return false;
    w.set(w.p + 1, kSmallEAcute);
    w.set(w.p + 2, 'l');
    return true;
}

bool faxLabel(Walk& w) {
    // p is on the middle letter. The space two back also holds at the start of the text, where
    // outside places read as spaces.
    if (!(w.next() == 'x' || w.next() == 'X') || !delim(w.next(2)) || w.prev(2) != ' ') return false;
    // Behind an 'F' any middle character becomes 'a', so "F8x:" gives "Fax:"; "Pax" gets its first
    // letter replaced, and "TIx" becomes "Tlx".
    if (w.prev() == 'F' || w.prev() == 'f') w.set(w.p, 'a');
    else if (w.c() == 'a' && oneOf(w.prev(), "Ppr")) w.set(w.p - 1, 'F');
    else if (w.c() == 'I' && w.prev() == 'T') w.set(w.p, 'l');
    else return false;
    return true;
}

// p is on the third character: "T011" becomes "Toll", with the three bytes after the 'T' written
// in one turn.
bool toll(Walk& w) {
    if (w.prev(2) != 'T' || !zeroLike(w.prev()) || !oneLike(w.c()) || !oneLike(w.next())) return false;
    std::memcpy(w.text + w.p - 1, "oll", 3);
    return true;
}

bool dottedLetter(Walk& w) {
    if (!(oneLike(w.c()) || w.c() == '(') || w.prev() != '.' || w.next() != '.') return false;
    // The case of the letter before the dot decides: "s.1." gives "s.l." and "S.1." gives "S.I.".
    if (w.small(w.prev(2))) w.set(w.p, 'l');
    else if (w.capital(w.prev(2))) w.set(w.p, 'I');
    else return false;
    return true;
}

bool numberGrouping(Walk& w) {
    const unsigned char c = w.c();
    if (!TXT_IsDigitLike(c)) return false;
    const bool spaceBefore = w.prev() == ' ';
    // After a joined group the space before the next digit is gone, so the remembered position
    // takes its place as evidence.
    const bool joinedBefore = w.p == w.afterGroupRepair;
    if (!spaceBefore && !joinedBefore) return false;
    const unsigned char before = spaceBefore ? w.prev(2) : w.prev();
    if (!TXT_IsNumberFieldChar(before) || w.next() != ' ') return false;
    if (!TXT_IsNumberFieldChar(w.next(2)) || w.next(2) == ':') return false;
    // The first repair needs stronger evidence, a one-like character or another single character
    // group behind; once one was found, later groups pass without it.
    if (!(w.groupRepairs > 0 || oneLike(c) || w.next(3) == ' ')) return false;
    if (zeroLike(c)) w.set(w.p, '0');
    if (oneLike(c)) w.set(w.p, '1');
    // The first hit joins nothing but counts and restarts the walk, so groups already passed are
    // judged by the looser test. This happens once, as the count only rises. "12 3 4 5" restarts
    // at the 3, then becomes "1234 5" and "12345".
    if (w.groupRepairs++ == 0) {
        w.p = 0;  // the walk starts again at position 1
        return true;
    }
    // The space behind goes first; removing the one before it would shift p and the place of the
    // other.
    w.removeAt(w.p + 1);
    if (spaceBefore) {
        w.removeAt(w.p - 1);
        --w.p;
    }
    w.afterGroupRepair = w.p + 1;
    return true;
}

bool commaForDot(Walk& w) {
    // The mark after the letter tells an abbreviation from a list: in "S,p,A" the first comma
    // becomes a dot, the second stays.
    if (w.c() != ',' || !w.letter(w.next()) || !(w.next(2) == '.' || w.next(2) == ',')) return false;
    w.set(w.p, '.');
    return true;
}

// Decided at the 'r', so the wrong letter lies two back: "8.r.l" becomes "s.r.l".
bool srl(Walk& w) {
    if (w.c() != 'r' || w.prev() != '.' || w.next() != '.' || !oneLike(w.next(2))) return false;
    if (!(w.prev(2) == 'a' || w.prev(2) == '8')) return false;
    w.set(w.p - 2, 's');
    return true;
}

bool spa(Walk& w) {
    if (w.c() != 'p' || w.prev() != '.' || w.next() != '.' || !(w.prev(2) == 's' || w.prev(2) == 'S')) return false;
    // A capital 'A' is already a valid reading and stays; another letter there becomes 'a'.
    if (!w.letter(w.next(2)) || w.next(2) == 'A') return false;
    w.set(w.p + 2, 'a');
    return true;
}

bool squareBrackets(Walk& w) {
    if (!(w.c() == '[' || w.c() == ']')) return false;
    // The neighbours pick the reading: "he]lo" gives 'l', "V]P" gives 'I' and "2[3" gives '1'.
    if (w.letter(w.prev()) && w.small(w.next())) w.set(w.p, 'l');
    else if (w.capital(w.prev()) && w.capital(w.next())) w.set(w.p, 'I');
    else if (digit(w.prev()) && digit(w.next())) w.set(w.p, '1');
    else return false;
    return true;
}

bool fiveForS(Walk& w) {
    // Letters at both sides and two back are not quite required: the character directly before may
    // be anything but a delimiter. "HOU5E" becomes "HOUSE".
    if (w.c() != '5' || delim(w.prev()) || !w.letter(w.next()) || !w.letter(w.prev(2))) return false;
    w.set(w.p, 'S');
    return true;
}

bool oneAfterDash(Walk& w) {
    if (!oneLike(w.c()) || !(w.prev() == '-' || w.prev() == '#') || !digit(w.next())) return false;
    w.set(w.p, '1');
    return true;
}

bool capitalI(Walk& w) {
    // 'O' before is excluded although it is a capital, since it may itself be a zero; after the
    // character, 'O' and '0' both count as capitals.
    if (!oneLike(w.c()) || !w.capital(w.prev()) || w.prev() == 'O') return false;
    if (!(w.capital(w.next()) || w.next() == 'O' || w.next() == '0')) return false;
    w.set(w.p, 'I');
    return true;
}

// Limited to the digit '1' in this language: "1td" becomes "ltd" at a word start or after a small
// letter.
bool smallLInGbk(Walk& w) {
    if (w.language != kLanguageGbk || w.c() != '1' || !w.small(w.next())) return false;
    if (!(delim(w.prev()) || w.small(w.prev()))) return false;
    w.set(w.p, 'l');
    return true;
}

bool loneOne(Walk& w) {
    if (!oneLike(w.c()) || !delim(w.prev()) || !delim(w.next())) return false;
    // Outside identity cards a character between two spaces stays as read, since it may be the
    // word "I". The position still counts as decided, so later rules do not touch it.
    if (w.idCard || !(w.prev() == ' ' && w.next() == ' ')) w.set(w.p, '1');
    return true;
}

bool loneZero(Walk& w) {
    if (!zeroLike(w.c()) || !delim(w.prev()) || !delim(w.next())) return false;
    // Becomes a letter only in forms such as "P.0.Box"; otherwise it is kept, and the true result
    // shields it from later rules.
    if (w.next(2) == 'B' || w.next(2) == 'b' || (w.prev() == '.' && w.next() == '.')) w.set(w.p, 'O');
    return true;
}

bool tenAndOne(Walk& w) {
    // Looks at a group of two before a space and a digit: "lO 5" becomes "10 5" and "Ol 2" becomes
    // "01 2".
    if (w.next(2) != ' ' || !delim(w.prev()) || !digit(w.next(3))) return false;
    if (oneLike(w.c()) && zeroLike(w.next())) {
        w.set(w.p, '1');
        w.set(w.p + 1, '0');
    } else if (zeroLike(w.c()) && oneLike(w.next())) {
        w.set(w.p, '0');
        w.set(w.p + 1, '1');
    }
    return false;  // the later rules still look at this position
}

bool ion(Walk& w) {
    if (!oneLike(w.c()) || !zeroLike(w.next()) || w.next(2) != 'N') return false;
    w.set(w.p, 'I');
    w.set(w.p + 1, 'O');
    // Moves to the 'N', and the loop then steps past it, so the new 'O' is not judged again.
    w.p += 2;
    return true;
}

bool nineForG(Walk& w) {
    // The same pair is confused both ways: "g-12" becomes "9-12", while "9ov" becomes "gov".
    if (w.c() == 'g' && delim(w.prev()) && w.next() == '-' && digit(w.next(2))) {
        w.set(w.p, '9');
        return true;
    }
    if (w.c() == '9' && delim(w.prev()) && equalNoCase(w.next(), 'O') && equalNoCase(w.next(2), 'V')) {
        w.set(w.p, 'g');
        return true;
    }
    return false;
}

bool finalI(Walk& w) {
    if (!oneLike(w.c()) || w.p != w.length - 1 || w.prev() != ' ') return false;
    w.set(w.p, 'I');
    return true;
}

bool cForBracket(Walk& w) {
    // The digit two back stands for a number before the bracket: "86-C2l)" becomes "86-(2l)".
    if (w.c() != 'C' || !TXT_IsDigitLike(w.next()) || !digit(w.prev(2))) return false;
    if (!(w.next(2) == ')' || w.next(3) == ')')) return false;
    w.set(w.p, '(');
    return true;
}

bool oneBeforeOne(Walk& w) {
    // Only the first of the two is written; the second is judged on the next turn, with a digit
    // now before it. A letter behind the pair speaks for a word and rules this out.
    if (!oneLike(w.c()) || !oneLike(w.next()) || !delim(w.prev()) || w.letter(w.next(2))) return false;
    w.set(w.p, '1');
    return true;
}

bool iBeforeQuote(Walk& w) {
    if (!oneLike(w.c()) || !(w.prev() == '"' || w.prev() == ' ') || w.next() != '\'') return false;
    w.set(w.p, w.language == kLanguageWestern ? 'l' : 'I');
    return true;
}

bool iBeforeSmallWord(Walk& w) {
    if (!oneLike(w.c()) || !TXT_IsSeparator(w.prev())) return false;
    if (!(w.next() == ' ' || w.next() == '\'') || !w.small(w.next(2))) return false;
    w.set(w.p, 'I');
    return true;
}

// Must come before smallL, which would turn the first letter of "lnc" into 'l' because two small
// letters follow.
bool iBeforeNfsmrt(Walk& w) {
    if (!oneLike(w.c()) || !delim(w.prev()) || !oneOf(w.next(), "nfsmrt")) return false;
    w.set(w.p, 'I');
    return true;
}

// Writes both letters of an ending such as "'ll" in one turn, before the rules for digits can see
// the second one.
bool doubleL(Walk& w) {
    if (!oneLike(w.c()) || w.prev() != '\'' || !oneLike(w.next())) return false;
    w.set(w.p, 'l');
    w.set(w.p + 1, 'l');
    return true;
}

bool loneDigitOne(Walk& w) {
    // Both following characters must be other than letters, so a word start is left to the later
    // rules.
    if (!oneLike(w.c()) || !delim(w.prev()) || w.letter(w.next()) || w.letter(w.next(2))) return false;
    w.set(w.p, '1');
    return true;
}

bool smallL(Walk& w) {
    // Two small letters on the same side are needed: "he1p" becomes "help". One on each side is
    // not enough here.
    const bool amongSmall = oneLike(w.c()) && ((w.small(w.prev()) && w.small(w.prev(2))) ||
                                               (w.small(w.next()) && w.small(w.next(2))));
    // A capital before an 'I' with a small letter after it, as in "PIaza", gives "Plaza".
    const bool capitalBefore = w.c() == 'I' && w.capital(w.prev()) && (w.small(w.next()) || oneLike(w.next()));
    if (!amongSmall && !capitalBefore) return false;
    w.set(w.p, 'l');
    return true;
}

bool digitOneByDigits(Walk& w) {
    // One digit on either side is enough, as in "2l"; a following 'g' also counts, being a
    // possible 9.
    if (!oneLike(w.c()) || !(digit(w.prev()) || digit(w.next()) || w.next() == 'g')) return false;
    w.set(w.p, '1');
    return true;
}

// Two capitals must follow, so "lBM" becomes "IBM".
bool iBeforeCapitals(Walk& w) {
    if (!oneLike(w.c()) || !TXT_IsSeparator(w.prev()) || !w.capital(w.next()) || !w.capital(w.next(2))) return false;
    w.set(w.p, 'I');
    return true;
}

bool iBeforeNmfsgrt(Walk& w) {
    if (!oneLike(w.c()) || !TXT_IsSeparator(w.prev()) || !oneOf(w.next(), "nmfsgrt")) return false;
    w.set(w.p, 'I');
    return true;
}

bool letterO(Walk& w) {
    // "C0." and "C0," are taken as an abbreviation; without such a mark the zero needs capitals on
    // both sides, as in "B0X".
    const bool company = w.c() == '0' && w.prev() == 'C' && (w.next() == '.' || w.next() == ',');
    const bool amongCapitals = (w.c() == '0' || w.c() == 'O') && w.capital(w.prev()) && w.capital(w.next());
    if (!company && !amongCapitals) return false;
    w.set(w.p, 'O');
    return true;
}

bool digitZero(Walk& w) {
    // A '1' directly before is not accepted here; "1O5" is left to oBetweenDigits.
    if (!zeroLike(w.c()) || !(delim(w.prev()) || TXT_IsDigit2To9(w.prev())) || w.letter(w.next(2))) return false;
    const unsigned char n = w.next();
    if (!(n == 'O' || n == ')' || digit(n) || delim(n))) return false;
    w.set(w.p, '0');
    return true;
}

bool oBetweenDigits(Walk& w) {
    if (w.c() != 'O' || !digit(w.prev()) || !digit(w.next()) || !(digit(w.prev(2)) || delim(w.prev(2))))
        return false;
    w.set(w.p, '0');
    return true;
}

bool smallO(Walk& w) {
    if (w.c() != '0' || !w.letter(w.prev()) || !w.small(w.next())) return false;
    w.set(w.p, 'o');
    return true;
}

bool capitalO(Walk& w) {
    if (w.c() != '0' || !delim(w.prev()) || !w.letter(w.next())) return false;
    // In "0l" before a delimiter the zero is right and the letter is wrong, giving "01"; in
    // "0ffice" the zero becomes 'O'.
    if (oneLike(w.next()) && delim(w.next(2))) w.set(w.p + 1, '1');
    else w.set(w.p, 'O');
    return true;
}

bool gBetweenDigits(Walk& w) {
    if (w.c() != 'g' || !digit(w.prev()) || !digit(w.next())) return false;
    w.set(w.p, '9');
    return true;
}

bool fiLigature(Walk& w) {
    if (w.language != kLanguageCentral || w.c() != kSmallIAcute || w.next() != 'i') return false;
    w.set(w.p, 'f');
    return true;
}

bool japaneseDomain(Walk& w) {
    if (w.language != kLanguageJapanese) return false;
    // Repairs the middle letter of ".ca." or ".ce." to give ".co.".
    if ((w.c() == 'a' || w.c() == 'e') && w.prev() == 'c' && w.prev(2) == '.' && w.next(2) == '.') {
        w.set(w.p, 'o');
        return true;
    }
    if (w.c() != '.') return false;
    // Matches only within the last six characters, in either case, so at most one byte follows the
    // missing dot's ending. The rewritten ending stops the walk, and no later rule can alter it.
    if (w.p >= w.length - 6 && STR_CmpNNoCase(w.text + w.p, ".COJP", 5) == 0) {
        w.replace(w.p, w.length - w.p, ".co.jp");
        w.stop = true;
        return true;
    }
    const bool dotCo = equalNoCase(w.next(), 'C') && equalNoCase(w.next(2), 'O') && w.next(3) == '.';
    // One recognised letter of the country ending is enough: everything from the second dot on is
    // replaced by ".jp".
    if (dotCo && w.p >= w.length - 8 && oneOf(w.next(4), "jJpP")) {
        w.replace(w.p + 3, w.length - (w.p + 3), ".jp");
        w.stop = true;
        return true;
    }
    return false;
}

bool sForFive(Walk& w) {
    // Needs a digit before and one more, either after or two back; outside identity cards the
    // letter stays.
    if (!w.idCard || w.c() != 'S' || !digit(w.prev()) || !(digit(w.next()) || digit(w.prev(2)))) return false;
    w.set(w.p, '5');
    return true;
}

bool ltd(Walk& w) {
    // The character itself is not tested: whatever stands between 'L' and 'D' after a comma or dot
    // becomes 'T', so ",L7D" gives ",LTD".
    if (w.prev() != 'L' || !(w.prev(2) == ',' || w.prev(2) == '.')) return false;
    if (!(w.next() == 'D' || w.next() == 'd') || !delim(w.next(2))) return false;
    w.set(w.p, 'T');
    return true;
}

bool tel(Walk& w) {
    if (!(w.c() == '!' || w.c() == 't') || !(w.prev() == 'e' || w.prev() == 'E')) return false;
    // With a delimiter behind and a space before the word, "Te!:" becomes "Tel:".
    if (!(w.prev(2) == 'T' || w.prev(2) == 't') || !delim(w.next()) || w.prev(3) != ' ') return false;
    w.set(w.p, 'l');
    return true;
}

bool zip(Walk& w) {
    if (!(w.prev() == 'Z' || w.prev() == 'z') || !delim(w.prev(2))) return false;
    if (!(w.next() == 'P' || w.next() == 'p') || !delim(w.next(2))) return false;
    // Whatever stands between the two letters becomes a small 'i', provided the three form a word
    // of their own.
    w.set(w.p, 'i');
    return true;
}

bool zipKept(Walk& w) {
    // Changes nothing; by claiming the position it keeps the last letter out of reach of the two
    // case rules that follow in the table.
    return (w.c() == 'P' || w.c() == 'p') && (w.prev(2) == 'Z' || w.prev(2) == 'z') && delim(w.next());
}

bool capitalInCapitals(Walk& w) {
    const unsigned char c = w.c();
    if (!w.small(c) || TXT_IsLowerCaseClue(c) || w.small(w.prev())) return false;
    // One-like neighbours are no evidence of capitals, since they may be digits or a small 'l'.
    if (!w.capital(w.next()) || !w.capital(w.next(2)) || oneLike(w.next()) || oneLike(w.next(2))) return false;
    w.set(w.p, TXT_ToUpperByLang(c, w.language));
    return true;
}

bool smallInSmalls(Walk& w) {
    const unsigned char c = w.c();
    // Capitals of distinct shape are trusted as read; the others follow the two small letters
    // before them.
    if (!w.capital(c) || TXT_IsDistinctUpper(c) || !w.small(w.prev()) || !w.small(w.prev(2))) return false;
    if (c == 'H' && w.prev() == 'b' && w.prev(2) == 'm') return false;  // GmbH
    w.set(w.p, TXT_ToLowerByLang(c, w.language));
    return true;
}

bool twoQuotes(Walk& w) {
    if (w.c() != '\'' || w.next() != '\'') return false;
    // Writes a space and one double quote, so the length stays and no position shifts.
    w.set(w.p, ' ');
    w.set(w.p + 1, '"');
    return true;
}

// The first rule that decides a position ends its turn.
constexpr Rule kRules[] = {
    zeroInWord,      openingBracket,  closingBracket,   handPhoneLabel, httpHead,       spacedHttp,
    spacedSlashes,   colonReadAsI,    mailLabelInside,  mailLabelAtEnd, frenchTelephone, faxLabel,
    toll,            dottedLetter,    numberGrouping,   commaForDot,    srl,            spa,
    squareBrackets,  fiveForS,        oneAfterDash,     capitalI,       smallLInGbk,    loneOne,
    loneZero,        tenAndOne,       ion,              nineForG,       finalI,         cForBracket,
    oneBeforeOne,    iBeforeQuote,    iBeforeSmallWord, iBeforeNfsmrt,  doubleL,        loneDigitOne,
    smallL,          digitOneByDigits, iBeforeCapitals, iBeforeNmfsgrt, letterO,        digitZero,
    oBetweenDigits,  smallO,          capitalO,         gBetweenDigits, fiLigature,     japaneseDomain,
    sForFive,        ltd,             tel,              zip,            zipKept,        capitalInCapitals,
    smallInSmalls,   twoQuotes,
};

bool isIdCard(const LrcContext* context) {
    // A null context or null options counts as no identity card.
    return context && context->options && context->options->docKind == kDocIdCard;
}

}  // namespace

int LSP_RepairEmail(LrcContext* context, char* text, int language) {
    if (!text) return 0;
    const int length = STR_LenN(text, kTextCapacity);
    // The caller's buffer must hold kBlockTextBytes bytes, since repairs may lengthen the text up
    // to kTextCapacity; a longer text is cut here.
    text[length] = 0;
    Walk w{text, TXT_MergeTelFax(text, length, language), 0, language, isIdCard(context)};
    // Measured again after the label merge, so that length agrees with the terminator and the
    // limit.
    w.length = STR_LenN(text, kTextCapacity);
    // Runs before the walk, so the character rules already see the repaired label.
    repairMailHead(w);
    // Rules may change p and the length, so both are read anew each turn; a rule that sets p to 0
    // makes the walk resume at 1.
    for (w.p = 0; w.p < w.length && !w.stop; ++w.p) {
        for (Rule rule : kRules)
            if (rule(w)) break;
    }
    return w.length;
}

int BLK_FoldCaseByPos(int ch, int a, int b) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // A character whose two cases do not look alike comes back as the int it was passed in.
    if (!TXT_IsCaseAlike(c)) return ch;
    // Equal values give the small form.
    return a > b ? TXT_ToUpperLookalike(c) : TXT_ToLowerLookalike(c);
}

int TXT_UnifyWordClass(char* word, int language) {
    if (!word) return 0;
    int digits = 0, capitals = 0, smalls = 0;
    const int n = STR_Len(word);
    for (int i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(word[i]);
        if (TXT_IsDigit(ch)) ++digits;
        else if (TXT_IsUpperByLang(ch, language)) ++capitals;
        else if (TXT_IsLowerByLang(ch, language)) ++smalls;
    }
    // No class has the upper hand, so the word stays: "2O0l" has two digits, one capital and one
    // small letter. An empty word also ends here.
    if (digits <= capitals + smalls && capitals == smalls) return n;
    unsigned char (*map)(unsigned char) = TXT_ToUpperLookalike;
    // Digits must outnumber all letters together: "1O23" has three against one, so the digit map
    // is applied to the whole word. Otherwise the more frequent case wins.
    if (digits > capitals + smalls) map = TXT_ToDigitLookalike;
    else if (smalls > capitals) map = TXT_ToLowerLookalike;
    for (int i = 0; i < n; ++i) word[i] = static_cast<char>(map(static_cast<unsigned char>(word[i])));
    return n;
}

}  // namespace qx
