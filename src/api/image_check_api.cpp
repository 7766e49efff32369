// Exports of the single image operations and the card type.
#include "api/guard.h"
#include "engine/engine_records.h"
#include "pipeline/image_checks.h"
#include "image/image_crop.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// Runs one image operation per export: guardedImage refuses an unusable record, the handle is
// resolved to its pipeline or context where the operation needs one, and the image goes to a
// single routine. QX_getYData takes a raw pixel buffer instead of a record, so it runs under plain
// guarded.
PipelineContext* pipelineOf(QX_HANDLE handle) {
    const EngineRecord* engine = engineOf(handle);
    return engine ? engine->pipeline : nullptr;
}

}  // namespace

QX_API int QX_ImageConvert(QX_HANDLE handle, TMastImage* image, int language) {
    return guardedImage(0, image, [&] { return GrayConvert(pipelineOf(handle), image, language); });
}

QX_API int QX_ImageChecking(QX_HANDLE handle, TMastImage* image, int level) {
    return guardedImage(0, image, [&] { return ImageDetect(contextOf(handle), image, level); });
}

QX_API TMastImage* QX_GetBcrBinaryImage(QX_HANDLE handle, const TMastImage* image) {
    // The lambda needs its stated return type, because nullptr and TMastImage* would otherwise
    // deduce to two different types and not compile.
    return guardedImage<TMastImage*>(nullptr, image, [&]() -> TMastImage* {
        if (!handle) return nullptr;
        return bcrBinaryImageOf(*image);
    });
}

QX_API TMastImage* QX_DupImage(const TMastImage* image, const QX_Rect* rect) {
    return guardedImage<TMastImage*>(nullptr, image, [&]() -> TMastImage* {
        // A null rectangle is passed on as null rather than refused.
        if (!rect) return IMG_Crop(image, nullptr);
        const ImageRect area{rect->left, rect->top, rect->right, rect->bottom};
        return IMG_Crop(image, &area);
    });
}

QX_API unsigned char* QX_getYData(unsigned char* buffer, int width, int height) {
    return guarded<unsigned char*>(nullptr, [&] { return lumaFrom565(buffer, width, height); });
}

// Accepts arguments of any number, reads none of them and returns 0.
QX_API int QX_DoImageBlk(QX_HANDLE, ...) { return 0; }

QX_API int QX_GetCardType(QX_HANDLE handle, TMastImage* image) {
    return guardedImage(0, image, [&] { return classifyPicture(contextOf(handle), image); });
}

QX_API int QX_IDC_GetCardType(QX_HANDLE handle, TMastImage* image) {
    return guardedImage(0, image, [&] { return classifyPicture(contextOf(handle), image); });
}

QX_API int QX_CheckingCopyID(const TMastImage* image) {
    // The failure value is -1, so a refused image can be told from an answer of 0.
    return guardedImage(-1, image, [&] { return looksLikeCopy(image); });
}
