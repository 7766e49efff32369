// The pixel rectangle a binariser or filter works on, clipped to its image.
#pragma once

#include <algorithm>

#include "image/image_record.h"

namespace qx {

// Inclusive bounds inside the image.
struct ClipRect {
    int left, top, right, bottom;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    // Three pixels each way are the least a 3 x 3 neighbourhood needs.
    bool holds3x3() const { return right - left >= 2 && bottom - top >= 2; }
};

// Left and top below 0 become 0, right and bottom at or past the image's edge its last
// column and row.
inline ClipRect clipToImage(const ImageRect& rect, const TMastImage& image) {
    return {std::max<int>(rect.left, 0), std::max<int>(rect.top, 0),
            rect.right >= image.width ? image.width - 1 : rect.right,
            rect.bottom >= image.height ? image.height - 1 : rect.bottom};
}

// The whole image as the drivers hand it over: right and bottom one past the edge.
inline ImageRect wholeImage(const TMastImage& image) {
    return {0, 0, image.width, image.height};
}

// True for an image that holds one byte a pixel (gray or byte binary) with rows.
inline bool hasBytePixels(const TMastImage* image) {
    return image && image->rows && !IMG_IsPacked(image) && !IMG_IsColor(image);
}

}  // namespace qx
