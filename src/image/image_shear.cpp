// Vertical shear over fixed sine and cosine tables (values x 100000). Output row y at
// unit u takes input row y * cos + u * sin, stepped with a fractional accumulator, so
// the shear costs no multiplication per pixel.
#include "image/image_shear.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"

namespace qx {
namespace {

constexpr int kUnit = 100000;
constexpr int kHalfUnit = 50000;
constexpr int kMaxStep = 15;

using Table = std::array<int, kMaxStep + 1>;

// Thirds of a degree.
constexpr Table kThirdSine = {0, 582, 1164, 1745, 2326, 2908, 3490, 4071, 4653, 5233, 5814, 6395, 6976, 7556, 8136, 8716};
constexpr Table kThirdCosine = {100000, 99998, 99993, 99985, 99973, 99958, 99939, 99917,
                                99892,  99863, 99831, 99795, 99756, 99714, 99668, 99619};
// Whole degrees.
constexpr Table kDegreeSine = {0,     1745,  3490,  5234,  6976,  8716,  10453, 12187,
                               13917, 15643, 17365, 19081, 20791, 22495, 24192, 25882};
constexpr Table kDegreeCosine = {100000, 99985, 99939, 99863, 99756, 99619, 99452, 99255,
                                 99027,  98769, 98481, 98163, 97815, 97437, 97030, 96593};

// How a row is cut into units that move together, and how far the sine carries each.
struct RowUnits {
    int count;      // units per row
    int bytes;      // bytes per unit
    int sineScale;  // pixels per unit
};

RowUnits unitsOf(const TMastImage& image) {
    if (IMG_IsPacked(&image)) return {(image.width + 7) / 8, 1, 8};
    if (IMG_IsColor(&image)) return {image.width, 3, 1};
    return {image.width, 1, 1};
}

// Rows from outside the image come in as background: white for gray and colour, no
// ink for binary kinds.
unsigned char backgroundOf(const TMastImage& image) {
    return IMG_IsPacked(&image) || IMG_IsByteBinary(&image) ? 0 : 255;
}

struct Shear {
    const TMastImage& image;
    const unsigned char* input;  // the rows before the shear, unit.count * unit.bytes each
    RowUnits unit;
    int sine;
    unsigned char background;

    void take(unsigned char* out, int u, long row) const {
        unsigned char* to = out + u * unit.bytes;
        const int rowBytes = unit.count * unit.bytes;
        if (row < 0 || row >= image.height)
            std::fill_n(to, unit.bytes, background);
        else
            std::copy_n(input + static_cast<long>(row) * rowBytes + u * unit.bytes, unit.bytes, to);
    }

    void shearDown(int cosine) const {
        for (int y = 0; y < image.height; ++y) {
            const long acc = kHalfUnit + static_cast<long>(y) * cosine;
            long r = acc / kUnit;
            long f = acc - r * kUnit;
            for (int u = 0; u < unit.count; ++u) {
                if (f > kUnit) {
                    f -= kUnit;
                    ++r;
                }
                take(image.rows[y], u, r);
                f += sine;
            }
        }
    }

    void shearUp(int cosine) const {
        for (int y = image.height - 1; y >= 0; --y) {
            const long acc = static_cast<long>(y) * cosine + kHalfUnit;
            long r = acc / kUnit;
            long f = (r + 1) * kUnit - acc;
            for (int u = 0; u < unit.count; ++u) {
                if (f > kUnit) {
                    f -= kUnit;
                    --r;
                }
                take(image.rows[y], u, r);
                f += sine;
            }
        }
    }
};

unsigned char* copyOfRows(const TMastImage& image, int rowBytes) {
    auto* copy = MEM_New<unsigned char>(static_cast<long>(rowBytes) * image.height);
    if (!copy) return nullptr;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(copy + static_cast<long>(y) * rowBytes, image.rows[y], static_cast<size_t>(rowBytes));
    return copy;
}

int shear(TMastImage* image, int steps, const Table& sine, const Table& cosine) {
    if (steps == 0) return 1;
    if (!image->rows) return 0;
    const int k = std::abs(steps);
    const RowUnits unit = unitsOf(*image);
    const int rowBytes = unit.count * unit.bytes;
    if (rowBytes < 1 || image->height < 1) return 1;
    unsigned char* input = copyOfRows(*image, rowBytes);
    if (!input) return 0;
    const Shear pass{*image, input, unit, sine[k] * unit.sineScale, backgroundOf(*image)};
    if (steps > 0)
        pass.shearDown(cosine[k]);
    else
        pass.shearUp(cosine[k]);
    MEM_Free(input);
    return 1;
}

// The first step whose sine exceeds v, or the one below it when v lies nearer to that;
// a tie goes to the larger step.
int nearestDegree(long v) {
    for (int k = 1; k <= kMaxStep; ++k) {
        if (v >= kDegreeSine[k]) continue;
        return kDegreeSine[k] - v > v - kDegreeSine[k - 1] ? k - 1 : k;
    }
    return kMaxStep;
}

}  // namespace

int IMG_SkewThirdDegrees(TMastImage* image, int n) {
    if (!image || n < -kMaxStep || n > kMaxStep) return 0;
    return shear(image, n, kThirdSine, kThirdCosine);
}

int nearestSkewStep(int value) {
    const int k = nearestDegree(std::labs(static_cast<long>(value)));
    return value > 0 ? -k : k;
}

int IMG_SkewNearestDegree(TMastImage* image, int value) {
    if (!image) return 0;
    return shear(image, nearestSkewStep(value), kDegreeSine, kDegreeCosine);
}

}  // namespace qx
