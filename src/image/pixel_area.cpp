// Area utilities over any pixel kind: ink is a set bit of a packed row, a nonzero byte
// of a byte image, a pixel with a nonzero sample of a colour image.
#include "image/pixel_area.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qx {
namespace {

// Columns cleared at each side of a byte image at most.
constexpr int kBorderColumns = 50;

// Both corners belong to the box, hence the + 1 in the sizes: x0 = x1 = 3 is one column wide.
// Loops over a box run with <=.
struct Box {
    int x0, y0, x1, y1;  // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Cuts the rectangle to columns 0..width - 1 and rows 0..height - 1. A rectangle wholly outside,
// or one with its sides reversed, ends with x0 > x1 or y0 > y1 and yields nothing, so a box that
// is returned holds at least one pixel.
std::optional<Box> clipped(const ImageRect& rect, int width, int height) {
    const Box box{std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, width - 1),
                  std::min<int>(rect.bottom, height - 1)};
    if (box.x0 > box.x1 || box.y0 > box.y1) return std::nullopt;
    return box;
}

// A null rectangle means the whole area. Callers that copy pass the smaller of the two images'
// sizes, so the box is valid in both.
std::optional<Box> areaOf(const ImageRect* rect, int width, int height) {
    if (width < 1 || height < 1) return std::nullopt;
    if (!rect) return Box{0, 0, width - 1, height - 1};
    return clipped(*rect, width, height);
}

bool usable(const TMastImage* image) { return image && image->rows; }

// True for gray as well as byte binary images: one byte per pixel, so that rows[y][x] is pixel x.
bool isByteImage(const TMastImage& image) { return !IMG_IsPacked(&image) && !IMG_IsColor(&image); }

bool isBinary(const TMastImage& image) { return IMG_IsPacked(&image) || IMG_IsByteBinary(&image); }

// In a gray image any nonzero value counts, so white (255) is ink here and black (0) is not, the
// reverse of what writeBinary puts into a gray target.
bool isInk(const TMastImage& image, int x, int y) {
    if (IMG_IsPacked(&image)) return IMG_PackedPixel(image, x, y);
    if (IMG_IsColor(&image)) {
        const unsigned char* rgb = image.rows[y] + 3 * x;
        return rgb[0] || rgb[1] || rgb[2];
    }
    return image.rows[y][x] != 0;
}

// A binary pixel written into a binary or gray target.
void writeBinary(TMastImage& target, int x, int y, const TMastImage& source) {
    // The target's kind decides what is stored. A source byte of 7 becomes a set bit in a packed
    // target, 0 in a gray one and stays 7 in a byte binary one; a set bit from a packed source
    // becomes 1 there.
    const bool ink = isInk(source, x, y);
    if (IMG_IsPacked(&target))
        IMG_SetPackedPixel(target, x, y, ink);
    else if (IMG_IsGray(&target))
        target.rows[y][x] = ink ? 0 : 255;
    else if (IMG_IsByteBinary(&source))
        target.rows[y][x] = source.rows[y][x];
    else
        target.rows[y][x] = ink ? 1 : 0;
}

void copyResolution(TMastImage& target, const TMastImage& source) {
    target.xRes = source.xRes;
    target.yRes = source.yRes;
}

bool holdsInk(const TMastImage& image, int x) {
    for (int y = 0; y < image.height; ++y)
        if (image.rows[y][x]) return true;
    return false;
}

// Both first and last are cleared; std::fill stops before its end pointer, hence the + 1.
void clearColumns(TMastImage& image, int first, int last) {
    for (int y = 0; y < image.height; ++y)
        std::fill(image.rows[y] + first, image.rows[y] + last + 1, 0);
}

// The columns of one side, border first; the first column without ink, if any.
std::optional<int> firstBlankColumn(const TMastImage& image, int border, int step) {
    // The search goes inward from the border and gives up after 50 columns or the image's width.
    // On the right side of an image 100 wide it tests columns 99 down to 50.
    const int counted = std::min<int>(image.width, kBorderColumns);
    for (int i = 0; i < counted; ++i)
        if (!holdsInk(image, border + step * i)) return border + step * i;
    return std::nullopt;
}

// Some row inks both of the two outermost columns of a side; ink in one of them alone
// does not make the side a border to clear.
bool borderHoldsInk(const TMastImage& image, int border, int step) {
    // With a single column, border + step would lie outside the row.
    if (image.width < 2) return false;
    for (int y = 0; y < image.height; ++y)
        if (image.rows[y][border] && image.rows[y][border + step]) return true;
    return false;
}

// Single pixels up to a byte boundary, then whole bytes, then the remaining pixels. For columns
// 5..20 these are 5..7 singly, byte 1 for 8..15, and 16..20 singly.
void fillPackedSpan(TMastImage& image, int y, int x0, int x1, bool ink) {
    unsigned char* row = image.rows[y];
    int x = x0;
    for (; x <= x1 && x % 8 != 0; ++x) IMG_SetPackedPixel(image, x, y, ink);
    for (; x + 7 <= x1; x += 8) row[x / 8] = ink ? 0xff : 0x00;
    for (; x <= x1; ++x) IMG_SetPackedPixel(image, x, y, ink);
}

// Sets columns x0..x1 of row y, both cut to the image.
void fillSpan(TMastImage& image, int y, int x0, int x1, int value) {
    // Cutting here lets callers pass rectangle sides that lie outside the image; a span with
    // nothing left is skipped. In a packed row any nonzero value sets the bits, while in a colour
    // row all three samples get the same byte.
    x0 = std::max(x0, 0);
    x1 = std::min<int>(x1, image.width - 1);
    if (y < 0 || y >= image.height || x0 > x1) return;
    const unsigned char byte = static_cast<unsigned char>(value);
    if (IMG_IsPacked(&image))
        fillPackedSpan(image, y, x0, x1, value != 0);
    else if (IMG_IsColor(&image))
        std::fill(image.rows[y] + 3 * x0, image.rows[y] + 3 * (x1 + 1), byte);
    else
        std::fill(image.rows[y] + x0, image.rows[y] + x1 + 1, byte);
}

void writeBack(ImageRect& rect, const Box& box) {
    rect.left = static_cast<int16_t>(box.x0);
    rect.top = static_cast<int16_t>(box.y0);
    rect.right = static_cast<int16_t>(box.x1);
    rect.bottom = static_cast<int16_t>(box.y1);
}

}  // namespace

int IMG_CopyPixelsInto(TMastImage* target, const TMastImage* source, const ImageRect* rect) {
    // The source must be packed or byte binary, and the target may be any kind but colour, since
    // writeBinary stores one bit or one byte per pixel.
    if (!usable(target) || !usable(source) || !isBinary(*source) || IMG_IsColor(target)) return 0;
    const auto area = areaOf(rect, std::min(target->width, source->width), std::min(target->height, source->height));
    // Only a copy without a rectangle takes over the resolution, and it does so even when the
    // common area is empty, which still counts as success.
    if (!rect) copyResolution(*target, *source);
    if (!area) return 1;
    for (int y = area->y0; y <= area->y1; ++y)
        for (int x = area->x0; x <= area->x1; ++x) writeBinary(*target, x, y, *source);
    return 1;
}

int IMG_CopyGrayInto(TMastImage* target, const TMastImage* source, const ImageRect* rect) {
    // The kind tests are not taken as excluding each other: an image that also tests as packed,
    // colour or byte binary is refused, because the copy below needs one gray byte per pixel.
    const auto grayOnly = [](const TMastImage& image) { return IMG_IsGray(&image) && isByteImage(image) && !IMG_IsByteBinary(&image); };
    if (!usable(target) || !usable(source) || !grayOnly(*target) || !grayOnly(*source)) return 0;
    const auto area = areaOf(rect, std::min(target->width, source->width), std::min(target->height, source->height));
    if (!rect) copyResolution(*target, *source);
    if (!area) return 1;
    for (int y = area->y0; y <= area->y1; ++y)
        std::memcpy(target->rows[y] + area->x0, source->rows[y] + area->x0, static_cast<size_t>(area->width()));
    return 1;
}

int IMG_CopyRowsInto(TMastImage* target, const TMastImage* source, const ImageRect* rect) {
    if (!usable(target) || !usable(source)) return 0;
    // Columns are bytes here, not pixels, and so are the rectangle's left and right. In a packed
    // image, left 2 and right 3 copy pixels 16..31; in a colour image each pixel takes three
    // columns. The kinds of the two images are not compared.
    const int bytes = std::min(IMG_RowBytes(target), IMG_RowBytes(source));
    const auto area = areaOf(rect, bytes, std::min(target->height, source->height));
    if (area)
        for (int y = area->y0; y <= area->y1; ++y)
            std::memcpy(target->rows[y] + area->x0, source->rows[y] + area->x0, static_cast<size_t>(area->width()));
    if (!rect) {
        copyResolution(*target, *source);
        target->flags = source->flags;
        target->attr = source->attr;
        target->roiLeft = source->roiLeft;
        target->roiRight = source->roiRight;
        target->roiTop = source->roiTop;
        target->roiBottom = source->roiBottom;
    }
    return 1;
}

int IMG_MaskBy(TMastImage* target, const TMastImage* mask) {
    if (!usable(target) || !usable(mask)) return 0;
    if (!IMG_IsByteBinary(mask) || IMG_IsPacked(mask) || IMG_IsGray(mask)) return 0;
    if (!IMG_IsByteBinary(target) && !IMG_IsPacked(target)) return 0;
    // For a half-scale target each mask pixel governs a 2 x 2 cell, so target pixel (5, 3) looks
    // at mask pixel (2, 1); otherwise the coordinates are the same.
    const int shift = IMG_IsHalfScale(target) ? 1 : 0;
    const bool packed = IMG_IsPacked(target);
    for (int y = 0; y < target->height; ++y) {
        const int my = y >> shift;
        // Target rows below the mask, and likewise columns to its right, keep their pixels: only a
        // zero mask pixel clears, missing mask area does not.
        if (my >= mask->height) break;
        for (int x = 0; x < target->width; ++x) {
            const int mx = x >> shift;
            if (mx >= mask->width) break;
            if (mask->rows[my][mx]) continue;
            if (packed)
                IMG_SetPackedPixel(*target, x, y, false);
            else
                target->rows[y][x] = 0;
        }
    }
    return 1;
}

int IMG_RectRowInk(const TMastImage* image, int x, int y, int w, int h, uint16_t* counts) {
    if (!usable(image) || !counts) return 0;
    // The caller supplies h counters, and counter i belongs to row y + i. Rows outside the image
    // get 0, so each counter is written even when the rectangle sticks out.
    for (int i = 0; i < h; ++i) {
        counts[i] = 0;
        const int row = y + i;
        if (row < 0 || row >= image->height) continue;
        for (int col = std::max(x, 0); col < std::min<int>(x + w, image->width); ++col)
            if (isInk(*image, col, row)) ++counts[i];
    }
    return 1;
}

int IMG_RectColumnInk(const TMastImage* image, int x, int y, int w, int h, uint16_t* counts) {
    if (!usable(image) || !counts) return 0;
    // The w counters are cleared first because the loops only add. The test keeps a negative w
    // from giving std::fill a reversed range.
    if (w > 0) std::fill(counts, counts + w, 0);
    // Counters are indexed from the rectangle's left side, not the image's: with x = -2, image
    // column 0 adds to counts[2], and the first two counters stay 0.
    for (int row = std::max(y, 0); row < std::min<int>(y + h, image->height); ++row)
        for (int col = std::max(x, 0); col < std::min<int>(x + w, image->width); ++col)
            if (isInk(*image, col, row)) ++counts[col - x];
    return 1;
}

int IMG_InkBounds(const TMastImage* image, ImageRect* bounds) {
    if (!usable(image) || !bounds) return 0;
    const int bytes = IMG_RowBytes(image);
    // The box starts inside out, so the first nonzero byte sets all four sides; x1 still at -1
    // after the scan means an empty image, and bounds is then left unchanged.
    Box box{bytes, image->height, -1, -1};
    for (int y = 0; y < image->height; ++y)
        for (int i = 0; i < bytes; ++i) {
            if (!image->rows[y][i]) continue;
            box = {std::min(box.x0, i), std::min(box.y0, y), std::max(box.x1, i), std::max(box.y1, y)};
        }
    if (box.x1 < 0) return 0;
    // The scan found byte columns, which are turned into pixels here. Packed bounds widen to whole
    // bytes: a lone pixel 13 in a row of 20 lies in byte 1 and gives 8..15, while byte 2 gives
    // 16..19, cut by the width. In a colour row byte 7 belongs to pixel 2.
    if (IMG_IsPacked(image)) {
        box.x0 *= 8;
        box.x1 = std::min(box.x1 * 8 + 7, image->width - 1);
    } else if (IMG_IsColor(image)) {
        box.x0 /= 3;
        box.x1 /= 3;
    }
    writeBack(*bounds, box);
    return 1;
}

int IMG_ClearBorderInk(TMastImage* image) {
    if (!usable(image) || !isByteImage(*image) || image->width < 1) return 0;
    const int last = image->width - 1;
    if (borderHoldsInk(*image, 0, 1)) {
        // With ink in columns 0..3 and column 4 blank, columns 0..4 are cleared. If no blank
        // column turns up, the left side still loses all the columns searched: 0..49 in an image
        // 200 wide.
        const auto blank = firstBlankColumn(*image, 0, 1);
        clearColumns(*image, 0, blank.value_or(std::min<int>(image->width, kBorderColumns) - 1));
    }
    // The right side is judged after the left has been cleared, so in a narrow image the columns
    // already emptied count as blank here.
    if (borderHoldsInk(*image, last, -1)) {
        // A right side whose every counted column holds ink is left alone.
        if (const auto blank = firstBlankColumn(*image, last, -1)) clearColumns(*image, *blank, last);
    }
    return 1;
}

int IMG_FillOutsideRect(TMastImage* image, const ImageRect* rect, int value) {
    if (!usable(image) || !rect) return 0;
    const int lastColumn = image->width - 1;
    for (int y = 0; y < image->height; ++y) {
        // The rectangle's own edge rows and columns are filled too; only pixels strictly inside
        // survive. With left 2 and right 6, columns 3..5 are kept.
        if (y <= rect->top || y >= rect->bottom) {
            fillSpan(*image, y, 0, lastColumn, value);
            continue;
        }
        fillSpan(*image, y, 0, rect->left, value);
        fillSpan(*image, y, rect->right, lastColumn, value);
    }
    return 1;
}

int IMG_MoveRect(TMastImage* image, int x, int y, ImageRect* rect) {
    if (!usable(image) || !rect || !isByteImage(*image)) return 0;
    const auto box = clipped(*rect, image->width, image->height);
    if (!box) return 0;
    // The cut rectangle is handed back before the destination is checked, so it may have changed
    // even when the result is 0. It still describes the source position, not the new one.
    writeBack(*rect, *box);
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    // What would stick out on the right or at the bottom is dropped: a box 30 wide moved to x = 80
    // in an image 100 wide copies 20 columns.
    const int w = std::min(box->width(), image->width - x);
    const int h = std::min(box->height(), image->height - y);
    // Rows moving down are copied from the bottom up, so none is read after it is written.
    const bool upward = y <= box->y0;
    for (int i = 0; i < h; ++i) {
        const int row = upward ? i : h - 1 - i;
        // When y equals the box's top, source and destination share a row and may overlap, which
        // memmove allows and memcpy does not. Source pixels that are not overwritten stay.
        std::memmove(image->rows[y + row] + x, image->rows[box->y0 + row] + box->x0, static_cast<size_t>(w));
    }
    return 1;
}

int IMG_MoveRectToOrigin(TMastImage* image, ImageRect* rect) {
    if (!usable(image) || !rect) return 0;
    if (!IMG_IsPacked(image)) return IMG_MoveRect(image, 0, 0, rect);
    const auto box = clipped(*rect, image->width, image->height);
    if (!box) return 0;
    writeBack(*rect, *box);
    // Packed rows move by whole bytes, so the box's left pixel lands in column x0 % 8 rather than
    // 0. For columns 13..20, bytes 1 and 2 move, pixel 13 arrives in column 5, and the mask 0xff
    // >> 5 = 0x07 clears the five pixels before it.
    const int firstByte = box->x0 / 8;
    const int bytes = box->x1 / 8 - firstByte + 1;
    const auto leading = static_cast<unsigned char>(0xff >> (box->x0 % 8));
    // The destination row is never below its source row, so going from the top down reads each row
    // before it is overwritten.
    for (int i = 0; i < box->height(); ++i) {
        unsigned char* to = image->rows[i];
        std::memmove(to, image->rows[box->y0 + i] + firstByte, static_cast<size_t>(bytes));
        to[0] &= leading;
    }
    return 1;
}

}  // namespace qx
