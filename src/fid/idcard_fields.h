// Identity-card field correction: the walk over the recognised lines that decides which
// field each line carries, cuts the printed labels away, repairs the texts, and fills
// missing fields from what was found.
#pragma once

namespace qx {

struct FidContext;
struct FieldEntry;
struct FieldStats;

// Address extents: up to this many pairs of x positions.
constexpr int kAddressExtentPairs = 10;

// Assigns the fields of every line; 1, or 0 for a null context or without memory.
int IDC_CorrectFrontFields(FidContext* context);
// Clears the statistics record of field id 1 to 12; 0 for other ids.
int IDC_ClearFieldStats(int id, FieldStats* statistics);
// Cuts off a label printed smaller than the characters after it; 1, 0 for null
// arguments or a line without characters.
int IDC_CutAtTallerChar(const FieldEntry* entry, char* text);
// The same, also giving the right edge of the character before the cut (line x).
int IDC_CutAtTallerCharAt(const FieldEntry* entry, char* text, int* right);
// Keeps the last run of 2 to 10 uniformly sized characters after a jump to larger ones;
// 1 when it cut the text.
int IDC_KeepUniformChars(const FieldEntry* entry, char* text);
// Writes 男 over a character whose first candidates include it.
int IDC_RestoreMaleChar(FieldEntry* entry);
// Appends the line's first and last character right edges (image x) to the extents;
// 0 when the list is full or the line has fewer than 2 characters.
int IDC_AddressExtents(const FieldEntry* entry, int list[][2], int* count);
// 1 when every extent pair after the first starts at or right of the text's first
// double-byte character.
int IDC_AddressBelowExtents(const FieldEntry* entry, const int list[][2], int count, int reserved,
                            const char* text);
// Cleans a number and repairs the year, month and day digits inside it.
int IDC_FixIdNumberDateDigits(char* text);
// Tries single digit swaps until the check character holds; 1 when one did.
int IDC_TrialIdDigitSwaps(char* text);

}  // namespace qx
