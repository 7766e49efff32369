// Removal of the connected components that cannot be text: page borders, rules and
// frames, large blots and photographs, stray specks.
#pragma once

namespace qx {

struct PreContext;

// Works on the context's image, a byte-cell copy of the packed page (W cells of 8 pixels
// a row): clears the ink joined to the left and right edges, takes the components (unless
// the context still holds a list) and erases those that fail the tests, marking them
// removed. The list stays in the context, in cells. 1 on success; 0 without an image or
// rows, without memory, or when the page yields no component list (no ink).
int PRE_RemoveNonText(PreContext* ctx);

}  // namespace qx
