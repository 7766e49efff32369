// Windows bitmap files: reading uncompressed bottom-up files of 1, 8 and 24 bits with
// the 40-byte info header into an image, and writing any image as a bitmap.
//
// Indexed files are read through their palette: a 1-bit file whose two colours are
// black and white becomes packed binary (black is ink), a file whose palette holds
// only grays becomes gray, any other indexed file colour. Every size, offset and
// palette index of a file is checked against the bytes there are before it is used.
#pragma once

#include <cstddef>
#include <span>

#include "image/image_record.h"

namespace qx {

// The 14-byte file header and the 40-byte info header.
constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderSize = 40;
constexpr int kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// Frees what *out holds, then reads the file; 1 and the image in *out, or 0 (and null).
int BMP_LoadFile(TMastImage** out, const char* path, EngineContext* tag);
// A new image from the bytes of a whole file, or null.
TMastImage* BMP_ReadMemory(std::span<const unsigned char> file, EngineContext* tag);
// The bytes a file needs, by its own headers, to hold its pixels: for a caller that
// hands over a file in memory without its length. Reads the first 54 bytes.
size_t bmpDeclaredExtent(const unsigned char* file);
// Writes the image as a 1-bit (binary kinds), 8-bit (gray) or 24-bit (colour) file;
// 1 when every byte was written.
int BMP_WriteFile(const TMastImage* image, const char* path);

}  // namespace qx
