// The connected components of a byte raster, shared by pre-processing, layout, the
// binarisers, the blur measure and card preprocessing. A byte that is not 0 is ink;
// what a byte stands for (a pixel, or a cell of 8 packed pixels) is the caller's.
#pragma once

#include <cstdint>
#include <vector>

namespace qx {

struct ComponentPoint {
    uint16_t x;
    uint16_t y;
};

struct ComponentEntry {
    uint32_t count;          // pixels of the component
    uint16_t x0, x1;         // leftmost and rightmost column
    uint16_t y0, y1;         // top and bottom row
    uint16_t width, height;  // x1 - x0 + 1, y1 - y0 + 1
    ComponentPoint* points;  // its first pair inside the list's points; count pairs follow
    uint8_t removed;         // 1 once erased from its image; consumers skip it
    uint8_t mark;            // free for the consumer's own marks
};

// Entries in the raster order of their first pixel; the entries' point runs tile
// `points` in flood-fill order. A sub-list may borrow the points of another list
// (then `points` stays empty).
struct ComponentList {
    std::vector<ComponentEntry> entries;
    std::vector<ComponentPoint> points;
    int count() const { return static_cast<int>(entries.size()); }
};

// The 8-connected (connectivity 1) or 4-connected components of a byte raster, every
// ink byte set to 1 on return; null for no ink, a single ink pixel, more components
// than half the ink pixels (error 32 reported) or no memory.
ComponentList* SEG_ExtractComponents(unsigned char** rows, int width, int height, int connectivity);
// Frees a list made by SEG_ExtractComponents; null-safe.
void SEG_FreeComponents(ComponentList* list);
// Clears the component's pixels in rows and marks it removed.
void SEG_EraseComponent(ComponentEntry* entry, unsigned char** rows);
// Mirrors every live entry's box and points through the centre of a width x height image.
void SEG_RotateComponents180(ComponentList* list, int width, int height);

}  // namespace qx
