// Handle-block preparation, the component-list bitmap and the trivial entries beside
// the single image operations.
#include "pipeline/image_checks_extra.h"

#include "engine/engine_records.h"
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

int prepareCallerBlock(EngineHandle* block) {
    if (!block) return QX_HANDLE_BLOCK_SIZE;
    ENG_InitContext(&block->context);
    return 1;
}

int writeComponentsBmp(const ComponentList* list, int width, int height, const char* path) {
    if (!list || !path || width < 1 || height < 1) return 0;
    TMastImage* created = nullptr;
    if (!IMG_Create(&created, width, height, QX_IMAGE_PACKED, 0, nullptr)) return 0;
    const ImagePtr image(created);
    for (const ComponentEntry& entry : list->entries) paintComponent(*image, entry);
    return BMP_WriteFile(image.get(), path);
}

int reservedImageRoutine() { return 0; }

int reservedCardRoutine() { return 0; }

bool isNonZero(int value) { return value != 0; }

}  // namespace qx
