/*
 * Turns a gray or colour picture into a byte-per-pixel binary image and the box around its ink.
 * The picture is copied to gray, the copy's histogram gives one global threshold, and the copy is
 * binarized in place, so the caller's picture stays unchanged. The ink box is measured last, on
 * the binary pixels, and can then be grown towards a square.
 */
#include "common/char_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "g2b/global_threshold.h"
#include "g2b/histogram_threshold.h"
#include "image/image_record.h"

namespace qxtools {
namespace {

// The picture's gray levels in a new gray image of the same size.
ImagePtr grayCopy(const TMastImage& picture) {
    TMastImage* gray = nullptr;
    if (!qx::IMG_Create(&gray, picture.width, picture.height, QX_IMAGE_GRAY, 255, nullptr)) return nullptr;
    // Colour rows hold three bytes a pixel. The weights add up to 1024, so equal channels keep
    // their level: 200, 200, 200 gives 200.
    const bool colour = qx::IMG_IsColor(&picture);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* from = picture.rows[y];
        unsigned char* to = gray->rows[y];
        for (int x = 0; x < picture.width; ++x) {
            // The engine's own luminance weights (306, 601, 117 over 1024).
            to[x] = colour ? static_cast<unsigned char>((306 * from[3 * x] + 601 * from[3 * x + 1] + 117 * from[3 * x + 2]) >> 10)
                           : from[x];
        }
    }
    return ImagePtr(gray);
}

std::array<int32_t, qx::kLevels> histogramOf(const TMastImage& gray) {
    std::array<int32_t, qx::kLevels> hist{};
    for (int y = 0; y < gray.height; ++y)
        for (int x = 0; x < gray.width; ++x) ++hist[gray.rows[y][x]];
    return hist;
}

void findInkBox(CharImage& image) {
    const TMastImage& binary = *image.binary;
    // Starting past the last column and row lets the first ink pixel set both minimums; without
    // ink they stay there.
    image.x0 = binary.width;
    image.y0 = binary.height;
    for (int y = 0; y < binary.height; ++y)
        for (int x = 0; x < binary.width; ++x)
            if (binary.rows[y][x]) {
                image.x0 = std::min(image.x0, x);
                image.x1 = std::max(image.x1, x);
                image.y0 = std::min(image.y0, y);
                image.y1 = std::max(image.y1, y);
            }
}

// Grows the box's shorter side to the longer one, half on each side, within the picture.
void growToSquare(CharImage& image) {
    // Edges are inclusive. A 10 x 5 box gains 2 rows above and 3 below; growth cut off at the
    // border is not made up on the other side, so the result may not be square.
    const int w = image.x1 - image.x0 + 1, h = image.y1 - image.y0 + 1;
    auto grow = [](int& low, int& high, int by, int limit) {
        low = std::max(0, low - by / 2);
        high = std::min(limit - 1, high + (by - by / 2));
    };
    if (w > h) grow(image.y0, image.y1, w - h, image.binary->height);
    else grow(image.x0, image.x1, h - w, image.binary->width);
}

}  // namespace

void ImageDeleter::operator()(TMastImage* image) const { qx::IMG_Free(&image); }

CharImage prepareCharImage(const TMastImage& picture, BoxPolicy policy) {
    CharImage image;
    if (picture.width <= 0 || picture.height <= 0 || !picture.rows) return image;
    image.binary = grayCopy(picture);
    if (!image.binary) return image;
    // Must precede the threshold call, which overwrites these gray levels.
    const auto hist = histogramOf(*image.binary);
    qx::G2B_ApplyThreshold(qx::G2B_HistThreshold(hist.data()), 0, image.binary.get());
    qx::IMG_SetKindByteBinary(image.binary.get());
    findInkBox(image);
    if (!image.empty() && policy == BoxPolicy::Square) growToSquare(image);
    return image;
}

}  // namespace qxtools
