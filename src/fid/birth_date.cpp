// The birth date rebuilt as YYYY年MM月DD日. On the card the date stands in a fixed grid
// of character cells; the box path finds the grid's pitch from the positions of 日 or
// 月 and reads year, month and day from their cells.
#include "fid/birth_date.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/date_checks.h"
#include "fid/id_number.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

using std::string_view;

// Each of year, month and day is collected into a buffer of this many bytes.
constexpr int kPartSize = 10;
// The year must be followed by this many digits on the line to be taken.
constexpr int kMinDateDigits = 6;
constexpr int kMinPitch = 5;        // pixels; narrower grids are not dates
constexpr int kPitchTrials = 3;     // pitches tried on either side of the measured one
// Cells from the year's left edge to 日 and to 月.
constexpr int kCellsToDay = 16;
constexpr int kCellsToMonth = 11;

// One slot of the printed layout, in cells from the year's left edge.
enum class SlotKind { Characters, Blank };
struct DateSlot {
    int start;
    int end;
    SlotKind kind;
};
constexpr DateSlot kDateSlots[] = {
    {0, 4, SlotKind::Characters},  {4, 5, SlotKind::Blank},        {5, 6, SlotKind::Characters},
    {7, 8, SlotKind::Blank},       {8, 9, SlotKind::Characters},   {10, 11, SlotKind::Blank},
    {11, 12, SlotKind::Characters}, {12, 13, SlotKind::Blank},     {13, 14, SlotKind::Characters},
    {15, 16, SlotKind::Blank},     {16, 17, SlotKind::Characters},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const QX_CharRecord* recordsOf(const QX_LineEntry* line) {
    return line && line->records && line->count > 0 ? line->records : nullptr;
}

string_view codeOf(const QX_CharRecord& r) { return string_view(r.codes[0], strnlen(r.codes[0], sizeof r.codes[0])); }

bool isEmpty(const QX_CharRecord& r) { return (r.x0 == 0 && r.x1 == 0) || r.codes[0][0] == '\0'; }

// Appends whole codes while the buffer keeps room for its terminator. The first code that
// does not fit fills the buffer: nothing is appended after it, so that no character is
// cut in half and no later one stands in the place of a lost one.
struct BoundedText {
    char* out;
    int capacity;
    int length = 0;
    bool full = false;
    bool room(size_t bytes) const { return !full && length + static_cast<int>(bytes) < capacity; }
    bool append(string_view bytes) {
        if (!room(bytes.size())) {
            full = true;
            return false;
        }
        for (char c : bytes) out[length++] = c;
        out[length] = '\0';
        return true;
    }
    void blanks(int n) {
        for (int i = 0; i < n; ++i) append(" ");
    }
};

// Index of the first record holding code, the second one when second is set and there
// is one; -1 when none.
int findCode(const QX_LineEntry* line, string_view code, bool second) {
    int first = -1;
    for (int i = 0; i < line->count; ++i) {
        if (codeOf(line->records[i]) != code) continue;
        if (first < 0) {
            first = i;
            if (!second) return first;
        } else {
            return i;
        }
    }
    return first;
}

// The first record at which a year starting with the prefix stands, followed by enough
// digits to be a date; -1 when none.
int findYearStart(const QX_LineEntry* line, const char* prefix) {
    const int at = IDC_FindCharSequence(line, prefix, 0, line->count);
    if (at < 0 || IDC_CountDigitsFrom(line, at, line->count) < kMinDateDigits) return -1;
    return at;
}

int measurePitch(const QX_LineEntry* line, int x0) {
    const int day = findCode(line, "日", true);
    if (day >= 0) return (line->records[day].x0 - x0) / kCellsToDay;
    const int month = findCode(line, "月", false);
    if (month >= 0) return (line->records[month].x0 - x0) / kCellsToMonth;
    return 0;
}

// Digits of the range, letters read as the digits they resemble.
std::string digitsOf(char* text) {
    std::string digits;
    for (char* c = text; *c; ++c) {
        IDC_LetterToDigit(c);
        if (isDigit(*c)) digits += *c;
    }
    return digits;
}

std::string collectDigits(const QX_LineEntry* line, int from, int to, int u, bool year) {
    char part[kPartSize] = {};
    IDC_CollectTextInRange(line, part, kPartSize, from, to, u);
    if (year) IDC_RepairYear(part);
    return digitsOf(part);
}

int scoreCharacterSlot(const QX_LineEntry* line, int slot, int lo, int hi, int t) {
    const QX_CharRecord* r = line->records;
    int open = -1;
    for (int i = 0; i < line->count && open < 0; ++i)
        if (!isEmpty(r[i]) && (r[i].x1 > lo + t || r[i].x0 > lo - t)) open = i;
    if (open < 0) return 0;
    char collected[64] = {};
    BoundedText text{collected, sizeof collected};
    for (int i = open; i < line->count; ++i) {
        if (r[i].x0 >= hi && r[i].x1 >= hi - t) break;
        text.append(codeOf(r[i]));
    }
    return (text.length > 0 ? 1 : 0) + IDC_DateSlotScore(slot, collected);
}

int nextNonEmpty(const QX_LineEntry* line, int i) {
    for (int k = i + 1; k < line->count; ++k)
        if (!isEmpty(line->records[k])) return k;
    return -1;
}

int scoreBlankSlot(const QX_LineEntry* line, int lo, int hi, int t, int u) {
    const QX_CharRecord* r = line->records;
    int open = -1;
    for (int i = 0; i < line->count && open < 0; ++i) {
        if (isEmpty(r[i]) || r[i].x1 >= lo + t) continue;
        const int next = nextNonEmpty(line, i);
        if (next < 0 || r[next].x0 > lo) open = i;
    }
    if (open < 0) return 0;
    bool collected = false;
    for (int k = nextNonEmpty(line, open); k >= 0; k = nextNonEmpty(line, k)) {
        if (r[k].x0 <= hi - t) {
            collected = true;
            continue;
        }
        if (collected) return 0;
        const bool wideBlank = r[k].x0 - r[open].x1 > hi - lo - u / 2;
        return 1 + (wideBlank ? 1 : 0);
    }
    return 0;
}

// Which of year, month and day has a single digit, for the zero padding.
const char* dateFormatFor(size_t month, size_t day) {
    if (month == 1 && day == 1) return "%s年0%s月0%s日";
    if (month == 1) return "%s年0%s月%s日";
    if (day == 1) return "%s年%s月0%s日";
    return "%s年%s月%s日";
}

// ---- text normalisation -----------------------------------------------------------

// Bytes of the text from a position to its end, the current byte counted.
int remainingBytes(string_view text, size_t i) { return static_cast<int>(text.size() - i); }

size_t charLength(string_view text, size_t i) {
    return static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
}

bool isRunChar(char c) { return isDigit(c) || c == 'x' || c == 'X'; }

// Texts with few digits: each digit run is closed by the date word its length and place
// suggest.
void normalizeShortDate(string_view text, BoundedText& out) {
    int run = 0;
    for (size_t i = 0; i < text.size() && !out.full; i += charLength(text, i)) {
        const char c = text[i];
        if (isRunChar(c)) {
            out.append(string_view(&text[i], 1));
            ++run;
            continue;
        }
        if (run == 1) {
            // A single digit gets a 0 in front of it.
            if (!out.room(1)) break;
            const char digit = out.out[out.length - 1];
            out.length -= 1;
            out.append("0");
            out.append(string_view(&digit, 1));
            run = 2;
        }
        const int remaining = remainingBytes(text, i);
        if (run == 4) out.append("年");
        else if (run == 2 && remaining >= 4 && remaining <= 8) out.append("月");
        else if (run == 2 && remaining <= 3) out.append("日");
        run = 0;
    }
}

void cutAt(BoundedText& out, int length) {
    if (length < out.length) {
        out.length = length;
        out.out[length] = '\0';
    }
}

// Texts with many digits (often the number nearby): the date is read from its year on.
bool normalizeLongDate(string_view text, BoundedText& out) {
    size_t start = text.find("19");
    if (start == string_view::npos) start = text.find("20");
    if (start == string_view::npos) return false;
    if (BCK_CountDigits(std::string(text.substr(start)).c_str()) < 8) return false;
    int run = 0;
    int runStart = 0;
    for (size_t i = start; i < text.size() && !out.full; i += charLength(text, i)) {
        const char c = text[i];
        if (isDigit(c)) {
            if (run == 0) runStart = out.length;
            out.append(string_view(&c, 1));
            ++run;
            continue;
        }
        const int remaining = remainingBytes(text, i);
        // A single digit is padded to two below: that needs one byte more.
        if (run == 1 && remaining <= 8 && !out.room(1)) break;
        if (run > 3) {
            cutAt(out, 4);
            out.append("年");
        } else if (run >= 1 && remaining >= 5 && remaining <= 8) {
            if (run == 1) {
                const char digit = out.out[runStart];
                cutAt(out, runStart);
                out.append(digit == '0' ? "08" : std::string{'0', digit});
            }
            cutAt(out, runStart + 2);
            out.append("月");
        } else if (run >= 1 && remaining < 5) {
            if (run == 1) {
                const char digit = out.out[runStart];
                cutAt(out, runStart);
                out.append(std::string{'0', digit});
            }
            cutAt(out, runStart + 2);
            out.append("日");
        }
        run = 0;
    }
    return true;
}

}  // namespace

int IDC_FindCharSequence(const QX_LineEntry* line, const char* pattern, int from, int to) {
    if (!pattern || !*pattern) return 0;
    if (!recordsOf(line)) return -1;
    const string_view p(pattern);
    const int first = std::max(from, 0);
    const int end = std::min(line->count, to);
    for (int s = first; s < end; ++s) {
        size_t pos = 0;
        for (int k = s; k < line->count && pos < p.size(); ++k) {
            const string_view code = codeOf(line->records[k]);
            if (code.empty()) break;
            const string_view rest = p.substr(pos);
            if (rest.starts_with(code)) pos += code.size();
            else if (code.starts_with(rest)) pos = p.size();
            else break;
        }
        if (pos >= p.size()) return s;
    }
    return -1;
}

int IDC_CountDigitsFrom(const QX_LineEntry* line, int first, int end) {
    if (!recordsOf(line) || first >= end) return 0;
    int digits = 0;
    for (int i = std::max(first, 0); i < end && i < line->count; ++i)
        for (char c : codeOf(line->records[i]))
            if (isDigit(c)) ++digits;
    return digits;
}

char* IDC_CollectTextInRange(const QX_LineEntry* line, char* out, int capacity, int from, int to, int u) {
    if (!line || !out || capacity < 1 || from > to) return nullptr;
    out[0] = '\0';
    if (u < 1 || !recordsOf(line)) return out;
    BoundedText text{out, capacity};
    int prev = from;
    for (int i = 0; i < line->count; ++i) {
        const QX_CharRecord& r = line->records[i];
        if (isEmpty(r) || r.x1 < from || r.x0 >= to) continue;
        if (r.x1 - prev < u / 3) continue;
        int n = (r.x0 - prev) / u;
        if (r.x0 - n * u - prev > 2 * u / 3) ++n;
        text.blanks(n);
        text.append(codeOf(r));
        prev = r.x1;
    }
    int n = (to - prev) / u;
    if (to - prev - n * u > u / 2) ++n;
    text.blanks(n);
    return out;
}

int IDC_ScoreDateLayout(const QX_LineEntry* line, int u, int x0) {
    if (!recordsOf(line) || u < 1) return 0;
    const int t = u / 3;
    int score = 0;
    for (int slot = 0; slot < static_cast<int>(std::size(kDateSlots)); ++slot) {
        const DateSlot& s = kDateSlots[slot];
        const int lo = x0 + s.start * u;
        const int hi = x0 + s.end * u;
        score += s.kind == SlotKind::Characters ? scoreCharacterSlot(line, slot, lo, hi, t)
                                                : scoreBlankSlot(line, lo, hi, t, u);
    }
    return score;
}

int IDC_FormatBirthDate(const QX_LineEntry* line, char* out) {
    if (!recordsOf(line) || !out) return 0;
    int start = findYearStart(line, "20");
    if (start < 0) start = findYearStart(line, "19");
    if (start < 0) return 0;
    const int x0 = line->records[start].x0;
    int u = measurePitch(line, x0);
    if (u < kMinPitch) return 0;
    int best = 0;
    const int measured = u;
    for (int pitch = measured - kPitchTrials; pitch <= measured + kPitchTrials; ++pitch) {
        const int score = IDC_ScoreDateLayout(line, pitch, x0);
        if (score > best) {
            best = score;
            u = pitch;
        }
    }
    const std::string year = collectDigits(line, x0, x0 + 4 * u, u, true);
    const std::string month = collectDigits(line, x0 + 19 * u / 3, x0 + 28 * u / 3, u, false);
    const std::string day = collectDigits(line, x0 + 25 * u / 2, x0 + 31 * u / 2, u, false);
    if (month.empty() || day.empty()) return 0;
    // Up to nine digits per part do not fit the output: such a line is no date.
    char formatted[3 * kPartSize + 16];
    const int length = std::snprintf(formatted, sizeof formatted, dateFormatFor(month.size(), day.size()),
                                      year.c_str(), month.c_str(), day.c_str());
    if (length < 0 || length >= kBirthDateSize) return 0;
    STR_Copy(out, formatted);
    return 1;
}

int IDC_LetterToDigit(char* character) {
    if (!character) return 0;
    switch (*character) {
    case 'O': case 'o': *character = '0'; break;
    case 'S': case 's': *character = '5'; break;
    case 'I': case 'i': case 'l': *character = '1'; break;
    case 'Z': case 'z': *character = '2'; break;
    case 'B': *character = '8'; break;
    case 'q': *character = '9'; break;
    case 'G': case 'b': *character = '6'; break;
    default: break;
    }
    return 1;
}

void IDC_NormalizeDateText(char* text) {
    if (!text) return;
    const std::string source(text);
    char buffer[kDateTextSize] = {};
    BoundedText out{buffer, kDateTextSize};
    if (BCK_CountDigits(text) < 9) {
        normalizeShortDate(source, out);
    } else if (!normalizeLongDate(source, out)) {
        return;
    }
    STR_Copy(text, buffer);
}

int IDC_BirthDateFromIdNumber(const char* number, char* out) {
    if (!number || !out) return 0;
    out[0] = '\0';
    int length = STR_Len(number);
    if (STR_Find(number, kWrongNumberWord)) length -= kWrongNumberLength;
    const string_view n(number);
    std::string date;
    if (length == kIdNumberLength) {
        date = std::string(n.substr(6, 4)) + "年" + std::string(n.substr(10, 2)) + "月" + std::string(n.substr(12, 2)) + "日";
    } else if (length == kOldIdNumberLength) {
        date = "19" + std::string(n.substr(6, 2)) + "年" + std::string(n.substr(8, 2)) + "月" +
               std::string(n.substr(10, 2)) + "日";
    }
    STR_Copy(out, date.c_str());
    return 1;
}

int IDC_FormatShortDate(char* text) {
    if (STR_Len(text) < 5) return 0;
    const std::string t = std::string(text).substr(0, 6);
    const std::string date = t.substr(0, 2) + "年" + t.substr(2, 2) + "月" + t.substr(4) + "日";
    STR_Copy(text, date.c_str());
    return 1;
}

}  // namespace qx
