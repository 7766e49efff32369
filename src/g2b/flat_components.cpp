// The flat-buffer extraction runs the row-table extraction over a table of row starts
// and then holds the list to its own, smaller room.
#include "g2b/flat_components.h"

#include <cstddef>
#include <new>
#include <vector>

#include "base/errors.h"

namespace qx {
namespace {

// One component for this many ink pixels at most.
constexpr long kInkPerComponent = 10;

long countInk(const unsigned char* buffer, long size) {
    long ink = 0;
    for (long i = 0; i < size; ++i)
        if (buffer[i]) ++ink;
    return ink;
}

void settleInk(unsigned char* buffer, long size) {
    for (long i = 0; i < size; ++i)
        if (buffer[i]) buffer[i] = 1;
}

}  // namespace

ComponentList* IMG_FlatComponents(unsigned char* buffer, int width, int height, int connectivity) {
    if (!buffer || height < 1 || width < 1) return nullptr;
    const long size = static_cast<long>(width) * height;
    const long ink = countInk(buffer, size);
    if (ink == 0) return nullptr;
    // Integer division decides here: 9 ink pixels give room for 0 components, so the extraction is
    // skipped and the ink bytes are set to 1 directly.
    if (ink / kInkPerComponent == 0) {
        settleInk(buffer, size);
        ERR_Report(nullptr, kErrImageProcess, nullptr, 0, nullptr, 0);
        return nullptr;
    }
    std::vector<unsigned char*> rows;
    try {
        rows.resize(static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The row pointers point into the caller's buffer, so the extraction works on those bytes
    // without a copy; the table itself is gone on return.
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = buffer + static_cast<long>(y) * width;
    ComponentList* list = SEG_ExtractComponents(rows.data(), width, height, connectivity);
    // The room comes from the ink counted before the extraction: 57 ink pixels allow 5 components,
    // and a sixth discards the whole list, not just the surplus.
    if (list && list->count() > ink / kInkPerComponent) {
        SEG_FreeComponents(list);
        ERR_Report(nullptr, kErrImageProcess, nullptr, 0, nullptr, 0);
        return nullptr;
    }
    return list;
}

void IMG_EraseFlatComponent(ComponentEntry* entry, unsigned char* buffer, int width) {
    if (!entry || !buffer || !entry->points || entry->count == 0) return;
    // The width must be the one the component was extracted with, since y * width + x finds each
    // byte.
    for (uint32_t i = 0; i < entry->count; ++i)
        buffer[static_cast<long>(entry->points[i].y) * width + entry->points[i].x] = 0;
    entry->removed = 1;
}

}  // namespace qx
