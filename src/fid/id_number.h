// The identity number: cleaning a recognised number, cutting it to its length, the
// check character of the 18-character number, the marker of a number that fails, and
// the store that puts any field text found on a line into the result set.
#pragma once

namespace qx {

struct FidContext;
struct FidResults;

// Appended to a number that fails its check; readers look for kWrongNumberWord.
constexpr char kWrongNumberMarker[] = "(wrong number)";
constexpr char kWrongNumberWord[] = "wrong number";
constexpr int kWrongNumberLength = 14;
constexpr int kIdNumberLength = 18;
constexpr int kOldIdNumberLength = 15;

// 1 when the text is 18 digits (the last may be X or x) whose check character holds.
int IDC_CheckIdChecksum(const char* text);
// 1 when the last n characters pass the check; else the text is cut to its first n
// characters and those are checked. 0 for a text shorter than n.
int IDC_CheckIdChecksumAt(char* text, int n);
// Rewrites the text in place as a number: mode 0 keeps digits and letters, mode 1
// reads letters as the digits they resemble and keeps digits and X; 1, 0 for null.
int IDC_CleanIdNumber(char* text, int mode);
// Cleans the number and keeps its last 15, or its last 18 when they carry a year of
// 19xx or 20xx; 0 for null or fewer than 15 digits.
int IDC_TrimIdNumber(char* text, int n);
// Stores the text of field id on line index into the result set, merging with an equal
// candidate; 1 when stored or matched, 0 for bad arguments.
int IDC_StoreFieldResult(FidContext* context, FidResults* results, int index, const char* text,
                         int id);
// Removes every blank; 0 for null or empty, else 1.
int IDC_RemoveBlanks(char* text);

}  // namespace qx
