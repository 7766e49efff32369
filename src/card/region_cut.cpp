// A page rectangle made into a clean binary image for the extra recognition attempt.
#include "card/region_cut.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_scale.h"
#include "image/kind_convert.h"

namespace qx {

namespace {

constexpr uint8_t kInk = 1;
constexpr uint8_t kPaper = 0;

// Cuts taller than this are smoothed before the mean binarisation (cleaning mode 1).
constexpr int kSmoothFromHeight = 15;
// Cuts lower than this are enlarged to about kEnlargedHeight rows (cleaning mode 2).
constexpr int kEnlargeBelowHeight = 25;
constexpr int kEnlargedHeight = 48;

int16_t lowHalf(int32_t corner) { return static_cast<int16_t>(corner & 0xffff); }
int16_t highHalf(int32_t corner) { return static_cast<int16_t>(static_cast<uint32_t>(corner) >> 16); }

int pixelBytes(const TMastImage& image) { return IMG_IsColor(&image) ? 3 : 1; }

// A crop of exactly the clipped rectangle. The general crop reads a rectangle one pixel
// wide or high as "the whole image", so those are copied here pixel by pixel.
TMastImage* cropExactly(const TMastImage& image, const ImageRect& r) {
    if (r.right > r.left && r.bottom > r.top) return IMG_Crop(&image, &r);
    const int w = r.right - r.left + 1;
    const int h = r.bottom - r.top + 1;
    TMastImage* out = nullptr;
    if (!IMG_Create(&out, w, h, image.flags & kImageKindMask, 0, image.tag)) return nullptr;
    out->flags = image.flags;
    for (int y = 0; y < h; ++y) {
        if (IMG_IsPacked(&image)) {
            for (int x = 0; x < w; ++x)
                IMG_SetPackedPixel(*out, x, y, IMG_PackedPixel(image, r.left + x, r.top + y));
        } else {
            const int bytes = pixelBytes(image);
            std::memcpy(out->rows[y], image.rows[r.top + y] + r.left * bytes, static_cast<size_t>(w * bytes));
        }
    }
    return out;
}

// Filters a line of values with the weights 1-2-1 from the values before filtering; the
// end values take their one neighbour with the weights 2-1.
void smoothLine(uint8_t* values, int count, std::vector<int>& before) {
    before.assign(values, values + count);
    values[0] = static_cast<uint8_t>((2 * before[0] + before[1]) / 3);
    for (int i = 1; i < count - 1; ++i)
        values[i] = static_cast<uint8_t>((before[i - 1] + 2 * before[i] + before[i + 1]) >> 2);
    values[count - 1] = static_cast<uint8_t>((before[count - 2] + 2 * before[count - 1]) / 3);
}

bool isEmpty(const TMastImage* image) { return !image || !image->rows || image->width <= 0 || image->height <= 0; }

void binarise(TMastImage& image, auto isInk) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.rows[y][x] = isInk(image.rows[y][x]) ? kInk : kPaper;
    IMG_SetKindByteBinary(&image);
}

}  // namespace

TMastImage* IDC_CutRegion(const TMastImage* image, int32_t leftTop, int32_t rightBottom, int mode) {
    if (!image || !image->rows || (mode != kCutSmoothed && mode != kCutEnlarged)) return nullptr;
    const ImageRect clipped{std::max<int16_t>(lowHalf(leftTop), 0), std::max<int16_t>(highHalf(leftTop), 0),
                            std::min<int16_t>(lowHalf(rightBottom), static_cast<int16_t>(image->width - 1)),
                            std::min<int16_t>(highHalf(rightBottom), static_cast<int16_t>(image->height - 1))};
    if (clipped.right - clipped.left < 0 || clipped.bottom - clipped.top < 0) return nullptr;

    TMastImage* cut = cropExactly(*image, clipped);
    if (!cut) return nullptr;
    if (IMG_IsColor(cut)) IMG_ColorToGray(cut);
    if (!IMG_IsGray(cut)) return cut;
    if (IMG_BinarizeTwoLevel(cut)) return cut;

    if (mode == kCutSmoothed && cut->height >= kSmoothFromHeight) IMG_Smooth121(cut);
    // A failed enlargement leaves the cut as it was, which is binarised all the same.
    if (mode == kCutEnlarged && cut->height < kEnlargeBelowHeight)
        IMG_ScalePercent(cut, kEnlargedHeight * 100 / cut->height);
    IMG_BinarizeMean(cut);
    return cut;
}

int IMG_Smooth121(TMastImage* image) {
    if (!image || !image->rows) return 0;
    constexpr int kSmallest = 4;
    const int w = image->width;
    const int h = image->height;
    if (w < kSmallest || h < kSmallest) return 1;
    std::vector<int> before;
    for (int y = 0; y < h; ++y) smoothLine(image->rows[y], w, before);
    // Columns are read through the row pointers, which need not be evenly spaced.
    std::vector<uint8_t> column(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) column[y] = image->rows[y][x];
        smoothLine(column.data(), h, before);
        for (int y = 0; y < h; ++y) image->rows[y][x] = column[y];
    }
    return 1;
}

int IMG_BinarizeTwoLevel(TMastImage* image) {
    if (isEmpty(image) || !IMG_IsGray(image)) return 0;
    std::array<bool, 256> present{};
    int levels = 0;
    int darkest = 255;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const uint8_t v = image->rows[y][x];
            if (!present[v]) {
                present[v] = true;
                if (++levels > 2) return 0;
            }
            darkest = std::min<int>(darkest, v);
        }
    binarise(*image, [darkest](uint8_t v) { return v == darkest; });
    return 1;
}

int IMG_BinarizeMean(TMastImage* image) {
    if (isEmpty(image)) return 0;
    int64_t sum = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) sum += image->rows[y][x];
    const int64_t mean = sum / image->width / image->height;
    binarise(*image, [mean](uint8_t v) { return v < mean; });
    return 1;
}

}  // namespace qx
