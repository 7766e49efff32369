// Exports of the single image operations and the card type.
#include "api/guard.h"
#include "engine/engine_records.h"
#include "pipeline/image_checks.h"
#include "image/image_crop.h"
#include "qxbcr.h"

using namespace qx;

namespace {

PipelineContext* pipelineOf(QX_HANDLE handle) {
    const EngineRecord* engine = engineOf(handle);
    return engine ? engine->pipeline : nullptr;
}

}  // namespace

QX_API int QX_ImageConvert(QX_HANDLE handle, TMastImage* image, int language) {
    return guarded(0, [&] { return GrayConvert(pipelineOf(handle), image, language); });
}

QX_API int QX_ImageChecking(QX_HANDLE handle, TMastImage* image, int level) {
    return guarded(0, [&] { return ImageDetect(contextOf(handle), image, level); });
}

QX_API TMastImage* QX_GetBcrBinaryImage(QX_HANDLE handle, const TMastImage* image) {
    return guarded<TMastImage*>(nullptr, [&]() -> TMastImage* {
        if (!handle || !image) return nullptr;
        return bcrBinaryImageOf(*image);
    });
}

QX_API TMastImage* QX_DupImage(const TMastImage* image, const QX_Rect* rect) {
    return guarded<TMastImage*>(nullptr, [&]() -> TMastImage* {
        if (!image) return nullptr;
        if (!rect) return IMG_Crop(image, nullptr);
        const ImageRect area{rect->left, rect->top, rect->right, rect->bottom};
        return IMG_Crop(image, &area);
    });
}

QX_API unsigned char* QX_getYData(unsigned char* buffer, int width, int height) {
    return guarded<unsigned char*>(nullptr, [&] { return lumaFrom565(buffer, width, height); });
}

QX_API int QX_DoImageBlk(QX_HANDLE, ...) { return 0; }

QX_API int QX_GetCardType(QX_HANDLE handle, TMastImage* image) {
    return guarded(0, [&] { return classifyPicture(contextOf(handle), image); });
}

QX_API int QX_IDC_GetCardType(QX_HANDLE handle, TMastImage* image) {
    return guarded(0, [&] { return classifyPicture(contextOf(handle), image); });
}

QX_API int QX_CheckingCopyID(const TMastImage* image) {
    return guarded(-1, [&] { return looksLikeCopy(image); });
}
