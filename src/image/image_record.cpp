// Creating, freeing and re-labelling image records. Every record gets its rows in one
// block and a row table with spare null entries; in-place conversions build a new
// record and exchange data with the caller's through IMG_SwapData.
#include "image/image_record.h"

#include <algorithm>
#include <span>

#include "base/errors.h"
#include "base/memory.h"
#include "image/row_alloc.h"

namespace qx {
namespace {

// Widths and heights are stored in 16 bits.
constexpr int kMaxSide = 32767;

// Combined kind bits fall to gray as well, so a new record starts with exactly one kind.
int kindOf(int kind) {
    switch (kind) {
        case QX_IMAGE_PACKED:
        case QX_IMAGE_BINARY:
        case QX_IMAGE_COLOR:
            return kind;
        default:
            return QX_IMAGE_GRAY;
    }
}

// 5 becomes 8, while 8 and 0 stay as they are.
int roundUpTo4(int bytes) { return (bytes + 3) / 4 * 4; }

void setWholeImageRoi(TMastImage& image) {
    image.roiLeft = 0;
    image.roiTop = 0;
    // The edges are inclusive, hence the - 1. An empty side gets 0 instead of -1.
    image.roiRight = image.width > 0 ? image.width - 1 : 0;
    image.roiBottom = image.height > 0 ? image.height - 1 : 0;
}

// The whole low byte is replaced, so the byte-binary variant bit goes too, while the high flags
// stay: 0x8012 set to kind 0x08 becomes 0x8008.
void setKind(TMastImage* image, uint8_t kind) {
    image->flags = static_cast<uint16_t>((image->flags & ~kImageKindMask) | kind);
}

}  // namespace

// A packed width of 20 needs 3 bytes and gets 4; a colour width of 5 needs 15 and gets 16.
int IMG_Stride(int width, int kind) {
    switch (kind) {
        case QX_IMAGE_PACKED: return roundUpTo4((width + 7) / 8);
        case QX_IMAGE_COLOR: return roundUpTo4(3 * width);
        default: return roundUpTo4(width);
    }
}

bool IMG_IsUsableRecord(const TMastImage* image) {
    // The height has to be positive before the span below is built, since a negative one cast to
    // size_t would describe a huge table.
    if (!image || image->width < 1 || image->height < 1 || !image->rows) return false;
    switch (image->flags & kImageKindMask) {
        case QX_IMAGE_PACKED:
        case QX_IMAGE_BINARY:
        case QX_IMAGE_BINARY | kByteBinaryVariantFlag:
        case QX_IMAGE_GRAY:
        case QX_IMAGE_COLOR:
            break;
        default:
            return false;
    }
    const std::span rows(image->rows, static_cast<size_t>(image->height));
    return std::none_of(rows.begin(), rows.end(), [](const unsigned char* row) { return row == nullptr; });
}

// For a width of 13 this gives 2 bytes packed, 39 in colour and 13 otherwise. The result depends
// on the current kind and width, so changing either one alone changes what IMG_FreeRows passes on.
int IMG_RowBytes(const TMastImage* image) {
    if (IMG_IsPacked(image)) return (image->width + 7) / 8;
    if (IMG_IsColor(image)) return 3 * image->width;
    return image->width;
}

void IMG_WriteMasks(TMastImage* image) {
    // Pixel 0 is the highest bit. For i = 2 the masks are 0x20, 0xDF and 0xE0: the pixel itself,
    // all the others, and pixels 0 to 2. The casts drop the bits above the low byte.
    for (int i = 0; i < 8; ++i) {
        image->bitMask[i] = static_cast<uint8_t>(0x80 >> i);
        image->clearMask[i] = static_cast<uint8_t>(~(0x80 >> i));
        image->leadMask[i] = static_cast<uint8_t>(0xff00 >> (i + 1));
    }
}

namespace {

// Who writes the pixel bytes of a new image first.
enum class PixelBytes { filled, leftForCaller };

// On failure *out is nulled only when the record cannot be allocated. An oversized side or missing
// rows leave it untouched, so callers such as IMG_NewFilled start with a null pointer.
int createImage(TMastImage** out, int width, int height, int kind, int fill, EngineContext* tag, PixelBytes pixels) {
    if (!out) return 0;
    // A size that does not fit the record's 16-bit fields would describe other rows
    // than the ones allocated.
    if (width > kMaxSide || height > kMaxSide) return 0;
    fill = std::clamp(fill, 0, 255);
    auto* image = MEM_New<TMastImage>();
    if (!image) {
        ERR_Report(tag, kErrNoMemory, "IMG_Create", 0, nullptr, 0);
        *out = nullptr;
        return 0;
    }
    kind = kindOf(kind);
    // A packed byte holds eight pixels, so a nonzero fill has to set every bit; a fill of 1 would
    // otherwise ink one pixel in eight.
    if (kind == QX_IMAGE_PACKED) fill = fill ? 255 : 0;
    image->flags = static_cast<uint16_t>(kind);
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    image->xRes = kDefaultResolution;
    image->yRes = kDefaultResolution;
    image->attr = kAttrCreated;
    setWholeImageRoi(*image);

    const int stride = IMG_Stride(width, kind);
    // IMG_RowBytes reads the width and flags from the record, so both must be set before this
    // point.
    if (pixels == PixelBytes::leftForCaller && kind != QX_IMAGE_PACKED)
        image->rows = MEM_Alloc2DForOverwrite(stride, height, IMG_RowBytes(image), fill);
    else
        image->rows = MEM_Alloc2D(stride, height, fill);
    image->storage = kStorageOneBlock;
    // With a height of 0 a null row table is accepted and the record is still handed out, so a
    // successful result does not prove that rows exist.
    if (height > 0 && !image->rows) {
        MEM_Free(image);
        return 0;
    }
    IMG_WriteMasks(image);
    image->tag = tag;
    *out = image;
    return 1;
}

}  // namespace

int IMG_Create(TMastImage** out, int width, int height, int kind, int fill, EngineContext* tag) {
    return createImage(out, width, height, kind, fill, tag, PixelBytes::filled);
}

int IMG_CreateForOverwrite(TMastImage** out, int width, int height, int kind, int fill, EngineContext* tag) {
    return createImage(out, width, height, kind, fill, tag, PixelBytes::leftForCaller);
}

void IMG_FreeRows(TMastImage* image) {
    if (!image || !image->rows) return;
    // Borrowed is tested first and wins over the one-block bit: only the row table is freed, and
    // the pixels stay with their owner.
    if (IMG_RowsBorrowed(image))
        MEM_Free(image->rows);
    else if (IMG_RowsInOneBlock(image))
        MEM_Free2D(image->rows, IMG_RowBytes(image), image->height);
    else
        MEM_FreeRows(image->rows, image->height);
    // With rows null, a second call returns at once.
    image->rows = nullptr;
}

// Records linked through next are freed first, by recursion, and each takes its rows with it. A
// pointer that is already null counts as success.
int IMG_Free(TMastImage** image) {
    if (!image) return 0;
    TMastImage* record = *image;
    if (!record) return 1;
    // The record is byte-packed: its pointer fields are read and written by value only.
    TMastImage* chained = record->next;
    IMG_Free(&chained);
    record->next = nullptr;
    IMG_FreeRows(record);
    MEM_Free(record);
    *image = nullptr;
    return 1;
}

int IMG_FreeShell(TMastImage** image) {
    if (image && *image && (*image)->rows) {
        TMastImage* record = *image;
        // Only this record's rows are detached. Records chained to it go through IMG_Free normally
        // and lose their rows.
        for (int y = 0; y < record->height; ++y) record->rows[y] = nullptr;
    }
    return IMG_Free(image);
}

TMastImage* IMG_NewFilled(int width, int height, int fill) {
    TMastImage* image = nullptr;
    // The kind is chosen before the fill is clamped, so a fill of -1 gives a gray image of zeros,
    // not a byte-binary one.
    const int kind = fill ? QX_IMAGE_GRAY : QX_IMAGE_BINARY;
    IMG_Create(&image, width, height, kind, fill, nullptr);
    return image;
}

// Storage travels with the rows so that each record later frees what it holds in the right way.
// Resolution, region of interest, attributes and chain stay where they were, so a caller that
// changes the size has to adjust the region itself.
int IMG_SwapData(TMastImage* a, TMastImage* b) {
    if (!a || !b) return 0;
    // Field by field through copies: the byte-packed fields must not be bound to references.
    const TMastImage old = *a;
    a->width = b->width;
    a->height = b->height;
    a->rows = b->rows;
    a->storage = b->storage;
    a->flags = b->flags;
    a->tag = b->tag;
    b->width = old.width;
    b->height = old.height;
    b->rows = old.rows;
    b->storage = old.storage;
    b->flags = old.flags;
    b->tag = old.tag;
    return 1;
}

// These four return the masked bit, not 1, so results should be tested for nonzero. The image must
// not be null.
int IMG_IsPacked(const TMastImage* image) { return image->flags & QX_IMAGE_PACKED; }
int IMG_IsByteBinary(const TMastImage* image) { return image->flags & QX_IMAGE_BINARY; }
int IMG_IsGray(const TMastImage* image) { return image->flags & QX_IMAGE_GRAY; }
int IMG_IsColor(const TMastImage* image) { return image->flags & QX_IMAGE_COLOR; }
// Relabelling leaves pixels and width alone; a caller whose row layout changes meaning, like
// IMG_CropAsBytes, adjusts the width itself.
void IMG_SetKindPacked(TMastImage* image) { setKind(image, QX_IMAGE_PACKED); }
void IMG_SetKindByteBinary(TMastImage* image) { setKind(image, QX_IMAGE_BINARY); }
void IMG_SetKindGray(TMastImage* image) { setKind(image, QX_IMAGE_GRAY); }
void IMG_SetKindColor(TMastImage* image) { setKind(image, QX_IMAGE_COLOR); }

int IMG_RowsInOneBlock(const TMastImage* image) { return image->storage & kStorageOneBlock; }
int IMG_RowsBorrowed(const TMastImage* image) { return image->storage & kStorageBorrowed; }
// The storage bits decide how IMG_FreeRows releases the rows, so they must match how the rows were
// obtained.
void IMG_MarkRowsOneBlock(TMastImage* image) { image->storage |= kStorageOneBlock; }
void IMG_ClearRowsOneBlock(TMastImage* image) { image->storage &= ~kStorageOneBlock; }
void IMG_MarkRowsBorrowed(TMastImage* image) { image->storage |= kStorageBorrowed; }
void IMG_ClearRowsBorrowed(TMastImage* image) { image->storage &= ~kStorageBorrowed; }

// This flag lies outside the kind mask and therefore survives later kind changes.
void IMG_MarkHalfScale(TMastImage* image) { image->flags |= kHalfScaleFlag; }
int IMG_IsHalfScale(const TMastImage* image) { return (image->flags & kHalfScaleFlag) != 0; }

void IMG_MarkSpareFlag(TMastImage* image) { image->flags |= kSpareFlag; }
void IMG_ClearSpareFlag(TMastImage* image) { image->flags &= ~kSpareFlag; }
int IMG_HasSpareFlag(const TMastImage* image) { return (image->flags & kSpareFlag) != 0; }

// The binary bit stays set, so IMG_IsByteBinary still accepts the variant. Setting any plain kind
// afterwards drops the variant bit.
void IMG_SetKindByteBinaryVariant(TMastImage* image) {
    setKind(image, QX_IMAGE_BINARY | kByteBinaryVariantFlag);
}
void IMG_ClearByteBinaryVariant(TMastImage* image) { image->flags &= ~kByteBinaryVariantFlag; }
int IMG_IsByteBinaryVariant(const TMastImage* image) {
    return (image->flags & kByteBinaryVariantFlag) != 0;
}

void IMG_SetAttr(TMastImage* image, uint8_t mask) { image->attr |= mask; }
void IMG_ClearAttr(TMastImage* image, uint8_t mask) { image->attr &= ~mask; }
// One matching bit is enough: mask 0x05 against attributes 0x04 gives 1.
int IMG_HasAttr(const TMastImage* image, uint8_t mask) { return (image->attr & mask) != 0; }

// IMG_Free nulls only the local copy of the pointer. Chained records are released along with the
// image.
void ImageDeleter::operator()(TMastImage* image) const { IMG_Free(&image); }

}  // namespace qx
