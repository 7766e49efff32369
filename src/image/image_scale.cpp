// Scaling. Enlargement spreads every source pixel over a block of the new image and
// interpolates inside the block; reduction averages the source pixels of each box.
#include "image/image_scale.h"

#include <algorithm>
#include <vector>

#include "image/row_alloc.h"

namespace qx {
namespace {

// Resizes an image inside the caller's own record. The percentage routines build a new record,
// fill it through index tables that map source pixels to blocks or new pixels to boxes, and
// exchange the data at the end, so a failure before that leaves the image as it was. Each table
// has one entry more than the longer side, since block or box i runs from entry i up to, but not
// including, entry i + 1. Scaling by tenths replaces the row array directly, and the halving form
// leaves its source alone and returns a new record.
constexpr int kMinEnlarge = 101;
constexpr int kMaxEnlarge = 1000;
constexpr int kMinReduce = 10;
constexpr int kMaxReduce = 99;
constexpr int kMinTenths = 11;
constexpr int kMaxTenths = 20;

// Rounds half up in integers: 7 at 50 per cent is (350 + 50) / 100 = 4.
int scaledSize(int size, int percent) { return (size * percent + 50) / 100; }

int bytesPerPixel(const TMastImage& image) { return IMG_IsColor(&image) ? 3 : 1; }

int createKindOf(const TMastImage& image) {
    if (IMG_IsPacked(&image)) return QX_IMAGE_PACKED;
    if (IMG_IsColor(&image)) return QX_IMAGE_COLOR;
    if (IMG_IsByteBinary(&image)) return QX_IMAGE_BINARY;
    return QX_IMAGE_GRAY;
}

// The caller's record keeps its address and takes the new pixels; the old ones go with the record
// freed here, so scaled must not be used afterwards.
void exchangeInto(TMastImage& image, TMastImage* scaled) {
    IMG_SwapData(&image, scaled);
    IMG_Free(&scaled);
}

// Entry i = i * percent / 100, cut to the last index of the new size.
std::vector<int> blockStarts(int entries, int percent, int lastIndex) {
    std::vector<int> table(static_cast<size_t>(entries));
    // At 150 per cent the starts are 0, 1, 3, 4, 6, so blocks are one or two pixels wide; the cut
    // keeps each index inside the new image.
    for (int i = 0; i < entries; ++i) table[i] = std::min(i * percent / 100, lastIndex);
    return table;
}

// On enlargement an entry is the first target column or row of a source pixel; on reduction it is
// the first source column or row of a target pixel, with columns counted in bytes.
struct Blocks {
    std::vector<int> columns, rows;
};

// Needs at least one whole byte per pixel, so packed images must not come here; channel is 0 for
// byte images and 0 to 2 for colour.
int sampleAt(const TMastImage& image, int x, int y, int channel) {
    return image.rows[y][bytesPerPixel(image) * x + channel];
}

// A neighbour (x + dx, y + dy) of pixel (x, y); a neighbour past the last column or row,
// the diagonal one included, is the pixel (x, y) itself.
int neighbourAt(const TMastImage& image, int x, int y, int dx, int dy, int channel) {
    const bool inside = x + dx < image.width && y + dy < image.height;
    return inside ? sampleAt(image, x + dx, y + dy, channel) : sampleAt(image, x, y, channel);
}

// Blends the pixel with its right, lower and diagonal neighbours by distance from the block's top
// left corner, which keeps the source value. With bw 2, bh 1, p00 10 and p10 30 the block reads
// 10, then (10 * 1 + 30 * 1) / 2 = 20; the 30 itself opens the next block.
void interpolateBlock(const TMastImage& source, TMastImage& target, const Blocks& blocks, int x, int y) {
    const int x0 = blocks.columns[x], bw = blocks.columns[x + 1] - x0;
    const int y0 = blocks.rows[y], bh = blocks.rows[y + 1] - y0;
    // The cut in the tables can leave a block empty: width 3 at 110 per cent has the starts 0, 1,
    // 2, 2.
    if (bw < 1 || bh < 1) return;
    const int bpp = bytesPerPixel(source);
    for (int c = 0; c < bpp; ++c) {
        const int p00 = sampleAt(source, x, y, c), p10 = neighbourAt(source, x, y, 1, 0, c);
        const int p01 = neighbourAt(source, x, y, 0, 1, c), p11 = neighbourAt(source, x, y, 1, 1, c);
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i) {
                const int value = ((p00 * (bw - i) + p10 * i) * (bh - j) + (p01 * (bw - i) + p11 * i) * j) / (bw * bh);
                target.rows[y0 + j][bpp * (x0 + i) + c] = static_cast<unsigned char>(value);
            }
    }
}

// Binary kinds are not interpolated: an ink pixel inks its whole block.
void fillBlock(const TMastImage& source, TMastImage& target, const Blocks& blocks, int x, int y) {
    const bool packed = IMG_IsPacked(&source);
    const unsigned char value = packed ? (IMG_PackedPixel(source, x, y) ? 1 : 0) : source.rows[y][x];
    // Zero pixels need no work because the target of a binary kind is created filled with 0. A
    // nonzero byte is copied with its own value.
    if (!value) return;
    for (int row = blocks.rows[y]; row < blocks.rows[y + 1]; ++row)
        for (int col = blocks.columns[x]; col < blocks.columns[x + 1]; ++col) {
            if (packed)
                IMG_SetPackedPixel(target, col, row, true);
            else
                target.rows[row][col] = value;
        }
}

bool isBinaryKind(const TMastImage& image) { return IMG_IsPacked(&image) || IMG_IsByteBinary(&image); }

// Entry k = (100k - 50) / p truncated toward zero, cut to 0..limit.
std::vector<int> boxStarts(int entries, int percent, int limit, int unit) {
    std::vector<int> table(static_cast<size_t>(entries));
    // At 50 per cent the entries are 0, 1, 3, 5: the first is -1 before the clamp, so the first
    // box is one pixel wide and the next ones two. The unit is applied after the clamp, so limit
    // counts pixels even where the entries count bytes.
    for (int k = 0; k < entries; ++k) table[k] = std::clamp((100 * k - 50) / percent, 0, limit) * unit;
    return table;
}

// Each channel gets its own mean, cut to a whole number. Colour columns are byte offsets, so
// channel c starts c bytes into the box and steps over the other two.
void averageBox(const TMastImage& source, TMastImage& target, const Blocks& boxes, int x, int y) {
    const int bpp = bytesPerPixel(source);
    for (int c = 0; c < bpp; ++c) {
        int sum = 0, count = 0;
        for (int row = boxes.rows[y]; row < boxes.rows[y + 1]; ++row)
            for (int byte = boxes.columns[x] + c; byte < boxes.columns[x + 1]; byte += bpp) {
                sum += source.rows[row][byte];
                ++count;
            }
        // Above 50 per cent entry 1 is 50 / percent = 0, the same as entry 0, so the first box is
        // empty; the test avoids a division by zero and the pixel keeps its fill.
        if (count) target.rows[y][bpp * x + c] = static_cast<unsigned char>(sum / count);
    }
}

// The averages along the frame see boxes cut by the image edge, so the frame takes the
// values of its inner neighbours.
void replaceFrame(TMastImage& image) {
    const int w = image.width, h = image.height;
    // With fewer than 3 pixels on a side there is no inner pixel to copy from.
    if (w < 3 || h < 3) return;
    unsigned char** rows = image.rows;
    // Corners take their diagonal inner pixel and the copies below leave them out, so each frame
    // value comes from a pixel that is not on the frame.
    rows[0][0] = rows[1][1];
    rows[0][w - 1] = rows[1][w - 2];
    rows[h - 1][0] = rows[h - 2][1];
    rows[h - 1][w - 1] = rows[h - 2][w - 2];
    std::copy(rows[1] + 1, rows[1] + w - 1, rows[0] + 1);
    std::copy(rows[h - 2] + 1, rows[h - 2] + w - 1, rows[h - 1] + 1);
    for (int y = 1; y < h - 1; ++y) {
        rows[y][0] = rows[y][1];
        rows[y][w - 1] = rows[y][w - 2];
    }
}

// Packed bits are set and never cleared, so the row must start out zeroed.
void copyNearest(const TMastImage& source, int sx, int sy, unsigned char* to, int x, int bpp, bool packed) {
    if (packed) {
        if (IMG_PackedPixel(source, sx, sy)) to[x >> 3] |= source.bitMask[x & 7];
        return;
    }
    std::copy_n(source.rows[sy] + bpp * sx, bpp, to + bpp * x);
}

}  // namespace

int IMG_ScalePercent(TMastImage* image, int percent) {
    // What passes this test lies within the range of one of the two routines, which also refuse a
    // null image.
    if (percent < kMinReduce || percent > kMaxEnlarge || percent == 100) return 1;
    return percent > 100 ? IMG_Enlarge(image, percent) : IMG_Reduce(image, percent);
}

int IMG_Enlarge(TMastImage* image, int percent) {
    if (!image) return 0;
    if (percent < kMinEnlarge || percent > kMaxEnlarge) return 1;
    if (image->flags == QX_IMAGE_PACKED || !image->rows) return 0;
    const int width = scaledSize(image->width, percent);
    const int height = scaledSize(image->height, percent);
    const int entries = std::max(image->width, image->height) + 1;
    const Blocks blocks{blockStarts(entries, percent, width - 1), blockStarts(entries, percent, height - 1)};
    TMastImage* scaled = nullptr;
    // fillBlock writes ink only, so binary targets must start as background 0.
    const int fill = isBinaryKind(*image) ? 0 : 255;
    if (!IMG_Create(&scaled, width, height, createKindOf(*image), fill, image->tag)) return 0;
    scaled->flags = image->flags;
    const bool binary = isBinaryKind(*image);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            if (binary)
                fillBlock(*image, *scaled, blocks, x, y);
            else
                interpolateBlock(*image, *scaled, blocks, x, y);
        }
    exchangeInto(*image, scaled);
    return 1;
}

int IMG_Reduce(TMastImage* image, int percent) {
    if (!image) return 0;
    if (percent < kMinReduce || percent > kMaxReduce) return 1;
    // The reduction averages one byte per pixel; packed rows hold eight.
    if (IMG_IsPacked(image) || !image->rows) return 0;
    const int width = scaledSize(image->width, percent);
    const int height = scaledSize(image->height, percent);
    // Box x ends at entry x + 1, hence the extra entry; the longer side makes one length serve
    // both tables.
    const int entries = scaledSize(std::max(image->width, image->height), percent) + 1;
    const bool colour = IMG_IsColor(image);
    const Blocks boxes{boxStarts(entries, percent, image->width, colour ? 3 : 1),
                       boxStarts(entries, percent, image->height, 1)};
    TMastImage* scaled = nullptr;
    if (!IMG_Create(&scaled, width, height, colour ? QX_IMAGE_COLOR : QX_IMAGE_GRAY, 255, image->tag)) return 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) averageBox(*image, *scaled, boxes, x, y);
    // replaceFrame moves single bytes, so it fits only one byte per pixel.
    if (!colour) replaceFrame(*scaled);
    exchangeInto(*image, scaled);
    return 1;
}

int IMG_ScaleRowsTenths(TMastImage* image, int factor) {
    if (!image || !image->rows) return 0;
    if (factor < kMinTenths || factor > kMaxTenths) return 1;
    // Cutting the size down keeps 10 * x / factor below the old width without a clamp. At factor
    // 15, width 4 becomes 6 and the new columns read 0, 0, 1, 2, 2, 3.
    const int width = image->width * factor / 10;
    const int height = image->height * factor / 10;
    const bool packed = IMG_IsPacked(image);
    const int bpp = bytesPerPixel(*image);
    unsigned char** rows = MEM_AllocRows(IMG_Stride(width, createKindOf(*image)), height, 0);
    if (!rows) return 0;
    // Source index (10 i) / factor: each new row and column comes from the nearest old one,
    // so rows and columns the old image lacks repeat the one before them.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) copyNearest(*image, 10 * x / factor, 10 * y / factor, rows[y], x, bpp, packed);
    // The old rows can go only now that the copy has read them; a failed allocation has already
    // returned with the image intact.
    IMG_FreeRows(image);
    image->rows = rows;
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    // Both marks described the old rows and must not outlive them, as the new rows are allocated
    // separately.
    IMG_ClearRowsOneBlock(image);
    IMG_ClearRowsBorrowed(image);
    return 1;
}

// Halving cuts down, so 2 * x + 1 and 2 * y + 1 stay inside the source and an odd last column or
// row is dropped: width 7 gives 3 and reads columns 0 to 5.
TMastImage* IMG_HalveFirstInk(const TMastImage* source) {
    if (!source || !source->rows || IMG_IsPacked(source) || IMG_IsColor(source)) return nullptr;
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, source->width / 2, source->height / 2, QX_IMAGE_BINARY, 0, source->tag)) return nullptr;
    image->flags = source->flags;
    image->xRes = source->xRes;
    image->yRes = source->yRes;
    image->attr = source->attr;
    image->roiLeft = static_cast<int16_t>(source->roiLeft / 2);
    image->roiRight = static_cast<int16_t>(source->roiRight / 2);
    image->roiTop = static_cast<int16_t>(source->roiTop / 2);
    image->roiBottom = static_cast<int16_t>(source->roiBottom / 2);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned char cell[] = {source->rows[2 * y][2 * x], source->rows[2 * y][2 * x + 1],
                                          source->rows[2 * y + 1][2 * x], source->rows[2 * y + 1][2 * x + 1]};
            // The search order is top left, top right, bottom left, bottom right; a cell of 0, 0,
            // 7, 9 gives 7.
            const auto* first = std::find_if(std::begin(cell), std::end(cell), [](unsigned char v) { return v != 0; });
            image->rows[y][x] = first == std::end(cell) ? 0 : *first;
        }
    return image;
}

}  // namespace qx
