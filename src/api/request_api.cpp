// The export that recognises a picture.
#include "api/guard.h"
#include "pipeline/request.h"
#include "qxbcr.h"

using namespace qx;

QX_API int QX_DoImageBCR(QX_HANDLE handle, TMastImage* image, BField** fields) {
    return guardedImage(0, image, [&] { return SP_DoImage(handle, image, fields); });
}
