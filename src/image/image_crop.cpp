// Crops. A rectangle is clipped by its start: a start outside the image becomes 0,
// and the size is then cut to what is left of the image.
#include "image/image_crop.h"

#include <algorithm>
#include <cstring>

#include "base/memory.h"

namespace qx {
namespace {

// The edges are inclusive, yet equal edges count as degenerate here: left 5 and right 5 ask for
// the whole image, not for one column.
bool isWholeImage(const ImageRect* rect) {
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}

// Moving the start does not shrink the requested size. In an image 100 wide, left -10 and right 19
// give column 0 and width 30, so columns 0 to 29 are taken.
int clippedStart(int start, int size) { return start >= 0 && start < size ? start : 0; }

// Start and requested size of a rectangle, cut to the image.
CropWindow windowOf(const TMastImage& source, const ImageRect& rect) {
    CropWindow window;
    window.x = clippedStart(rect.left, source.width);
    window.y = clippedStart(rect.top, source.height);
    // Inclusive edges need the + 1. With left 90, right 120 and a source width of 100, the width
    // is min(31, 10) = 10. A right edge far enough before the left gives zero or less, so callers
    // must either filter such rectangles first or test the result.
    window.w = std::min(rect.right - rect.left + 1, source.width - window.x);
    window.h = std::min(rect.bottom - rect.top + 1, source.height - window.y);
    return window;
}


// Packed stays packed and colour stays colour; every other kind is stored one byte a
// pixel and then takes the source's flags.
int storageKindOf(const TMastImage& source) {
    if (IMG_IsPacked(&source)) return QX_IMAGE_PACKED;
    if (IMG_IsColor(&source)) return QX_IMAGE_COLOR;
    // Gray and byte binary share one stride and row size, so relabelling the record afterwards
    // still matches the rows allocated here.
    return QX_IMAGE_BINARY;
}

// The copy writes every pixel byte of an unpacked crop, so its rows are not cleared first.
TMastImage* newLike(const TMastImage& source, int width, int height) {
    TMastImage* image = nullptr;
    if (!IMG_CreateForOverwrite(&image, width, height, storageKindOf(source), 0, source.tag)) return nullptr;
    image->xRes = source.xRes;
    image->yRes = source.yRes;
    // This replaces the kind set at creation and brings flags such as half scale along. The
    // storage byte is deliberately not copied: the new record owns its rows even when the source
    // only borrows its own.
    image->flags = source.flags;
    image->attr = source.attr;
    return image;
}

void copyBytes(unsigned char* to, const unsigned char* from, int count) {
    // A negative count cast to size_t would become an enormous length.
    if (count > 0) std::memcpy(to, from, static_cast<size_t>(count));
}

void copyPackedRow(const TMastImage& source, TMastImage& target, const CropWindow& window,
                   int row) {
    const unsigned char* from = source.rows[window.y + row];
    unsigned char* to = target.rows[row];
    // A start on a byte boundary allows whole bytes to be copied. For x = 16 and w = 13, two bytes
    // are taken from byte 2 on, and leadMask[4] = 0xF8 keeps the five pixels that belong to the
    // second one.
    if (window.x % 8 == 0) {
        const int bytes = (window.w + 7) / 8;
        copyBytes(to, from + window.x / 8, bytes);
        to[bytes - 1] &= target.leadMask[(window.w - 1) % 8];
        return;
    }
    // Otherwise bits have to shift within their bytes, so pixels move one at a time. Bits after
    // the last pixel keep the zero fill from newLike.
    for (int x = 0; x < window.w; ++x)
        IMG_SetPackedPixel(target, x, row, IMG_PackedPixel(source, window.x + x, window.y + row));
}

void copyWindow(const TMastImage& source, TMastImage& target, const CropWindow& window) {
    // An empty width would make copyPackedRow index the byte before the row.
    if (window.w < 1) return;
    const bool packed = IMG_IsPacked(&source);
    const int bytesPerPixel = IMG_IsColor(&source) ? 3 : 1;
    for (int row = 0; row < window.h; ++row) {
        if (packed)
            copyPackedRow(source, target, window, row);
        else
            copyBytes(target.rows[row], source.rows[window.y + row] + bytesPerPixel * window.x,
                      bytesPerPixel * window.w);
    }
}

// Outside packed images this reads one byte per pixel, so colour rows must not reach it;
// IMG_CropToByteBinary returns before its loop for them.
bool isInk(const TMastImage& source, int x, int y) {
    if (IMG_IsPacked(&source)) return IMG_PackedPixel(source, x, y);
    return source.rows[y][x] != 0;
}

}  // namespace

CropWindow cropWindow(const TMastImage& source, const ImageRect* rect) {
    if (isWholeImage(rect)) return {0, 0, source.width, source.height};
    return windowOf(source, *rect);
}

// The right and bottom edges are not raised to the left and top ones.
void moveRoiIntoCrop(const TMastImage& source, TMastImage& crop, const CropWindow& window) {
    // Edges become relative to the window and are held to its last column. With window.x = 50 and
    // w = 30, a region from 20 to 100 becomes 0 to 29.
    crop.roiLeft = static_cast<int16_t>(std::min(window.w - 1, std::max(0, source.roiLeft - window.x)));
    crop.roiRight = static_cast<int16_t>(std::min(window.w - 1, source.roiRight - window.x));
    crop.roiTop = static_cast<int16_t>(std::min(window.h - 1, std::max(0, source.roiTop - window.y)));
    crop.roiBottom = static_cast<int16_t>(std::min(window.h - 1, source.roiBottom - window.y));
}

TMastImage* IMG_Crop(const TMastImage* source, const ImageRect* rect) {
    if (!source || !source->rows) return nullptr;
    const CropWindow window = cropWindow(*source, rect);
    TMastImage* image = newLike(*source, window.w, window.h);
    if (!image) return nullptr;
    // A whole-image copy keeps the region of interest exactly as it stands, without the clamping
    // of moveRoiIntoCrop.
    if (isWholeImage(rect)) {
        image->roiLeft = source->roiLeft;
        image->roiRight = source->roiRight;
        image->roiTop = source->roiTop;
        image->roiBottom = source->roiBottom;
    } else {
        moveRoiIntoCrop(*source, *image, window);
    }
    copyWindow(*source, *image, window);
    return image;
}

int IMG_CropInto(TMastImage** target, const TMastImage* source, const ImageRect* rect) {
    if (!target || !source) return 0;
    // Crop before freeing: the target may hold the source itself.
    TMastImage* copy = IMG_Crop(source, rect);
    // If the crop failed, the old image is still freed and *target ends up null. A null source
    // returns earlier and leaves *target alone.
    IMG_Free(target);
    *target = copy;
    return copy != nullptr;
}

int IMG_CropTo(TMastImage** out, const TMastImage* source, const ImageRect* rect) {
    // Unlike IMG_CropInto, whatever *out held is overwritten without being freed.
    if (!out) return 0;
    *out = IMG_Crop(source, rect);
    return *out != nullptr;
}

TMastImage* IMG_CropAsBytes(const TMastImage* source, const ImageRect* rect) {
    TMastImage* image = IMG_Crop(source, rect);
    if (!image || !IMG_IsPacked(image)) return image;
    // The pixels are not expanded: each packed byte becomes one cell holding up to eight of them.
    // A crop 20 pixels wide gets width 3, and a right edge of 19 becomes 2.
    image->width = static_cast<int16_t>((image->width + 7) / 8);
    image->roiLeft = static_cast<int16_t>(image->roiLeft >> 3);
    image->roiRight = static_cast<int16_t>(image->roiRight >> 3);
    // IMG_RowBytes gives the same number before and after relabelling, because the width already
    // counts bytes; IMG_FreeRows relies on that number.
    IMG_SetKindByteBinary(image);
    return image;
}

TMastImage* IMG_CropToByteBinary(const TMastImage* source, const ImageRect* rect, int halve) {
    if (!source || !source->rows || IMG_IsGray(source)) return nullptr;
    // Only a null rectangle means the whole image here. Left 5 and right 5 give a window one
    // column wide, where cropWindow would take everything.
    const CropWindow window = rect ? windowOf(*source, *rect)
                                   : CropWindow{0, 0, source->width, source->height};
    // A rectangle whose right or bottom edge lies before its start holds no pixel.
    if (window.w < 1 || window.h < 1) return nullptr;
    const int shift = halve ? 1 : 0;
    TMastImage* image = nullptr;
    // Odd sizes round up: a width of 5 halves to 3, and the last cell covers a single column.
    if (!IMG_Create(&image, (window.w + shift) >> shift, (window.h + shift) >> shift,
                    QX_IMAGE_BINARY, 0, source->tag))
        return nullptr;
    image->xRes = static_cast<uint16_t>(source->xRes >> shift);
    image->yRes = static_cast<uint16_t>(source->yRes >> shift);
    if (halve) IMG_MarkHalfScale(image);
    if (IMG_IsColor(source)) return image;
    // Byte-binary pixels keep their values; packed ink and every halved cell become 1.
    const bool keepValues = !halve && !IMG_IsPacked(source);
    for (int row = 0; row < window.h; ++row)
        for (int x = 0; x < window.w; ++x) {
            // Blank pixels are skipped, not written, so the zero fill from IMG_Create supplies the
            // background and a blank pixel cannot erase ink already found in the same 2 x 2 cell.
            if (!isInk(*source, window.x + x, window.y + row)) continue;
            image->rows[row >> shift][x >> shift] = keepValues ? source->rows[window.y + row][window.x + x] : 1;
        }
    return image;
}

TMastImage* IMG_CropView(TMastImage* source, const ImageRect* rect, int asView) {
    if (!asView) return IMG_Crop(source, rect);
    if (!source || !source->rows) return nullptr;
    CropWindow window = cropWindow(*source, rect);
    if (window.w < 1 || window.h < 1) return nullptr;
    const bool packed = IMG_IsPacked(source);
    const int firstByte = packed ? window.x / 8 : 0;
    const int lastByte = packed ? (window.x + window.w - 1) / 8 : 0;
    auto* view = MEM_New<TMastImage>();
    if (!view) return nullptr;
    *view = *source;
    // IMG_Free follows the chain, so a view that kept this pointer would free records belonging to
    // the source.
    view->next = nullptr;
    view->rows = MEM_New<unsigned char*>(static_cast<long>(window.h) + kSpareRowEntries);
    if (!view->rows) {
        MEM_Free(view);
        return nullptr;
    }
    // Replaces the storage form copied from the source, so that freeing the view releases its row
    // table but not the pixels. The source must outlive the view.
    view->storage = kStorageBorrowed;
    if (packed) {
        // For x = 13 and w = 10 the view spans bytes 1 and 2 and is 16 wide, so source pixel 13 is
        // at view column 5. The masks are 0x07 and 0xFE. The minimum keeps row padding from
        // counting as pixels.
        const int widened = std::min((lastByte + 1) * 8, static_cast<int>(source->width)) - firstByte * 8;
        const unsigned char keepFirst = static_cast<unsigned char>(0xff >> (window.x % 8));
        const unsigned char keepLast = source->leadMask[(window.x + window.w - 1) % 8];
        for (int row = 0; row < window.h; ++row) {
            unsigned char* shared = source->rows[window.y + row];
            // When the window fits inside one byte, both masks act on it in turn: x = 10 and w = 3
            // leave 0x3F & 0xF8 = 0x38.
            shared[firstByte] &= keepFirst;
            shared[lastByte] &= keepLast;
            view->rows[row] = shared + firstByte;
        }
        window.w = widened;
    } else {
        const int bytesPerPixel = IMG_IsColor(source) ? 3 : 1;
        for (int row = 0; row < window.h; ++row)
            view->rows[row] = source->rows[window.y + row] + bytesPerPixel * window.x;
    }
    view->width = static_cast<int16_t>(window.w);
    view->height = static_cast<int16_t>(window.h);
    // The region of interest is reset to the full view, including columns added by widening,
    // instead of being carried over from the source.
    view->roiLeft = 0;
    view->roiTop = 0;
    view->roiRight = static_cast<int16_t>(window.w - 1);
    view->roiBottom = static_cast<int16_t>(window.h - 1);
    return view;
}

}  // namespace qx
