// The byte raster the card filters work on, its components, and the blank-strip test.
// A filter looks beside, above or below a component for ink; the strips it asks about
// may reach past the image, so they are clipped to it first, and a strip that collapses
// to one row or column counts as blank.
#pragma once

#include <algorithm>
#include <memory>

#include "g2b/component_tests.h"
#include "g2b/components.h"
#include "qxbcr.h"

namespace qx {

// A byte image, nonzero = ink, addressed through its rows.
struct InkRaster {
    unsigned char** rows;
    int width;
    int height;

    static InkRaster of(const TMastImage& image) { return {image.rows, image.width, image.height}; }

    // True when the inclusive rectangle, clipped to the raster, holds no ink.
    bool isBlank(int left, int top, int right, int bottom) const {
        const int l = std::clamp(left, 0, width - 1);
        const int r = std::clamp(right, 0, width - 1);
        const int t = std::clamp(top, 0, height - 1);
        const int b = std::clamp(bottom, 0, height - 1);
        return IMG_IsRectBlank(l, t, r, b, rows) == 1;
    }
};

struct ComponentListDeleter {
    void operator()(ComponentList* list) const { SEG_FreeComponents(list); }
};
using ComponentsPtr = std::unique_ptr<ComponentList, ComponentListDeleter>;

// The 8-connected components of the raster (every ink byte becomes 1); null when there
// are none or memory runs out.
inline ComponentsPtr componentsOf(const InkRaster& raster) {
    return ComponentsPtr(SEG_ExtractComponents(raster.rows, raster.width, raster.height, 1));
}

// Flag bytes of a component entry.
constexpr uint8_t kComponentLive = 0;
constexpr uint8_t kComponentErased = 1;  // SEG_EraseComponent's mark

inline bool isErased(const ComponentEntry& e) { return e.removed == kComponentErased; }

}  // namespace qx
