// Two small tests on a byte image and its components: is a rectangle free of ink, and
// is a component a solid blob along its rows or columns.
#pragma once

#include "g2b/components.h"

namespace qx {

// 1 when the inclusive rectangle holds no nonzero byte; a rectangle one row high or one
// column wide counts as blank. The rectangle is not clipped.
int IMG_IsRectBlank(int left, int top, int right, int bottom, unsigned char** rows);
// The same a byte at a time; kept to check the faster test against.
int IMG_IsRectBlankPlain(int left, int top, int right, int bottom, unsigned char** rows);
// 1 when fewer than max(lines / parts, 2) lines of the component (its columns for axis
// 1, its rows for axis 0) have a gap between their first and last pixel; a parts value
// below 1 counts as the number of lines. 0 without memory.
int IMG_HistThresholdCheck(const ComponentEntry* component, int axis, int parts);

}  // namespace qx
