// Rotation of a byte image by inverse mapping in 1/1024 fixed point: each pixel of the
// turned raster takes the source pixel it maps back to, or stays 0 outside the source.
#include "g2b/skew_rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "image/image_crop.h"
#include "image/image_record.h"

namespace qx {
namespace {

constexpr int64_t kUnit = 10000;    // sine and cosine scale
constexpr int64_t kFixed = 1024;    // mapping scale
constexpr int kShift = 10;          // log2 of kFixed
constexpr int kMaxGrowth = 3;       // columns a turned image may gain before it is cut back

int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

struct TurnedSize {
    int width, height;
};

TurnedSize turnedSize(int w, int h, int64_t s, int64_t c, bool roundToNearest) {
    const int64_t a = floorHalf(1 - w), b = floorHalf(h - 1);
    const int64_t wide = std::max(std::llabs(2 * a * c - 2 * b * s), std::llabs(2 * a * c + 2 * b * s));
    const int64_t tall = std::max(std::llabs(2 * b * c + 2 * a * s), std::llabs(2 * b * c - 2 * a * s));
    const int64_t half = roundToNearest ? kUnit / 2 : 0;
    return {static_cast<int>((wide + half) / kUnit), static_cast<int>((tall + half) / kUnit)};
}

// Source point (x, y), x kFixed, of destination (0, 0), and its steps per column and row.
struct Mapping {
    int64_t x0, y0, s, c;
};

Mapping mappingFor(int w, int h, TurnedSize to, int64_t s, int64_t c) {
    const int64_t W = to.width, H = to.height;
    const int64_t t = ((W - 1) * c + (H - 1) * s) / kUnit;
    Mapping m{((w - 1 - t) / 2) * kFixed + kFixed, 0, kFixed * s / kUnit, kFixed * c / kUnit};
    // The centre of the turned raster maps back to the centre of the source, for either
    // sign of the sine. Taking (H - 1) c + (W - 1) s for falling text instead would move
    // a falling page up by about W |s| rows, so that it lost its top lines while a
    // rising page turned by the same angle keeps them.
    const int64_t u = ((W - 1) * s - (H - 1) * c) / kUnit;
    m.y0 = ((h - 1 + u) / 2) * kFixed + kFixed;
    return m;
}

void mapPixels(const TMastImage& source, TMastImage& turned, const Mapping& m) {
    for (int row = 0; row < turned.height; ++row)
        for (int col = 0; col < turned.width; ++col) {
            const int64_t x = (m.x0 + col * m.c + row * m.s) >> kShift;
            const int64_t y = (m.y0 - col * m.s + row * m.c) >> kShift;
            if (x >= 0 && y >= 0 && x < source.width && y < source.height) turned.rows[row][col] = source.rows[y][x];
        }
}

// The image keeps its rows and size and takes what of the turned raster fits.
void copyIntoOwnRows(TMastImage& image, const TMastImage& turned) {
    const int rows = std::min(image.height, turned.height);
    const int cols = std::min(image.width, turned.width);
    for (int y = 0; y < image.height; ++y) std::fill_n(image.rows[y], image.width, 0);
    for (int y = 0; y < rows; ++y) std::copy_n(turned.rows[y], cols, image.rows[y]);
}

// Cuts a turned image back to the old width: the columns from the left for a positive
// sine, those from the right otherwise, and at most the old number of rows.
bool cutBack(TMastImage& image, int oldWidth, int oldHeight, int64_t s) {
    const int left = s > 0 ? 0 : image.width - oldWidth;
    const ImageRect keep{static_cast<int16_t>(left), 0, static_cast<int16_t>(left + oldWidth - 1),
                         static_cast<int16_t>(std::min(oldHeight, static_cast<int>(image.height)) - 1)};
    ImagePtr cut(IMG_Crop(&image, &keep));
    if (!cut) return false;
    IMG_SwapData(&image, cut.get());
    return true;
}

RotateOutcome rotate(TMastImage* image, int64_t s, int64_t c, bool roundToNearest) {
    if (!image || !image->rows || image->width < 1 || image->height < 1) return kRotateFailed;
    const int w = image->width, h = image->height;
    const TurnedSize size = turnedSize(w, h, s, c, roundToNearest);
    if (size.width < 1 || size.height < 1) return kRotateFailed;
    TMastImage* raw = nullptr;
    if (!IMG_Create(&raw, size.width, size.height, QX_IMAGE_GRAY, 0, image->tag)) return kRotateFailed;
    ImagePtr turned(raw);
    IMG_SetKindByteBinary(turned.get());
    mapPixels(*image, *turned, mappingFor(w, h, size, s, c));

    const uint16_t kind = image->flags;
    RotateOutcome outcome = kRotateReused;
    if (h < size.height - 1 || w < size.width - 1) {
        IMG_SwapData(image, turned.get());
        image->flags = kind;
        outcome = kRotateNewBuffer;
    } else {
        copyIntoOwnRows(*image, *turned);
    }
    if (image->width > w + kMaxGrowth && !cutBack(*image, w, h, s)) return outcome;
    image->flags = kind;
    return outcome;
}

}  // namespace

RotateOutcome PRE_RotateBytes(TMastImage* image, int sine, int cosine) { return rotate(image, sine, cosine, false); }

RotateOutcome PRE_RotateBytesDegrees(TMastImage* image, float degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const int sine = static_cast<int>(std::lround(std::sin(radians) * kUnit));
    const int cosine = static_cast<int>(std::lround(std::cos(radians) * kUnit));
    return rotate(image, sine, cosine, true);
}

}  // namespace qx
