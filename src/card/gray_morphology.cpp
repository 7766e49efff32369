// Square-window maximum and minimum filters on gray images, separated into a pass down
// the columns and one along the row.
#include "card/gray_morphology.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image/image_crop.h"

namespace qx {
namespace {

int rankFilter(TMastImage* image, int radius, bool maximum) {
    if (!image || !image->rows || !IMG_IsGray(image) || radius < 0) return 0;
    const int width = image->width, height = image->height;
    const int window = 2 * radius + 1;
    // The frame copies the rows and columns radius in from each edge: they must exist.
    if (width < window || height < window) return 0;
    ImagePtr source(IMG_Crop(image, nullptr));
    if (!source) return 0;
    std::vector<unsigned char> column;
    try {
        column.resize(width);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const unsigned char start = maximum ? 0 : 255;
    auto pick = [maximum](unsigned char a, unsigned char b) { return maximum ? std::max(a, b) : std::min(a, b); };

    for (int y = radius; y <= height - radius - 1; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char v = start;
            for (int k = y - radius; k <= y + radius; ++k) v = pick(v, source->rows[k][x]);
            column[x] = v;
        }
        for (int x = radius; x <= width - radius - 1; ++x) {
            unsigned char v = start;
            for (int k = x - radius; k <= x + radius; ++k) v = pick(v, column[k]);
            image->rows[y][x] = v;
        }
    }
    for (int k = 0; k < radius; ++k) {
        std::memcpy(image->rows[k], image->rows[radius], width);
        std::memcpy(image->rows[height - 1 - k], image->rows[height - 1 - radius], width);
    }
    for (int y = 0; y < height; ++y)
        for (int k = 0; k < radius; ++k) {
            image->rows[y][k] = image->rows[y][radius];
            image->rows[y][width - 1 - k] = image->rows[y][width - 1 - radius];
        }
    return 1;
}

}  // namespace

int IMG_MaxFilter(TMastImage* image, int radius) { return rankFilter(image, radius, true); }
int IMG_MinFilter(TMastImage* image, int radius) { return rankFilter(image, radius, false); }

}  // namespace qx
