// Connected components of a flat 8-bit buffer (row y starts at buffer + y * width), in
// the ComponentList form of the row-table extraction. The card region finders use them.
#pragma once

#include "g2b/components.h"

namespace qx {

// The components of the nonzero bytes (connectivity 1: 8-connected), every ink byte 1
// on return. There is room for one component per ten ink pixels; one more reports
// error 32 and gives null, as do a null buffer, a height below 1, no ink or no memory.
ComponentList* IMG_FlatComponents(unsigned char* buffer, int width, int height, int connectivity);
// Sets the component's pixels to 0 and marks it removed; nothing for null arguments or
// an entry without points.
void IMG_EraseFlatComponent(ComponentEntry* entry, unsigned char* buffer, int width);

}  // namespace qx
