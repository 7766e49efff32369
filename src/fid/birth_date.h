// The birth date on the front of an identity card rebuilt as YYYY年MM月DD日: from the
// character boxes of its line, from the recognised text alone, or from the number.
#pragma once

#include "qxbcr.h"

namespace qx {

// Bytes the birth-date output buffer holds, terminator included.
constexpr int kBirthDateSize = 30;
// Bytes a text given to IDC_NormalizeDateText must have room for, terminator included.
constexpr int kDateTextSize = 32;

// The date read from the line's boxes into out (kBirthDateSize bytes); 1, or 0 with out
// unchanged when the line holds no date.
int IDC_FormatBirthDate(const QX_LineEntry* line, char* out);
// Score of the birth-date layout at pitch u from the year's left edge x0.
int IDC_ScoreDateLayout(const QX_LineEntry* line, int u, int x0);
// The codes of the records reaching into [from, to), with a blank for every missing
// character cell of width u; out holds capacity bytes. out, or null.
char* IDC_CollectTextInRange(const QX_LineEntry* line, char* out, int capacity, int from, int to, int u);
// ASCII digits in the codes of records first to end - 1.
int IDC_CountDigitsFrom(const QX_LineEntry* line, int first, int end);
// Index of the first record in [from, to) where the pattern starts across the codes of
// consecutive records; -1 when absent, 0 for an empty pattern.
int IDC_FindCharSequence(const QX_LineEntry* line, const char* pattern, int from, int to);
// Replaces a letter that looks like a digit by that digit; 1, 0 for null.
int IDC_LetterToDigit(char* character);
// Rewrites a recognised date text with 年, 月 and 日 in their places; the text's buffer
// holds kDateTextSize bytes. Null is ignored.
void IDC_NormalizeDateText(char* text);
// The birth date of an 18- or 15-character identity number into out (at least 15 bytes),
// which is cleared first; 1, 0 for null arguments.
int IDC_BirthDateFromIdNumber(const char* number, char* out);
// Rewrites a six-digit YYMMDD text as YY年MM月DD日; 0 for fewer than 5 characters.
int IDC_FormatShortDate(char* text);

}  // namespace qx
