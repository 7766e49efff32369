// The exported image functions: thin layers over the image record, crops, the BMP and
// JPEG files. Images made with a handle carry its engine as their tag.
#include "image/image_exports.h"

#include <algorithm>
#include <cstddef>

#include "api/guard.h"
#include "base/strings.h"
#include "engine/engine_records.h"
#include "image/bmp_file.h"
#include "image/decode_limits.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/jpeg_file.h"

namespace qx {
namespace {

// Makes, loads, relabels and saves image records for the host. Gray pixels in memory are borrowed:
// the record holds row pointers into the caller's buffer, which must outlive it. Colour pixels are
// instead copied one by one, as colour or gray, into a record with its own rows. Saving by path
// picks the JPEG or BMP writer from the file extension. Raw-memory loads and QX_allocImage set the
// engine's image flag before they create anything.
constexpr int kLargestSample = 255;

struct NewImageKind {
    int kind;
    int fill;
};

// The value code of QX_allocImage.
NewImageKind kindForValue(int value) {
    // A negative value asks for a colour image filled with its magnitude: -200 gives 200, while
    // -300 is held to 255. Testing the limit before negating also keeps the lowest int from
    // overflowing.
    if (value < 0) return {QX_IMAGE_COLOR, value < -kLargestSample ? kLargestSample : -value};
    if (value == 0) return {QX_IMAGE_PACKED, 0};
    if (value == 1) return {QX_IMAGE_BINARY, 1};
    // Values from 2 to 255 are the gray fill themselves; 300 is held to 255.
    return {QX_IMAGE_GRAY, std::min(value, kLargestSample)};
}

// The engine of the handle, marked as having been handed images.
EngineContext* markedContextOf(QX_HANDLE handle) {
    EngineContext* context = contextOf(handle);
    // The context may be null here; the setter then does nothing and the image gets a null tag.
    IMG_SetEngineImageFlag(context);
    return context;
}

bool isPixelBuffer(const unsigned char* pixels, int width, int height) {
    // Zero and negative sides are refused as well as large ones, so the code after this check can
    // cast sides to size_t and index rows from 0.
    return pixels && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Integer division drops the remainder: 15 gives 18 / 4 * 4 = 16, and 16 gives 19 / 4 * 4 = 16.
size_t roundUpTo4(size_t bytes) { return (bytes + 3) / 4 * 4; }

// A gray record that owns only its row table; row y starts at pixels + y * stride.
TMastImage* borrowGrayRows(QX_HANDLE handle, unsigned char* pixels, int width, int height, size_t stride) {
    // The engine is marked before the buffer is checked, so even a refused load leaves its flag
    // set.
    EngineContext* tag = markedContextOf(handle);
    if (!isPixelBuffer(pixels, width, height)) return nullptr;
    TMastImage* image = nullptr;
    // Created with width 0 because the pixels stay in the caller's buffer; the real width is
    // filled in once the rows point there.
    if (!IMG_Create(&image, 0, height, QX_IMAGE_GRAY, 0, tag)) return nullptr;
    for (int y = 0; y < height; ++y) image->rows[y] = pixels + static_cast<size_t>(y) * stride;
    image->width = static_cast<int16_t>(width);
    // The right edge is inclusive: a width of 640 gives 639.
    image->roiRight = static_cast<int16_t>(width - 1);
    IMG_ClearRowsOneBlock(image);
    // From here the record must be treated as not owning its pixels, since every row points into
    // memory that belongs to the caller.
    IMG_MarkRowsBorrowed(image);
    return image;
}

struct Bgr {
    int blue, green, red;
};

// Rows from the top, blue, green, red, padded to 4 bytes: the caller's colour layout.
class BgrBuffer {
public:
    // The row length is rounded up as a whole: 5 pixels take 15 bytes, so the next row starts at
    // byte 16. The width must already be known to be positive.
    BgrBuffer(const unsigned char* pixels, int width) : pixels_(pixels), stride_(roundUpTo4(3 * static_cast<size_t>(width))) {}
    Bgr at(int x, int y) const {
        // The offsets are computed in size_t, so the product of row and stride is not limited to
        // the range of int.
        const unsigned char* pixel = pixels_ + static_cast<size_t>(y) * stride_ + 3 * static_cast<size_t>(x);
        return Bgr{pixel[0], pixel[1], pixel[2]};
    }

private:
    const unsigned char* pixels_;
    size_t stride_;
};

void storeColour(TMastImage& image, int x, int y, Bgr pixel) {
    // The record keeps red first while the buffer has blue first, so the outer two bytes change
    // places.
    unsigned char* out = image.rows[y] + 3 * x;
    out[0] = static_cast<unsigned char>(pixel.red);
    out[1] = static_cast<unsigned char>(pixel.green);
    out[2] = static_cast<unsigned char>(pixel.blue);
}

void storeGray(TMastImage& image, int x, int y, Bgr pixel) {
    // The weights add up to 1000, so white stays exactly 255 and the result fits a byte. The
    // division truncates: pure red gives 76245 / 1000 = 76.
    image.rows[y][x] = static_cast<unsigned char>((299 * pixel.red + 587 * pixel.green + 114 * pixel.blue) / 1000);
}

using PixelStore = void (*)(TMastImage&, int, int, Bgr);

// The kind and the store function must agree: storeColour writes three bytes per pixel and needs a
// colour image, storeGray writes one and needs a gray image.
TMastImage* copyBgrPixels(QX_HANDLE handle, const unsigned char* pixels, int width, int height, int kind,
                          PixelStore store) {
    EngineContext* tag = markedContextOf(handle);
    if (!isPixelBuffer(pixels, width, height)) return nullptr;
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, width, height, kind, 0, tag)) return nullptr;
    const BgrBuffer buffer(pixels, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) store(*image, x, y, buffer.at(x, y));
    return image;
}

enum class SaveFormat { None, Jpeg, Bmp };

// The text after the last '.' of the path decides, without regard to case.
SaveFormat saveFormatOf(const char* path) {
    const char* dot = STR_RChr(path, '.');
    // A name without a dot has no format. With "a.b/pic" the last dot is in the directory, so the
    // extension becomes "b/pic" and matches nothing either.
    if (!dot) return SaveFormat::None;
    const char* extension = dot + 1;
    if (STR_CmpNoCase(extension, "jpg") == 0 || STR_CmpNoCase(extension, "jpeg") == 0) return SaveFormat::Jpeg;
    if (STR_CmpNoCase(extension, "bmp") == 0) return SaveFormat::Bmp;
    return SaveFormat::None;
}

// The result points into storage, so the caller must keep storage alive while the pointer is used.
// A null rectangle stays null and leaves storage alone.
const ImageRect* asImageRect(const QX_Rect* rect, ImageRect& storage) {
    if (!rect) return nullptr;
    storage = ImageRect{rect->left, rect->top, rect->right, rect->bottom};
    return &storage;
}

TMastImage* loadBmpFile(QX_HANDLE handle, const char* path) {
    // The loader's return value is not looked at; the image starts null, so a load that stores
    // nothing gives null.
    TMastImage* image = nullptr;
    BMP_LoadFile(&image, path, contextOf(handle));
    return image;
}

// The result says only whether there was an image to relabel; setKind reports nothing.
int relabel(TMastImage* image, void (*setKind)(TMastImage*)) {
    if (!image) return 0;
    setKind(image);
    return 1;
}

}  // namespace

void IMG_SetEngineImageFlag(EngineContext* context) {
    if (context) context->imageFlag = 1;
}

TMastImage* loadImageBmpMarkingEngine(QX_HANDLE handle, const char* path) {
    IMG_SetEngineImageFlag(contextOf(handle));
    return loadBmpFile(handle, path);
}

int markImagePacked(TMastImage* image) { return relabel(image, IMG_SetKindPacked); }
int markImageByteBinary(TMastImage* image) { return relabel(image, IMG_SetKindByteBinary); }
int markImageGray(TMastImage* image) { return relabel(image, IMG_SetKindGray); }
int imageIsPacked(const TMastImage* image) { return image && IMG_IsPacked(image) ? 1 : 0; }
int imageIsByteBinary(const TMastImage* image) { return image && IMG_IsByteBinary(image) ? 1 : 0; }
int imageIsGray(const TMastImage* image) { return image && IMG_IsGray(image) ? 1 : 0; }

}  // namespace qx

using qx::guarded;
using qx::guardedImage;

int QX_allocImage(QX_HANDLE handle, TMastImage** image, int width, int height, int value) {
    return guarded(0, [&] {
        EngineContext* tag = qx::markedContextOf(handle);
        const qx::NewImageKind kind = qx::kindForValue(value);
        return qx::IMG_Create(image, width, height, kind.kind, kind.fill, tag);
    });
}

int QX_freeImage(QX_HANDLE, TMastImage** image) {
    return guarded(0, [&] { return qx::IMG_Free(image); });
}

TMastImage* QX_IMG_DupTMastImage(const TMastImage* image, const QX_Rect* rect) {
    return guardedImage<TMastImage*>(nullptr, image, [&] {
        qx::ImageRect storage{};
        return qx::IMG_Crop(image, qx::asImageRect(rect, storage));
    });
}

int QX_IMG_DupTMastImageNew(TMastImage** target, const TMastImage* image, const QX_Rect* rect) {
    return guardedImage(0, image, [&] {
        qx::ImageRect storage{};
        return qx::IMG_CropInto(target, image, qx::asImageRect(rect, storage));
    });
}

TMastImage* QX_LoadGRYImageMem(QX_HANDLE handle, unsigned char* pixels, int width, int height) {
    return guarded<TMastImage*>(nullptr, [&] {
        // The stride is worked out before the size check, so a negative width becomes 0 instead of
        // wrapping to a huge size_t; the width itself is refused afterwards. A width of 7 gives a
        // stride of 8.
        return qx::borrowGrayRows(handle, pixels, width, height, qx::roundUpTo4(width > 0 ? width : 0));
    });
}

TMastImage* QX_LoadImageMem(QX_HANDLE handle, unsigned char* pixels, int width, int height) {
    return guarded<TMastImage*>(nullptr, [&] {
        // Rows follow each other without padding here: a width of 7 gives a stride of 7.
        return qx::borrowGrayRows(handle, pixels, width, height, width > 0 ? width : 0);
    });
}

TMastImage* QX_LoadRGBImageMem(QX_HANDLE handle, const unsigned char* pixels, int width, int height) {
    return guarded<TMastImage*>(nullptr, [&] {
        return qx::copyBgrPixels(handle, pixels, width, height, QX_IMAGE_COLOR, qx::storeColour);
    });
}

TMastImage* QX_LoadRGB2GryImageMem(QX_HANDLE handle, const unsigned char* pixels, int width, int height) {
    return guarded<TMastImage*>(nullptr, [&] {
        return qx::copyBgrPixels(handle, pixels, width, height, QX_IMAGE_GRAY, qx::storeGray);
    });
}

TMastImage* QX_LoadImageBMP(QX_HANDLE handle, const unsigned char* file) {
    return guarded<TMastImage*>(nullptr, [&]() -> TMastImage* {
        if (!file) return nullptr;
        return qx::BMP_ReadMemory(std::span(file, qx::bmpDeclaredExtent(file)), qx::contextOf(handle));
    });
}

TMastImage* QX_LoadImage_BMP(QX_HANDLE handle, const char* path) {
    return guarded<TMastImage*>(nullptr, [&] { return qx::loadBmpFile(handle, path); });
}

int QX_SaveImage(QX_HANDLE handle, const TMastImage* image, const char* path, int level) {
    return guardedImage(0, image, [&] {
        switch (qx::saveFormatOf(path)) {
            // The level matters only for JPEG; the BMP writer is not given it.
            case qx::SaveFormat::Jpeg: return qx::saveJpegFile(image, path, level);
            case qx::SaveFormat::Bmp: return qx::BMP_WriteFile(image, path);
            case qx::SaveFormat::None: break;
        }
        // Reached for an extension that is missing or unknown, and nothing has been written then.
        return 0;
    });
}

int QX_SaveImage_BMP(QX_HANDLE, const TMastImage* image, const char* path) {
    return guardedImage(0, image, [&] { return qx::BMP_WriteFile(image, path); });
}

int QX_SaveImage_JPG(const TMastImage* image, const char* path, int level) {
    return guardedImage(0, image, [&] { return qx::saveJpegFile(image, path, level); });
}

int QX_COMPRESSION_JPG(TMastImage* image) {
    return guardedImage(0, image, [&] { return qx::convertToJpegSamples(image); });
}

TMastImage* QX_LoadImageFile(const char* path) {
    return qx::guarded<TMastImage*>(nullptr, [&] { return qx::loadImageFile(path); });
}
