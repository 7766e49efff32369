// Component tools beside the extraction itself: the mean component size of a list and
// the components of one rectangle of a byte raster, in the raster's own coordinates.
#pragma once

#include "g2b/components.h"

namespace qx {

// Mean width and height of the components of a list, truncated.
struct ComponentSize {
    int width = 0;
    int height = 0;
};

// The mean width and height over every entry of the list; 0 and 0 for a null or empty list.
ComponentSize SEG_MeanComponentSize(const ComponentList* list);

// The components of the ink inside columns x0 .. x1 and rows y0 .. y1 (inclusive) of a
// byte raster, with boxes and points in the raster's coordinates. The list has room for a
// tenth of the rectangle's ink pixels: null when there are more components than that,
// when the rectangle holds less than ten ink pixels or is empty, or without memory. Once
// extracted, every ink byte of the rectangle is 1. The caller frees the list with
// SEG_FreeComponents.
ComponentList* SEG_ExtractComponentsInRect(unsigned char** rows, int x0, int x1, int y0, int y1, int connectivity);

}  // namespace qx
