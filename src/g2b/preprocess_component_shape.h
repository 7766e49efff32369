// Shape tests on one connected component of the byte-cell page, used by the non-text
// removal to tell rules, blots and specks from text.
#pragma once

#include <cstdint>
#include <span>

#include "g2b/components.h"
#include "g2b/preprocess_cells.h"

namespace qx {

// Which slices PRE_IsSolidComponent looks at.
enum SliceMode : int { kSliceColumns = 0, kSliceRows = 1 };

// The box of all components of a page, removed ones included.
struct ComponentsBox {
    int top, bottom, left, right;
};

// Windows of PRE_IsIsolated.
enum IsolationMode : int {
    kIsolatedAround = 0,   // 10 cells to the sides and 50 rows above and below
    kIsolatedColumn = 1,   // the box's columns, 50 rows above and below
    kIsolatedRow = 2,      // the box's rows, 10 cells to the sides
};

// True when fewer than min(n/8, 2) of the component's n columns (or rows) are broken,
// a slice being broken when its pixels do not form one unbroken run. work holds at least
// 3n values.
bool PRE_IsSolidComponent(const ComponentEntry& c, SliceMode mode, std::span<uint32_t> work);
// True when the row and column profiles look like a line of text rather than a plateau
// (a block of print, a framed area). work holds at least w + h + 1 values.
bool PRE_IsTextLineShape(const ComponentEntry& c, std::span<uint32_t> work);
// True when a small component near the edge of the page's ink stands alone.
bool PRE_IsStraySpeck(const ComponentEntry& c, const CellPage& page, const ComponentsBox& all);
// True when no other ink lies in the mode's window around the component and no ink band
// lies below it.
bool PRE_IsIsolated(const ComponentEntry& c, const CellPage& page, IsolationMode mode);

}  // namespace qx
