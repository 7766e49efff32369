// Small tools of the layout module beside the passes: extremes of an int array, a set of
// ten equal profile arrays in one allocation, a leaf count, and the components of a
// rectangle seen through dense cells.
#pragma once

#include <array>

namespace qx {

struct LytBlock;
struct ComponentList;

// The largest value; -1 for n <= 0.
int LYT_ArrayMax(const int* values, int n);
// The smallest value; 99999 for n <= 0.
int LYT_ArrayMin(const int* values, int n);

// Ten arrays of n ints cut from one block; arrays[0] is the block itself.
struct ProfileSet {
    std::array<int*, 10> arrays;
    int n;
};
// A zeroed set; null for n < 1 or without memory.
ProfileSet* LYT_AllocProfileSet(int n);
// Sets all ten arrays to 0; null is ignored.
void LYT_ClearProfileSet(ProfileSet* set);
// Releases the block and the record; null is ignored.
void LYT_FreeProfileSet(ProfileSet* set);

// The number of leaves of the tree (a leaf counts 1); 0 for null.
int LYT_CountLeavesB(const LytBlock* block);

// The 8-connected components of the rectangle (inclusive, in cells) on a byte image of
// one byte per cell: 1 where the page byte is not 0 and holds no run of 5 or more clear
// bits, else 0. Coordinates are relative to the rectangle; null when there is nothing.
ComponentList* SEG_DenseCellComponents(unsigned char** rows, int left, int top, int right, int bottom);

// Two routines of the module's interface that have no effect: the first answers 0, the
// second builds the set-bit counts of the sixteen 4-bit values in a local table and
// returns.
int LYT_Idle();
void LYT_NibbleBitCounts();

}  // namespace qx
