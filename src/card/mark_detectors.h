// Detectors of printed marks on a card image's components: bands where small marks
// (dots, dashes, the fine print of a security pattern) crowd along one axis, the count
// of straight strokes of a component, and hatched components (sparse ink in parallel
// strokes, as of a stamp or a guilloche).
#pragma once

#include "g2b/components.h"

namespace qx {

// The axis along which bands are counted and strokes lie next to one another.
enum MarkAxis : int {
    kAlongColumns = 0,  // positions are columns (x)
    kAlongRows = 1,     // positions are rows (y)
};

// Writes at most maximum (start, end) pairs of bands where marks of 3 to L - 1 pixels
// (L = W / 64 within 4..16) crowd along the axis beyond three quarters of the level; the
// band count, or -1 for a null argument or without memory.
int IMG_FindMarkBands(const ComponentList* list, int width, int height, int level, int axis, int* bands,
                      int maximum);
// The number of straight strokes of the component along the axis: runs of positions
// whose window of max(min(extent / parts, width / 128), 3) holds ink across more than 60 %
// of the component. -1 for a null component or parts below 1.
int IMG_CountStrokes(const ComponentEntry* component, int axis, int parts);
// 1 when a component larger than the minimum size is hatched: a fill of 2 % to 13 % of its
// box, at least five strokes both ways, more than 15 % of its ink in its middle third.
// -1 for a null list.
int IDC_HasHatchedComponent(const ComponentList* list, int minWidth, int minHeight);

}  // namespace qx
