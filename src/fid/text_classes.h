// Counting classes of characters in recognised line texts (digits, letters,
// double-byte characters, words, digit runs) and the text rewrites that clean them.
// Texts are zero-terminated byte strings edited in place; double-byte (GBK) text is
// told by its lead bytes, whose threshold depends on the language code.
#pragma once

namespace qx {

// Number of the bytes "0" to "9"; 0 for null.
int BCK_CountDigits(const char* text);
// Number of double-byte characters under languages 2, 6 and 8; 0 for others.
int BCK_CountDoubleByte(const char* text, int language);
// 1 for an ASCII letter, and under languages 3 and 4 also for the accented letters.
int BCK_IsLetter(int byte, int language);
// Number of letter runs of at least 2 letters.
int BCK_CountWords(const char* text, int language);
// Length of the longest run of digits and x/X, separators inside a run allowed; -1 for null.
int BCK_LongestDigitRun(const char* text);
// 1 for a control byte, a blank or a punctuation separator.
int BCK_IsSeparator(int byte);
// Compacts blanks in place (letter-spaced TEL/FAX joined, blanks beside separators and,
// with the rules on, between digits or double-byte characters removed); the text, null
// for null.
char* BCK_CompactBlanks(char* text, int digitRule, int pairRule);

// Number of occurrences of word, each search starting one byte after the last hit.
int BCK_CountOccurrences(const char* text, const char* word);
// Removes the bytes before the first digit or letter.
char* BCK_SkipToDigitOrLetter(char* text, int language);
// Keeps only digits and "-".
char* BCK_KeepDigitsAndDash(char* text);
// Keeps only double-byte characters (lead byte above 128 and its trail byte).
char* BCK_KeepDoubleByte(char* text);
// 1 when the text has fewer than 2 digits and every word after a blank, "," or "&"
// starts upper case, with at most one ",".
int BCK_IsShortWordList(const char* text, int language);
// With fewer than 5 digits, letters read as digits become digits; then only digits and
// non-leading "-" stay.
char* BCK_LettersToDigits(char* text);
// Upper case of one byte by the language's single-byte rules.
int BCK_ToUpperByLang(int byte, int language);
// The last digit in [start, end), double-byte characters skipped; null when none.
const char* BCK_LastDigitBefore(const char* start, const char* end, int language);
// First occurrence of word that lies wholly before end, never at a trail byte.
const char* BCK_FindBefore(const char* text, const char* end, const char* word, int language);
// Removes the first n bytes; 0 (and an empty text) when it is shorter than n.
int BCK_DropPrefix(char** text, int n);
// Number of letters.
int BCK_CountLetters(const char* text, int language);
// Digits in [start, end), double-byte characters skipped.
int BCK_CountDigitsInRange(const char* start, const char* end, int language);
// Number of the separators ; , - ( ) @ # : + / \ < >.
int BCK_CountSeparators(const char* text);
// Index of the first digit, moved back over one "(" and then one "+"; -1 for none.
int BCK_FirstDigitIndex(const char* text);
// Number of the narrow letters 1 l i t T L I.
int BCK_CountNarrowLetters(const char* text);
// Removes a blank between two double-byte characters (texts of 5 bytes or more).
char* BCK_JoinDoubleByte(char* text);
// Keeps the word LINE, digits and / + - ( ) , of a telephone text, O read as 0.
char* BCK_CleanPhoneText(char* text, int language);
// Blanks double-byte characters: mode 1 a trailing run, other modes the leading ones
// (mode 3 then every further one).
char* BCK_BlankDoubleByte(char* text, int mode);
// Moves the text to start at its first digit index; -1 when there is no digit.
int BCK_CutBeforeDigits(char* text);
// Search that ignores case and tolerates common misreadings; null when absent.
const char* BCK_FindNoCase(const char* text, const char* word, int language);
// Address of the last occurrence of word; null when absent.
const char* BCK_FindLast(const char* text, const char* word, int language);
// The occurrence of word that stands as a word; null when absent.
const char* BCK_FindWord(const char* text, const char* word, int language);
// 1 when word occurs and little follows it, or the text ends in a bracket opened there.
int BCK_FindNearEnd(const char* text, const char* word, int language);

}  // namespace qx
