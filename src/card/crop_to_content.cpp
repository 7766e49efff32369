// Crop to the content rectangle found by the line detector.
#include "card/crop_to_content.h"

#include "card/content_rect.h"
#include "image/image_crop.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

// Looks for the document border on gray pixels, cuts a copy to it and swaps the copy's data into
// the caller's record, so the caller's pointer stays good. A border on or beyond all four image
// edges counts as success without a cut, and the crop margins then stay as they were.
bool reachesEveryEdge(const ImageRect& border, const TMastImage& image) {
    return border.left <= 0 && border.top <= 0 && border.right >= image.width - 1 && border.bottom >= image.height - 1;
}

void storeMargins(TMastImage& image, const ImageRect& border) {
    image.cropMargins[0] = border.left;
    image.cropMargins[1] = border.top;
    image.cropMargins[2] = static_cast<int16_t>(image.width - border.right);
    image.cropMargins[3] = static_cast<int16_t>(image.height - border.bottom);
}

}  // namespace

int IMG_CropToContent(TMastImage* image, ImageRect* rect) {
    if (!image || !image->rows || IMG_IsPacked(image)) return 0;
    if (IMG_IsColor(image) && !IMG_ColorToGray(image)) return 0;
    const ImageRect whole{0, 0, static_cast<int16_t>(image->width - 1), static_cast<int16_t>(image->height - 1)};
    ImageRect border = whole;
    if (!GEO_DetectLines(image->rows, image->width, image->height, &border)) return 0;
    if (border.left >= border.right || border.top >= border.bottom) return 0;
    if (reachesEveryEdge(border, *image)) {
        if (rect) *rect = whole;
        return 1;
    }
    TMastImage* cut = IMG_Crop(image, &border);
    if (!cut) return 0;
    // The margins need the uncut width and height, so they come before the swap: 400 x 300 with
    // border (1, 1, 398, 298) stores 1, 1, 2, 2.
    storeMargins(*image, border);
    IMG_SwapData(image, cut);
    IMG_Free(&cut);
    if (rect) *rect = border;
    return 1;
}

}  // namespace qx
