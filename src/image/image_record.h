// Creating, freeing and re-labelling TMastImage records: the one image type of the
// engine. Crops, rotations, conversions, scaling and files have headers of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "qxbcr.h"

namespace qx {

constexpr uint16_t kImageKindMask = 0x00ff;
constexpr uint16_t kHalfScaleFlag = 0x8000;
// Flag bits that the record carries but no stage reads.
constexpr uint16_t kSpareFlag = 0x4000;
constexpr uint16_t kByteBinaryVariantFlag = 0x0010;
constexpr uint8_t kAttrCreated = 0x01 | 0x04;
constexpr uint8_t kStorageOneBlock = 0x01;
constexpr uint8_t kStorageBorrowed = 0x02;
constexpr uint16_t kDefaultResolution = 300;
// An inclusive rectangle of pixels.
struct ImageRect {
    int16_t left, top, right, bottom;
};

// Row tables have room for this many entries past the last row; they stay null.
constexpr int kSpareRowEntries = 256;

// Creates an image of the kind (1, 2, 8; anything else is gray) with every byte set to
// fill; 1 and *out set, 0 on failure.
int IMG_Create(TMastImage** out, int width, int height, int kind, int fill, EngineContext* tag);
// IMG_Create for a caller that writes every pixel byte of a gray, colour or byte-binary
// image before reading it: the pixel bytes are left as they come, the row padding is
// set to fill. A packed image, whose last byte mixes pixels and padding, is filled whole.
int IMG_CreateForOverwrite(TMastImage** out, int width, int height, int kind, int fill, EngineContext* tag);
// Frees the image, its chain and its rows and nulls the pointer; 0 for a null address.
int IMG_Free(TMastImage** image);
// Frees the rows by their storage form and nulls rows.
void IMG_FreeRows(TMastImage* image);
// Nulls every row pointer, then frees the record, so rows owned elsewhere survive.
int IMG_FreeShell(TMastImage** image);
// A gray image filled with fill, or a byte-binary image of zeros when fill is 0.
TMastImage* IMG_NewFilled(int width, int height, int fill);
// Exchanges size, rows, storage, flags and tag; 0 when b is null.
int IMG_SwapData(TMastImage* a, TMastImage* b);
// Whether a record handed in from outside can be worked on: a positive size, a row
// table with every row present, and a low flag byte that is one kind the engine makes
// (packed, byte binary, its variant, gray or colour). Every stage reads the kind by its
// bits, so a byte with two of them or none sends a stage down a path that reads or
// writes past the rows. The high flag byte is not looked at.
bool IMG_IsUsableRecord(const TMastImage* image);
// Pixel bytes per row, without padding.
int IMG_RowBytes(const TMastImage* image);
// Row stride of a record with rows of its own, padded to 4 bytes.
int IMG_Stride(int width, int kind);

// Nonzero when the kind bit 1, 2, 4 or 8 is set; flag bits do not disturb them.
int IMG_IsPacked(const TMastImage* image);
int IMG_IsByteBinary(const TMastImage* image);
int IMG_IsGray(const TMastImage* image);
int IMG_IsColor(const TMastImage* image);
// Set the low byte of flags to the kind, keeping the high byte.
void IMG_SetKindPacked(TMastImage* image);
void IMG_SetKindByteBinary(TMastImage* image);
void IMG_SetKindGray(TMastImage* image);
void IMG_SetKindColor(TMastImage* image);
// Test, set and clear the storage bits: rows in one block, rows borrowed.
int IMG_RowsInOneBlock(const TMastImage* image);
int IMG_RowsBorrowed(const TMastImage* image);
void IMG_MarkRowsOneBlock(TMastImage* image);
void IMG_ClearRowsOneBlock(TMastImage* image);
void IMG_MarkRowsBorrowed(TMastImage* image);
void IMG_ClearRowsBorrowed(TMastImage* image);
// Set and test the flag of a half-scale binary copy.
void IMG_MarkHalfScale(TMastImage* image);
int IMG_IsHalfScale(const TMastImage* image);
// The spare flag 0x4000: set, clear, test.
void IMG_MarkSpareFlag(TMastImage* image);
void IMG_ClearSpareFlag(TMastImage* image);
int IMG_HasSpareFlag(const TMastImage* image);
// Byte binary with the variant bit 0x0010: the low byte becomes 0x12.
void IMG_SetKindByteBinaryVariant(TMastImage* image);
void IMG_ClearByteBinaryVariant(TMastImage* image);
int IMG_IsByteBinaryVariant(const TMastImage* image);
// Attribute bits: set, clear and test the bits of mask.
void IMG_SetAttr(TMastImage* image, uint8_t mask);
void IMG_ClearAttr(TMastImage* image, uint8_t mask);
int IMG_HasAttr(const TMastImage* image, uint8_t mask);
// Writes the three bit-mask tables into a record.
void IMG_WriteMasks(TMastImage* image);

// The image's own masks: bit x % 8 of a packed row.
inline bool IMG_PackedPixel(const TMastImage& image, int x, int y) {
    return (image.rows[y][x >> 3] & image.bitMask[x & 7]) != 0;
}

// Sets or clears bit x % 8 of a packed row through the image's own masks.
inline void IMG_SetPackedPixel(TMastImage& image, int x, int y, bool ink) {
    unsigned char& cell = image.rows[y][x >> 3];
    cell = ink ? (cell | image.bitMask[x & 7]) : (cell & image.clearMask[x & 7]);
}

// Owns a TMastImage and frees it with IMG_Free.
struct ImageDeleter {
    void operator()(TMastImage* image) const;
};
using ImagePtr = std::unique_ptr<TMastImage, ImageDeleter>;

}  // namespace qx
