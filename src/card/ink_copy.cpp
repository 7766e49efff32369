// The gray, scaled and binarised working copy of a card image.
#include "card/ink_copy.h"

#include <algorithm>

#include "g2b/quick_threshold.h"
#include "image/image_crop.h"
#include "image/image_scale.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

// The copy is analysed with its longer side near 1440 pixels unless it lies in 900..1800.
constexpr int kScaleBase = 144000;
constexpr int kSmallestUnscaled = 900;
constexpr int kLargestUnscaled = 1800;
constexpr int kQuickPercentile = 98;
constexpr unsigned char kBackground = 255;

}  // namespace

ImagePtr inkCopyOf(const TMastImage& image) {
    ImagePtr copy(IMG_Crop(&image, nullptr));
    if (!copy || !copy->rows) return nullptr;
    if (IMG_IsColor(copy.get()) && !IMG_ColorToGray(copy.get())) return nullptr;
    if (IMG_IsPacked(copy.get()) && !IMG_UnpackBinary(copy.get())) return nullptr;
    const int longer = std::max(copy->width, copy->height);
    if (longer < 1) return nullptr;
    if ((longer < kSmallestUnscaled || longer > kLargestUnscaled) &&
        !IMG_ScalePercent(copy.get(), kScaleBase / longer))
        return nullptr;
    if (IMG_IsByteBinary(copy.get())) return copy;
    if (G2B_BinarizeQuick(copy.get(), kQuickPercentile, 0) != 1) return nullptr;
    // The size is read once: a byte written through a row could otherwise be the
    // record's own fields, read again for every pixel.
    const int width = copy->width, height = copy->height;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = copy->rows[y];
        for (int x = 0; x < width; ++x) row[x] = row[x] != kBackground ? 1 : 0;
    }
    return copy;
}

}  // namespace qx
