// The machine-readable zone of travel documents: the check digits of its document number
// and dates, the repairs of misread letters and digits, and the conversion of its name
// and number fields to plain text. Zone lines hold capitals, digits and the filler '<'.
#pragma once

namespace qx {

// Zone fields that the repairs know: the document number and the two dates.
enum ZoneField : int {
    kZoneDocumentNumber = 3,
    kZoneBirthDate = 5,
    kZoneExpiryDate = 9,
};

// Characters of a document number and of a date, check digit not counted.
constexpr int kZoneNumberLength = 9;
constexpr int kZoneDateLength = 6;

// 1 when the first 6 characters (a date YYMMDD) match the 7th as their check digit; 'O'
// and 'o' among the 7 are first written as '0' in place. 0 for a short text or a
// character other than a digit, a capital or '<'.
int IDC_MrzCheckDate(char* text);
// 1 when the first 9 characters (the document number) match the 10th as check digit.
int IDC_MrzCheckNumber(const char* text);
// 1 when the first 14 characters match the 15th as check digit; a small 'c' right after
// a '<' is read as a filler.
int IDC_MrzCheck15(const char* text);
// The position 10 characters before the first sex letter that has enough letters before
// it, or null.
const char* IDC_FindMrzSexPos(const char* text);

// Replaces a letter by the digit it resembles, a digit by the letter (3 becomes 5), and
// exchanges U and W; 1 for a letter or digit, 0 for anything else.
int IDC_SwapMrzChar(char* character);
// Replaces a digit by the letter it resembles (0 O, 5 S, 1 I, 2 Z, 6 G, 8 B); 0 for null.
int IDC_DigitToLetter(char* character);
// The same over the whole text; 0 for null.
int IDC_DigitsToLetters(char* text);
// Tries single letter-digit swaps in the first characters of a document number (9) or a
// date (6) until its check digit holds; 1 when one did, else 0 with the text unchanged.
int IDC_TryZoneCharSwaps(char* text, int field);

// Turns the name line into "SURNAME GIVEN NAMES" from the start of the text: trailing
// fillers cut, the filler pairs between the names made one blank; 0 for null.
int IDC_MrzNameToText(char* text);
// Cuts a document number to 9 or a date to 6 characters, then drops every '<'; 0 for null.
int IDC_StripMrzFiller(char* text, int field);
// Cuts a document number to 9 characters and drops every '<'; 0 for null.
int IDC_StripMrzNumber(char* text);

}  // namespace qx
