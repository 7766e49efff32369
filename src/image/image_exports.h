// The engine side of the exported image functions: the engine's image flag and the
// variants of the interface layer that the exports themselves do not use.
#pragma once

#include "image/image_record.h"

namespace qx {

// Marks the engine as having been handed images: its image flag becomes 1; nothing
// for null.
void IMG_SetEngineImageFlag(EngineContext* context);
// QX_LoadImage_BMP that first sets the image flag of the handle's engine.
TMastImage* loadImageBmpMarkingEngine(QX_HANDLE handle, const char* path);
// Relabel the image's kind; 1, or 0 for a null image.
int markImagePacked(TMastImage* image);
int markImageByteBinary(TMastImage* image);
int markImageGray(TMastImage* image);
// 1 when the image is of the kind, else 0 (also for null).
int imageIsPacked(const TMastImage* image);
int imageIsByteBinary(const TMastImage* image);
int imageIsGray(const TMastImage* image);

}  // namespace qx
