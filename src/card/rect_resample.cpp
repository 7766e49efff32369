// Resampling a rectangle by nearest pixels, for any image kind.
#include "card/rect_resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qx {

int IMG_ScaleRectInto(const TMastImage* source, TMastImage* target, const Rect16& rect) {
    if (!source || !target || !source->rows || !target->rows) return 0;
    if ((source->flags & kImageKindMask) != (target->flags & kImageKindMask)) return 0;
    const bool packed = IMG_IsPacked(source);
    const int bytes = IMG_IsColor(source) ? 3 : 1;  // the colour rows below take 3 as a constant
    const int w = target->width, h = target->height;
    // The source column of each target column is the same on every row.
    std::vector<int> sourceColumn(static_cast<size_t>(std::max(w, 0)));
    for (int i = 0; i < w; ++i) sourceColumn[i] = std::clamp(rect.left + i * (rect.right - rect.left) / w, 0, source->width - 1);
    // A rectangle as wide as the target (a plain crop) takes each row's bytes as they lie.
    bool consecutive = true;
    for (int i = 1; i < w && consecutive; ++i) consecutive = sourceColumn[i] == sourceColumn[0] + i;
    for (int j = 0; j < h; ++j) {
        const int sy = std::clamp(rect.top + j * (rect.bottom - rect.top) / h, 0, source->height - 1);
        if (packed) {
            for (int i = 0; i < w; ++i) IMG_SetPackedPixel(*target, i, j, IMG_PackedPixel(*source, sourceColumn[i], sy));
            continue;
        }
        const unsigned char* from = source->rows[sy];
        unsigned char* to = target->rows[j];
        if (consecutive && w > 0) {
            std::memcpy(to, from + static_cast<size_t>(sourceColumn[0]) * bytes, static_cast<size_t>(w) * bytes);
            continue;
        }
        if (bytes == 1) {
            for (int i = 0; i < w; ++i) to[i] = from[sourceColumn[i]];
            continue;
        }
        constexpr int kColourBytes = 3;
        for (int i = 0; i < w; ++i) std::copy_n(from + sourceColumn[i] * kColourBytes, kColourBytes, to + i * kColourBytes);
    }
    return 1;
}

}  // namespace qx
