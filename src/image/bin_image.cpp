// BinImage records: creation, resizing, row copies and the two halving passes.
#include "image/bin_image.h"

#include <algorithm>
#include <cstring>

#include "base/memory.h"

namespace qx {
namespace {

constexpr int kMaxSide = 0xffff;

enum HalveMode { kHalveIntoNew = 1, kHalveAndResize = 2, kHalveRegion = 3 };

unsigned char** newRows(int width, int height) { return MEM_AllocMatrix(width, height, 1, 0); }

// MEM_FreeMatrix is given the sizes the rows were allocated with, so this must run before width or
// height change.
void freeRows(BinImage& image) {
    MEM_FreeMatrix(image.rows, image.width, image.height, 0);
    image.rows = nullptr;
}

// The bounds are inclusive. A side of 0 would wrap to 65535 here, so both sides must be at least
// 1.
void setWholeRegion(BinImage& image) {
    image.roiLeft = 0;
    image.roiTop = 0;
    image.roiRight = static_cast<uint16_t>(image.width - 1);
    image.roiBottom = static_cast<uint16_t>(image.height - 1);
}

// Copies the overlapping top left part and leaves the rest of the target untouched. The early
// return keeps a negative width from turning into a huge size_t.
void copyRows(unsigned char** to, int toWidth, int toHeight, unsigned char** from, int fromWidth, int fromHeight) {
    const int bytes = std::min(toWidth, fromWidth);
    if (bytes < 1) return;
    for (int y = 0; y < std::min(toHeight, fromHeight); ++y)
        std::memcpy(to[y], from[y], static_cast<size_t>(bytes));
}

// The first nonzero pixel of the cell at (x, y) in the order (x, y), (x+1, y),
// (x, y+1), (x+1, y+1); the caller guarantees that the cell lies in the rows.
unsigned char firstInCell(unsigned char** rows, int x, int y) {
    const unsigned char cell[] = {rows[y][x], rows[y][x + 1], rows[y + 1][x], rows[y + 1][x + 1]};
    for (unsigned char value : cell)
        if (value) return value;
    return 0;
}

// Cells at even positions of the whole image, each written to (x / 2, y / 2); every
// destination lies at or before its cell, so the pass may write into its own rows.
void halveWhole(const BinImage& source, unsigned char** target) {
    for (int y = 0; y + 1 < source.height; y += 2)
        for (int x = 0; x + 1 < source.width; x += 2) target[y / 2][x / 2] = firstInCell(source.rows, x, y);
}

// Halves an inclusive end so that an incomplete last cell stays out: 9 gives 4, 8 gives 3, and 0
// stays 0.
uint16_t halvedEdge(uint16_t edge) { return static_cast<uint16_t>(edge ? (edge - 1) / 2 : 0); }

void halveRegionBounds(BinImage& image, const BinImage& source) {
    image.roiLeft = static_cast<uint16_t>(source.roiLeft / 2);
    image.roiTop = static_cast<uint16_t>(source.roiTop / 2);
    image.roiRight = halvedEdge(source.roiRight);
    image.roiBottom = halvedEdge(source.roiBottom);
}

// Every cell whose second column and row lie inside the region.
void halveRegion(BinImage& image) {
    const BinRegion region = clippedRegion(image);
    if (region.empty()) return;
    // Cells are counted from the region's corner and packed towards it. A target never lies past
    // its own cell, so no later cell reads a pixel that was already overwritten.
    for (int y = region.top; y + 1 <= region.bottom; y += 2)
        for (int x = region.left; x + 1 <= region.right; x += 2)
            image.rows[(y - region.top) / 2 + region.top][(x - region.left) / 2 + region.left] =
                firstInCell(image.rows, x, y);
    image.roiRight = static_cast<uint16_t>((region.right - region.left) / 2 + region.left);
    image.roiBottom = static_cast<uint16_t>((region.bottom - region.top) / 2 + region.top);
}

bool anyInk(const BinImage& image, const BinRegion& region, int x, int y) {
    const bool wide = x + 1 <= region.right;
    const bool tall = y + 1 <= region.bottom;
    unsigned char** rows = image.rows;
    return rows[y][x] || (wide && rows[y][x + 1]) || (tall && rows[y + 1][x]) ||
           (wide && tall && rows[y + 1][x + 1]);
}

void shrinkRegion(BinImage& image) {
    const BinRegion region = clippedRegion(image);
    if (region.empty()) return;
    for (int y = region.top; y <= region.bottom; y += 2)
        for (int x = region.left; x <= region.right; x += 2)
            image.rows[(y - region.top) / 2 + region.top][(x - region.left) / 2 + region.left] =
                anyInk(image, region, x, y) ? 1 : 0;
    // A cell cut by the region's end counts too, so the number of cells is rounded up: columns
    // 4..10 hold cells at 4, 6, 8 and 10 and become 4..7, from 3 + 8 / 2.
    image.roiRight = static_cast<uint16_t>(region.left - 1 + (region.right - region.left + 2) / 2);
    image.roiBottom = static_cast<uint16_t>(region.top - 1 + (region.bottom - region.top + 2) / 2);
}

// From the bottom right backwards, so that no source pixel is overwritten before it is read.
void growRegion(BinImage& image) {
    const BinRegion region = clippedRegion(image);
    // The bounds stay as they are; the top left quarter of the region is spread over the whole of
    // it. In columns 4..7, 7 and 6 take column 5, while 5 and 4 take column 4. An empty region
    // runs no loop.
    for (int y = region.bottom; y >= region.top; --y)
        for (int x = region.right; x >= region.left; --x)
            image.rows[y][x] = image.rows[(y - region.top) / 2 + region.top][(x - region.left) / 2 + region.left];
}

}  // namespace

// The stored bounds can exceed the image, for example after a resize to a smaller size, which does
// not adjust them. Left and top are not clipped, so the result can be empty.
BinRegion clippedRegion(const BinImage& image) {
    return {image.roiLeft, image.roiTop, std::min<int>(image.roiRight, image.width - 1),
            std::min<int>(image.roiBottom, image.height - 1)};
}

BinImage* LYT_CreateBinImage(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* image = MEM_New<BinImage>();
    // A zero side yields a record without rows and is no failure, so the functions below test rows
    // before they touch pixels.
    if (!image || width == 0 || height == 0) return image;
    image->rows = newRows(width, height);
    if (!image->rows) {
        MEM_Free(image);
        return nullptr;
    }
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    setWholeRegion(*image);
    return image;
}

void LYT_FreeBinImage(BinImage* image) {
    if (!image) return;
    freeRows(*image);
    MEM_Free(image);
}

// The caller must go on with the returned pointer: when the new rows cannot be allocated, the
// image is freed and null comes back. Sizes out of range return the image unchanged.
BinImage* LYT_ResizeBinImage(BinImage* image, int width, int height) {
    if (!image || !image->rows || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return image;
    if (width == image->width && height == image->height) return image;
    unsigned char** rows = newRows(width, height);
    if (!rows) {
        LYT_FreeBinImage(image);
        return nullptr;
    }
    copyRows(rows, width, height, image->rows, image->width, image->height);
    freeRows(*image);
    image->rows = rows;
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    return image;
}

int LYT_CopyRowsIn(BinImage* image, unsigned char** source, int width, int height) {
    if (!image || !image->rows || !source) return 0;
    copyRows(image->rows, image->width, image->height, source, width, height);
    return 1;
}

int LYT_CopyRowsOut(unsigned char** target, int width, int height, const BinImage* image) {
    if (!target || !image || !image->rows) return 0;
    copyRows(target, width, height, image->rows, image->width, image->height);
    return 1;
}

// Shrinking also tightens the region, 0..9 to 0..4. Enlarging fills whatever region is set at the
// time and does not widen it.
int LYT_ScaleInPlace(BinImage* image, int enlarge) {
    if (!image || !image->rows) return 0;
    if (enlarge)
        growRegion(*image);
    else
        shrinkRegion(*image);
    return 1;
}

// Mode 1 leaves the source as it was and hands the caller a new image to free; the other two modes
// work in the image itself and return the same pointer.
BinImage* LYT_HalveLabels(BinImage* image, int mode) {
    if (!image || !image->rows) return nullptr;
    switch (mode) {
        case kHalveIntoNew: {
            BinImage* half = LYT_CreateBinImage(image->width / 2, image->height / 2);
            if (!half) return nullptr;
            if (half->rows) halveWhole(*image, half->rows);
            halveRegionBounds(*half, *image);
            return half;
        }
        case kHalveAndResize: {
            // The halved pixels end up in the top left quarter, the part the resize keeps, so the
            // halving has to come first.
            halveWhole(*image, image->rows);
            // Kept for the old region bounds only. The copy shares its rows pointer with the
            // image, and the resize may free those rows.
            const BinImage before = *image;
            // A null here means that the resize has already freed the image, so the caller must
            // drop its pointer.
            if (!LYT_ResizeBinImage(image, image->width / 2, image->height / 2)) return nullptr;
            halveRegionBounds(*image, before);
            return image;
        }
        case kHalveRegion:
            halveRegion(*image);
            return image;
        default:
            return nullptr;
    }
}

}  // namespace qx
