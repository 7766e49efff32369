// Right-angle rotation. Every turn is written as a map from a pixel of the new image to
// the pixel of the source it comes from; in place, the new pixels are exchanged into
// the caller's record.
#include "image/image_rotate.h"

#include <algorithm>
#include <array>

#include "image/image_crop.h"

namespace qx {
namespace {

enum class PixelForm { Bits, Bytes, Triples };

struct Point {
    int x, y;
};

bool isRightAngle(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }

int normalisedAngle(int angle) { return angle >= 360 ? angle % 360 : angle; }

// The source pixel of new pixel (x, y) for a source of width w and height h.
Point sourceOf(int angle, int x, int y, int w, int h) {
    switch (angle) {
        case 90: return {y, h - 1 - x};
        case 270: return {w - 1 - y, x};
        default: return {w - 1 - x, h - 1 - y};
    }
}

// A turned image keeps the kind of its source: a byte-binary page labelled gray would
// read its ink (1) as black and its background (0) as black too.
int createdKind(PixelForm form, const TMastImage& source) {
    switch (form) {
        case PixelForm::Bits: return QX_IMAGE_PACKED;
        case PixelForm::Triples: return QX_IMAGE_COLOR;
        default: return IMG_IsByteBinary(&source) ? QX_IMAGE_BINARY : QX_IMAGE_GRAY;
    }
}

void copyPixel(PixelForm form, const TMastImage& source, Point from, TMastImage& target, Point to) {
    switch (form) {
        case PixelForm::Bits:
            if (IMG_PackedPixel(source, from.x, from.y)) IMG_SetPackedPixel(target, to.x, to.y, true);
            break;
        case PixelForm::Bytes:
            target.rows[to.y][to.x] = source.rows[from.y][from.x];
            break;
        case PixelForm::Triples:
            std::copy_n(source.rows[from.y] + 3 * from.x, 3, target.rows[to.y] + 3 * to.x);
            break;
    }
}

const std::array<unsigned char, 256>& bitReversal() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> reversed{};
        for (int b = 0; b < 256; ++b) {
            int r = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (b & (1 << bit)) r |= 0x80 >> bit;
            reversed[b] = static_cast<unsigned char>(r);
        }
        return reversed;
    }();
    return table;
}

// Whole packed bytes reversed, each with its bit order reversed.
void turnPackedBytes180(const TMastImage& source, TMastImage& target) {
    const auto& reversed = bitReversal();
    const int bytes = source.width / 8;
    for (int y = 0; y < source.height; ++y) {
        const unsigned char* from = source.rows[source.height - 1 - y];
        for (int i = 0; i < bytes; ++i) target.rows[y][i] = reversed[from[bytes - 1 - i]];
    }
}

TMastImage* turnedCopy(PixelForm form, const TMastImage& source, int angle) {
    const bool quarter = angle == 90 || angle == 270;
    const int width = quarter ? source.height : source.width;
    const int height = quarter ? source.width : source.height;
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, width, height, createdKind(form, source), 0, source.tag)) return nullptr;
    image->xRes = source.xRes;
    image->yRes = source.yRes;
    if (form == PixelForm::Bits && angle == 180 && source.width % 8 == 0) {
        turnPackedBytes180(source, *image);
        return image;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            copyPixel(form, source, sourceOf(angle, x, y, source.width, source.height), *image, {x, y});
    return image;
}

// Byte images turn by 180 degrees without a second record and keep their kind.
void swapBytes180(TMastImage& image) {
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y < (h + 1) / 2; ++y) {
        unsigned char* top = image.rows[y];
        unsigned char* bottom = image.rows[h - 1 - y];
        // The middle row of an odd height pairs with itself and is walked only half way.
        const int pairs = top == bottom ? w / 2 : w;
        for (int x = 0; x < pairs; ++x) std::swap(top[x], bottom[w - 1 - x]);
    }
}

TMastImage* rotate(PixelForm form, TMastImage* image, int angle, bool inPlace) {
    if (!image->rows) return nullptr;
    angle = normalisedAngle(angle);
    if (!isRightAngle(angle)) return inPlace ? image : nullptr;
    if (angle == 0) return inPlace ? image : IMG_Crop(image, nullptr);
    if (inPlace && angle == 180 && form == PixelForm::Bytes) {
        swapBytes180(*image);
        return image;
    }
    TMastImage* turned = turnedCopy(form, *image, angle);
    if (!turned || !inPlace) return turned;
    IMG_SwapData(image, turned);
    IMG_Free(&turned);
    return image;
}

}  // namespace

TMastImage* IMG_Rotate(TMastImage* image, int angle, int inPlace) {
    if (!image) return nullptr;
    if (IMG_IsPacked(image)) return IMG_RotatePacked(image, angle, inPlace);
    if (IMG_IsColor(image)) return IMG_RotateColor(image, angle, inPlace);
    return IMG_RotateBytes(image, angle, inPlace);
}

TMastImage* IMG_RotatePacked(TMastImage* image, int angle, int inPlace) {
    if (!image || !IMG_IsPacked(image)) return nullptr;
    return rotate(PixelForm::Bits, image, angle, inPlace != 0);
}

TMastImage* IMG_RotateColor(TMastImage* image, int angle, int inPlace) {
    if (!image || !IMG_IsColor(image)) return nullptr;
    return rotate(PixelForm::Triples, image, angle, inPlace != 0);
}

TMastImage* IMG_RotateBytes(TMastImage* image, int angle, int inPlace) {
    if (!image || IMG_IsPacked(image) || IMG_IsColor(image)) return nullptr;
    return rotate(PixelForm::Bytes, image, angle, inPlace != 0);
}

void IMG_Rotate180Rows(unsigned char** rows, int rowBytes, int rowCount) {
    if (!rows || rowBytes < 1 || rowCount < 1) return;
    for (int y = 0; y < (rowCount + 1) / 2; ++y) {
        unsigned char* top = rows[y];
        unsigned char* bottom = rows[rowCount - 1 - y];
        if (!top || !bottom) continue;
        const int pairs = top == bottom ? rowBytes / 2 : rowBytes;
        for (int x = 0; x < pairs; ++x) std::swap(top[x], bottom[rowBytes - 1 - x]);
    }
}

}  // namespace qx
