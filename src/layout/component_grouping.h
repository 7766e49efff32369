// Blocks built from connected components: a leaf's components become children of type 3
// in top-left order, and neighbours of one word or line are merged into one child. The
// pieces below (the component pick, the typical size, the merge rules and the child
// tools) serve the two grouping drivers.
#pragma once

#include <vector>

#include "image/image_record.h"
#include "layout/layout_page.h"

namespace qx {

struct LytBlock;
struct ComponentList;

// Groups the components of every ordinary leaf more than 5 cells wide: small neighbours,
// nearest neighbours on a line and overlapping children are merged.
void SEG_GroupComponentsA(LytBlock* block, const LayoutPage& page);
// The same, with the children of one line gathered through a group table and children
// taller than two typical heights cut at their emptiest inner row.
void SEG_GroupComponentsB(LytBlock* block, const LayoutPage& page);

// Indices of the live components whose box overlaps the rectangle and whose centre lies
// inside it.
std::vector<int> SEG_CompsInRect(const ComponentList& comps, const ImageRect& rect);
// Of the listed components not yet taken (mark 0), the one with the smallest top, ties
// by the smallest left; it is marked taken. -1 when none is left.
int SEG_TakeTopLeftComponent(ComponentList& comps, const std::vector<int>& indices);
// The mean of max(width, height) over the components taller than 10 rows, then over
// those within a factor of 5 of that mean; 0 when none is tall enough.
int SEG_TypicalHeight(const ComponentList& comps, const std::vector<int>& indices);
// True when two boxes stand on one line: their joint rows are fewer than 1.5 times the
// taller height, or each one's middle row lies inside the other.
bool SEG_BoxesOverlap(const LytBlock& a, const LytBlock& b);
// The sibling of child i nearest to it on its line, or -1.
int SEG_NearestChild(const LytBlock& parent, int i);
// Merges child j into child i (the union is kept in i's box and saved box) and drops j.
void SEG_MergeChildren(LytBlock& parent, int i, int j);
// Merges consecutive children that are both no taller than three typical heights and
// less than a typical height apart.
void SEG_MergeSmallNeighbours(LytBlock& parent, int typical);

// Up to 100 groups of child indices.
struct GroupTable {
    static constexpr int kMaxGroups = 100;
    std::vector<std::vector<int>> groups;
    // Puts a and b into one group; false when the table is full.
    bool join(int a, int b);
};
// True when children a and b stand in one group of the table.
bool SEG_SameGroup(const GroupTable& table, int a, int b);

// Sorts the children into reading order: by rows, and left to right within a line.
void SEG_SortChildren(LytBlock& parent);
// Cuts child i at the row (absolute) into two type 3 halves; false without memory.
bool SEG_SplitChildAtRow(LytBlock& parent, int i, int row);
// Appends a copy of every leaf of the tree to the target's children; false without memory.
bool SEG_CopyLeaves(const LytBlock& tree, LytBlock& target);
// The number of leaves of the tree (a leaf counts 1).
int SEG_CountLeaves(const LytBlock& tree);
// Replaces more than 299 children by one type 8 child over their union.
void SEG_CollapseChildren(LytBlock& parent);
// Ink cells of each row and each column of the rectangle.
struct RectInk {
    std::vector<int> rows;
    std::vector<int> columns;
};
RectInk SEG_RectInk(unsigned char** rows, const ImageRect& rect);

}  // namespace qx
