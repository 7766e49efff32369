// Small date routines shared by the birth-date and validity corrections.
#pragma once

namespace qx {

// Score of one slot of the printed birth-date layout (year digits, 年, month digits, 月,
// day digits, 日) for the text collected in it.
int IDC_DateSlotScore(int slot, const char* text);
// Makes the first four characters of a recognised year a 19xx or 20xx year and ends the
// text after them; texts shorter than 4 characters stay.
void IDC_RepairYear(char* text);
// 1 for a leap year of the Gregorian calendar.
int IDC_IsLeapYear(int year);
// 1 for a text of the form YYYY.MM.DD whose month tens digit is below 2.
int IDC_IsDottedDate(const char* text);

}  // namespace qx
