// Writing the points of a component list as a packed bitmap.
#include "g2b/component_bitmap.h"

#include "g2b/components.h"
#include "image/bmp_file.h"
#include "image/image_record.h"

namespace qx {
namespace {

void paintComponent(TMastImage& image, const ComponentEntry& entry) {
    if (!entry.points) return;
    for (uint32_t i = 0; i < entry.count; ++i) {
        const ComponentPoint& p = entry.points[i];
        // A list taken from a larger raster may hold points beyond the picture's size.
        if (p.x >= image.width || p.y >= image.height) continue;
        IMG_SetPackedPixel(image, p.x, p.y, true);
    }
}

}  // namespace

int writeComponentsBmp(const ComponentList* list, int width, int height, const char* path) {
    if (!list || !path || width < 1 || height < 1) return 0;
    TMastImage* created = nullptr;
    if (!IMG_Create(&created, width, height, QX_IMAGE_PACKED, 0, nullptr)) return 0;
    const ImagePtr image(created);
    for (const ComponentEntry& entry : list->entries) paintComponent(*image, entry);
    return BMP_WriteFile(image.get(), path);
}

}  // namespace qx
