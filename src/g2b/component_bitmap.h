// A picture of a component list on disk, for inspection.
#pragma once

namespace qx {

struct ComponentList;

// Paints every point of every component of the list into a new packed image of
// width x height and writes it to path as a bitmap; points outside the size are left
// out. 1 when the file was written, 0 for null arguments, a size below 1 or a failure.
int writeComponentsBmp(const ComponentList* list, int width, int height, const char* path);

}  // namespace qx
