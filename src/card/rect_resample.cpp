// Resampling a rectangle by nearest pixels, for any image kind.
#include "card/rect_resample.h"

#include <algorithm>

namespace qx {

int IMG_ScaleRectInto(const TMastImage* source, TMastImage* target, const Rect16& rect) {
    if (!source || !target || !source->rows || !target->rows) return 0;
    if ((source->flags & kImageKindMask) != (target->flags & kImageKindMask)) return 0;
    const bool packed = IMG_IsPacked(source);
    const int bytes = IMG_IsColor(source) ? 3 : 1;
    const int w = target->width, h = target->height;
    for (int j = 0; j < h; ++j) {
        const int sy = std::clamp(rect.top + j * (rect.bottom - rect.top) / h, 0, source->height - 1);
        for (int i = 0; i < w; ++i) {
            const int sx = std::clamp(rect.left + i * (rect.right - rect.left) / w, 0, source->width - 1);
            if (packed) {
                IMG_SetPackedPixel(*target, i, j, IMG_PackedPixel(*source, sx, sy));
                continue;
            }
            for (int b = 0; b < bytes; ++b) target->rows[j][i * bytes + b] = source->rows[sy][sx * bytes + b];
        }
    }
    return 1;
}

}  // namespace qx
