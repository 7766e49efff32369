// Pixel-kind conversions. In-place conversions build the new pixels in a second record
// and exchange them into the caller's, so resolution and region of interest stay.
#include "image/kind_convert.h"

#include <algorithm>

#include "image/image_crop.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QX_GRAY_SHUFFLES 1
#endif

namespace qx {
namespace {

// Weights of red, green and blue scaled by 1024; they add up to exactly 1024, so white
// stays 255.
constexpr int kRedWeight = 306;
constexpr int kGreenWeight = 601;
constexpr int kBlueWeight = 117;

// Who writes the pixels of a derived record first: its creation (with fill) or the
// conversion, which writes every pixel byte of every row.
enum class FirstWrite { creation, conversion };

TMastImage* newDerived(const TMastImage& source, int width, int height, int kind, int fill,
                       FirstWrite first = FirstWrite::creation) {
    TMastImage* image = nullptr;
    const int made = first == FirstWrite::conversion ? IMG_CreateForOverwrite(&image, width, height, kind, fill, source.tag)
                                                     : IMG_Create(&image, width, height, kind, fill, source.tag);
    if (!made) return nullptr;
    image->xRes = source.xRes;
    image->yRes = source.yRes;
    return image;
}

TMastImage* exchangeInto(TMastImage* image, TMastImage* converted) {
    if (!converted) return nullptr;
    IMG_SwapData(image, converted);
    IMG_Free(&converted);
    return image;
}

// The rule converts row y of the image into the same row of the new record, pixel by
// pixel; rows are handed over whole so that its loop keeps the row pointers at hand.
template <class RowRule>
TMastImage* convertInPlace(TMastImage* image, int kind, RowRule rule) {
    TMastImage* converted = newDerived(*image, image->width, image->height, kind, 0, FirstWrite::conversion);
    if (!converted) return nullptr;
    for (int y = 0; y < image->height; ++y) rule(image->rows[y], converted->rows[y], image->width);
    return exchangeInto(image, converted);
}

// An image's own bit masks, copied out of its record for a row loop.
struct BitMasks {
    uint8_t bits[8];
    explicit BitMasks(const TMastImage& image) { std::copy(image.bitMask, image.bitMask + 8, bits); }
};

int weightedGray(const unsigned char* rgb) {
    return (kRedWeight * rgb[0] + kGreenWeight * rgb[1] + kBlueWeight * rgb[2]) >> 10;
}

void weightedGrayRow(const unsigned char* from, unsigned char* to, int first, int width) {
    for (int x = first; x < width; ++x) to[x] = static_cast<unsigned char>(weightedGray(from + 3 * x));
}

#if defined(QX_GRAY_SHUFFLES)
// Sixteen pixels at a time where the processor shuffles bytes (SSSE3, checked once): each
// load of sixteen bytes holds four whole pixels, whose red and green bytes become pairs of
// 16-bit lanes and whose blue bytes lanes of their own, so that one multiply-add per pair
// gives the same 32-bit weighted sum as the plain form.
namespace shuffles {

constexpr int kPixels = 16;
constexpr int kPixelsPerLoad = 4;
constexpr int kLoadBytes = 16;

__attribute__((target("ssse3"))) __m128i sumsOfFour(const unsigned char* rgb) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb));
    const __m128i redGreen = _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1));
    const __m128i blue = _mm_shuffle_epi8(bytes, _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1));
    const __m128i redGreenWeights = _mm_setr_epi16(kRedWeight, kGreenWeight, kRedWeight, kGreenWeight, kRedWeight,
                                                   kGreenWeight, kRedWeight, kGreenWeight);
    const __m128i blueWeights = _mm_setr_epi16(kBlueWeight, 0, kBlueWeight, 0, kBlueWeight, 0, kBlueWeight, 0);
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(redGreen, redGreenWeights), _mm_madd_epi16(blue, blueWeights));
    return _mm_srli_epi32(sums, 10);
}

__attribute__((target("ssse3"))) void grayRow(const unsigned char* from, unsigned char* to, int width) {
    // The last load of a step reads four bytes past its pixels, which must still lie in
    // the row.
    int x = 0;
    for (; 3 * (x + kPixels) + (kLoadBytes - 3 * kPixelsPerLoad) <= 3 * width; x += kPixels) {
        const unsigned char* rgb = from + 3 * x;
        const __m128i low = _mm_packs_epi32(sumsOfFour(rgb), sumsOfFour(rgb + 12));
        const __m128i high = _mm_packs_epi32(sumsOfFour(rgb + 24), sumsOfFour(rgb + 36));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
    }
    weightedGrayRow(from, to, x, width);
}

bool supported() { return __builtin_cpu_supports("ssse3"); }

}  // namespace shuffles
#endif

void colorRowToGray(const unsigned char* from, unsigned char* to, int width) {
#if defined(QX_GRAY_SHUFFLES)
    static const bool haveShuffles = shuffles::supported();
    if (haveShuffles) return shuffles::grayRow(from, to, width);
#endif
    weightedGrayRow(from, to, 0, width);
}

// The three sample bytes weigh 11, 59 and 30 per cent by their position, as in the
// JPEG gray reader.
int percentGray(const unsigned char* samples) { return (11 * samples[0] + 59 * samples[1] + 30 * samples[2]) / 100; }

bool usable(const TMastImage* image) { return image && image->rows; }

// The gray value of a source pixel as a gray crop shows it.
unsigned char grayOf(const TMastImage& source, int x, int y) {
    if (IMG_IsPacked(&source)) return IMG_PackedPixel(source, x, y) ? 0 : 255;
    if (IMG_IsColor(&source)) return static_cast<unsigned char>(percentGray(source.rows[y] + 3 * x));
    if (IMG_IsGray(&source)) return source.rows[y][x];
    return source.rows[y][x] ? 0 : 255;
}

}  // namespace

TMastImage* IMG_ColorToGray(TMastImage* image) {
    if (!usable(image) || !IMG_IsColor(image)) return nullptr;
    return convertInPlace(image, QX_IMAGE_GRAY, colorRowToGray);
}

TMastImage* IMG_ColorToGrayMax(TMastImage* image) {
    if (!usable(image) || !IMG_IsColor(image)) return nullptr;
    return convertInPlace(image, QX_IMAGE_GRAY, [](const unsigned char* from, unsigned char* to, int width) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* rgb = from + 3 * x;
            to[x] = std::max({rgb[0], rgb[1], rgb[2]});
        }
    });
}

TMastImage* IMG_UnpackBinary(TMastImage* image) {
    if (!usable(image) || !IMG_IsPacked(image)) return nullptr;
    const BitMasks masks(*image);
    return convertInPlace(image, QX_IMAGE_BINARY, [&masks](const unsigned char* from, unsigned char* to, int width) {
        // A whole byte of eight pixels at a time, then the pixels of a last part byte.
        const int whole = width / 8;
        for (int cell = 0; cell < whole; ++cell) {
            const unsigned char bits = from[cell];
            unsigned char* out = to + cell * 8;
            for (int k = 0; k < 8; ++k) out[k] = (bits & masks.bits[k]) != 0 ? 1 : 0;
        }
        for (int x = whole * 8; x < width; ++x) to[x] = (from[x >> 3] & masks.bits[x & 7]) != 0 ? 1 : 0;
    });
}

TMastImage* IMG_PackBinary(TMastImage* image) {
    if (!usable(image) || !IMG_IsByteBinary(image)) return nullptr;
    // A new record has the standard masks: bit x % 8 of a byte is 0x80 >> (x % 8).
    return convertInPlace(image, QX_IMAGE_PACKED, [](const unsigned char* from, unsigned char* to, int width) {
        // Eight pixels make a byte without a branch per pixel (ink and background mix too
        // irregularly for a branch to be guessed); the new row starts cleared.
        const int whole = width / 8;
        for (int cell = 0; cell < whole; ++cell) {
            const unsigned char* in = from + cell * 8;
            unsigned bits = 0;
            for (int k = 0; k < 8; ++k) bits |= (in[k] != 0 ? 0x80u : 0u) >> k;
            to[cell] = static_cast<unsigned char>(bits);
        }
        for (int x = whole * 8; x < width; ++x)
            if (from[x]) to[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    });
}

TMastImage* IMG_CropToGray(const TMastImage* source, const ImageRect* rect) {
    if (!usable(source)) return nullptr;
    const CropWindow window = cropWindow(*source, rect);
    TMastImage* image = newDerived(*source, window.w, window.h, QX_IMAGE_GRAY, 0);
    if (!image) return nullptr;
    image->attr = source->attr;
    moveRoiIntoCrop(*source, *image, window);
    for (int y = 0; y < window.h; ++y)
        for (int x = 0; x < window.w; ++x) image->rows[y][x] = grayOf(*source, window.x + x, window.y + y);
    return image;
}

TMastImage* IMG_PackedToByteColumns(const TMastImage* source) {
    if (!usable(source) || !IMG_IsPacked(source)) return nullptr;
    const int cells = IMG_RowBytes(source);
    TMastImage* image = newDerived(*source, cells, source->height, QX_IMAGE_BINARY, 0);
    if (!image) return nullptr;
    for (int y = 0; y < source->height; ++y)
        for (int x = 0; x < cells; ++x) image->rows[y][x] = source->rows[y][x] ? 1 : 0;
    return image;
}

TMastImage* IMG_PackedHalfToBytes(const TMastImage* source) {
    if (!usable(source) || !IMG_IsPacked(source)) return nullptr;
    const int width = source->width / 2;
    const int height = source->height / 2;
    TMastImage* image = newDerived(*source, width, height, QX_IMAGE_BINARY, 0);
    if (!image) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool ink = IMG_PackedPixel(*source, 2 * x, 2 * y) || IMG_PackedPixel(*source, 2 * x + 1, 2 * y) ||
                             IMG_PackedPixel(*source, 2 * x, 2 * y + 1) ||
                             IMG_PackedPixel(*source, 2 * x + 1, 2 * y + 1);
            image->rows[y][x] = ink ? 1 : 0;
        }
    return image;
}

TMastImage* IMG_PackedRowPairsToBytes(const TMastImage* source) {
    if (!usable(source) || !IMG_IsPacked(source)) return nullptr;
    const int cells = IMG_RowBytes(source);
    const int height = source->height / 2;
    TMastImage* image = newDerived(*source, cells, height, QX_IMAGE_BINARY, 0);
    if (!image) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < cells; ++x)
            image->rows[y][x] = (source->rows[2 * y][x] || source->rows[2 * y + 1][x]) ? 1 : 0;
    return image;
}

}  // namespace qx
