// The validity period YYYY.MM.DD-YYYY.MM.DD (or YYYY.MM.DD-长期). Its end repeats the
// start's month and day 5, 10 or 20 years later; the repairs lean on that.
#include "fid/validity.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "fid/authority.h"
#include "fid/date_checks.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

using std::string;
using std::string_view;

constexpr char kLongTerm[] = "长期";
constexpr char kGap = ':';                 // a digit cell the recognition left empty
constexpr int kDigitsOfOneDate = 8;
constexpr int kDigitsOfTwoDates = 16;
constexpr int kDigitsMissingLead = 15;     // the year's leading 2 was lost
constexpr int kMaxGapText = 128;           // bytes of the digit sequence with gaps
constexpr int kTerms[] = {5, 10, 20};      // years between start and end

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) { return c - '0'; }
bool contains(const char* text, const char* word) { return text && STR_Find(text, word); }
// The second byte of a double-byte character may equal a letter; it is never read as one.
bool isDoubleByteAt(const char* c) { return static_cast<unsigned char>(*c) >= 0x80 && c[1]; }

bool isTerm(int years) {
    for (int term : kTerms)
        if (years == term) return true;
    return false;
}

// The years of a validity text as numbers; -1 when a position is not a digit.
int numberOf(string_view digits) {
    int value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return -1;
        value = value * 10 + digitValue(c);
    }
    return value;
}

// Start and end date read from their parts.
struct Period {
    string y1, m1, d1, y2, m2, d2;
    string text() const { return y1 + "." + m1 + "." + d1 + "-" + y2 + "." + m2 + "." + d2; }
};

// A period from February 29 of a leap year ends on February 28 when the end year is no
// leap year. An end in March (the day after February 28) is already right.
void fixLeapDay(Period& p) {
    const int start = numberOf(p.y1);
    const int end = numberOf(p.y2);
    if (start < 0 || end < 0 || !IDC_IsLeapYear(start) || IDC_IsLeapYear(end)) return;
    if (p.m1 == "02" && p.d1 == "29" && p.m2 == "02" && p.d2.size() == 2) p.d2[1] = '8';
}

// ---- repair from the text ---------------------------------------------------------

bool readsLongTerm(const char* text, const FieldEntry* other, int digits) {
    const char* otherText = other ? other->text : nullptr;
    const bool words = contains(text, kLongTerm) || contains(text, "长") || contains(text, "期") ||
                       contains(otherText, "期") || contains(otherText, "长") || contains(otherText, kLongTerm);
    return words && digits < 9;
}

// The digits of the text; O and o are read as 0, T and L as 1, in the text as well.
string collectTextDigits(char* text, bool longTerm) {
    string digits;
    for (char* c = text; *c; ++c) {
        if (isDoubleByteAt(c)) {
            ++c;
            continue;
        }
        if (*c == 'O' || *c == 'o') *c = '0';
        if (*c == 'T' || *c == 'L') *c = '1';
        if (!isDigit(*c)) continue;
        digits += *c;
        if (longTerm && static_cast<int>(digits.size()) == kDigitsOfOneDate) break;
    }
    if (longTerm) digits += kLongTerm;
    return digits;
}

// The text rewritten from a buffer of 16 digits (or 8 digits and 长期). The end's month
// and day are read from the digits after a February 29 start and on a temporary card,
// whose end lies months after the start; otherwise they repeat the start's.
string periodFromDigits(const string& d, bool longTerm, ValidityTerm term) {
    string text = d.substr(0, 4) + "." + d.substr(4, 2) + "." + d.substr(6, 2) + "-" + d.substr(8, 4);
    if (longTerm) return text;
    if (term == ValidityTerm::Months || text.find("02.29") != string::npos)
        return text + "." + d.substr(12, 2) + "." + d.substr(14, 2);
    return text + text.substr(4, 6);
}

int repairValidityText(char* text, const FieldEntry* other, ValidityTerm term) {
    const bool longTerm = readsLongTerm(text, other, BCK_CountDigits(text));
    string digits = collectTextDigits(text, longTerm);
    if (!longTerm && static_cast<int>(digits.size()) == kDigitsMissingLead) {
        digits.insert(digits.begin(), digits[0] == '0' ? '2' : digits[0]);
        if (text[0] && !isDigit(text[0]) && text[1] == '0') {
            text[0] = '2';
            digits = collectTextDigits(text, false);
        }
    }
    if (!longTerm && static_cast<int>(digits.size()) == kDigitsOfTwoDates && isDigit(text[0]) && text[1] == '0') {
        text[0] = '2';
        digits[0] = '2';
    }
    const bool rewrite = static_cast<int>(digits.size()) == kDigitsOfTwoDates ||
                         (longTerm && static_cast<int>(digits.size()) > kDigitsOfOneDate + 3);
    if (!rewrite) return 0;
    STR_Copy(text, periodFromDigits(digits, longTerm, term).c_str());
    return longTerm ? 1 : 0;
}

// ---- rebuild from the boxes -------------------------------------------------------

// The quick check: the digits already form a period of a usual term with equal month
// and day.
bool acceptAsRead(char* text) {
    string d;
    for (char* c = text; *c; ++c) {
        if (isDoubleByteAt(c)) {
            ++c;
            continue;
        }
        if (*c == 'O' || *c == 'o') *c = '0';
        if (isDigit(*c)) d += *c;
    }
    if (static_cast<int>(d.size()) < kDigitsOfTwoDates) return false;
    Period p{d.substr(0, 4), d.substr(4, 2), d.substr(6, 2), d.substr(8, 4), d.substr(12, 2), d.substr(14, 2)};
    if (!isTerm(numberOf(p.y2) - numberOf(p.y1)) || p.m1 != p.m2 || p.d1 != p.d2) return false;
    fixLeapDay(p);
    STR_Copy(text, p.text().c_str());
    return true;
}

bool isDigitCode(const QX_CharRecord& r) { return isDigit(r.codes[0][0]) && r.codes[0][1] == '\0'; }
int heightOf(const QX_CharRecord& r) { return r.y1 - r.y0 + 1; }
int widthOf(const QX_CharRecord& r) { return r.x1 - r.x0 + 1; }

// Letters that recognition gives for the round 0 and the stroke 1 of this font.
void readDigitLookalikes(QX_LineEntry& line) {
    for (int i = 0; i < line.count; ++i) {
        char* code = line.records[i].codes[0];
        if (code[1] != '\0') continue;
        if (STR_Chr("OoCcQD", code[0]) && code[0]) code[0] = '0';
        else if (code[0] == 'L') code[0] = '1';
    }
}

// Cell width of the digit grid: 7/10 of the mean height of the tall digits; 0 without.
int digitCellWidth(const QX_LineEntry& line) {
    long sum = 0, count = 0;
    for (int i = 0; i < line.count; ++i)
        if (isDigitCode(line.records[i])) {
            sum += heightOf(line.records[i]);
            ++count;
        }
    if (count == 0) return 0;
    const long mean = sum / count;
    long tallSum = 0, tallCount = 0;
    for (int i = 0; i < line.count; ++i) {
        const QX_CharRecord& r = line.records[i];
        if (isDigitCode(r) && 5 * heightOf(r) > 4 * mean) {
            tallSum += heightOf(r);
            ++tallCount;
        }
    }
    if (tallCount == 0) return 0;
    return static_cast<int>(7 * tallSum / (10 * tallCount));
}

struct GapText {
    char text[kMaxGapText] = {};
    int length = 0;
    void append(char c, int n = 1) {
        for (int i = 0; i < n && length + 1 < kMaxGapText; ++i) text[length++] = c;
    }
};

// The line's digits in reading order with a gap mark for every empty digit cell.
void buildGapText(const QX_LineEntry& line, int u, int lineWidth, GapText& out) {
    bool havePrevious = false;
    int previousRight = 0;
    for (int i = 0; i < line.count; ++i) {
        const QX_CharRecord& r = line.records[i];
        if (!isDigitCode(r)) continue;
        const int width = widthOf(r);
        // A 1 is narrower than its cell and stands in its middle.
        const int oneShift = r.codes[0][0] == '1' ? std::abs(u - width) / 2 : 0;
        if (havePrevious) {
            previousRight = std::min(previousRight + oneShift, lineWidth);
            const int gap = r.x0 - previousRight;
            if (gap > 4 * u / 10) {
                int n = gap / u;
                if (gap % u > 4 * u / 10) ++n;
                out.append(kGap, n);
            }
        }
        out.append(r.codes[0][0]);
        int cells = width / u;
        if (width % u > 6 * u / 10) ++cells;
        if (cells > 1) out.append(kGap, cells - 1);
        previousRight = std::min(static_cast<int>(r.x1) + oneShift, lineWidth);
        havePrevious = true;
    }
    out.text[out.length] = '\0';
}

// A window layout of the digit sequence: its length and the positions of the dots.
struct WindowLayout {
    int length;
    std::initializer_list<int> blanked;
    int y1, m1, d1, y2, m2, d2;   // first positions of the parts; -1 for 长期
};
const WindowLayout kWideLayout{22, {4, 7, 10, 11, 16, 19}, 0, 5, 8, 12, 17, 20};
const WindowLayout kNarrowLayout{21, {4, 7, 10, 15, 18}, 0, 5, 8, 11, 16, 19};
const WindowLayout kSpacedLayout{10, {4, 7}, 0, 5, 8, -1, -1, -1};
const WindowLayout kPackedLayout{9, {6}, 0, 4, 7, -1, -1, -1};

int windowDigits(const string& window, const WindowLayout& layout) {
    string w = window;
    for (int b : layout.blanked) w[b] = kGap;
    int digits = 0;
    for (char c : w)
        if (isDigit(c)) ++digits;
    return digits;
}

struct BestWindow {
    string window;
    const WindowLayout* layout = nullptr;
    int digits = -1;
};

// Tries the sequence shifted right by each shift and then starting at each of its
// positions; a window wins with more digits, or also with as many when laterWins.
void searchWindows(const string& seq, const WindowLayout& layout, int maxShift, bool descending, bool laterWins,
                   BestWindow& best) {
    auto consider = [&](const string& window) {
        const int digits = windowDigits(window, layout);
        if (digits > best.digits || (laterWins && digits == best.digits)) best = {window, &layout, digits};
    };
    for (int k = 0; k <= maxShift; ++k) {
        const int shift = descending ? maxShift - k : k;
        string window(layout.length, kGap);
        for (int i = 0; i < static_cast<int>(seq.size()) && shift + i < layout.length; ++i) window[shift + i] = seq[i];
        consider(window);
    }
    for (size_t start = 0; start < seq.size(); ++start) {
        string window(layout.length, kGap);
        for (int i = 0; i < layout.length && start + i < seq.size(); ++i) window[i] = seq[start + i];
        consider(window);
    }
}

Period readWindow(const BestWindow& best) {
    const WindowLayout& l = *best.layout;
    const string& w = best.window;
    Period p{w.substr(l.y1, 4), w.substr(l.m1, 2), w.substr(l.d1, 2), "", "", ""};
    if (l.y2 >= 0) {
        p.y2 = w.substr(l.y2, 4);
        p.m2 = w.substr(l.m2, 2);
        p.d2 = w.substr(l.d2, 2);
    }
    return p;
}

bool readsLongTermOnBoxes(const char* text) {
    if (contains(text, kLongTerm)) return true;
    auto digitsBefore = [&](const char* word) {
        const char* at = STR_Find(text, word);
        if (!at) return -1;
        return BCK_CountDigits(string(text, at - text).c_str());
    };
    if (digitsBefore("长") > 3) return true;
    return digitsBefore("期") > 3 && !contains(text, "效期") && !contains(text, "期限");
}

// ---- digit repairs ----------------------------------------------------------------

bool plausibleMonthTens(char c) { return c >= '0' && c <= '2'; }
bool plausibleDayTens(char c) { return c >= '0' && c <= '3'; }
// Two positions agree only when both hold the same digit.
bool agree(char a, char b) { return isDigit(a) && a == b; }
int digitCount(const string& s) {
    int n = 0;
    for (char c : s)
        if (isDigit(c)) ++n;
    return n;
}

void unifyPlausible(char& start, char& end, bool (*plausible)(char)) {
    if (plausible(start) && !plausible(end)) end = start;
    else if (!plausible(start) && plausible(end)) start = end;
}

// The end takes the start's digit where that is one, then the start the end's.
void unifyDigit(char& start, char& end) {
    if (isDigit(start)) end = start;
    if (isDigit(end)) start = end;
}

void repairDayTens(Period& p, int& review) {
    if (agree(p.d1[0], p.d2[0])) return;
    review = 1;
    if (digitCount(p.d2) == 1 && digitCount(p.d1) == 2) {
        p.d2 = p.d1;
        return;
    }
    const bool startPlausible = plausibleDayTens(p.d1[0]);
    const bool endPlausible = plausibleDayTens(p.d2[0]);
    if (startPlausible && !endPlausible) p.d2[0] = p.d1[0];
    else if (!startPlausible && endPlausible) p.d1[0] = p.d2[0];
    else if (p.m2[1] != '3') p.d2[0] = p.d1[0];
}

// Month and day of start and end are the same except around the end of February.
void repairMonthAndDay(Period& p, int& review) {
    if (!agree(p.m1[0], p.m2[0])) {
        review = 1;
        unifyPlausible(p.m1[0], p.m2[0], plausibleMonthTens);
    }
    bool februaryAccepted = false;
    if (!agree(p.m1[1], p.m2[1])) {
        const bool februaryToMarch = p.m1[0] == '0' && p.m2[0] == '0' && p.m1[1] == '2' && p.m2[1] == '3';
        const bool lastOfFebruary = p.d1 == "28" || p.d1 == "29";
        if (februaryToMarch && lastOfFebruary && p.d2 == "01") {
            februaryAccepted = true;
        } else if (februaryToMarch && lastOfFebruary && p.d2[0] == '0') {
            review = 1;
        } else if (!februaryToMarch) {
            review = 1;
            if (isDigit(p.m1[1]) && p.m2[1] != '3') p.m2[1] = p.m1[1];
            if (isDigit(p.m2[1]) && p.m2[1] != '3') p.m1[1] = p.m2[1];
        }
    }
    repairDayTens(p, review);
    if (p.d1[1] != p.d2[1] && p.m2[1] != '3') unifyDigit(p.d1[1], p.d2[1]);
    // A period from February 28 or 29 to March 1 is read right as it stands.
    if (februaryAccepted) review = 0;
}

// One position up with its carry: 9 becomes 0.
bool increment(char& c) {
    const bool carry = c == '9';
    c = carry ? '0' : static_cast<char>(c + 1);
    return carry;
}
bool decrement(char& c) {
    const bool carry = c == '0';
    c = carry ? '9' : static_cast<char>(c - 1);
    return carry;
}

// The end year's decade one above the start's; a carry crosses the century.
void nextDecade(string& y1, string& y2) {
    bool carry = false;
    if (isDigit(y1[2])) {
        y2[2] = y1[2];
        carry = increment(y2[2]);
    } else if (isDigit(y2[2])) {
        y1[2] = y2[2];
        carry = decrement(y1[2]);
    }
    if (carry) {
        y1[1] = '9';
        y2[1] = '0';
        y1[0] = '1';
        y2[0] = '2';
    } else {
        unifyDigit(y1[1], y2[1]);
        unifyDigit(y1[0], y2[0]);
    }
}

void repairYears(Period& p, int& review) {
    const int start = numberOf(p.y1);
    const int end = numberOf(p.y2);
    if (start >= 0 && end >= 0 && isTerm(end - start)) return;
    review = 1;
    string& y1 = p.y1;
    string& y2 = p.y2;
    char& a = y1[3];
    char& b = y2[3];
    if (isDigit(a) && !(isDigit(b) && std::abs(a - b) == 5)) b = a;
    else if (!isDigit(a) && isDigit(b)) a = b;
    const bool fiveYears = isDigit(a) && isDigit(b) && std::abs(a - b) == 5;
    if (fiveYears || !isDigit(b)) {
        if (isDigit(a) && isDigit(b) && b < a) {
            nextDecade(y1, y2);
        } else if (isDigit(a) && isDigit(b) && b > a) {
            for (int i = 2; i >= 0; --i) unifyDigit(y1[i], y2[i]);
        }
        return;
    }
    // A ten-year term. A start millennium of 3 or more is a misreading of the end's.
    if (y1[0] >= '3' && y1[0] <= '9' && (y2[0] == '1' || y2[0] == '2')) y1[0] = y2[0];
    nextDecade(y1, y2);
}

int rebuildFromBoxes(FieldEntry& entry, char* text, int* needsReview) {
    if (acceptAsRead(text)) return 0;
    if (!entry.line || !entry.line->records) return 0;
    QX_LineEntry& line = *entry.line;
    readDigitLookalikes(line);
    const int u = digitCellWidth(line);
    if (u < 1) return 0;
    GapText gaps;
    buildGapText(line, u, entry.w, gaps);
    LOG_Printf("text_tmp: %s\n", gaps.text);
    const string seq(gaps.text);
    BestWindow best;
    if (readsLongTermOnBoxes(text)) {
        searchWindows(seq, kSpacedLayout, 10, true, true, best);
        searchWindows(seq, kPackedLayout, 10, true, false, best);
        const Period p = readWindow(best);
        STR_Copy(text, (p.y1 + "." + p.m1 + "." + p.d1 + "-" + kLongTerm).c_str());
        return 1;
    }
    searchWindows(seq, kWideLayout, 21, false, false, best);
    searchWindows(seq, kNarrowLayout, 21, false, false, best);
    Period p = readWindow(best);
    // The caller's flag stays as it is unless a repair has something to say.
    int review = needsReview ? *needsReview : 0;
    repairMonthAndDay(p, review);
    repairYears(p, review);
    fixLeapDay(p);
    if (needsReview) *needsReview = review;
    STR_Copy(text, p.text().c_str());
    return 0;
}

}  // namespace

int IDC_RepairFieldText(FieldEntry* entry, char* text, int field, const FieldEntry* other, ValidityTerm term) {
    if (!text) return 0;
    if (field == kFieldValidity) return repairValidityText(text, other, term);
    if (field == kFieldAuthority && entry) return removeAuthorityLabel(*entry, text, AuthorityLabelRule::TextRepair);
    return 0;
}

int IDC_CorrectValidity(FieldEntry* entry, char* text, int field, int* needsReview) {
    if (!text || !entry) return 0;
    if (field == kFieldValidity) return rebuildFromBoxes(*entry, text, needsReview);
    if (field == kFieldAuthority) return removeAuthorityLabel(*entry, text, AuthorityLabelRule::BoxPath);
    return 0;
}

int IDC_CheckValidityDates(const char* text) {
    if (!text) return 0;
    const string_view t(text);
    const size_t dash = t.find('-');
    if (dash == string_view::npos || t.size() >= 30) return 0;
    auto validDate = [](string_view d) {
        if (d.size() != 10 || d[4] != '.' || d[7] != '.' || d[5] >= '2') return false;
        if (!d.starts_with("19") && !d.starts_with("20")) return false;
        const bool month = d[5] == '0' || (d[5] == '1' && d[6] >= '0' && d[6] <= '2');
        const bool day = (d[8] >= '0' && d[8] <= '2') || (d[8] == '3' && (d[9] == '0' || d[9] == '1'));
        return month && day;
    };
    const string_view end = t.substr(dash + 1);
    return (validDate(t.substr(0, dash)) ? 1 : 0) + (validDate(end) || end.find(kLongTerm) != string_view::npos ? 1 : 0);
}

}  // namespace qx
