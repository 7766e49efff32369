// Measures of blocks by the pixels of the page's connected components (found by
// pre-processing on the same byte-cell grid) and by the bits of the packed page: the
// profiles, the two component tests the band splitter asks before it cuts, a joining
// pass over close children and small profile statistics.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image_record.h"
#include "layout/profile_segments.h"

namespace qx {

struct ComponentList;
struct LytBlock;

// Adds 1 to entry x - left for every point of every live component whose box overlaps
// the rectangle, for the points in columns left .. right, whatever their row; a
// rectangle under 3 wide or high adds nothing. Returns the array.
int* LYT_CompColumnProfile(int* array, const ImageRect& rect, const ComponentList* comps);
// The same by rows (entry y - top).
int* LYT_CompRowProfile(int* array, const ImageRect& rect, const ComponentList* comps);
// Both profiles over the points of all live components inside the rectangle, without
// the overlap test; 0 for null arrays, else 1.
int LYT_CompProfiles(int* rowArray, int* columnArray, const ImageRect& rect, const ComponentList* comps);
// True when the component column profile of the block has an inner gap wider than
// limit, and for a list without components.
bool LYT_HasWideGap(const ComponentList* comps, const LytBlock& block, int limit);
// False when the band left .. right, top .. bottom ends in a short, dense stretch of
// components that belongs with what follows: the cut below it would split a line.
bool LYT_AllowBandCut(int left, int top, int right, int bottom, int W, int H, const ComponentList* comps);
// Set bits of each row top .. bottom over bytes left .. right of the packed page.
void LYT_PackedRowProfile(unsigned char** rows, int* array, const ImageRect& rect);
// Set bits of each pixel column of bytes left .. right - 1 (8 entries a byte, most
// significant bit first) over rows top .. bottom - 1.
void LYT_PackedColumnProfile(unsigned char** rows, int* array, const ImageRect& rect);
// Joins consecutive children less than 4 rows apart whose heights add up to less than
// a tenth of limit, then drops the children joined into others.
void LYT_JoinCloseChildren(LytBlock* block, int limit);
// Index of the first largest (smallest) entry; -1 for n <= 0.
int LYT_ArgMax(const int* profile, int n);
int LYT_ArgMin(const int* profile, int n);

// The index that splits the normalised profile best into two classes (largest
// between-class variance); -1 for an empty profile.
int LYT_ProfileThreshold(const int* profile, int n);
struct ProfileSpread {
    long sum = 0;
    int mean = 0;
    int spread = 0;  // root of the mean squared distance from the mean
};
// Sum, mean and spread of the profile entries.
ProfileSpread LYT_ProfileSpread(const int* profile, int n);
// The runs of non-zero entries from offset on, each start moved back by margin (never
// before offset); positions are profile indices.
RangeList LYT_ProfileRuns(const int* profile, int n, int offset, int margin);
// Drops the largest value while more than 2 remain and it lies more than tolerance above
// the next one; the mean of what remains, 0 for no values.
int LYT_ProfilePeaks(std::vector<int> values, int tolerance);
// The runs of blank rows of a block's row counts, as row indices.
RangeList LYT_RowGapScan(const int* rowCounts, int n);
// The typical leaf height of the tree (its line pitch); 0 without leaves.
int LYT_LeafHeightPeaks(const LytBlock* root, std::vector<int>& heights);
struct RowRuns {
    int runs = 0;  // pixel runs
    int ink = 0;   // set pixels
};
// Runs and ink of bytes left .. right of one packed row (a full byte adds 8 at once, an
// empty byte ends a run).
RowRuns LYT_RowRuns(const unsigned char* row, int left, int right);
// True when the components of the block spread over fewer than limit columns.
bool LYT_CompSpreadTest(const ComponentList* comps, const LytBlock& block, int limit);

}  // namespace qx
