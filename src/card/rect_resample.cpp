// Resampling a rectangle by nearest pixels, for any image kind.
#include "card/rect_resample.h"

#include <algorithm>
#include <vector>

namespace qx {

int IMG_ScaleRectInto(const TMastImage* source, TMastImage* target, const Rect16& rect) {
    if (!source || !target || !source->rows || !target->rows) return 0;
    if ((source->flags & kImageKindMask) != (target->flags & kImageKindMask)) return 0;
    const bool packed = IMG_IsPacked(source);
    const int bytes = IMG_IsColor(source) ? 3 : 1;
    const int w = target->width, h = target->height;
    // The source column of each target column is the same on every row.
    std::vector<int> sourceColumn(static_cast<size_t>(std::max(w, 0)));
    for (int i = 0; i < w; ++i) sourceColumn[i] = std::clamp(rect.left + i * (rect.right - rect.left) / w, 0, source->width - 1);
    for (int j = 0; j < h; ++j) {
        const int sy = std::clamp(rect.top + j * (rect.bottom - rect.top) / h, 0, source->height - 1);
        if (packed) {
            for (int i = 0; i < w; ++i) IMG_SetPackedPixel(*target, i, j, IMG_PackedPixel(*source, sourceColumn[i], sy));
            continue;
        }
        const unsigned char* from = source->rows[sy];
        unsigned char* to = target->rows[j];
        if (bytes == 1) {
            for (int i = 0; i < w; ++i) to[i] = from[sourceColumn[i]];
            continue;
        }
        for (int i = 0; i < w; ++i)
            for (int b = 0; b < bytes; ++b) to[i * bytes + b] = from[sourceColumn[i] * bytes + b];
    }
    return 1;
}

}  // namespace qx
