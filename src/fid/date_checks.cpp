// Small date routines shared by the birth-date and validity corrections.
#include "fid/date_checks.h"

#include "base/strings.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

// Slots of the printed birth-date layout that hold characters (the others are blanks).
enum DateSlot { kYearSlot = 0, kYearWordSlot = 2, kMonthSlot = 4, kMonthWordSlot = 6, kDaySlot = 8, kDayWordSlot = 10 };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class Century { Nineteen, Twenty, Unknown };

// Which century the first three characters of a recognised year point to; the first
// test that holds decides.
Century centuryOf(const char* year) {
    if (year[0] == '2') return Century::Twenty;
    if (year[0] == '1') return Century::Nineteen;
    if (year[1] == '0') return Century::Twenty;
    if (year[1] == '9') return Century::Nineteen;
    if (year[2] == '0' || year[2] == '1') return Century::Twenty;
    if (year[2] == ' ') return Century::Unknown;
    return Century::Nineteen;
}

}  // namespace

int IDC_DateSlotScore(int slot, const char* text) {
    if (!text) return 0;
    const int digits = BCK_CountDigits(text);
    switch (slot) {
    case kYearSlot: {
        int score = STR_Find(text, "19") || STR_Find(text, "20") ? 2 : 0;
        if (digits > 2) score += 1;
        if (digits > 3) score += 3;
        return score;
    }
    case kYearWordSlot: return STR_Find(text, "年") ? 3 : 0;
    case kMonthWordSlot: return STR_Find(text, "月") ? 3 : 0;
    case kDayWordSlot: return STR_Find(text, "日") ? 3 : 0;
    case kMonthSlot:
    case kDaySlot: return digits > 0 ? 2 : 0;
    default: return 0;
    }
}

void IDC_RepairYear(char* text) {
    if (STR_Len(text) < 4) return;
    switch (centuryOf(text)) {
    case Century::Nineteen:
        text[0] = '1';
        text[1] = '9';
        if (text[2] == ' ') text[2] = '9';
        break;
    case Century::Twenty:
        text[0] = '2';
        text[1] = '0';
        break;
    case Century::Unknown: break;
    }
    // The last digit stays whatever the century: only a misread fourth character is
    // guessed as 0.
    if (!isDigit(text[3])) text[3] = '0';
    text[4] = '\0';
}

int IDC_IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

int IDC_IsDottedDate(const char* text) {
    if (STR_Len(text) != 10) return 0;
    const char* firstDot = STR_Chr(text, '.');
    if (firstDot != text + 4) return 0;
    const char* secondDot = STR_Chr(text + 5, '.');
    if (secondDot != text + 7) return 0;
    return text[5] < '2' ? 1 : 0;
}

}  // namespace qx
