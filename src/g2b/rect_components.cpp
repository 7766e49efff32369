// The rectangle's extraction runs the page extraction on row pointers moved to the
// rectangle's corner and then moves the coordinates back.
#include "g2b/rect_components.h"

#include <cstddef>
#include <vector>

namespace qx {
namespace {

// A rectangle's list holds at most one component per this many ink pixels.
constexpr long kInkPerComponent = 10;

long inkInside(unsigned char** rows, int x0, int x1, int y0, int y1) {
    long ink = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (rows[y][x]) ++ink;
    return ink;
}

// The extraction sees the rectangle's corner as 0, 0, so boxes and points both need the same
// shift: with x0 = 40, a box over columns 3 to 9 becomes 43 to 49.
void moveToRaster(ComponentList& list, int dx, int dy) {
    for (ComponentEntry& c : list.entries) {
        c.x0 = static_cast<uint16_t>(c.x0 + dx);
        c.x1 = static_cast<uint16_t>(c.x1 + dx);
        c.y0 = static_cast<uint16_t>(c.y0 + dy);
        c.y1 = static_cast<uint16_t>(c.y1 + dy);
    }
    for (ComponentPoint& p : list.points) {
        p.x = static_cast<uint16_t>(p.x + dx);
        p.y = static_cast<uint16_t>(p.y + dy);
    }
}

}  // namespace

ComponentSize SEG_MeanComponentSize(const ComponentList* list) {
    if (!list || list->count() == 0) return {};
    double widths = 0, heights = 0;
    for (const ComponentEntry& c : list->entries) {
        widths += c.width;
        heights += c.height;
    }
    // The double divisor keeps the fraction until the cast: widths 3 and 4 average 3.5 and give 3.
    const double n = list->count();
    return {static_cast<int>(widths / n), static_cast<int>(heights / n)};
}

ComponentList* SEG_ExtractComponentsInRect(unsigned char** rows, int x0, int x1, int y0, int y1, int connectivity) {
    if (!rows || x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0) return nullptr;
    // Whole division: 95 ink pixels leave room for 9 components, and 9 pixels leave none, which
    // ends the call before the raster is written.
    const long room = inkInside(rows, x0, x1, y0, y1) / kInkPerComponent;
    if (room == 0) return nullptr;
    std::vector<unsigned char*> window;
    window.reserve(static_cast<std::size_t>(y1 - y0 + 1));
    // These pointers lead into the caller's raster, not a copy, so what the extraction writes
    // lands there.
    for (int y = y0; y <= y1; ++y) window.push_back(rows[y] + x0);
    ComponentList* list = SEG_ExtractComponents(window.data(), x1 - x0 + 1, y1 - y0 + 1, connectivity);
    if (!list) return nullptr;
    // The caller gets only null here, so the list must be freed first; the ink bytes are already
    // changed.
    if (list->count() > room) {
        SEG_FreeComponents(list);
        return nullptr;
    }
    moveToRaster(*list, x0, y0);
    return list;
}

}  // namespace qx
