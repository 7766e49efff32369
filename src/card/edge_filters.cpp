// The smoothing and resampling filters in front of the segment detectors.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "card/edge_primitives.h"

namespace qx {
namespace {

// Smooths and resamples gray pixels with integer weights and truncating division. The resampler
// maps each output pixel back to one source pixel and weights the 5 x 5 window around it. The
// in-place 3 x 3 smoothers build their result in a separate image and copy it back afterwards, so
// no sum reads a pixel that is already smoothed. The colour conversion stands apart and returns a
// new gray image.
constexpr int kGaussRadius = 2;
// Stored row by row, read as [row * 5 + column]. The weights add up to kGaussSum, so a flat area
// keeps its value; change the two together.
constexpr std::array<int, 25> kGauss5x5 = {1, 4,  7,  4,  1,  4, 16, 26, 16, 4, 7, 26, 41,
                                           26, 7, 4, 16, 26, 16, 4, 1,  4,  7, 4, 1};
constexpr int kGaussSum = 273;

// The 3 x 3 smoothing weights: centre, side and diagonal neighbours.
constexpr std::array<int, 9> kSmooth3x3 = {10, 16, 10, 16, 27, 16, 10, 16, 10};
// 4 * 10 + 4 * 16 + 27 = 131, so the quotient cannot exceed 255 and fits a byte.
constexpr int kSmoothSum = 131;

// The weighted sum of a window that lies wholly inside the picture, which needs no
// clamped coordinates.
int gaussSumInside(const unsigned char* const* rows, int sx, int sy) {
    int sum = 0;
    for (int j = 0; j < 2 * kGaussRadius + 1; ++j) {
        const unsigned char* row = rows[sy - kGaussRadius + j] + sx - kGaussRadius;
        for (int i = 0; i < 2 * kGaussRadius + 1; ++i) sum += kGauss5x5[j * 5 + i] * row[i];
    }
    return sum;
}

int gaussAt(const unsigned char* const* rows, int width, int height, int sx, int sy) {
    // For width 100 this admits sx from 2 to 97, whose windows end at columns 0 and 99.
    const bool inside = sx >= kGaussRadius && sx + kGaussRadius < width && sy >= kGaussRadius &&
                        sy + kGaussRadius < height;
    if (inside) return gaussSumInside(rows, sx, sy) / kGaussSum;
    int sum = 0;
    for (int j = -kGaussRadius; j <= kGaussRadius; ++j) {
        // Clamping repeats the border pixels, so the window keeps its full weight and the same
        // divisor serves: at sx = 0 the columns read are 0, 0, 0, 1, 2.
        const int y = std::clamp(sy + j, 0, height - 1);
        for (int i = -kGaussRadius; i <= kGaussRadius; ++i) {
            const int x = std::clamp(sx + i, 0, width - 1);
            sum += kGauss5x5[(j + kGaussRadius) * 5 + i + kGaussRadius] * rows[y][x];
        }
    }
    return sum / kGaussSum;
}

// Tested in output coordinates: the two outermost rows and columns of the result take their source
// pixel unsmoothed.
bool inOuterFrame(int x, int y, int width, int height) {
    return x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
}

// One interior row of the smoothed copy from the source rows above, at and below it.
// The rows are taken once a row: a store through a byte pointer could alias the row
// table, so reading it per pixel would reload it at every pixel.
void smoothInteriorRow(const unsigned char* above, const unsigned char* at, const unsigned char* below,
                       unsigned char* out, int width) {
    for (int x = 1; x < width - 1; ++x) {
        int sum = 0;
        for (int i = -1; i <= 1; ++i)
            sum += kSmooth3x3[i + 1] * above[x + i] + kSmooth3x3[i + 4] * at[x + i] + kSmooth3x3[i + 7] * below[x + i];
        out[x] = static_cast<unsigned char>(sum / kSmoothSum);
    }
}

// The smoothed copy: interior by the fixed sum, the frame by its own neighbours or 255.
ImagePtr smoothedCopy(const TMastImage& image, bool frame) {
    TMastImage* raw = nullptr;
    // The interior pass does not write the outermost pixels, so without the frame pass they keep
    // this 255.
    if (!IMG_Create(&raw, image.width, image.height, QX_IMAGE_GRAY, 255, image.tag)) return nullptr;
    ImagePtr copy(raw);
    for (int y = 1; y < image.height - 1; ++y)
        smoothInteriorRow(image.rows[y - 1], image.rows[y], image.rows[y + 1], copy->rows[y], image.width);
    // Four strips one pixel thick, read from the source image and not from the copy, so the
    // corners, covered twice, get the same value both times.
    if (frame) {
        const int w = image.width, h = image.height;
        IMG_SmoothRectNormalized(&image, copy.get(), kSmooth3x3.data(), 0, w, 0, 1, 1);
        IMG_SmoothRectNormalized(&image, copy.get(), kSmooth3x3.data(), 0, w, h - 1, h, 1);
        IMG_SmoothRectNormalized(&image, copy.get(), kSmooth3x3.data(), 0, 1, 0, h, 1);
        IMG_SmoothRectNormalized(&image, copy.get(), kSmooth3x3.data(), w - 1, w, 0, h, 1);
    }
    return copy;
}

bool smoothable(const TMastImage* image) {
    return image && image->rows && IMG_IsGray(image) && image->width > 0 && image->height > 0;
}

}  // namespace

// Scales by numerator / denominator into out, which must hold outWidth * outHeight bytes, packed
// without row padding. The window stays 5 x 5 source pixels whatever the ratio.
int gausifilter(const unsigned char* const* rows, unsigned char* out, int width, int height, int numerator,
                int denominator) {
    if (numerator == 0 || denominator == 0) {
        LOG_Printf("\nerror: gausifilter ratep=0\n");
        return 0;
    }
    if (!rows || !out || width < 1 || height < 1) return 0;
    const int outWidth = numerator * width / denominator;
    const int outHeight = numerator * height / denominator;
    // The source column of each output column, worked out once for all rows.
    std::vector<int> sourceColumn(static_cast<size_t>(std::max(outWidth, 0)));
    // Rounds down to a source column: at ratio 2/3 the outputs 0, 1, 2, 3 read columns 0, 1, 3, 4.
    for (int x = 0; x < outWidth; ++x) sourceColumn[x] = std::min(x * denominator / numerator, width - 1);
    for (int y = 0; y < outHeight; ++y) {
        const int sy = std::min(y * denominator / numerator, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const int sx = sourceColumn[x];
            const int value = inOuterFrame(x, y, outWidth, outHeight) ? rows[sy][sx]
                                                                      : gaussAt(rows, width, height, sx, sy);
            out[y * outWidth + x] = static_cast<unsigned char>(value);
        }
    }
    return 1;
}

// Ranges are half-open and clipped to the target. Source and target must be different images,
// since pixels are written while their neighbours are still to be read.
void IMG_SmoothRectNormalized(const TMastImage* source, TMastImage* target, const int* weights, int xFrom,
                              int xTo, int yFrom, int yTo, int radius) {
    if (!source || !target || !weights) return;
    const int side = 2 * radius + 1;
    for (int y = std::max(yFrom, 0); y < std::min(yTo, static_cast<int>(target->height)); ++y) {
        for (int x = std::max(xFrom, 0); x < std::min(xTo, static_cast<int>(target->width)); ++x) {
            int sum = 0, weightSum = 0;
            for (int j = -radius; j <= radius; ++j) {
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = x + i, sy = y + j;
                    // Neighbours outside the source drop out of both sums, so the average covers
                    // just the weights present: a corner under kSmooth3x3 divides by 27 + 16 + 16
                    // + 10 = 69.
                    if (sx < 0 || sy < 0 || sx >= source->width || sy >= source->height) continue;
                    const int weight = weights[(j + radius) * side + i + radius];
                    sum += weight * source->rows[sy][sx];
                    weightSum += weight;
                }
            }
            // A zero weight sum leaves the target pixel as it was.
            if (weightSum != 0) target->rows[y][x] = static_cast<unsigned char>(std::min(sum / weightSum, 255));
        }
    }
}

// With frame 0 the one-pixel border of the image itself turns 255; use IMG_Smooth3x3Inner to keep
// it. If the copy cannot be created, the image stays unchanged.
void IMG_Smooth3x3(TMastImage* image, int frame) {
    if (!smoothable(image)) return;
    ImagePtr copy = smoothedCopy(*image, frame != 0);
    if (!copy) return;
    for (int y = 0; y < image->height; ++y) std::memcpy(image->rows[y], copy->rows[y], image->width);
}

void IMG_Smooth3x3Inner(TMastImage* image) {
    if (!smoothable(image)) return;
    ImagePtr copy = smoothedCopy(*image, false);
    if (!copy) return;
    // Copies columns 1 to width - 2 only. The max matters for a width of 1, where -1 would become
    // a huge size in memcpy.
    for (int y = 1; y < image->height - 1; ++y)
        std::memcpy(image->rows[y] + 1, copy->rows[y] + 1, std::max(image->width - 2, 0));
}

// The caller owns the result and must free it; the colour image is not changed.
TMastImage* IMG_ColorToGrayCopy(const TMastImage* image) {
    if (!image || !image->rows || !IMG_IsColor(image)) return nullptr;
    TMastImage* gray = nullptr;
    if (!IMG_Create(&gray, image->width, image->height, QX_IMAGE_GRAY, 0, image->tag)) return nullptr;
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* rgb = image->rows[y];
        unsigned char* out = gray->rows[y];
        // The weights add up to 1000 and the shift divides by 1024, so white gives 255000 >> 10 =
        // 249.
        for (int x = 0; x < image->width; ++x, rgb += 3)
            out[x] = static_cast<unsigned char>((334 * rgb[0] + 333 * (rgb[1] + rgb[2])) >> 10);
    }
    return gray;
}

}  // namespace qx
